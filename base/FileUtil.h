// File helpers shared by the windows.
#pragma once

#include <QDateTime>
#include <QString>

// Copies the whole source file over the target (created, or emptied and overwritten) and gives the
// target the source's last-write time as a DOS time stamp keeps it: local time, two-second steps.
// Throws EFOpenError / EInOutError when the source cannot be read or the target written.
void CopyFileKeepDate(const QString& source, const QString& target);

// A time as the DOS date-and-time format carries it (local time, seconds rounded down to even).
QDateTime DosTimeStamp(const QDateTime& time);
