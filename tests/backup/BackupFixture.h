// juBackUp's window in a test: its messages recorded and its questions answered through its own
// seam, its buttons clicked with the mouse; and the files of a program folder.
#pragma once

#include "backup/BackupCore.h"
#include "backup/BackupDialogs.h"
#include "backup/FormjuBU.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <zip.h>

// Lets gtest print a QString in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace backuptest {

// A Dialogs seam that records every message and question text into the fixture's list. Each
// question takes the next queued answer, and with none queued it answers no.
struct Recorded : jubackup::Dialogs {
    QStringList* texts;
    std::deque<bool>* answers;
    void Message(QWidget*, const QString& text) override { texts->push_back(text); }
    bool Question(QWidget*, const QString& text) override {
        texts->push_back(text);
        if (answers->empty()) return false;
        const bool yes = answers->front();
        answers->pop_front();
        return yes;
    }
};

// Makes the parent folders first. The ASSERT ends only this helper, so after a failed open the
// caller still goes on.
inline void Write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

inline QByteArray Read(const QString& path) {
    QFile file(path);
    // A file that can't be opened reads as (missing), so it never compares equal to empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Returns the entry names sorted, so comparisons don't depend on the archive's order. The list is
// empty when the archive can't be opened.
inline QStringList Entries(const QString& archive) {
    QStringList names;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    zip_close(zip);
    names.sort();
    return names;
}

// Every file of the folder with a digest of its content and whether it is a program; the lock, and
// unless asked the archives and their history, left out.
inline std::map<std::string, std::string> Snapshot(const QString& folder, bool withArchives = false) {
    std::map<std::string, std::string> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        // The lock is skipped by file name in any folder, so both tontora.lock and
        // data/tontora.lock are left out.
        if (QFileInfo(relative).fileName() == "tontora.lock" ||
            (!withArchives && (relative.startsWith("backups/") || relative == jubackup::HistoryFile)))
            continue;
        // The first 12 hex digits of the SHA-1 digest tell contents apart. The program mark makes
        // a lost execute permission show as a difference.
        const QByteArray digest =
            QCryptographicHash::hash(Read(root.filePath(relative)), QCryptographicHash::Sha1)
                .toHex()
                .left(12);
        files[relative.toStdString()] =
            digest.toStdString() + (QFileInfo(root.filePath(relative)).isExecutable() ? " program" : "");
    }
    return files;
}

struct Window : ::testing::Test {
    QTemporaryDir program;
    QStringList texts;
    std::deque<bool> answers;
    std::unique_ptr<jubackup::Dialogs> previous;
    std::unique_ptr<jubackup::TFormjuBU> window;

    Window() {
        auto seam = std::make_unique<Recorded>();
        seam->texts = &texts;
        seam->answers = &answers;
        previous = jubackup::InstallDialogs(std::move(seam));
    }
    // The window is destroyed before the old seam is put back, while the recorder is still
    // installed.
    ~Window() override {
        window.reset();
        jubackup::InstallDialogs(std::move(previous));
    }
    void Open(const QDateTime& now, const QString& folder = {}) {
        window = std::make_unique<jubackup::TFormjuBU>(folder.isEmpty() ? program.path() : folder);
        // A clock fixed at now makes archive names such as TOBackUp-20240131-142305.zip
        // predictable.
        window->Now = [now] { return now; };
        window->show();
        // Waits until the window is exposed before any mouse event is sent to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Sends a real left click at the button's centre, mapped into window coordinates, through the
    // window's handle rather than calling the button directly.
    void Click(QPushButton* button) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(window.get(), button->rect().center()));
    }
};

} // namespace backuptest
