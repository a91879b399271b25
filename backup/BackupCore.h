// juBackUp's work on the disk: the dated archive of the whole program folder, the history of the
// archives made, and the restore of an archive, which is all or nothing: the folder as it was is
// packed into a safety archive, the archive is extracted beside the folder and checked, and only
// then are its files put in place, in steps a journal records so that a restore cut short (a kill,
// a power cut) is undone at the next start. Entries are kept inside the folder they are restored
// into: a name that would lead outside it is skipped.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace jubackup {

// "TOBackUp-yyyymmdd-hhnnss.zip".
QString ArchiveName(const QDateTime& when);
// The archive of the folder as it was before a restore: "TOBackUp-yyyymmdd-hhnnss-before-restore.zip".
QString SafetyArchiveName(const QDateTime& when);
// The history file of the folder and its lines: a blank and the archive's name, CR LF after each.
inline const char* HistoryFile = "BackUpit.txt";
void AppendHistory(const QString& folder, const QString& archiveName);
// The last line of the history, blanks trimmed; empty without a history.
QString LastHistoryLine(const QString& folder);

// What is never packed nor restored, by its path inside the program folder: ZIP files (earlier
// archives and any other), the folder's lock and juBackUp's own work folders.
bool LeftOut(const QString& relativePath);
// What a restore leaves as it is: the archives and their history, so that archives made after the
// restored one stay listed.
bool KeptAtRestore(const QString& relativePath);

// Told how far the work has come, 0 to 1.
using Progress = std::function<void(double done)>;

struct PackResult {
    int files = 0;
    QStringList unreadable; // files that could not be read, left out of the archive
    QString error;          // why no archive was written; empty when it was
};
// Packs every file below the folder (with its relative folder and its permissions) but what is
// left out into the archive, written whole or not at all. Files that are compressed already are
// stored as they are; with `stored`, every file is (an archive made fast, at its full size).
PackResult Pack(const QString& folder, const QString& archive, const Progress& progress = {},
                bool stored = false);
// The number of entries of an archive; 0 when it is missing or unreadable.
int EntryCount(const QString& archive);

struct UnpackResult {
    int files = 0;
    QString error; // the first entry that did not come out whole, or a write that failed
};
// Extracts every entry into the folder, folders created and files overwritten, each checked whole
// (its size and its checksum) with its permissions and time; entries whose names lead outside the
// folder are skipped, and so are those left out (with those kept at a restore, when asked).
UnpackResult Unpack(const QString& archive, const QString& folder, const Progress& progress = {},
                    bool skipKept = false);

struct RestoreResult {
    int files = 0;
    QString error; // why nothing was changed; empty after a restore
};
// Restores the archive over the folder, all or nothing. The folder as it was is packed first into
// the safety archive (its files stored as they are, which takes the time of a copy), which stays
// (for an undo) only after a restore. The data folder is replaced whole; other files not in the
// archive stay.
RestoreResult Restore(const QString& folder, const QString& archive, const QString& safetyArchive,
                      const Progress& progress = {});
// A restore that was cut short: the folder put back as it was before it, and what it left behind
// removed. Whether there was one to undo.
bool RecoverInterruptedRestore(const QString& folder);
// The journal a restore keeps while it puts files in place.
inline const char* JournalFile = ".jubackup-journal";

// For tests: writes of extracted files fail ("No space left on device") once this many bytes have
// been written (negative: never); and a hook told of each step of a restore.
void SetWriteLimitForTests(qint64 bytes);
void SetRestoreStepHookForTests(std::function<void(const char* step)> hook);

} // namespace jubackup
