#include "backup/BackupCore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace jubackup {

namespace {
const QString stagingFolder = QStringLiteral(".jubackup-restore");
const QString previousFolder = QStringLiteral(".jubackup-previous");

// Deflate at its fastest setting: the archive is about as small as at the usual one for this kind
// of data (maps, databases, programs), at a third of the time.
constexpr zip_uint32_t deflateLevel = 1;

std::atomic<qint64> writeLimit{-1};

std::function<void(const char*)>& StepHook() {
    static std::function<void(const char*)> hook;
    return hook;
}
void Step(const char* step) {
    if (StepHook()) StepHook()(step);
}

// Files that are compressed already: deflating them again costs time and saves nothing.
bool StoredAsIs(const QString& path) {
    static const QStringList suffixes{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("zip"),  QStringLiteral("gz"),   QStringLiteral("tgz"),
        QStringLiteral("bz2"),  QStringLiteral("xz"),   QStringLiteral("7z"),   QStringLiteral("rar"),
        QStringLiteral("mp3"),  QStringLiteral("mp4"),  QStringLiteral("m4a"),  QStringLiteral("ogg"),
        QStringLiteral("webm"), QStringLiteral("docx"), QStringLiteral("xlsx"), QStringLiteral("pptx"),
        QStringLiteral("odt"),  QStringLiteral("ods"),  QStringLiteral("odp"),  QStringLiteral("pdf")};
    return suffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

QString ZipError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The file an entry is written to, or none when its name leads outside the folder.
QString Target(const QDir& root, const QString& name) {
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(u'/') || name.startsWith(u'\\'))
        return {};
    const QString clean = QDir::cleanPath(name);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"))) return {};
    const QString path = QDir::cleanPath(root.absoluteFilePath(clean));
    const QString base = QDir::cleanPath(root.absolutePath());
    if (!path.startsWith(base + u'/')) return {};
    return path;
}

bool RemoveAll(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return true;
    if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
    return QFile::remove(path);
}

mode_t ModeOf(const QString& path) {
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? mode_t(status.st_mode & 0777) : 0;
}

// Files written so far reach the disk before the journal says they are in place.
void SyncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

struct PlanItem {
    bool folder = false; // the data folder, moved whole
    QString path;        // inside the program folder
};

QList<PlanItem> ReadJournal(const QString& journal) {
    QList<PlanItem> plan;
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly)) return plan;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.size() < 3 || line.at(1) != '\t') continue;
        plan.push_back({line.at(0) == 'D', QString::fromUtf8(line.mid(2))});
    }
    return plan;
}

// Puts back what the plan had moved: each file or folder that was moved aside returns, and one that
// came in where nothing was goes away. Last moved, first back.
void RollBack(const QString& folder, const QList<PlanItem>& plan) {
    const QDir root(folder);
    for (auto it = plan.rbegin(); it != plan.rend(); ++it) {
        const QString target = root.filePath(it->path);
        const QString old = root.filePath(previousFolder + u'/' + it->path);
        const QString staged = root.filePath(stagingFolder + u'/' + it->path);
        if (QFileInfo::exists(old)) {
            RemoveAll(target);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QDir().rename(old, target);
        } else if (QFileInfo::exists(target) && !QFileInfo::exists(staged)) {
            RemoveAll(target);
        }
    }
}
} // namespace

