// The map view on paper, and the start of the backup program, to which the program hands its
// folder over when asked.
#include "app/Forms.h"
#include "app/Main.h"
#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginForm.h"
#include "i18n/MessageTable.h"
#include "map/image/RotImageWidget.h"
#include "map/model/Kartta.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>

QRect Tmain::MapPrintRect(QSize picture, int printerDpiX, int printerDpiY, int screenDpi, QSize page) {
    if (picture.isEmpty() || screenDpi <= 0) return {};
    // Whole printer dots per screen pixel; a printer coarser than the screen prints pixel for dot.
    const double fx = std::max(1, printerDpiX / screenDpi), fy = std::max(1, printerDpiY / screenDpi);
    double w = picture.width() * fx, h = picture.height() * fy;
    if (page.width() > 0 && page.height() > 0) {
        const double fit = std::min({1.0, page.width() / w, page.height() / h});
        w *= fit;
        h *= fit;
    }
    return QRect(0, 0, int(w), int(h));
}

void Tmain::PrintMap() {
    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs().Print(this, printer)) return;
    printer.setDocName(Translate(QStringLiteral("Kartan Tulostus")));
    // The view as it stands, rendered now with its places.
    if (Map) Map->Refresh(true);
    const QImage picture = MapView->grab().toImage();
    QPainter canvas;
    if (!canvas.begin(&printer))
        throw EInOutError(QStringLiteral("Printing failed: ") + printer.printerName());
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect target = MapPrintRect(picture.size(), printer.logicalDpiX(), printer.logicalDpiY(),
                                      logicalDpiX(), page.size());
    canvas.drawImage(target, picture);
    canvas.end();
}

void Tmain::StartBackup() {
    // Beside this program; a missing one starts nothing, silently.
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("juBackUp"));
    if (!QFileInfo(program).isExecutable()) return;
    // It works on this program folder, wherever the programs are installed.
    QProcess backup;
    backup.setProgram(program);
    backup.setWorkingDirectory(QDir::currentPath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TONTORA_PROGRAM_FOLDER"), QDir::currentPath());
    // It may ask this program to hand the folder over, and start it again afterwards.
    environment.insert(QStringLiteral("TONTORA_HANDOVER_PID"),
                       QString::number(QCoreApplication::applicationPid()));
    environment.insert(QStringLiteral("TONTORA_EXECUTABLE"), QCoreApplication::applicationFilePath());
    backup.setProcessEnvironment(environment);
    backup.startDetached();
}

void Tmain::HandOverFolder() {
    TForms& forms = Forms();
    // At the login nothing is open: the login ends, and with it the program.
    if (forms.LoginForm && forms.LoginForm->isVisible()) forms.LoginForm->reject();
    // Otherwise between two things the user does: not while a question waits for its answer, a
    // change is being stored or a map is loading.
    // (The event loop must run, and no inner one: an end asked for outside it would be lost.)
    const bool busy = QGuiApplication::modalWindow() || QThread::currentThread()->loopLevel() != 1 ||
                      LoadingBaseMap || (forms.FormSQL && forms.FormSQL->Connection().InTransaction());
    if (busy) {
        QTimer::singleShot(250, this, &Tmain::HandOverFolder);
        return;
    }
    // The end of "&Lopeta": the database closed, the folder let go as the program ends.
    QCoreApplication::exit(0);
}
