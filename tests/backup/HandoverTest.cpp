// juBackUp and a Tontora that holds the program folder: a restore is refused unless that Tontora,
// the one that started juBackUp from its menu, hands the folder over; handed over, Tontora ends,
// the work is done and Tontora starts again. A backup taken while bookings are being saved holds
// every booking acknowledged before it, in a database that checks clean.
#include "BackupFixture.h"

#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace backuptest;

namespace {
// A program folder with its embedded database, as Tontora's first start makes it.
struct Site : Window {
    std::vector<std::unique_ptr<QProcess>> programs;

    Site() {
        const QString dist = QStringLiteral(TONTORA_SOURCE_DIR "/dist");
        QDirIterator files(dist, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString source = files.next();
            const QString target = program.filePath(source.mid(dist.size() + 1));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(source, target);
        }
        QFile::copy(TONTORA_LANG_LCF, program.filePath("lang.lcf"));
        QProcess create;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TONTORA_ADMIN_PASSWORD", "salainen");
        create.setProcessEnvironment(environment);
        create.start(TONTORA_DB_TOOL, {"--folder=" + program.path(), "create", "--admin=admin"});
        EXPECT_TRUE(create.waitForFinished(60000));
        EXPECT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();
    }
    ~Site() override {
        window.reset();
        for (auto& p : programs) {
            p->kill();
            p->waitForFinished(10000);
        }
    }
    // A program of the folder, ended with this test.
    QProcess* Start(const QString& binary, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(program.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(environment);
        process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process->start(binary, arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        programs.push_back(std::move(process));
        return programs.back().get();
    }
    // Tontora started in the folder, once it holds it (it waits at its login).
    QProcess* StartTontora() {
        QProcess* tontora = Start(TONTORA_BINARY, {});
        EXPECT_TRUE(QTest::qWaitFor([&] { return HeldBy(tontora->processId()); }, 30000))
            << tontora->readAllStandardError().toStdString();
        return tontora;
    }
    // Whether the folder's lock is held, and by that process.
    bool HeldBy(qint64 pid) {
        const QString path = program.filePath("tontora.lock");
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return !free && Read(path).trimmed() == "Tontora " + QByteArray::number(pid);
    }
    // The site's tables (the server's own files change as it runs).
    std::map<std::string, std::string> DataFiles() {
        std::map<std::string, std::string> data;
        for (const auto& [path, digest] : Snapshot(program.path()))
            if (path.rfind("data/tontora/", 0) == 0) data[path] = digest;
        return data;
    }
    void OpenFor(qint64 handover) {
        Open(QDateTime::currentDateTime());
        window->NamedByProgram = true;
        window->HandoverProcess = handover;
    }
};

TEST_F(Site, ARestoreIsRefusedWhileTontoraHoldsTheFolder) {
    OpenFor(0);
    Click(window->AdvGlowButton1);
    ASSERT_EQ(window->Label1->text().left(7), "Packed ");
    QProcess* tontora = StartTontora();
    QTest::qWait(1000); // at its login, writing nothing
    const auto data = DataFiles();
    // Started by hand, not from that Tontora's menu: refused, for a backup as for a restore.
    for (QPushButton* button : {window->AdvGlowButton2, window->AdvGlowButton1}) {
        answers = {true, true};
        texts.clear();
        Click(button);
        EXPECT_EQ(texts.back(), "The program folder is in use by Tontora. Close Tontora first.");
    }
    EXPECT_EQ(tontora->state(), QProcess::Running);
    EXPECT_TRUE(HeldBy(tontora->processId()));
    EXPECT_EQ(DataFiles(), data);
    EXPECT_EQ(QDir(program.filePath("backups")).entryList({"*.zip"}).size(), 1);
}

TEST_F(Site, ABackUpAndARestoreFromTontorasMenuHandTheFolderOverAndStartItAgain) {
    QProcess* first = StartTontora();
    OpenFor(first->processId());
    QProcess* again = nullptr;
    window->StartTontora = [&] {
        again = StartTontora();
        return again->processId();
    };
    // The backup: Tontora closes, the folder is packed at rest, Tontora starts again by itself.
    answers = {true};
    Click(window->AdvGlowButton1);
    EXPECT_EQ(texts.value(0),
              "Tontora closes while the backup is made and starts again afterwards. Continue?");
    EXPECT_TRUE(first->state() == QProcess::NotRunning || first->waitForFinished(10000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    ASSERT_TRUE(again);
    EXPECT_TRUE(HeldBy(again->processId()));
    const QStringList archives = QDir(program.filePath("backups")).entryList({"TOBackUp-*.zip"});
    ASSERT_EQ(archives.size(), 1);
    const QStringList entries = Entries(program.filePath("backups/" + archives[0]));
    EXPECT_TRUE(entries.contains("data/ibdata1"));
    EXPECT_FALSE(entries.contains("tontora.lock"));
    const auto packed = DataFiles();
    // The restore from the same window, of the Tontora it started again: it closes, the archive
    // comes back, and it is offered to be started again.
    QProcess* second = again;
    again = nullptr;
    EXPECT_EQ(window->HandoverProcess, second->processId());
    texts.clear();
    answers = {true, true, true};
    Click(window->AdvGlowButton2);
    EXPECT_TRUE(second->state() == QProcess::NotRunning || second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    ASSERT_GE(texts.size(), 4);
    EXPECT_EQ(texts[0], "Restoring data overwrites all, are you sure?");
    EXPECT_EQ(texts[1], "Tontora closes for the restore. You can start it again afterwards. Continue?");
    EXPECT_TRUE(texts[2].endsWith(" Files restored.")) << texts[2].toStdString();
    EXPECT_EQ(texts[3], "Start Tontora again?");
    ASSERT_TRUE(again);
    EXPECT_TRUE(HeldBy(again->processId()));
    // The tables as they were packed, and the history with the backup and the folder before.
    EXPECT_EQ(DataFiles(), packed);
    EXPECT_EQ(Read(program.filePath(jubackup::HistoryFile)).count("\r\n"), 2);
}

TEST_F(Site, ABackUpWhileBookingsAreSavedHoldsEveryBookingAcknowledgedBeforeIt) {
    QProcess* saver = Start(TONTORA_RESERVATION_SAVER, {"save", program.path()});
    QStringList acknowledged;
    QByteArray pending;
    auto readLines = [&](QStringList* into, const char* prefix) {
        pending += saver->readAllStandardOutput();
        while (pending.contains('\n')) {
            const int end = int(pending.indexOf('\n'));
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith(prefix)) *into << QString::fromUtf8(line.mid(int(strlen(prefix))));
        }
    };
    while (acknowledged.size() < 200 && saver->waitForReadyRead(30000))
        readLines(&acknowledged, "saved ");
    ASSERT_GE(acknowledged.size(), 200) << saver->readAllStandardError().toStdString();
    readLines(&acknowledged, "saved "); // every one it said before the backup began
    OpenFor(saver->processId());
    bool startedAgain = false;
    window->StartTontora = [&] {
        startedAgain = true;
        return qint64(1);
    };
    answers = {true};
    Click(window->AdvGlowButton1);
    EXPECT_TRUE(saver->state() == QProcess::NotRunning || saver->waitForFinished(10000));
    EXPECT_EQ(saver->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(saver->readAllStandardOutput().contains("handed over"));
    EXPECT_TRUE(startedAgain);
    const QStringList archives = QDir(program.filePath("backups")).entryList({"TOBackUp-*.zip"});
    ASSERT_EQ(archives.size(), 1);

    // The archive restored into a folder of its own, opened by a database server of its own: it
    // starts without a recovery, its tables check clean and every acknowledged booking is there.
    QTemporaryDir restored;
    const jubackup::UnpackResult out =
        jubackup::Unpack(program.filePath("backups/" + archives[0]), restored.path());
    ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
    const QString server = QStandardPaths::findExecutable("mariadbd", {"/usr/sbin", "/usr/bin"});
    ASSERT_FALSE(server.isEmpty());
    const QString socket = restored.filePath("s"), log = restored.filePath("server.log");
    QDir().mkpath(restored.filePath("tmp"));
    QProcess database;
    database.start(server, {"--no-defaults", "--user=root", "--datadir=" + restored.filePath("data"),
                            "--tmpdir=" + restored.filePath("tmp"), "--skip-grant-tables",
                            "--skip-networking", "--socket=" + socket, "--log-error=" + log,
                            "--innodb-log-file-size=4M", "--innodb-data-file-path=ibdata1:1M:autoextend",
                            "--innodb-temp-data-file-path=ibtmp1:1M:autoextend"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 30000)) << Read(log).toStdString();
    QProcess client;
    client.start("mariadb", {"--socket=" + socket, "--batch", "--skip-column-names", "-e",
                             "CHECK TABLE tontora.varaukset, tontora.varaushistoria, tontora.asiakkaat, "
                             "tontora.paikka; SELECT id FROM tontora.varaukset"});
    ASSERT_TRUE(client.waitForFinished(60000));
    database.terminate();
    database.waitForFinished(30000);
    EXPECT_FALSE(Read(log).contains("crash recovery")) << Read(log).toStdString();
    QStringList stored, status;
    for (const QByteArray& line : client.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> cells = line.split('\t');
        if (cells.size() == 1 && !line.isEmpty()) stored << QString::fromUtf8(line);
        if (cells.size() == 4) status << QString::fromUtf8(cells[0] + ' ' + cells[2] + ' ' + cells[3]);
    }
    int missing = 0;
    for (const QString& id : acknowledged)
        missing += !stored.contains(id);
    EXPECT_EQ(missing, 0) << "of " << acknowledged.size();
    EXPECT_EQ(status, QStringList({"tontora.varaukset status OK", "tontora.varaushistoria status OK",
                                   "tontora.asiakkaat status OK", "tontora.paikka status OK"}));
}
} // namespace
