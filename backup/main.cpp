// juBackUp: backs up and restores a program folder: the one Tontora names when it starts juBackUp
// (TONTORA_PROGRAM_FOLDER, an installed Tontora's folder for each user), else the folder juBackUp
// lies in. "/hide" makes one backup and ends.
#include "backup/FormjuBU.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("TOBackUp"));
    // Whatever folder it was started from.
    const QString named = qEnvironmentVariable("TONTORA_PROGRAM_FOLDER");
    const bool byProgram = !named.isEmpty() && QFileInfo(named).isDir();
    const QString folder = byProgram ? named : QCoreApplication::applicationDirPath();
    QDir::setCurrent(folder);
    jubackup::TFormjuBU window(folder);
    window.NamedByProgram = byProgram;
    // Started from Tontora's menu: that Tontora hands the folder over when asked.
    window.HandoverProcess = qEnvironmentVariable("TONTORA_HANDOVER_PID").toLongLong();
    if (jubackup::HideRequested(QCoreApplication::arguments())) {
        // Exit status: 0 made, 1 no archive, 2 made without the files it names.
        window.Hidden = true;
        switch (window.BackUp()) {
        case jubackup::TFormjuBU::Outcome::Done:
            return 0;
        case jubackup::TFormjuBU::Outcome::Failed:
            return 1;
        case jubackup::TFormjuBU::Outcome::SomeFilesLeftOut:
            return 2;
        }
    }
    // Centred on the screen.
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
