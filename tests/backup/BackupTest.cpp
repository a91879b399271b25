// juBackUp as the operator uses it: BackUp and Restore Latest clicked in its window, its messages
// answered through its own seam; restores that fail or are killed midway; and the program itself
// started with "/hide".
#include "BackupFixture.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <unistd.h>

using namespace backuptest;

namespace {
struct Backup : Window {
    Backup() {
        Write(program.filePath("Tontora"), "program");
        QFile::setPermissions(program.filePath("Tontora"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        Write(program.filePath("tietokanta.ini"), "[Yhteys]\r\n");
        Write(program.filePath("data/varaaja/paikka.MAD"), "rows");
        Write(program.filePath("maps/a.jpg"), "picture");
        Write(program.filePath("old.zip"), "an archive of something else");
        // The folder's lock, where Tontora keeps it now and where it kept it before.
        Write(program.filePath("tontora.lock"), "Tontora 1\n");
        Write(program.filePath("data/tontora.lock"), "");
    }
    // A backup made, then the folder changed: a file changed, one added to the data folder and
    // one beside it, the program no more a program.
    void BackUpAndChange() {
        Click(window->AdvGlowButton1);
        Write(program.filePath("maps/a.jpg"), "changed");
        Write(program.filePath("maps/new.jpg"), "added later");
        Write(program.filePath("data/varaaja/uusi.MAD"), "a table made later");
        QFile::setPermissions(program.filePath("Tontora"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // What a restore works in is gone with it; the files it replaced go within moments.
    bool LeftoversOfARestore() {
        const QDir root(program.path());
        if (!root.entryList({".jubackup-restore", ".jubackup-previous", ".jubackup-journal"},
                            QDir::AllEntries | QDir::Hidden)
                 .isEmpty())
            return true;
        return !QTest::qWaitFor(
            [&] { return root.entryList({".jubackup*"}, QDir::AllEntries | QDir::Hidden).isEmpty(); }, 10000);
    }
};

TEST_F(Backup, ABackUpIsADatedArchiveOfTheFolderAndALineOfHistory) {
    Open(QDateTime(QDate(2024, 1, 31), QTime(14, 23, 5)));
    EXPECT_EQ(window->windowTitle(), "TO BackUp - " + QDir::toNativeSeparators(program.path()));
    Click(window->AdvGlowButton1);
    const QString archive = program.filePath("backups/TOBackUp-20240131-142305.zip");
    ASSERT_TRUE(QFileInfo(archive).isFile());
    // Neither ZIP files nor the lock are packed; the history line is written once the archive is.
    EXPECT_EQ(Entries(archive),
              QStringList({"Tontora", "data/varaaja/paikka.MAD", "maps/a.jpg", "tietokanta.ini"}));
    EXPECT_EQ(Read(program.filePath("BackUpit.txt")), " TOBackUp-20240131-142305.zip\r\n");
    EXPECT_EQ(window->Label1->text(), "Packed 4 files");
    // A second backup a second later: its own archive, the earlier one not packed into it.
    window->Now = [] { return QDateTime(QDate(2024, 1, 31), QTime(14, 23, 6)); };
    Click(window->AdvGlowButton1);
    EXPECT_EQ(Read(program.filePath("BackUpit.txt")),
              " TOBackUp-20240131-142305.zip\r\n TOBackUp-20240131-142306.zip\r\n");
    EXPECT_FALSE(
        Entries(program.filePath("backups/TOBackUp-20240131-142306.zip")).join(' ').contains(".zip"));
    EXPECT_EQ(window->Label1->text(), "Packed 5 files");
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

TEST_F(Backup, RestoreLatestPutsBackTheArchiveAndRestoringAgainUndoesIt) {
    Open(QDateTime(QDate(2024, 1, 31), QTime(14, 23, 5)));
    BackUpAndChange();
    const auto changed = Snapshot(program.path());
    answers = {false};
    Click(window->AdvGlowButton2);
    EXPECT_EQ(texts.back(), "Restoring data overwrites all, are you sure?");
    EXPECT_EQ(Snapshot(program.path()), changed);
    answers = {true};
    Click(window->AdvGlowButton2);
    EXPECT_EQ(texts.back(), "4 Files restored.");
    EXPECT_EQ(window->Label1->text(), "4 Files extracted");
    EXPECT_EQ(Read(program.filePath("maps/a.jpg")), "picture");
    EXPECT_EQ(Read(program.filePath("data/varaaja/paikka.MAD")), "rows");
    EXPECT_TRUE(QFileInfo(program.filePath("Tontora")).isExecutable());
    // The data folder comes back whole, as it was; other files not in the archive stay.
    EXPECT_FALSE(QFileInfo::exists(program.filePath("data/varaaja/uusi.MAD")));
    EXPECT_EQ(Read(program.filePath("maps/new.jpg")), "added later");
    EXPECT_FALSE(LeftoversOfARestore());
    // The history keeps its lines, and the folder as it was is its latest archive now.
    EXPECT_EQ(Read(program.filePath("BackUpit.txt")),
              " TOBackUp-20240131-142305.zip\r\n TOBackUp-20240131-142305-before-restore.zip\r\n");
    answers = {true};
    Click(window->AdvGlowButton2);
    EXPECT_FALSE(LeftoversOfARestore()); // the folder it replaced is removed in the background
    EXPECT_EQ(Snapshot(program.path()), changed);
    EXPECT_EQ(Read(program.filePath("BackUpit.txt")),
              " TOBackUp-20240131-142305.zip\r\n TOBackUp-20240131-142305-before-restore.zip\r\n"
              " TOBackUp-20240131-142305-before-restore-2.zip\r\n");
}

TEST_F(Backup, ARestoreThatFailsLeavesTheFolderAsItWasAndSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(const QString& archive)> harm;
        const char* said; // in the message after "Restore failed: "
    } cases[] = {
        {"a full disk", [](const QString&) { jubackup::SetWriteLimitForTests(3); },
         "No space left on device"},
        {"a damaged archive",
         [](const QString& archive) {
             // The stored picture's bytes changed: its checksum no longer matches.
             QByteArray bytes = Read(archive);
             const int at = int(bytes.indexOf("picture"));
             ASSERT_GT(at, 0);
             bytes[at] = 'P';
             Write(archive, bytes);
         },
         "CRC"},
    };
    Open(QDateTime(QDate(2024, 1, 31), QTime(14, 23, 5)));
    BackUpAndChange();
    const QString archive = program.filePath("backups/TOBackUp-20240131-142305.zip");
    const QByteArray intact = Read(archive);
    const QByteArray history = Read(program.filePath("BackUpit.txt"));
    const auto before = Snapshot(program.path(), true);
    for (const Case& c : cases) {
        c.harm(archive);
        answers = {true};
        Click(window->AdvGlowButton2);
        jubackup::SetWriteLimitForTests(-1);
        EXPECT_TRUE(texts.back().startsWith("Restore failed: ")) << c.what;
        EXPECT_TRUE(texts.back().contains(c.said)) << texts.back().toStdString();
        EXPECT_TRUE(texts.back().endsWith("\nThe folder is as it was.")) << c.what;
        Write(archive, intact);
        // Nothing changed, no safety archive left and no line for it.
        EXPECT_EQ(Snapshot(program.path(), true), before) << c.what;
        EXPECT_EQ(Read(program.filePath("BackUpit.txt")), history) << c.what;
        EXPECT_FALSE(LeftoversOfARestore()) << c.what;
    }
}

TEST_F(Backup, ARestoreKilledMidwayIsUndoneWhenJuBackUpStartsAgain) {
    struct Case {
        const char* step;
        int count;
        bool journal; // files were being put in place
    } cases[] = {
        {"extracted", 1, false}, // the archive out beside the folder, nothing in place yet
        {"journal", 1, true},    // the plan written, nothing moved yet
        {"moved", 2, true},      // the data folder and a file in place, the rest not
    };
    Write(program.filePath("tietokanta.ini"), "[paikallinen]\nTietokanta=tontora\nProtokolla=mysqld-5\n");
    Open(QDateTime(QDate(2024, 1, 31), QTime(14, 23, 5)));
    BackUpAndChange();
    window.reset();
    const auto before = Snapshot(program.path());
    for (const Case& c : cases) {
        QProcess restore;
        restore.start(JUBACKUP_RESTORE_HELPER,
                      {program.path(), program.filePath("backups/TOBackUp-20240131-142305.zip"),
                       program.filePath("backups/safety.zip"), c.step, QString::number(c.count)});
        ASSERT_TRUE(restore.waitForFinished(30000));
        ASSERT_EQ(restore.exitStatus(), QProcess::CrashExit)
            << c.step << restore.readAllStandardOutput().toStdString();
        EXPECT_EQ(QFileInfo::exists(program.filePath(jubackup::JournalFile)), c.journal) << c.step;
        if (c.journal) {
            // Tontora does not open a half-restored folder.
            QProcess tool;
            tool.start(TONTORA_DB_TOOL, {"--folder=" + program.path(), "exists"});
            ASSERT_TRUE(tool.waitForFinished(30000));
            EXPECT_NE(tool.exitCode(), 0);
            EXPECT_TRUE(QString::fromLocal8Bit(tool.readAllStandardError()).contains("was cut short"))
                << c.step;
        }
        // juBackUp started again puts the folder back as it was.
        Open(QDateTime(QDate(2024, 1, 31), QTime(14, 30, 0)));
        window.reset();
        EXPECT_EQ(Snapshot(program.path()), before) << c.step;
        EXPECT_FALSE(LeftoversOfARestore()) << c.step;
        QFile::remove(program.filePath("backups/safety.zip"));
    }
}

TEST_F(Backup, ABlankLastHistoryLineFindsNoBackup) {
    Write(program.filePath("BackUpit.txt"), " TOBackUp-20240131-142305.zip\r\n \r\n");
    Open(QDateTime::currentDateTime());
    Click(window->AdvGlowButton2);
    EXPECT_EQ(texts,
              QStringList{"Cant find last backup " + QDir::toNativeSeparators(program.filePath("backups/"))});
}

TEST(Unpack, EntriesLeadingOutsideTheFolderWriteNothingAndLegalNamesComeBack) {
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
        add("files/ranta: kesä.txt", "a colon is a letter here");
        ASSERT_EQ(zip_close(zip), 0);
    }
    const QString folder = work.filePath("program");
    QDir().mkpath(folder);
    const jubackup::UnpackResult result = jubackup::Unpack(archive, folder);
    EXPECT_EQ(result.files, 2);
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(Read(folder + "/ok/inside.txt"), "fine");
    EXPECT_EQ(Read(folder + "/files/ranta: kesä.txt"), "a colon is a letter here");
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

TEST(CommandLine, AFailedBackupSaysSoInItsExitStatusAndLeavesNoHistoryLine) {
    QTemporaryDir named;
    QFile::setPermissions(named.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther);
    Write(named.filePath("tietokanta.ini"), "[paikallinen]\n");
    Write(named.filePath("files/asiakas.pdf"), "a file the backup cannot read");
    QFile::setPermissions(named.filePath("files/asiakas.pdf"), QFileDevice::WriteOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TONTORA_PROGRAM_FOLDER", named.path());
    // The program where anybody may run it, whatever folder the build lies in.
    QTemporaryDir programs;
    QFile::setPermissions(programs.path(), QFile::permissions(named.path()));
    const QString binary = programs.filePath("juBackUp");
    ASSERT_TRUE(QFile::copy(JUBACKUP_BINARY, binary));
    QFile::setPermissions(binary, QFile::permissions(JUBACKUP_BINARY) | QFileDevice::ExeOther |
                                      QFileDevice::ReadOther);
    auto hide = [&](int* code, QString* said) {
        QProcess run;
        run.setProcessEnvironment(environment);
        // As somebody whom the file's permissions keep out (the superuser reads everything).
        run.setChildProcessModifier([] {
            if (::geteuid() == 0) (void)!::setgid(65534), (void)!::setuid(65534);
        });
        run.start(binary, {"/hide"});
        ASSERT_TRUE(run.waitForFinished(30000));
        *code = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
        *said = QString::fromLocal8Bit(run.readAllStandardError());
    };
    // One unreadable file: named, the rest packed.
    QDir().mkpath(named.filePath("backups"));
    QFile::setPermissions(named.filePath("backups"), QFile::permissions(named.path()));
    int code = 0;
    QString said;
    hide(&code, &said);
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(said.contains("These could not be read and are not in the archive: files/asiakas.pdf"))
        << said.toStdString();
    const QStringList made = QDir(named.filePath("backups")).entryList({"TOBackUp-*.zip"});
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(Entries(named.filePath("backups/" + made[0])), QStringList{"tietokanta.ini"});
    EXPECT_EQ(Read(named.filePath("BackUpit.txt")), " " + made[0].toUtf8() + "\r\n");
    // No room for an archive at all: no archive and no line.
    QFile::remove(named.filePath("files/asiakas.pdf"));
    QDir(named.filePath("backups")).removeRecursively();
    Write(named.filePath("backups"), "a file where the archives' folder should be");
    hide(&code, &said);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(said.contains("Backup failed: ")) << said.toStdString();
    EXPECT_EQ(Read(named.filePath("BackUpit.txt")), " " + made[0].toUtf8() + "\r\n");
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
