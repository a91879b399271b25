// The program folder's lock, the one Tontora takes for its database: while juBackUp holds it no
// Tontora opens the folder, and juBackUp works on the folder only while it holds it. The lock file
// names its holder ("Tontora 1234"), and is itself never packed nor restored.
#pragma once

#include <QString>

namespace jubackup {

class TFolderLock {
public:
    explicit TFolderLock(const QString& folder);
    ~TFolderLock() { Release(); }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // Takes the lock when it is free, trying for the given time; whether it is held now.
    bool Take(int waitMilliseconds = 0);
    bool Held() const { return fd_ >= 0; }
    void Release();

    // The program that holds (or last held) the lock, as its file names it, and its process.
    struct Holder {
        QString program;
        qint64 pid = 0;
    };
    Holder LastHolder() const;

    static QString LockFileName() { return QStringLiteral("tontora.lock"); }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace jubackup
