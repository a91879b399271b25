// A restore that is killed midway: restores the archive over the folder and dies (SIGKILL) when the
// restore reaches the named step for the given time.
//
//   jubackup_restore FOLDER ARCHIVE SAFETY_ARCHIVE STEP COUNT
#include "backup/BackupCore.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) return 2;
    const QByteArray step = args[4].toUtf8();
    int left = args[5].toInt();
    jubackup::SetRestoreStepHookForTests([&](const char* reached) {
        if (step == reached && --left == 0) std::raise(SIGKILL);
    });
    const jubackup::RestoreResult result = jubackup::Restore(args[1], args[2], args[3]);
    std::printf("%d %s\n", result.files, qPrintable(result.error));
    return result.error.isEmpty() ? 0 : 1;
}