QString ArchiveName(const QDateTime& when) {
    return QStringLiteral("TOBackUp-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".zip");
}

QString SafetyArchiveName(const QDateTime& when) {
    return QStringLiteral("TOBackUp-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral("-before-restore.zip");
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

bool LeftOut(const QString& relativePath) {
    return relativePath.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) ||
           QFileInfo(relativePath).fileName() == QLatin1String("tontora.lock") ||
           relativePath.startsWith(QLatin1String(".jubackup"));
}

bool KeptAtRestore(const QString& relativePath) {
    return relativePath == QLatin1String(HistoryFile) || relativePath == QLatin1String("backups") ||
           relativePath.startsWith(QLatin1String("backups/"));
}

namespace {
using Wanted = std::function<bool(const QString& relative)>;

PackResult PackWanted(const QString& folder, const QString& archive, const Progress& progress, bool stored,
                      const Wanted& wanted) {
    PackResult result;
    const QDir root(folder);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        result.error = ZipError(error);
        return result;
    }
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = root.relativeFilePath(path);
        if (LeftOut(relative) || QFileInfo(path).isSymLink() || (wanted && !wanted(relative))) continue;
        // A file that cannot be read is named, and the rest packed.
        struct stat status;
        const QByteArray name = QFile::encodeName(path);
        const int probe = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (probe < 0 || ::fstat(probe, &status) != 0) {
            if (probe >= 0) ::close(probe);
            result.unreadable << relative;
            continue;
        }
        ::close(probe);
        zip_source_t* source = zip_source_file(zip, name.constData(), 0, -1); // to the end of the file
        const zip_int64_t index = source ? zip_file_add(zip, relative.toUtf8().constData(), source,
                                                        ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                                         : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            result.unreadable << relative;
            continue;
        }
        if (stored || StoredAsIs(relative))
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
        else
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, deflateLevel);
        // Programs stay programs when they come back.
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(S_IFREG | (status.st_mode & 0777)) << 16);
        ++result.files;
    }
    if (progress)
        zip_register_progress_callback_with_state(
            zip, 0.005,
            [](zip_t*, double done, void* callback) { (*static_cast<const Progress*>(callback))(done); },
            nullptr, const_cast<Progress*>(&progress));
    if (zip_close(zip) != 0) {
        result.error = QString::fromLocal8Bit(zip_strerror(zip));
        zip_discard(zip);
        result.files = 0;
    }
    return result;
}
} // namespace

PackResult Pack(const QString& folder, const QString& archive, const Progress& progress, bool stored) {
    return PackWanted(folder, archive, progress, stored, {});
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
// The file's content on the disk before anything relies on it.
bool SyncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    return synced;
}
} // namespace

namespace {
UnpackResult UnpackWanted(const QString& archive, const QString& folder, const Progress& progress,
                          bool skipKept, const Wanted& wanted) {
    UnpackResult result;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        result.error = QFileInfo(archive).fileName() + QStringLiteral(": ") + ZipError(error);
        return result;
    }
    const QDir root(folder);
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    quint64 total = 0, done = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) total += st.size;
    }
    std::vector<char> buffer(1 << 20);
    auto fail = [&](const QString& why) {
        result.error = why;
        zip_discard(zip);
        return result;
    };
    for (zip_int64_t i = 0; i < entries; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        const QString target = Target(root, name);
        if (target.isEmpty()) continue;
        const QString relative = root.relativeFilePath(target);
        if (LeftOut(relative) || (skipKept && KeptAtRestore(relative))) continue;
        if (wanted && !name.endsWith(u'/') && !wanted(relative)) continue;
        if (name.endsWith(u'/')) {
            if (!QDir().mkpath(target)) return fail(QStringLiteral("Cannot make the folder ") + relative);
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!entry) return fail(relative + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(zip)));
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            zip_fclose(entry);
            return fail(QStringLiteral("Cannot make the folder of ") + relative);
        }
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            zip_fclose(entry);
            return fail(relative + QStringLiteral(": ") + out.errorString());
        }
        quint64 written = 0;
        QString problem;
        for (;;) {
            const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
            if (n < 0) { // a damaged entry: its data or its checksum is wrong
                problem = QString::fromLocal8Bit(zip_file_strerror(entry));
                break;
            }
            if (n == 0) break;
            if (writeLimit >= 0 && (writeLimit -= n) < 0) {
                problem = QStringLiteral("No space left on device");
                break;
            }
            if (out.write(buffer.data(), n) != n) {
                problem = out.errorString();
                break;
            }
            written += quint64(n);
            done += quint64(n);
            if (progress && total) progress(double(done) / double(total));
        }
        zip_fclose(entry);
        if (problem.isEmpty() && !out.flush()) problem = out.errorString();
        if (problem.isEmpty() && skipKept && ::fdatasync(out.handle()) != 0)
            problem = QString::fromLocal8Bit(std::strerror(errno));
        if (problem.isEmpty() && (st.valid & ZIP_STAT_SIZE) && written != st.size)
            problem = QStringLiteral("it came out incomplete");
        out.close();
        if (problem.isEmpty() && out.error() != QFileDevice::NoError) problem = out.errorString();
        if (!problem.isEmpty()) return fail(relative + QStringLiteral(": ") + problem);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0777) != 0)
            ::chmod(QFile::encodeName(target).constData(), mode_t((attributes >> 16) & 0777));
        if (st.valid & ZIP_STAT_MTIME) {
            QFile touched(target);
            if (touched.open(QIODevice::ReadWrite))
                touched.setFileTime(QDateTime::fromSecsSinceEpoch(st.mtime),
                                    QFileDevice::FileModificationTime);
        }
        ++result.files;
    }
    zip_close(zip);
    return result;
}

