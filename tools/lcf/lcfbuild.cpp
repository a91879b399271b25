// lcfbuild SOURCE OUTPUT: builds a language file (lang.lcf) from its readable source.
// lcfbuild --rc SOURCE FOLDER: writes the same resources as files with a resource script
// (FOLDER/lang.rc) for a resource compiler; string tables get numeric ids there.
// The source format is described in i18n/LcfWriter.h; i18n/lang/tontora.lcf.txt is the one we ship.
#include "i18n/LcfWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool rc = args.size() == 4 && args[1] == QLatin1String("--rc");
    if (rc) args.removeAt(1);
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: lcfbuild SOURCE OUTPUT | lcfbuild --rc SOURCE FOLDER\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lcfbuild: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    LcfSource source;
    QString error;
    if (!ParseLcfSource(QString::fromUtf8(in.readAll()), source, error)) {
        std::fprintf(stderr, "lcfbuild: %s: %s\n", qPrintable(args[1]), qPrintable(error));
        return 1;
    }
    if (rc) {
        QDir().mkpath(args[2]);
        const QDir folder(args[2]);
        QString script;
        int n = 0;
        for (const auto& [name, bytes] : LcfResources(source)) {
            const QString file = QStringLiteral("res%1.bin").arg(n++);
            QFile data(folder.filePath(file));
            if (!data.open(QIODevice::WriteOnly) || data.write(bytes) != bytes.size()) return 1;
            script += name + QStringLiteral(" RCDATA \"") + file + QStringLiteral("\"\n");
        }
        QFile out(folder.filePath(QStringLiteral("lang.rc")));
        return out.open(QIODevice::WriteOnly) && out.write(script.toUtf8()) >= 0 ? 0 : 1;
    }
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly) || out.write(BuildLcf(source)) < 0 || !out.commit()) {
        std::fprintf(stderr, "lcfbuild: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
