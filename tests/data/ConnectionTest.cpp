#include "DatabaseFixture.h"

#include "base/Exceptions.h"
#include "base/Process.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/PasswordHash.h"
#include "data/db/Reservations.h"
#include "data/db/Transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {
// Texts that must come back exactly as they went in, and must not change what a statement does.
QStringList HostileTexts() {
    return {QString::fromUtf8("O'Brien \"Jr\" \\ ä ö Å"),    QString::fromUtf8("😀 emoji ja ääkköset"),
            QStringLiteral("\"); DROP TABLE asiakkaat; --"), QStringLiteral("' OR '1'='1"),
            QStringLiteral("\\\\server\\share\\file.txt"),   QStringLiteral("?"),
            QString(10000, u'x') + QStringLiteral("end")};
}

// A join hint holds for its own statement only and changes no row.
void JoinHintStaysWithItsStatement(TConnection& db) {
    db.Execute(Statement("INSERT INTO paikka(id,nimi,kartta) VALUES (1,'1',1),(2,'2',1)"));
    db.Execute(Statement("INSERT INTO varaukset(paikka,asiakas,pvm,loppupvm) VALUES (2,1,'2026-1-1','2026-1-5')"));
    const QString before = db.Execute(Statement("SELECT @@session.join_cache_level")).rows[0][0].toString();
    Statement join = Statement("SELECT paikka.id, varaukset.id FROM paikka LEFT JOIN varaukset ON "
                               "(varaukset.paikka = paikka.id AND varaukset.pvm <= ") +
                     Value("2026-1-3") + " AND varaukset.loppupvm >= " + Value("2026-1-3") +
                     ") WHERE paikka.kartta =" + Value("1") + " ORDER BY paikka.id";
    const ResultSet plain = db.Execute(join);
    const ResultSet hinted = db.Execute(join.WithJoinCacheLevel(4));
    EXPECT_EQ(hinted.rows, plain.rows);
    ASSERT_EQ(hinted.rows.size(), 2u);
    EXPECT_TRUE(hinted.rows[0][1].isNull());
    EXPECT_EQ(db.Execute(Statement("SELECT @@session.join_cache_level")).rows[0][0].toString(), before);
    db.Execute(Statement("DELETE FROM paikka"));
    db.Execute(Statement("DELETE FROM varaukset"));
}

void RoundTrip(TConnection& db) {
    JoinHintStaysWithItsStatement(db);
    for (const QString& text : HostileTexts()) {
        const ResultSet insert = db.Execute(Statement("INSERT INTO asiakkaat(yritys,lisatietoja) VALUES (") +
                                            Value(text.left(200)) + "," + Value(text) + ")");
        ASSERT_EQ(insert.affectedRows, 1);
        const ResultSet back = db.Execute(Statement("SELECT yritys,lisatietoja FROM asiakkaat WHERE id=") +
                                          Value(insert.insertId));
        ASSERT_EQ(back.rows.size(), 1u);
        EXPECT_EQ(back.rows[0][0].toString(), text.left(200));
        EXPECT_EQ(back.rows[0][1].toString(), text);
        // Found again by value, also through the text protocol's result path.
        const ResultSet found =
            db.Execute(Statement("SELECT COUNT(*) FROM asiakkaat WHERE lisatietoja=") + Value(text));
        EXPECT_EQ(found.rows[0][0].toString(), "1");
    }
    EXPECT_EQ(db.Execute(Statement("SELECT COUNT(*) FROM asiakkaat")).rows[0][0].toString(),
              QString::number(HostileTexts().size()));
    // NULL goes in and comes out as NULL.
    db.Execute(Statement("INSERT INTO asiakkaat(yritys) VALUES (") + Value::Null() + ")");
    const ResultSet nulls = db.Execute(Statement("SELECT yritys FROM asiakkaat WHERE yritys IS NULL"));
    ASSERT_EQ(nulls.rows.size(), 1u);
    EXPECT_TRUE(nulls.rows[0][0].isNull());
    // A value too long for its column is refused, not cut: the row stays as it was.
    db.Execute(Statement("INSERT INTO varaukset(id,maksettu,lisatieto1) VALUES (7,'False','')"));
    EXPECT_THROW(
        db.Execute(Statement("UPDATE varaukset SET maksettu=") + Value(QString(11, 'x')) + " WHERE id=7"),
        EDatabaseError);
    EXPECT_THROW(db.Execute(Statement("UPDATE varaukset SET lisatieto1=") + Value(QString(65536, 'x')) +
                            " WHERE id=7"),
                 EDatabaseError);
    EXPECT_EQ(
        db.Execute(Statement("SELECT maksettu,lisatieto1 FROM varaukset WHERE id=7")).rows[0][0].toString(),
        "False");
}
} // namespace