// The files of an archive, by their paths in the folder, and those of them that the folder holds
// already, byte for byte (the same size, checksum and permissions): a restore leaves these where
// they are. The data folder is never among them: it is replaced whole.
struct ArchiveFiles {
    QSet<QString> all, inPlace;
};

ArchiveFiles CompareWithFolder(const QString& archive, const QString& folder) {
    ArchiveFiles files;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip) return files;
    const QDir root(folder);
    std::vector<char> buffer(1 << 20);
    for (zip_int64_t i = 0, n = zip_get_num_entries(zip, 0); i < n; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        const QString target = Target(root, name);
        if (target.isEmpty() || name.endsWith(u'/')) continue;
        const QString relative = root.relativeFilePath(target);
        files.all.insert(relative);
        if (relative.startsWith(QLatin1String("data/")) || LeftOut(relative) || KeptAtRestore(relative))
            continue;
        zip_stat_t st;
        const QFileInfo here(target);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_CRC) ||
            !(st.valid & ZIP_STAT_SIZE) || !here.isFile() || quint64(here.size()) != st.size)
            continue;
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly)) continue;
        uLong crc = crc32(0, nullptr, 0);
        for (qint64 got; (got = file.read(buffer.data(), qint64(buffer.size()))) > 0;)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), uInt(got));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        const bool sameMode =
            zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes) != 0 ||
            system != ZIP_OPSYS_UNIX || ((attributes >> 16) & 0777) == 0 ||
            mode_t((attributes >> 16) & 0777) == ModeOf(target);
        if (crc == st.crc && sameMode) files.inPlace.insert(relative);
    }
    zip_close(zip);
    return files;
}
} // namespace

UnpackResult Unpack(const QString& archive, const QString& folder, const Progress& progress, bool skipKept) {
    return UnpackWanted(archive, folder, progress, skipKept, {});
}

bool RecoverInterruptedRestore(const QString& folder) {
    const QDir root(folder);
    const QString journal = root.filePath(QString::fromLatin1(JournalFile));
    const bool interrupted = QFileInfo::exists(journal);
    // Files were being put in place: back as they were. Without a journal the restore either never
    // got that far or had finished, and what it left beside the folder is only in the way.
    if (interrupted) {
        RollBack(folder, ReadJournal(journal));
        SyncFolder(folder);
        QFile::remove(journal);
        SyncFolder(folder);
    }
    RemoveAll(root.filePath(previousFolder));
    RemoveAll(root.filePath(stagingFolder));
    for (const QString& trash :
         root.entryList({QStringLiteral(".jubackup-trash-*")}, QDir::Dirs | QDir::Hidden))
        if (trash != QStringLiteral(".jubackup-trash-%1").arg(QCoreApplication::applicationPid()))
            RemoveAll(root.filePath(trash));
    return interrupted;
}

