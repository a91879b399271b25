// juBackUp as the operator uses it: BackUp and Restore Latest clicked in its window, its messages
// answered through its own seam; and the program itself started with "/hide".
#include "backup/BackupCore.h"
#include "backup/BackupDialogs.h"
#include "backup/FormjuBU.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <zip.h>

namespace {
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

void Write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QStringList Entries(const QString& archive) {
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

struct Backup : ::testing::Test {
    QTemporaryDir program;
    QStringList texts;
    std::deque<bool> answers;
    std::unique_ptr<jubackup::Dialogs> previous;
    std::unique_ptr<jubackup::TFormjuBU> window;

    Backup() {
        auto seam = std::make_unique<Recorded>();
        seam->texts = &texts;
        seam->answers = &answers;
        previous = jubackup::InstallDialogs(std::move(seam));
        Write(program.filePath("Tontora"), "program");
        Write(program.filePath("tietokanta.ini"), "[Yhteys]\r\n");
        Write(program.filePath("data/varaaja/paikka.MAD"), "rows");
        Write(program.filePath("maps/a.jpg"), "picture");
        Write(program.filePath("old.zip"), "an archive of something else");
    }
    ~Backup() override { jubackup::InstallDialogs(std::move(previous)); }
    void Open(const QDateTime& now) {
        window = std::make_unique<jubackup::TFormjuBU>(program.path());
        window->Now = [now] { return now; };
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void Click(QPushButton* button) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(window.get(), button->rect().center()));
    }
};

TEST_F(Backup, ABackUpIsADatedArchiveOfTheFolderAndALineOfHistory) {
    Open(QDateTime(QDate(2024, 1, 31), QTime(14, 23, 5)));
    EXPECT_EQ(window->windowTitle(), "TO BackUp - " + QDir::toNativeSeparators(program.path()));
    Click(window->AdvGlowButton1);
    const QString archive = program.filePath("backups/TOBackUp-20240131-142305.zip");
    ASSERT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(Entries(archive), QStringList({"BackUpit.txt", "Tontora", "data/varaaja/paikka.MAD",
                                             "maps/a.jpg", "tietokanta.ini"}));
    EXPECT_EQ(Read(program.filePath("BackUpit.txt")), " TOBackUp-20240131-142305.zip\r\n");
    EXPECT_EQ(window->Label1->text(), "Packed 5 files");
    // A second backup a second later: its own archive, the earlier one not packed into it.
    window->Now = [] { return QDateTime(QDate(2024, 1, 31), QTime(14, 23, 6)); };
    Click(window->AdvGlowButton1);
    EXPECT_EQ(Read(program.filePath("BackUpit.txt")),
              " TOBackUp-20240131-142305.zip\r\n TOBackUp-20240131-142306.zip\r\n");
    EXPECT_FALSE(
        Entries(program.filePath("backups/TOBackUp-20240131-142306.zip")).join(' ').contains(".zip"));
    EXPECT_TRUE(texts.isEmpty());
}

TEST_F(Backup, WithoutTheProgramBesideItNothingIsPacked) {
    QFile::remove(program.filePath("Tontora"));
    Open(QDateTime(QDate(2024, 1, 31), QTime(14, 23, 5)));
    Click(window->AdvGlowButton1);
    EXPECT_EQ(texts, QStringList{"Error - File not found Tontora.exe, run backup in correct folder.."});
    EXPECT_FALSE(QFileInfo::exists(program.filePath("BackUpit.txt")));
    EXPECT_FALSE(QFileInfo::exists(program.filePath("backups")));
}

TEST_F(Backup, RestoreLatestPutsBackTheArchivedFilesAndKeepsTheOthers) {
    Open(QDateTime(QDate(2024, 1, 31), QTime(14, 23, 5)));
    Click(window->AdvGlowButton1);
    Write(program.filePath("maps/a.jpg"), "changed");
    Write(program.filePath("maps/new.jpg"), "added later");
    answers = {false};
    Click(window->AdvGlowButton2);
    EXPECT_EQ(texts.back(), "Restoring data overwrites all, are you sure?");
    EXPECT_EQ(Read(program.filePath("maps/a.jpg")), "changed");
    answers = {true};
    Click(window->AdvGlowButton2);
    EXPECT_EQ(texts.back(), "5 Files restored.");
    EXPECT_EQ(window->Label1->text(), "5 Files extracted");
    EXPECT_EQ(Read(program.filePath("maps/a.jpg")), "picture");
    EXPECT_EQ(Read(program.filePath("data/varaaja/paikka.MAD")), "rows");
    EXPECT_EQ(Read(program.filePath("maps/new.jpg")), "added later");
}

TEST_F(Backup, ABlankLastHistoryLineFindsNoBackup) {
    Write(program.filePath("BackUpit.txt"), " TOBackUp-20240131-142305.zip\r\n \r\n");
    Open(QDateTime::currentDateTime());
    Click(window->AdvGlowButton2);
    EXPECT_EQ(texts,
              QStringList{"Cant find last backup " + QDir::toNativeSeparators(program.filePath("backups/"))});
}

TEST(Unpack, EntriesLeadingOutsideTheFolderWriteNothing) {
    QTemporaryDir work;
    const QString archive = work.filePath("hostile.zip");
    const QString outside = work.filePath("outside.txt");
    const QString absolute = work.filePath("absolute.txt");
    {
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        auto add = [zip](const QByteArray& name, const char* text) {
            zip_source_t* s = zip_source_buffer(zip, text, strlen(text), 0);
            ASSERT_GE(zip_file_add(zip, name.constData(), s, ZIP_FL_OVERWRITE), 0) << name.constData();
        };
        add("../outside.txt", "x");
        add(QFile::encodeName(absolute), "x");
        add("sub/../../outside.txt", "x");
        add("ok/inside.txt", "fine");
        ASSERT_EQ(zip_close(zip), 0);
    }
    const QString folder = work.filePath("program");
    QDir().mkpath(folder);
    EXPECT_EQ(jubackup::Unpack(archive, folder), 1);
    EXPECT_EQ(Read(folder + "/ok/inside.txt"), "fine");
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(absolute));
}

