/*
 * Keeps the embedded data folder recoverable while work changes its tables' structure, and runs
 * helper programs that do such work. Begin copies the folder at rest beside it, first under a
 * ".tmp" name and then renamed, and only after that writes the mark. Done removes the mark and
 * then the copy. RecoverCutOffWork reads a mark left by a killed run and either puts the copy back
 * or removes what the work made. Each file and each folder name is synced, so a crash between any
 * two steps leaves a state that the recovery code handles. RunHelper starts a helper with the
 * folder lock handed down and keeps the event loop running until it ends.
 */
#include "data/db/DataFolder.h"

#include "base/Exceptions.h"
#include "data/db/Connection.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// errno is read when the exception is built, so this must be called right after the failing call.
[[noreturn]] void Fail(const QString& what, const QString& path) {
    throw EInOutError(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
}

// What is written, renamed or removed in a folder stays so after a power cut.
void SyncFolder(const QString& folder) {
    // Syncing a folder makes its new, renamed and removed names durable; if the folder cannot be
    // opened, the sync is skipped without error.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void CopyFileSynced(const QString& from, const QString& to) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail(QStringLiteral("Cannot read"), from);
    struct stat st{};
    ::fstat(in, &st);
    // Only the permission bits of the source are carried over to the copy.
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                           st.st_mode & 0777);
    if (out < 0) {
        ::close(in);
        Fail(QStringLiteral("Cannot write"), to);
    }
    // One 1 MiB buffer per thread, reused by every copy made on that thread.
    static thread_local std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(in);
            ::close(out);
            Fail(QStringLiteral("Cannot read"), from);
        }
        if (n == 0) break;
        // write may take only part of the buffer, so the loop continues from where it stopped; a
        // return of 0 is treated as a failure so the loop cannot spin forever.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ::close(in);
                ::close(out);
                Fail(QStringLiteral("Cannot write"), to);
            }
            done += w;
        }
    }
    ::close(in);
    // The data is flushed to disk before the copy is used; a failed fsync or close is a write
    // failure.
    if (::fsync(out) != 0 || ::close(out) != 0) Fail(QStringLiteral("Cannot write"), to);
}

void CopyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) Fail(QStringLiteral("Cannot make"), to);
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        // A symbolic link to a folder is not followed and is skipped; isFile follows links, so a
        // link to a file is copied as a plain file holding its contents. Other entry types are
        // skipped.
        if (entry.isDir() && !entry.isSymLink())
            CopyFolder(entry.filePath(), target);
        else if (entry.isFile())
            CopyFileSynced(entry.filePath(), target);
    }
    // Synced after every entry is in place, so the copied names survive a power cut.
    SyncFolder(to);
}

void RemoveFolder(const QString& folder) {
    // A folder that does not exist is not an error.
    if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively()) Fail(QStringLiteral("Cannot remove"), folder);
}

void Rename(const QString& from, const QString& to) {
    // rename replaces an existing file in one step; a folder can replace only a missing or empty
    // folder, which is why callers clear the target first.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        Fail(QStringLiteral("Cannot rename ") + from + QStringLiteral(" to"), to);
}

bool HasEntries(const QString& folder) {
    // A missing folder, a path that is not a folder, and an empty folder all count as having no
    // entries.
    return QFileInfo(folder).isDir() &&
           !QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// The mark: the work on its first line, the copy ("-" for a folder that had nothing in it) on its
// second. Written whole under another name and renamed, so it is read whole or not at all.
void WriteMark(const QString& mark, const QString& work, const QString& copy) {
    const QString temporary = mark + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail(QStringLiteral("Cannot write"), temporary);
    file.write((work + u'\n' + copy + u'\n').toUtf8());
    // Qt's buffer is written to the kernel before fsync, or fsync would miss it.
    file.flush();
    ::fsync(file.handle());
    file.close();
    Rename(temporary, mark);
    SyncFolder(QFileInfo(mark).absolutePath());
}

const char* WorkName(TDataFolder::TWork work) {
    // Any work other than Upgrade, including None, is written as "luonti".
    return work == TDataFolder::TWork::Upgrade ? "paivitys" : "luonti";
}
} // namespace