TEST(Connection, EmbeddedDatabaseCreatedWithSchemaAndAdministrator) {
    auto db = NewEmbeddedDatabase();
    ResultSet r = db->Execute(Statement("SELECT id, nimi, muoto FROM tyyppi"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), "1");
    EXPECT_EQ(r.rows[0][1].toString(), "Alue");
    r = db->Execute(Statement("SELECT id FROM muodot ORDER BY id"));
    EXPECT_EQ(r.rows.size(), 4u);
    r = db->Execute(Statement("SELECT tunnus,salasana,nimi,aktiivinen,kirjoitus,admin FROM tyontekijat"));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), "admin");
    EXPECT_TRUE(r.rows[0][1].toString().startsWith("$argon2id$"));
    EXPECT_TRUE(VerifyPassword(r.rows[0][1].toString(), "salainen"));
    EXPECT_FALSE(VerifyPassword(r.rows[0][1].toString(), "Salainen"));
    EXPECT_EQ(r.rows[0][2].toString(), QString::fromUtf8("Pääkäyttäjä"));
    EXPECT_EQ((QStringList{r.rows[0][3].toString(), r.rows[0][4].toString(), r.rows[0][5].toString()}),
              (QStringList{"1", "1", "1"}));
    // A transactional engine with a primary key in every table, UTF-8 in Finnish order, and the
    // lookup columns indexed.
    r = db->Execute(Statement(
        "SELECT ENGINE, TABLE_COLLATION, (SELECT COUNT(*) FROM information_schema.STATISTICS s WHERE "
        "s.TABLE_SCHEMA=t.TABLE_SCHEMA AND s.TABLE_NAME=t.TABLE_NAME AND s.INDEX_NAME='PRIMARY'), TABLE_NAME "
        "FROM information_schema.TABLES t WHERE TABLE_SCHEMA=DATABASE()"));
    EXPECT_EQ(r.rows.size(), 19u); // with the seasons of prices, the payments, the receipts, the version, the queue, the settings and the channels
    for (const auto& row : r.rows) {
        EXPECT_EQ(row[0].toString(), "InnoDB") << row[3].toString().toStdString();
        EXPECT_EQ(row[1].toString(), "utf8mb4_swedish_ci");
        EXPECT_NE(row[2].toString(), "0") << row[3].toString().toStdString();
    }
    for (const char* column : {"varaukset.paikka", "varaukset.asiakas", "paikka.kartta", "piirto.paikan_id",
                               "tiedostot.paikka", "tyontekijat.tunnus", "varaukset.pvm"}) {
        const QStringList parts = QString::fromLatin1(column).split('.');
        r = db->Execute(
            Statement("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND "
                      "TABLE_NAME=") +
            Value(parts[0]) + " AND COLUMN_NAME=" + Value(parts[1]) + " AND SEQ_IN_INDEX=1");
        EXPECT_NE(r.rows[0][0].toString(), "0") << column;
    }
}

TEST(Connection, EmbeddedValuesRoundTripUnchanged) {
    auto db = NewEmbeddedDatabase();
    RoundTrip(*db);
    // Finnish order: ä and ö are letters of their own after z.
    db->Execute(Statement("DELETE FROM asiakkaat"));
    for (const char* name : {"Öljy", "Aalto", "Ärrä", "Zeta"})
        db->Execute(Statement("INSERT INTO asiakkaat(sukunimi) VALUES (") + Value(QString::fromUtf8(name)) +
                    ")");
    const ResultSet sorted = db->Execute(Statement("SELECT sukunimi FROM asiakkaat ORDER BY sukunimi"));
    QStringList names;
    for (const auto& row : sorted.rows)
        names << row[0].toString();
    EXPECT_EQ(names, QString::fromUtf8("Aalto Zeta Ärrä Öljy").split(' '));
}

