/*
 * Finds the attachments folder named in the settings file, builds the names that copies are stored
 * under, and copies a file into the folder. AttachmentFolder and AttachmentPath both refuse a name
 * that would lead out of the folder. StoreAttachment runs each numbered candidate name through
 * AttachmentPath, so a stored name with a folder part throws instead of being written elsewhere.
 * The copy is first written to a new hidden file, which is then renamed onto the chosen name. A
 * scope guard deletes that temporary file on every exit except success.
 */
#include "data/site/AttachedFiles.h"

#include "base/Exceptions.h"
#include "base/FileUtil.h"
#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>

namespace {
// Whether two files hold the same bytes.
bool SameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    // If either file cannot be opened, the files count as different, so the caller moves on to the
    // next numbered name.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    // Files of different sizes are told apart without reading them. Files of equal size are read
    // in step, 1 MiB at a time.
    if (fa.size() != fb.size()) return false;
    constexpr qint64 chunk = 1 << 20;
    while (!fa.atEnd()) {
        if (fa.read(chunk) != fb.read(chunk)) return false;
    }
    return true;
}

// "name.pdf" with the number n put before the suffix: "name(2).pdf".
QString Numbered(const QString& name, int n) {
    // Try 1 is the name as given, so numbering starts at "(2)".
    if (n <= 1) return name;
    // A name with no dot, or whose only dot is its first character, gets the number at its end:
    // "notes", 3 → "notes(3)". Because the last dot is used, "a.tar.gz" becomes "a.tar(3).gz".
    const int dot = int(name.lastIndexOf(u'.'));
    const QString stem = dot > 0 ? name.left(dot) : name, suffix = dot > 0 ? name.mid(dot) : QString();
    return stem + QStringLiteral("(%1)").arg(n) + suffix;
}
} // namespace

std::optional<QString> AttachmentFolder(const QString& iniFile) {
    QString folder = IniFile::Read(iniFile, QStringLiteral("tiedostot"), QStringLiteral("polku")).trimmed();
    // Backslashes become slashes so both separators are judged alike. Trailing slashes are
    // dropped, but a lone "/" is kept so it is still refused as rooted.
    folder.replace(u'\\', u'/');
    while (folder.endsWith(u'/') && folder.size() > 1)
        folder.chop(1);
    if (folder.isEmpty()) return QStringLiteral("files");
    if (QDir::isAbsolutePath(folder) || folder.startsWith(u'/')) return std::nullopt;
    const QString clean = QDir::cleanPath(folder);
    // cleanPath folds the ".." steps, so "files/../../x" becomes "../x" and is refused. "." is
    // refused too, since it is the program folder itself.
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")) || clean == QLatin1String("."))
        return std::nullopt;
    return clean;
}

std::optional<QString> AttachmentPath(const QString& folder, const QString& storedName) {
    if (storedName.isEmpty() || storedName == QLatin1String(".") || storedName == QLatin1String("..") ||
        storedName.contains(u'/') || storedName.contains(u'\\') || storedName.contains(QChar(0)))
        return std::nullopt;
    return folder + u'/' + storedName;
}

QString StoredName(const QString& customerId, const QString& placeId, const QString& reservationId,
                   const QString& sourceFile) {
    // Only the letters separate the ids. Only the file's own name is kept: "12", "", "7",
    // "/tmp/lasku.pdf" → "a12pv7lasku.pdf".
    return u'a' + customerId + u'p' + placeId + u'v' + reservationId + QFileInfo(sourceFile).fileName();
}

QString StoreAttachment(const QString& source, const QString& folder, const QString& storedName) {
    if (!QFileInfo(source).isFile())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". No such file").arg(source));
    if (!QDir().mkpath(folder)) throw EFOpenError(QStringLiteral("Cannot create folder \"%1\"").arg(folder));
    // The first free name, or the one that holds this very file already.
    QString name;
    // The loop ends at the first free name or at an identical copy. A stored name that
    // AttachmentPath refuses throws on the first round.
    for (int n = 1;; ++n) {
        const std::optional<QString> candidate = AttachmentPath(folder, Numbered(storedName, n));
        if (!candidate) throw EFOpenError(QStringLiteral("Cannot create file \"%1\"").arg(storedName));
        if (!QFileInfo::exists(*candidate) || SameContent(source, *candidate)) {
            name = Numbered(storedName, n);
            break;
        }
    }
    const QString target = folder + u'/' + name;
    // Picked itself from the folder: nothing to copy.
    const QString sourcePath = QFileInfo(source).canonicalFilePath();
    // A target that does not exist has an empty canonical path, and the source is known to exist,
    // so the two can only be equal when both are the same file on disk.
    if (!sourcePath.isEmpty() && sourcePath == QFileInfo(target).canonicalFilePath()) return name;
    // A new file of its own in the folder, with the permissions any new file there gets.
    QString part;
    // NewOnly fails when the name is taken, so concurrent stores never share a temporary file.
    // After about a hundred collisions, the last error is thrown.
    for (int attempt = 0; part.isEmpty(); ++attempt) {
        const QString candidate =
            folder +
            QStringLiteral("/.attaching-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            part = candidate;
        else if (attempt > 100)
            throw EFOpenError(
                QStringLiteral("Cannot create file in \"%1\". %2").arg(folder, file.errorString()));
    }
    struct Remove {
        QString path;
        ~Remove() {
            if (!path.isEmpty()) QFile::remove(path);
        }
    } leftover{part};
    CopyFileKeepDate(source, part);
    std::error_code error;
    // The rename replaces an existing target in one step. This is how a file attached again
    // replaces its identical copy.
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(target).toStdString(),
                            error);
    if (error)
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(target, QString::fromStdString(error.message())));
    leftover.path.clear(); // it is the target now
    return name;
}