TEST(CommandLine, OnlyAnExactHideMakesABackupAndEnds) {
    EXPECT_TRUE(jubackup::HideRequested({"juBackUp", "/hide"}));
    EXPECT_FALSE(jubackup::HideRequested({"juBackUp", "/HIDE"}));
    EXPECT_FALSE(jubackup::HideRequested({"juBackUp"}));
    EXPECT_FALSE(jubackup::HideRequested({"juBackUp", "/hide", "x"}));
    // The program itself, beside a program folder's files.
    QTemporaryDir program;
    const QString binary = program.filePath("juBackUp");
    ASSERT_TRUE(QFile::copy(JUBACKUP_BINARY, binary));
    QFile::setPermissions(binary, QFile::permissions(JUBACKUP_BINARY));
    Write(program.filePath("Tontora"), "program");
    QProcess run;
    run.setWorkingDirectory(QDir::tempPath()); // it works in its own folder, wherever it is started
    run.start(binary, {"/hide"});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(QDir(program.filePath("backups")).entryList({"TOBackUp-*.zip"}).size(), 1);
    // Started by an installed Tontora: the program folder it names, not its own.
    QTemporaryDir named;
    Write(named.filePath("tietokanta.ini"), "[paikallinen]\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TONTORA_PROGRAM_FOLDER", named.path());
    run.setProcessEnvironment(environment);
    run.start(binary, {"/hide"});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(QDir(named.filePath("backups")).entryList({"TOBackUp-*.zip"}).size(), 1);
    EXPECT_EQ(QDir(program.filePath("backups")).entryList({"TOBackUp-*.zip"}).size(), 1);
    // In capitals it shows its window and waits.
    QProcess shown;
    shown.start(binary, {"/HIDE"});
    ASSERT_TRUE(shown.waitForStarted());
    EXPECT_FALSE(shown.waitForFinished(1500));
    shown.kill();
    shown.waitForFinished();
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