TEST(Connection, ServerModeRoundTrip) {
    QString whyNot;
    ConnectionSettings server = TestServerSettings(&whyNot);
    ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
    TConnection db;
    db.Connect(server);
    EXPECT_FALSE(db.Embedded());
    CreateDatabase(db, "tontora_server", {"paakayttaja", "", "salasana"});
    RoundTrip(db);
    // A second connection to the named database sees the rows.
    server.database = "tontora_server";
    TConnection second;
    second.Connect(server);
    EXPECT_EQ(second.Execute(Statement("SELECT COUNT(*) FROM tyontekijat")).rows[0][0].toString(), "1");
}

TEST(Connection, FailuresSayWhatFailed) {
    QString whyNot;
    ConnectionSettings server = TestServerSettings(&whyNot);
    ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
    struct Case {
        ConnectionSettings settings;
        const char* expected;
    };
    ConnectionSettings noDatabase = server;
    noDatabase.database = "ei_ole";
    ConnectionSettings wrongPassword = server;
    wrongPassword.password = "wrong";
    ConnectionSettings noServer = server;
    noServer.port = 1; // nothing listens there
    ConnectionSettings noProtocol = server;
    noProtocol.protocol.clear();
    ConnectionSettings embeddedNoDatabase = EmbeddedSettings("ei_ole_myoskaan");
    Case cases[] = {
        {noDatabase, "Cannot open the database \"ei_ole\" in 127.0.0.1"},
        {wrongPassword, "Cannot connect to the database server \"127.0.0.1\" as \"root\""},
        {noServer, "Cannot connect to the database server \"127.0.0.1\""},
        {noProtocol, "No database protocol set in tietokanta.ini"},
        {embeddedNoDatabase, "Cannot open the database \"ei_ole_myoskaan\" in"},
    };
    for (const Case& c : cases) {
        TConnection db;
        QElapsedTimer timer;
        timer.start();
        try {
            db.Connect(c.settings);
            ADD_FAILURE() << "connected: " << c.expected;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().startsWith(c.expected)) << e.Message().toStdString();
        }
        EXPECT_LT(timer.elapsed(), 15000) << c.expected;
        EXPECT_FALSE(db.Connected());
    }
}

TEST(Connection, EmbeddedServerArgumentsResolveAgainstTheProgramFolder) {
    ConnectionSettings s = EmbeddedSettings();
    s.programFolder = "/opt/tontora";
    const QStringList arguments = TConnection::EmbeddedServerArguments(s);
    EXPECT_EQ(arguments.first(), "--no-defaults");
    EXPECT_TRUE(arguments.contains("--basedir=/opt/tontora"));
    EXPECT_TRUE(arguments.contains("--datadir=/opt/tontora/data"));
    EXPECT_FALSE(arguments.contains("--skip-innodb"));
    EXPECT_TRUE(arguments.contains("--innodb-log-file-size=4M"));
    EXPECT_TRUE(arguments.contains("--key_buffer_size=32M"));
    EXPECT_TRUE(arguments.contains("--default-storage-engine=InnoDB"));
    EXPECT_TRUE(arguments.contains("--character-set-server=utf8mb4"));
    // A temporary folder of this program's own, not the shared one.
    const QStringList tmp = arguments.filter(QRegularExpression("^--tmpdir="));
    ASSERT_EQ(tmp.size(), 1);
    EXPECT_NE(tmp[0], "--tmpdir=" + QDir::tempPath());
    EXPECT_TRUE(QFileInfo(tmp[0].mid(9)).isDir());
}

