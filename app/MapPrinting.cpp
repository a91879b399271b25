// The map view on paper, and the start of the backup program.
#include "app/Main.h"
#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "i18n/MessageTable.h"
#include "map/image/RotImageWidget.h"
#include "map/model/Kartta.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>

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
    backup.setProcessEnvironment(environment);
    backup.startDetached();
}
