#include "backup/BackupCore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <zip.h>

namespace jubackup {

QString ArchiveName(const QDateTime& when) {
    return QStringLiteral("TOBackUp-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".zip");
}

void AppendHistory(const QString& folder, const QString& archiveName) {
    QFile history(QDir(folder).filePath(QString::fromLatin1(HistoryFile)));
    if (!history.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    history.write(" " + archiveName.toLocal8Bit() + "\r\n");
}

QString LastHistoryLine(const QString& folder) {
    QFile history(QDir(folder).filePath(QString::fromLatin1(HistoryFile)));
    if (!history.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = history.readAll().split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast(); // after the last line end
    return lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.back()).trimmed();
}

int Pack(const QString& folder, const QString& archive) {
    const QDir root(folder);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return -1;
    int count = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) continue;
        const QByteArray name = root.relativeFilePath(path).toUtf8();
        zip_source_t* source =
            zip_source_file(zip, QFile::encodeName(path).constData(), 0, -1); // to the end of the file
        if (!source) continue;
        if (zip_file_add(zip, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            continue;
        }
        ++count;
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return -1;
    }
    return count;
}

int EntryCount(const QString& archive) {
    if (!QFileInfo(archive).isFile()) return 0;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip) return 0;
    const int count = int(zip_get_num_entries(zip, 0));
    zip_close(zip);
    return count;
}

namespace {
// The file an entry is written to, or none when its name leads outside the folder.
QString Target(const QDir& root, const QString& name) {
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(u'/') || name.startsWith(u'\\') ||
        name.contains(u':'))
        return {};
    const QString clean = QDir::cleanPath(name);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"))) return {};
    const QString path = QDir::cleanPath(root.absoluteFilePath(clean));
    const QString base = QDir::cleanPath(root.absolutePath());
    if (!path.startsWith(base + u'/')) return {};
    return path;
}
} // namespace

int Unpack(const QString& archive, const QString& folder) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip) return 0;
    const QDir root(folder);
    int count = 0;
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        const QString target = Target(root, name);
        if (target.isEmpty()) continue;
        if (name.endsWith(u'/')) {
            QDir().mkpath(target);
            continue;
        }
        zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!entry) continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QSaveFile out(target);
        bool ok = out.open(QIODevice::WriteOnly);
        char buffer[65536];
        zip_int64_t n = 0;
        while (ok && (n = zip_fread(entry, buffer, sizeof buffer)) > 0)
            ok = out.write(buffer, n) == n;
        zip_fclose(entry);
        if (ok && n == 0 && out.commit()) ++count;
    }
    zip_close(zip);
    return count;
}

} // namespace jubackup
