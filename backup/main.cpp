// juBackUp: backs up and restores the program folder it lies in. "/hide" makes one backup and ends.
#include "backup/FormjuBU.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("TOBackUp"));
    // The program folder is where juBackUp itself lies, whatever folder it was started from.
    const QString folder = QCoreApplication::applicationDirPath();
    QDir::setCurrent(folder);
    jubackup::TFormjuBU window(folder);
    if (jubackup::HideRequested(QCoreApplication::arguments())) {
        window.BackUp();
        return 0;
    }
    // Centred on the screen.
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
