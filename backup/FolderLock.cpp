/*
 * Locks a folder with an exclusive flock on a lock file inside it, and keeps the descriptor open
 * for as long as the lock is held. Take opens or creates the file, then retries a non-blocking
 * flock every 50 ms until it succeeds or the wait runs out. It then writes "juBackUp <pid>" into
 * the file. Release closes the descriptor, and LastHolder reads back the first line of whoever
 * wrote last.
 */
#include "backup/FolderLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace jubackup {

TFolderLock::TFolderLock(const QString& folder) : path_(QDir(folder).filePath(LockFileName())) {}

bool TFolderLock::Take(int waitMilliseconds) {
    if (Held()) return true;
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    QElapsedTimer waited;
    waited.start();
    // A wait of 0 makes exactly one attempt: after the first failure the check reads 0 >= 0, and
    // the call closes the file and returns false.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (waited.elapsed() >= waitMilliseconds) {
            ::close(fd);
            return false;
        }
        QThread::msleep(50);
    }
    fd_ = fd;
    const QByteArray holder = "juBackUp " + QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // The file is emptied first so that a shorter line leaves no tail of the previous holder's
    // text. A failed write still leaves the lock held.
    if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, holder.constData(), size_t(holder.size()), 0);
    return true;
}

void TFolderLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_); // the lock goes with the descriptor
    fd_ = -1;
}

TFolderLock::Holder TFolderLock::LastHolder() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The first line is split as "program pid"; a missing word gives an empty program or a pid of
    // 0.
    const QList<QByteArray> words = file.readLine().trimmed().split(' ');
    Holder holder;
    holder.program = QString::fromUtf8(words.value(0));
    holder.pid = words.value(1).toLongLong();
    return holder;
}

} // namespace jubackup