// "my-db" becomes "my@002ddb": "-" is 0x2d, written as four lowercase hex digits.
QString DatabaseFolderName(const QString& database) {
    QString name;
    for (const QChar c : database) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')
            name += c;
        else
            name += QStringLiteral("@%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return name;
}

TDataFolder TDataFolder::Of(const ConnectionSettings& settings) {
    return TDataFolder(EmbeddedDataFolder(settings), settings.database);
}

TDataFolder::TDataFolder(const QString& dataFolder, const QString& database)
    : data_(QDir::cleanPath(QDir().absoluteFilePath(dataFolder))), database_(database) {}

QString TDataFolder::ProgramFolder() const {
    return QFileInfo(data_).absolutePath();
}

// Beside the data folder, named after it: "data" has "data.kesken", "data.ennen" and "data.rikki".
QString TDataFolder::Mark() const {
    return data_ + QStringLiteral(".kesken");
}
QString TDataFolder::Copy() const {
    return data_ + QStringLiteral(".ennen");
}
QString TDataFolder::Broken() const {
    return data_ + QStringLiteral(".rikki");
}

bool TDataFolder::DatabaseExists() const {
    return QFileInfo(QDir(data_).filePath(DatabaseFolderName(database_))).isDir();
}

TDataFolder::TWork TDataFolder::RecoverCutOffWork() const {
    RemoveFolder(Copy() + QStringLiteral(".tmp")); // a copy cut off before it was whole
    TWork found = TWork::None;
    QFile mark(Mark());
    if (mark.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(mark.readAll()).split(u'\n');
        mark.close();
        // Any first line other than "paivitys" is treated as Creation.
        found = lines.value(0) == QLatin1String("paivitys") ? TWork::Upgrade : TWork::Creation;
        if (lines.value(1) == QLatin1String("-")) {
            // The folder had nothing before the work: what the work made goes.
            RemoveFolder(data_);
        } else if (QFileInfo::exists(Copy())) {
            // The copy goes back: the folder as the work found it.
            if (QFileInfo::exists(data_)) {
                // The half-changed folder is moved aside first, because a folder cannot be renamed
                // onto a non-empty one. If the process is killed after this step, the next start
                // finds data_ missing and the copy present, and simply renames the copy back.
                RemoveFolder(Broken());
                Rename(data_, Broken());
            }
            Rename(Copy(), data_);
            SyncFolder(ProgramFolder());
        }
        // The mark goes only after the folder is restored. If the process is killed at 422, the
        // next start sees the mark with no copy, skips the restore and only removes the mark.
        if (!QFile::remove(Mark())) Fail(QStringLiteral("Cannot remove"), Mark());
        SyncFolder(ProgramFolder());
    } else if (QFileInfo::exists(QDir(ProgramFolder()).filePath(QStringLiteral("tontora.luodaan")))) {
        // An earlier version made its site in its own process and marked it so: a folder holding
        // only that half-made site goes.
        const QStringList entries = QDir(data_).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        bool onlyItsOwn = true;
        for (const QString& entry : entries)
            onlyItsOwn = onlyItsOwn && (entry == DatabaseFolderName(database_) || entry == QLatin1String("mysql") ||
                                        entry == QLatin1String("performance_schema"));
        // A missing or empty data folder also passes this test, and the result is then reported as
        // Creation.
        if (onlyItsOwn) {
            RemoveFolder(data_);
            found = TWork::Creation;
        }
        // This marker is removed whatever the test found; a failure to remove it is ignored.
        QFile::remove(QDir(ProgramFolder()).filePath(QStringLiteral("tontora.luodaan")));
    }
    // Left by steps that had ended their work: nothing in them is needed.
    RemoveFolder(Copy());
    RemoveFolder(Broken());
    return found;
}

void TDataFolder::Begin(TWork work) const {
    // Leftovers from an earlier Begin are removed so the new copy starts from nothing.
    RemoveFolder(Copy() + QStringLiteral(".tmp"));
    RemoveFolder(Copy());
    QString copy = QStringLiteral("-");
    if (HasEntries(data_)) {
        // The copy is built under ".tmp" and renamed only once it is whole, so a copy under the
        // final name is always complete; RecoverCutOffWork removes a leftover ".tmp".
        CopyFolder(data_, Copy() + QStringLiteral(".tmp"));
        Rename(Copy() + QStringLiteral(".tmp"), Copy());
        SyncFolder(ProgramFolder());
        copy = QFileInfo(Copy()).fileName();
    }
    // The mark is written last. A kill before this point leaves no mark, and recovery just removes
    // the copy.
    WriteMark(Mark(), QString::fromLatin1(WorkName(work)), copy);
}

void TDataFolder::Done() const {
    // The mark goes before the copy. A kill between the two leaves a copy with no mark, which the
    // next RecoverCutOffWork removes.
    if (QFileInfo::exists(Mark()) && !QFile::remove(Mark())) Fail(QStringLiteral("Cannot remove"), Mark());
    SyncFolder(ProgramFolder());
    RemoveFolder(Copy());
}

void TDataFolder::Undo() const {
    // Without a mark there is nothing to undo, and the work that was found is not returned.
    if (QFileInfo::exists(Mark())) RecoverCutOffWork();
}

QString HelperPath(const QString& program) {
    // A build's tests name the folder of the built program.
    const QString folder = qEnvironmentVariable("TONTORA_HELPER_DIR");
    // The environment variable, when set, replaces the running program's folder.
    return QDir(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder).filePath(program);
}

THelperRun RunHelper(const QString& program, const QStringList& arguments, const QByteArray& input) {
    THelperRun run;
    QProcess helper;
    helper.setProgram(HelperPath(program));
    helper.setArguments(arguments);
    // Done before start so the child starts already holding the lock.
    HandDownFolderLock(helper);
    QEventLoop wait;
    QObject::connect(&helper, &QProcess::finished, &wait, &QEventLoop::quit);
    // Only a failed start ends the wait here; a crash also emits finished, which quits the loop
    // through the connection above.
    QObject::connect(&helper, &QProcess::errorOccurred, &wait, [&wait](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) wait.quit();
    });
    helper.start();
    // A helper that does not start within 30 seconds leaves exitCode at -1 and only the error text
    // set.
    if (!helper.waitForStarted(30000)) {
        run.errors = QStringLiteral("%1: %2").arg(HelperPath(program), helper.errorString());
        return run;
    }
    helper.write(input);
    // Closing the input lets the helper read to the end of what was given.
    helper.closeWriteChannel();
    // A helper that has already ended has already emitted finished, so entering the loop then
    // would wait forever.
    if (helper.state() != QProcess::NotRunning) wait.exec();
    helper.waitForFinished(-1);
    run.output = QString::fromLocal8Bit(helper.readAllStandardOutput());
    // What the helper itself says, without the database server's own notes; those when it said
    // nothing.
    const QStringList lines =
        QString::fromLocal8Bit(helper.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    const QString prefix = program + QStringLiteral(": ");
    QStringList own;
    for (const QString& line : lines)
        if (line.startsWith(prefix)) own << line.mid(prefix.size());
    // With a program named "prog", the line "prog: disk full" becomes "disk full"; when no line
    // has that prefix, all the lines are kept.
    run.errors = (own.isEmpty() ? lines : own).join(u'\n');
    // A crash or kill gives -1, the same as a helper that never started.
    run.exitCode = helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    return run;
}
