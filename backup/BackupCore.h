// juBackUp's work on the disk: the dated archive of the whole program folder, the history of the
// archives made, and the restore of the latest one. Entries are kept inside the folder they are
// restored into: a name that would lead outside it is skipped.
#pragma once

#include <QDateTime>
#include <QString>

namespace jubackup {

// "TOBackUp-yyyymmdd-hhnnss.zip".
QString ArchiveName(const QDateTime& when);
// The history file of the folder and its lines: a blank and the archive's name, CR LF after each.
inline const char* HistoryFile = "BackUpit.txt";
void AppendHistory(const QString& folder, const QString& archiveName);
// The last line of the history, blanks trimmed; empty without a history.
QString LastHistoryLine(const QString& folder);

// Packs every file below the folder (with its relative folder) but ZIP files into the archive.
// Returns the number of files packed; -1 when the archive cannot be written.
int Pack(const QString& folder, const QString& archive);
// The number of entries of an archive; 0 when it is missing or unreadable.
int EntryCount(const QString& archive);
// Extracts every entry into the folder, folders created and files overwritten; entries whose names
// lead outside the folder are skipped. Returns the number of files written.
int Unpack(const QString& archive, const QString& folder);

} // namespace jubackup
