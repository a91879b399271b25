/*
 * Copies a file in 1 MiB pieces, then gives the copy the source's modification time, cut to the
 * precision a DOS time stamp keeps. The source's time is read before the target is opened. The
 * stamp is set through a new handle after the copy has been flushed and closed.
 */
#include "base/FileUtil.h"

#include "base/Exceptions.h"

#include <QFile>
#include <QFileInfo>

// Drops the milliseconds and any odd second, in local time: 10:15:37.500 becomes 10:15:36.000.
QDateTime DosTimeStamp(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const QTime t = local.time();
    return QDateTime(local.date(), QTime(t.hour(), t.minute(), t.second() - t.second() % 2), Qt::LocalTime);
}

void CopyFileKeepDate(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(source, in.errorString()));
    const QDateTime modified = QFileInfo(in).lastModified();
    // Copying a file onto itself would empty it before it is read.
    const QString sourcePath = QFileInfo(source).canonicalFilePath();
    // When both names lead to the same file, nothing is copied and no time is set.
    if (!sourcePath.isEmpty() && sourcePath == QFileInfo(target).canonicalFilePath()) return;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, out.errorString()));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            throw EInOutError(QStringLiteral("Read error on \"%1\". %2").arg(source, in.errorString()));
        // A read of 0 bytes is the end of the source.
        if (n == 0) break;
        if (out.write(buffer.constData(), n) != n)
            throw EInOutError(QStringLiteral("Write error on \"%1\". %2").arg(target, out.errorString()));
    }
    in.close();
    // The buffered bytes are written here, so a full disk is reported as an error and not lost at
    // close.
    if (!out.flush())
        throw EInOutError(QStringLiteral("Write error on \"%1\". %2").arg(target, out.errorString()));
    out.close();
    // Reopen for the time stamp only: the file is closed when it is set, as after a copy.
    QFile stamp(target);
    if (!stamp.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) ||
        !stamp.setFileTime(DosTimeStamp(modified), QFileDevice::FileModificationTime))
        throw EInOutError(
            QStringLiteral("Cannot set the time of \"%1\". %2").arg(target, stamp.errorString()));
}