TEST(Connection, ASecondProgramOnTheSameDataFolderIsToldAtOnce) {
    NewEmbeddedDatabase(); // this process holds the data folder
    const QString folder = EmbeddedProgramFolder();
    QFile ini(QDir(folder).filePath("tietokanta.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[paikallinen]\nTietokanta=test_1\nProtokolla=mysqld-5\n");
    ini.close();
    QProcess other;
    QElapsedTimer timer;
    timer.start();
    other.start(TONTORA_DB_TOOL, {"--folder=" + folder, "exists"});
    ASSERT_TRUE(other.waitForFinished(20000));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_NE(other.exitCode(), 0);
    EXPECT_TRUE(
        QString::fromLocal8Bit(other.readAllStandardError()).contains("is in use by another Tontora"));
}

TEST(Connection, ARestartedProgramWaitsForItsPredecessorToLetTheFolderGo) {
    QTemporaryDir folder;
    const QString lock = folder.filePath("tontora.lock");
    // A program that holds the folder for a while after it has started its successor.
    auto holder = [&](int milliseconds) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(lock.toLocal8Bit().constData(), O_RDWR | O_CREAT, 0644);
            ::flock(fd, LOCK_EX);
            ::usleep(useconds_t(milliseconds) * 1000);
            ::_exit(0);
        }
        for (int i = 0; i < 100; ++i) { // until it holds the lock
            const int probe = ::open(lock.toLocal8Bit().constData(), O_RDWR | O_CREAT, 0644);
            const bool free = ::flock(probe, LOCK_EX | LOCK_NB) == 0;
            ::close(probe);
            if (!free) break;
            ::usleep(20000);
        }
        return pid;
    };
    // Held longer than another program's grace, by the program that restarted this one: waited for.
    pid_t predecessor = holder(3600);
    const int fd = LockFile(lock, predecessor);
    EXPECT_GE(fd, 0);
    EXPECT_FALSE(ProcessIsRunning(predecessor)); // it ended (and is not yet reaped) before the lock came
    ::close(fd);
    ::waitpid(predecessor, nullptr, 0);
    // Held by some other program: told after the grace.
    pid_t other = holder(3600);
    try {
        LockFile(lock, 0);
        ADD_FAILURE() << "the folder was taken";
    } catch (const EFolderInUse& e) { // a database error, naming the folder and who holds it
        EXPECT_EQ(e.Folder, folder.path());
        EXPECT_FALSE(e.ByBackup);
    }
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    // A restarted program learns its predecessor from its environment.
    qputenv("TONTORA_PREDECESSOR", "4242");
    EXPECT_EQ(PredecessorProcess(), 4242);
    qunsetenv("TONTORA_PREDECESSOR");
    EXPECT_EQ(PredecessorProcess(), 0);
}

namespace {
// tontora-db on a program folder with its standard input: the exit code and what it wrote to
// standard error.
std::pair<int, QString> RunDbTool(const QString& folder, const QStringList& arguments,
                                  const QByteArray& input) {
    QProcess tool;
    tool.start(TONTORA_DB_TOOL, QStringList{"--folder=" + folder} + arguments);
    tool.write(input);
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(60000));
    return {tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardError())};
}
} // namespace

TEST(Connection, ToolCreatesTheSchemaOnAServer) {
    QString whyNot;
    const ConnectionSettings server = TestServerSettings(&whyNot);
    ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
    QTemporaryDir folder;
    QFile ini(folder.filePath("tietokanta.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QString("[Yhteys]\nKaytossa=1\nTietokanta=tool_made\nPalvelin=127.0.0.1\nPortti=%1\nTunnus="
                      "root\nSalasana=\n"
                      "Protokolla=mysql-5\n")
                  .arg(server.port)
                  .toUtf8());
    ini.close();
    auto run = [&](const QStringList& arguments, const QByteArray& input) {
        return RunDbTool(folder.path(), arguments, input).first;
    };
    EXPECT_EQ(run({"exists"}, {}), 1);
    EXPECT_EQ(run({"create", "--admin=pomo"}, "Salasana \"1\"\n"), 0);
    EXPECT_EQ(run({"exists"}, {}), 0);
    EXPECT_NE(run({"create", "--admin=pomo"}, "x\n"), 0); // never over an existing database

    ConnectionSettings named = server;
    named.database = "tool_made";
    TConnection db;
    db.Connect(named);
    const ResultSet admin = db.Execute(Statement("SELECT tunnus,salasana FROM tyontekijat"));
    ASSERT_EQ(admin.rows.size(), 1u);
    EXPECT_EQ(admin.rows[0][0].toString(), "pomo");
    EXPECT_TRUE(VerifyPassword(admin.rows[0][1].toString(), "Salasana \"1\""));
    EXPECT_EQ(db.Execute(Statement("SELECT nimi FROM tyyppi WHERE id=1")).rows[0][0].toString(), "Alue");
}