RestoreResult Restore(const QString& folder, const QString& archive, const QString& safetyArchive,
                      const Progress& progress) {
    RestoreResult result;
    const QDir root(QDir(folder).absolutePath());
    const QString staging = root.filePath(stagingFolder);
    const QString previous = root.filePath(previousFolder);
    RecoverInterruptedRestore(root.path());
    Step("begin");
    // What the folder holds as the archive has it stays as it is: it is neither packed, nor
    // extracted, nor moved.
    const ArchiveFiles archived = CompareWithFolder(archive, root.path());
    const QSet<QString>& inPlace = archived.inPlace;
    const Wanted toRestore = [&](const QString& relative) { return !inPlace.contains(relative); };
    // The safety archive holds what the restore replaces: the data folder and the files it puts
    // back with other content.
    const Wanted replaced = [&](const QString& relative) {
        return relative.startsWith(QLatin1String("data/")) ||
               (archived.all.contains(relative) && !inPlace.contains(relative));
    };

    // The folder as it is goes into the safety archive while the archive comes out beside it.
    std::atomic<double> packed{0}, unpacked{0};
    // Each file reaches the disk as it is written, on the two threads at once: what is put in
    // place, and the archive that can undo it, are there after a power cut.
    auto packing = std::async(std::launch::async, [&] {
        PackResult safety = PackWanted(
            root.path(), safetyArchive, [&](double done) { packed = done; }, true, replaced);
        if (safety.error.isEmpty() && !SyncFile(safetyArchive))
            safety.error = QStringLiteral("Cannot write it");
        return safety;
    });
    auto unpacking = std::async(std::launch::async, [&] {
        return UnpackWanted(
            archive, staging, [&](double done) { unpacked = done; }, true, toRestore);
    });
    while (unpacking.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready ||
           packing.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        if (progress) progress((packed + unpacked) / 2);
    const PackResult safety = packing.get();
    const UnpackResult extracted = unpacking.get();
    auto giveUp = [&](const QString& why) {
        RemoveAll(staging);
        QFile::remove(safetyArchive);
        result.error = why;
        return result;
    };
    if (!extracted.error.isEmpty()) return giveUp(extracted.error);
    if (!safety.error.isEmpty())
        return giveUp(QFileInfo(safetyArchive).fileName() + QStringLiteral(": ") + safety.error);
    // A file that could not be packed could not be put back: it is not overwritten.
    if (!safety.unreadable.isEmpty())
        return giveUp(QStringLiteral("Cannot read ") + safety.unreadable.join(QStringLiteral(", ")));
    Step("extracted");

    // The plan: the data folder whole (its files belong together), every other file one by one.
    QList<PlanItem> plan;
    if (QFileInfo(staging + QStringLiteral("/data")).isDir()) plan.push_back({true, QStringLiteral("data")});
    const QDir stagingRoot(staging);
    QDirIterator files(staging, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString relative = stagingRoot.relativeFilePath(files.next());
        if (!relative.startsWith(QLatin1String("data/"))) plan.push_back({false, relative});
    }
    for (const PlanItem& item : plan) {
        const QFileInfo here(root.filePath(item.path));
        if (here.exists() && here.isDir() != item.folder)
            return giveUp(item.path +
                          QStringLiteral(" is a folder here and a file in the archive, or the other way"));
    }
    {
        QSaveFile journal(root.filePath(QString::fromLatin1(JournalFile)));
        if (!journal.open(QIODevice::WriteOnly)) return giveUp(journal.errorString());
        for (const PlanItem& item : plan)
            journal.write((item.folder ? "D\t" : "F\t") + item.path.toUtf8() + '\n');
        if (!journal.commit())
            return giveUp(QStringLiteral("Cannot write the journal: ") + journal.errorString());
    }
    Step("journal");
    for (const PlanItem& item : plan) {
        const QString target = root.filePath(item.path);
        const QString old = previous + u'/' + item.path;
        const QString staged = staging + u'/' + item.path;
        bool moved = true;
        if (QFileInfo::exists(target)) {
            moved = QDir().mkpath(QFileInfo(old).absolutePath()) && QDir().rename(target, old);
        }
        moved = moved && QDir().mkpath(QFileInfo(target).absolutePath()) && QDir().rename(staged, target);
        Step("moved");
        if (!moved) {
            RollBack(root.path(), plan);
            QFile::remove(root.filePath(QString::fromLatin1(JournalFile)));
            return giveUp(QStringLiteral("Cannot put ") + item.path + QStringLiteral(" in place"));
        }
    }
    SyncFolder(root.path());
    // Everything is in place: from here on the restore stands.
    QFile::remove(root.filePath(QString::fromLatin1(JournalFile)));
    SyncFolder(root.path());
    Step("committed");
    // The files the restore replaced are only in the way now: they go while the user reads the
    // result (what is left of them when juBackUp ends goes at its next start).
    const QString trash =
        root.filePath(QStringLiteral(".jubackup-trash-%1").arg(QCoreApplication::applicationPid()));
    if (QDir().rename(previous, trash))
        std::thread([trash] { RemoveAll(trash); }).detach();
    else
        RemoveAll(previous);
    RemoveAll(staging);
    result.files = extracted.files + int(inPlace.size());
    return result;
}

void SetWriteLimitForTests(qint64 bytes) {
    writeLimit = bytes;
}

void SetRestoreStepHookForTests(std::function<void(const char* step)> hook) {
    StepHook() = std::move(hook);
}

} // namespace jubackup