TEST(Connection, ToolRunsThatEndEarlyLeaveANewEmbeddedFolderThatOpens) {
    // A new program folder: asked whether its database exists, then a create refused for want of
    // a password; each ended its server so that the next one starts and the create succeeds.
    QTemporaryDir folder;
    QFile ini(folder.filePath("tietokanta.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[paikallinen]\nTietokanta=uusi\nProtokolla=mysqld-5\n");
    ini.close();
    auto run = [&](const QStringList& arguments, const QByteArray& input) {
        return RunDbTool(folder.path(), arguments, input);
    };
    EXPECT_EQ(run({"exists"}, {}).first, 1);
    const auto refused = run({"create", "--admin=pomo"}, "\n");
    EXPECT_NE(refused.first, 0);
    EXPECT_TRUE(refused.second.contains("needs a login name and a password")) << refused.second.toStdString();
    const auto created = run({"create", "--admin=pomo"}, "salainen\n");
    EXPECT_EQ(created.first, 0) << created.second.toStdString();
    EXPECT_EQ(run({"exists"}, {}).first, 0);
}

TEST(Connection, EverySaveAcknowledgedBeforeAKillIsThereAfterIt) {
    // Cut off (SIGKILL), or ended from outside as a logout ends it (SIGTERM): the latter ends cleanly.
    for (const int ending : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(ending == SIGKILL ? "SIGKILL" : "SIGTERM");
        // A program folder of its own, with an embedded database.
        QTemporaryDir folder;
        QFile ini(folder.filePath("tietokanta.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[paikallinen]\nTietokanta=kaatuminen\nProtokolla=mysqld-5\n");
        ini.close();
        QProcess create;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TONTORA_ADMIN_PASSWORD", "salainen");
        create.setProcessEnvironment(environment);
        create.start(TONTORA_DB_TOOL, {"--folder=" + folder.path(), "create", "--admin=admin"});
        ASSERT_TRUE(create.waitForFinished(60000));
        ASSERT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();

        // Saving one reservation after another, killed in the middle of a burst.
        QProcess saver;
        saver.start(TONTORA_RESERVATION_SAVER, {"save", folder.path()});
        QStringList acknowledged;
        QByteArray pending;
        while (acknowledged.size() < 400 && saver.waitForReadyRead(30000)) {
            pending += saver.readAllStandardOutput();
            while (pending.contains('\n')) {
                const int end = int(pending.indexOf('\n'));
                const QString line = QString::fromUtf8(pending.left(end));
                pending.remove(0, end + 1);
                if (line.startsWith("saved ")) acknowledged << line.mid(6);
            }
        }
        ASSERT_GE(acknowledged.size(), 400) << saver.readAllStandardError().toStdString();
        ::kill(pid_t(saver.processId()), ending);
        ASSERT_TRUE(saver.waitForFinished(20000));
        if (ending == SIGTERM) {
            EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(saver.exitCode(), 0);
        }
        // Whatever the saver printed before it died was acknowledged by the server.
        pending += saver.readAllStandardOutput();
        for (const QByteArray& line : pending.split('\n'))
            if (line.startsWith("saved ")) acknowledged << QString::fromUtf8(line.mid(6));

        // Opened again, the database holds every acknowledged reservation and its table checks OK.
        QProcess check;
        check.start(TONTORA_RESERVATION_SAVER, {"check", folder.path()});
        ASSERT_TRUE(check.waitForFinished(120000));
        ASSERT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
        QStringList stored, status;
        for (const QByteArray& line : check.readAllStandardOutput().split('\n')) {
            if (line.startsWith("id ")) stored << QString::fromUtf8(line.mid(3));
            if (line.startsWith("check ")) status << QString::fromUtf8(line.mid(6));
        }
        for (const QString& id : acknowledged)
            EXPECT_TRUE(stored.contains(id)) << "lost reservation " << id.toStdString();
        EXPECT_EQ(status, QStringList({"varaukset status OK", "varaushistoria status OK",
                                       "asiakkaat status OK", "paikka status OK"}));
    }
}

TEST(Connection, ADatabaseOfAnEarlierVersionTakesCustomerTextsOfAnyLength) {
    auto db = NewEmbeddedDatabase();
    // As an earlier version made it.
    db->Execute(Statement("DROP TABLE skeemaversio"));
    db->Execute(Statement("ALTER TABLE asiakkaat MODIFY yritys VARCHAR(255) NULL, MODIFY sukunimi VARCHAR(255) NULL"));
    db->Execute(Statement("ALTER TABLE asiakasryhmat MODIFY nimi VARCHAR(255) NULL"));
    db->Execute(Statement("INSERT INTO asiakkaat(id,yritys,sukunimi) VALUES (1,'Oy X','Aho')"));
    const QString longText = QString(10000, u'ä') + QStringLiteral("😀");
    EXPECT_THROW(db->Execute(Statement("UPDATE asiakkaat SET sukunimi=") + Value(longText) + " WHERE id=1"),
                 EDatabaseError);
    UpgradeSchema(*db);
    UpgradeSchema(*db); // a second time changes nothing
    db->Execute(Statement("UPDATE asiakkaat SET sukunimi=") + Value(longText) + " WHERE id=1");
    db->Execute(Statement("INSERT INTO asiakasryhmat(nimi) VALUES (") + Value(longText) + ")");
    const ResultSet back = db->Execute(Statement("SELECT yritys,sukunimi FROM asiakkaat WHERE id=1"));
    EXPECT_EQ(back.rows[0][0].toString(), "Oy X");
    EXPECT_TRUE(back.rows[0][1].toString() == longText);
    EXPECT_TRUE(db->Execute(Statement("SELECT nimi FROM asiakasryhmat")).rows[0][0].toString() == longText);
}

TEST(Connection, AnInnerTransactionRolledBackUndoesOnlyItsOwnChanges) {
    auto db = NewEmbeddedDatabase();
    auto add = [&](const char* name) {
        db->Execute(Statement("INSERT INTO asiakasryhmat(nimi) VALUES (") + Value(name) + ")");
    };
    auto names = [&] {
        QStringList all;
        for (const auto& row : db->Execute(Statement("SELECT nimi FROM asiakasryhmat ORDER BY id")).rows)
            all << row.Text(0);
        return all;
    };
    {
        TTransaction outer(*db);
        add("ulompi");
        {
            TTransaction inner(*db); // left without a commit, as a booking that met another one
            add("sisempi");
        }
        {
            TTransaction inner(*db);
            add("pysyvä");
            inner.Commit();
        }
        add("lopuksi");
        outer.Commit();
    }
    EXPECT_EQ(names(), QStringList({"ulompi", "pysyvä", "lopuksi"}));
    // An outer one left without a commit takes its committed inner part with it.
    {
        TTransaction outer(*db);
        add("hylätty");
        TTransaction inner(*db);
        add("myös hylätty");
        inner.Commit();
    }
    EXPECT_EQ(names(), QStringList({"ulompi", "pysyvä", "lopuksi"}));
    EXPECT_FALSE(db->InTransaction());
}

TEST(Connection, ADatabaseOfAnEarlierVersionMovesToTransactionalTablesWithItsRows) {
    auto db = NewEmbeddedDatabase();
    // As an earlier version made it: Aria tables, outlines and files without a key, no history, no
    // recorded version.
    db->Execute(Statement("DROP TABLE varaushistoria"));
    db->Execute(Statement("DROP TABLE skeemaversio"));
    db->Execute(Statement("ALTER TABLE piirto DROP PRIMARY KEY, DROP COLUMN rivi"));
    db->Execute(Statement("ALTER TABLE tiedostot DROP PRIMARY KEY, DROP COLUMN rivi"));
    db->Execute(Statement("ALTER TABLE paikka DROP COLUMN varausversio"));
    for (const char* table : {"varaukset", "piirto", "tiedostot", "paikka", "asiakkaat"})
        db->Execute(Statement(QStringLiteral("ALTER TABLE %1 ENGINE=Aria").arg(QLatin1String(table))));
    db->Execute(Statement("INSERT INTO paikka(id,nimi) VALUES (7,'Ranta')"));
    db->Execute(Statement("INSERT INTO piirto(paikan_id,pisteet,ala) VALUES (7,'1,1;5,1;5,5;','16')"));
    db->Execute(Statement(
        "INSERT INTO varaukset(id,asiakas,paikka,pvm,loppupvm) VALUES (3,1,7,'2027-7-1','2027-7-3')"));
    UpgradeSchema(*db);
    UpgradeSchema(*db); // a second time changes nothing
    const ResultSet tables = db->Execute(Statement(
        "SELECT TABLE_NAME, ENGINE, (SELECT COUNT(*) FROM information_schema.STATISTICS s WHERE "
        "s.TABLE_SCHEMA=t.TABLE_SCHEMA AND s.TABLE_NAME=t.TABLE_NAME AND s.INDEX_NAME='PRIMARY') FROM "
        "information_schema.TABLES t WHERE TABLE_SCHEMA=DATABASE() ORDER BY TABLE_NAME"));
    EXPECT_EQ(tables.rows.size(), 19u);
    for (const auto& row : tables.rows) {
        EXPECT_EQ(row.Text(1), "InnoDB") << row.Text(0).toStdString();
        EXPECT_NE(row.Text(2), "0") << row.Text(0).toStdString();
    }
    // The rows are there, and what lists read of them is as it was.
    EXPECT_EQ(db->Execute(Statement("SELECT * FROM piirto")).rows[0].Text(1), "1,1;5,1;5,5;");
    EXPECT_EQ(db->Execute(Statement("SELECT * FROM paikka WHERE id=7")).columns.size(), 12);
    EXPECT_EQ(db->Execute(Statement("SELECT paikka FROM varaukset WHERE id=3")).rows[0].Text(0), "7");
    // and a booking of it is stored with its history.
    TReservations reservations(*db);
    const TReservations::TSaved saved =
        reservations.Insert({"1", "1", "7", "2", QDate(2027, 7, 4), QDate(2027, 7, 5), 1, "100", "", ""});
    EXPECT_GT(saved.id, 0);
    EXPECT_EQ(db->Execute(Statement("SELECT toimenpide FROM varaushistoria")).rows[0].Text(0), "lisays");
}

// An earlier version marked a stay paid without a payment behind it: the upgrade writes the entry
// the mark stood for, dated the day the stay was saved, so that the books add up and the paid rule
// holds from then on. Prices that are no amount are listed for the user and left as they are.
TEST(Connection, AnEarlierVersionsPaidMarksBecomeEntriesOfTheBooks) {
    auto db = NewEmbeddedDatabase();
    db->Execute(Statement("INSERT INTO paikka(id,nimi) VALUES (7,'Ranta')"));
    db->Execute(Statement(
        "INSERT INTO varaukset(id,asiakas,paikka,pvm,loppupvm,hinta,maksettu,tallennettu) VALUES "
        "(3,1,7,'2027-7-1','2027-7-3','80,00','True','2026-03-02 10:00:00'),"
        "(4,1,7,'2027-7-5','2027-7-6','120','True','2026-03-02 10:00:00'),"   // paid in part already
        "(5,1,7,'2027-7-8','2027-7-9','noin 50','True','2026-03-02 10:00:00')," // no amount
        "(6,1,7,'2027-7-10','2027-7-11','40','False','2026-03-02 10:00:00'),"
        "(7,1,7,'2027-7-12','2027-7-13','1 250 ','True','2026-03-02 10:00:00')"));  // read by the program, not the server
    db->Execute(Statement("INSERT INTO maksut(varaus,summa,paiva,tapa) VALUES (4,'20','2026-03-02','kortti')"));
    db->Execute(Statement("UPDATE skeemaversio SET versio=2"));
    const TUpgradeNotes notes = UpgradeSchema(*db);
    EXPECT_EQ(notes.unreadablePrices, QStringList{"5: \"noin 50\""});
    EXPECT_EQ(db->Execute(Statement("SELECT hinta FROM varaukset WHERE id=7")).rows[0].Text(0), "1250");
    const ResultSet entries =
        db->Execute(Statement("SELECT varaus,summa,paiva,tapa FROM maksut ORDER BY varaus,id"));
    ASSERT_EQ(entries.rows.size(), 3u);
    EXPECT_EQ(entries.rows[2].Text(1), "1250.00"); // its paid mark an entry of that amount
    EXPECT_EQ((QStringList{entries.rows[0].Text(0), entries.rows[0].Text(1), entries.rows[0].Text(2),
                           entries.rows[0].Text(3)}),
              (QStringList{"3", "80.00", "2026-03-02", "aiempi merkintä"}));
    EXPECT_EQ(entries.rows[1].Text(1), "20.00"); // a stay with payments keeps them as they are
    EXPECT_EQ(db->Execute(Statement("SELECT COUNT(*) FROM varaushistoria WHERE toimenpide='maksu' AND varaus=3"))
                  .rows[0]
                  .Text(0),
              "1");
    TReservations reservations(*db);
    EXPECT_EQ(reservations.Balance(3).balance, 0);
    // Made dearer, it is no longer paid; a payment of the rest makes it paid again.
    EXPECT_TRUE(reservations.Change(3, {"1", "1", "7", "2", QDate(2027, 7, 1), QDate(2027, 7, 3), 1, "100", "", ""})
                    .done);
    EXPECT_EQ(db->Execute(Statement("SELECT maksettu FROM varaukset WHERE id=3")).rows[0].Text(0), "False");
    EXPECT_GT(reservations.AddPayment(3, 2000, QDate(2027, 6, 1), "kortti", 1).payment, 0);
    EXPECT_EQ(db->Execute(Statement("SELECT maksettu FROM varaukset WHERE id=3")).rows[0].Text(0), "True");
    // Upgraded once: a second run adds nothing.
    db->Execute(Statement("UPDATE skeemaversio SET versio=2"));
    UpgradeSchema(*db);
    EXPECT_EQ(db->Execute(Statement("SELECT COUNT(*) FROM maksut")).rows[0].Text(0), "4");
}

TEST(Connection, ADatabaseOfAnEarlierVersionNamesTheDrawnOutlineKindVektori) {
    auto db = NewEmbeddedDatabase();
    auto kinds = [&] {
        QStringList names;
        for (const auto& row : db->Execute(Statement("SELECT nimi FROM muodot ORDER BY id")).rows)
            names << row[0].toString();
        return names;
    };
    EXPECT_EQ(kinds(), QStringList({"Ellipsi", "Suorakaide", "Pyöristetty suorakaide", "Vektori"}));
    db->Execute(Statement("UPDATE muodot SET nimi='Monikulmio' WHERE id=4"));
    db->Execute(Statement("DROP TABLE skeemaversio")); // as an earlier version left it
    UpgradeSchema(*db);
    EXPECT_EQ(kinds().last(), "Vektori");
    // A name the site gave the kind itself stays.
    db->Execute(Statement("UPDATE muodot SET nimi='Oma' WHERE id=4"));
    db->Execute(Statement("DROP TABLE skeemaversio"));
    UpgradeSchema(*db);
    EXPECT_EQ(kinds().last(), "Oma");
}

TEST(Connection, AFolderKilledRightAfterItsTablesWereMadeIsRepairedByTheTool) {
    // A program of an earlier version made tables in its own embedded server and was killed before
    // the server wrote their pages: no embedded server opens that folder again.
    QTemporaryDir folder;
    QFile ini(folder.filePath("tietokanta.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[paikallinen]\nTietokanta=korjattava\nProtokolla=mysqld-5\n");
    ini.close();
    ASSERT_EQ(RunDbTool(folder.path(), {"create", "--admin=admin"}, "salainen\n").first, 0);
    QProcess maker;
    maker.start(TONTORA_RESERVATION_SAVER, {"ddl", folder.path()});
    ASSERT_TRUE(maker.waitForReadyRead(60000));
    ASSERT_TRUE(maker.readAllStandardOutput().startsWith("made"));
    ::kill(pid_t(maker.processId()), SIGKILL);
    maker.waitForFinished();
    auto count = [&](const char* table) {
        QProcess sql;
        sql.start(TONTORA_DB_TOOL, {"--folder=" + folder.path(), "sql", QString("SELECT COUNT(*) FROM ") + table});
        sql.waitForFinished(60000);
        return sql.exitCode() == 0 ? QString::fromUtf8(sql.readAllStandardOutput()).trimmed()
                                   : QString::fromUtf8(sql.readAllStandardError());
    };
    EXPECT_TRUE(count("tyontekijat").contains("The embedded database server did not start"));
    const auto repaired = RunDbTool(folder.path(), {"repair"}, {});
    EXPECT_EQ(repaired.first, 0) << repaired.second.toStdString();
    // Every committed row is there, and the folder opens as it did.
    EXPECT_EQ(count("tyontekijat"), "1");
    EXPECT_EQ(count("uusi_1"), "1");
}
