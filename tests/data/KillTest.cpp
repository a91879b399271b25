// A program killed at any moment of its writes, many times over: every write it was told had been
// stored is there after the next start, nothing is half made, and the tables check clean. The same
// for the embedded database and a server; and for the work on an embedded folder's structure (the
// demo site, an upgrade), killed while a helper does it.
#include "DatabaseFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {
// What the writer said was stored, and the step it was in when it was killed.
struct Acknowledged {
    std::map<int, QString> rows;        // id → "VERSION PLACE FIRST LAST PRICE PAID"; empty: gone
    std::map<int, QString> payments;    // reservation → its payments' ids, ","-separated
    QString pendingOp;                  // the step without its "done" ("" for none)
    std::set<int> touched;              // the reservations it named
    int steps = 0;

    void Feed(const QByteArray& output) {
        QStringList block;
        for (const QByteArray& raw : output.split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.isEmpty()) continue;
            block << line;
            if (line != QLatin1String("done")) continue;
            for (const QString& l : block) {
                const QStringList w = l.split(u' ');
                if (w[0] == QLatin1String("state")) rows[w[1].toInt()] = w.mid(2).join(u' ');
                if (w[0] == QLatin1String("gone")) rows[w[1].toInt()] = QString();
                if (w[0] == QLatin1String("payments")) payments[w[1].toInt()] = w.value(2);
            }
            ++steps;
            block.clear();
        }
        pendingOp.clear();
        touched.clear();
        if (block.isEmpty()) return;
        const QStringList begin = block[0].split(u' ');
        pendingOp = begin.value(1);
        for (const QString& id : begin.mid(2))
            touched.insert(id.toInt());
        for (const QString& l : block.mid(1))
            if (l.startsWith(QLatin1String("state ")) || l.startsWith(QLatin1String("gone ")) ||
                l.startsWith(QLatin1String("payments ")))
                touched.insert(l.section(u' ', 1, 1).toInt());
    }
};

struct Stored {
    std::map<int, QString> rows;
    std::map<int, QStringList> payments;
    QStringList problems; // half-made rows and tables that do not check clean
    QString version, maps, overlaps;
};

Stored Check(const QString& folder) {
    Stored stored;
    QProcess check;
    check.start(TONTORA_RANDOM_WRITER, {"check", folder});
    if (!check.waitForFinished(180000) || check.exitCode() != 0) {
        stored.problems << "does not open: " + QString::fromUtf8(check.readAllStandardError()).right(600);
        return stored;
    }
    for (const QByteArray& raw : check.readAllStandardOutput().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QStringList w = line.split(u' ');
        if (w[0] == QLatin1String("row")) stored.rows[w[1].toInt()] = w.mid(2).join(u' ');
        if (w[0] == QLatin1String("pay")) stored.payments[w[2].toInt()] << w[1];
        if (w[0] == QLatin1String("halfmade") && w[1] != QLatin1String("0:")) stored.problems << line;
        if (w[0] == QLatin1String("check") && w[2] != QLatin1String("OK")) stored.problems << line;
        if (w[0] == QLatin1String("version")) stored.version = w.value(1);
        if (w[0] == QLatin1String("maps")) stored.maps = w.value(1);
        if (w[0] == QLatin1String("overlaps")) stored.overlaps = w.value(1);
    }
    return stored;
}

// Everything acknowledged is there; the step in flight is there whole or not at all.
void ExpectAcknowledgedStored(const Acknowledged& ack, const Stored& stored) {
    EXPECT_TRUE(stored.problems.isEmpty()) << stored.problems.join(u'\n').toStdString();
    EXPECT_EQ(stored.overlaps, "0"); // the writer never accepts a stay over another
    const bool mayAdd = ack.pendingOp == QLatin1String("book") || ack.pendingOp == QLatin1String("split") ||
                        ack.pendingOp == QLatin1String("undo");
    int unknown = 0;
    for (const auto& [id, row] : stored.rows)
        if (!ack.rows.count(id) && !ack.touched.count(id)) ++unknown;
    EXPECT_LE(unknown, mayAdd ? 1 : 0) << "rows no step stored";
    for (const auto& [id, row] : ack.rows) {
        const auto found = stored.rows.find(id);
        const QString now = found == stored.rows.end() ? QString() : found->second;
        const QString payments = stored.payments.count(id) ? stored.payments.at(id).join(u',') : QString();
        const QString ackPayments = ack.payments.count(id) ? ack.payments.at(id) : QString();
        if (!ack.touched.count(id)) {
            EXPECT_EQ(now.toStdString(), row.toStdString()) << "reservation " << id;
            EXPECT_EQ(payments.toStdString(), ackPayments.toStdString()) << "payments of " << id;
            continue;
        }
        // In flight: as acknowledged, or moved on by the step (a later version), or taken away by it.
        const bool asBefore = now == row;
        const bool movedOn = !now.isEmpty() && (row.isEmpty() || now.section(u' ', 0, 0).toInt() > row.section(u' ', 0, 0).toInt());
        const bool removed = now.isEmpty() && (ack.pendingOp == QLatin1String("delete") ||
                                               ack.pendingOp == QLatin1String("undo") ||
                                               ack.pendingOp == QLatin1String("noshow"));
        EXPECT_TRUE(asBefore || movedOn || removed) << "reservation " << id << " in flight: " << row.toStdString()
                                                    << " → " << now.toStdString();
    }
}

void WriteIni(const QString& folder, const QByteArray& ini) {
    QFile file(folder + "/tietokanta.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ini);
}

ToolRun Db(const QString& folder, const QStringList& arguments, const QByteArray& input = {}) {
    return RunTool("tontora-db", QStringList{"--folder=" + folder} + arguments, input);
}

const char* const siteRows =
    "INSERT INTO asiakkaat(id,sukunimi) VALUES (1,'Aho'),(2,'Berg'),(3,'Castrén');"
    "INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','100','0');"
    "INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (2,'Teltta','','',1);"
    "INSERT INTO paikka(id,nimi,kartta) SELECT seq,seq,1 FROM seq_1_to_12";

// Rounds of the writer, each killed at a random moment, each followed by a look at what is stored.
void KillTheWriterRepeatedly(const QString& folder, int rounds, quint32 seed) {
    QRandomGenerator random(seed);
    Acknowledged ack;
    int killedInFlight = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(TONTORA_RANDOM_WRITER, {"write", folder, QString::number(seed + quint32(round))});
        ASSERT_TRUE(writer.waitForStarted(30000));
        // Killed once its first step is under way, a random while later.
        ASSERT_TRUE(writer.waitForReadyRead(60000)) << writer.readAllStandardError().toStdString();
        QThread::msleep(random.bounded(0, 600));
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished(30000);
        Acknowledged round_ = ack;
        round_.Feed(writer.readAllStandardOutput());
        killedInFlight += !round_.pendingOp.isEmpty();
        const Stored stored = Check(folder);
        ExpectAcknowledgedStored(round_, stored);
        if (::testing::Test::HasFailure()) return;
        // What the step in flight did is learnt from the database: the next round goes on from it.
        ack = round_;
        for (int id : round_.touched) {
            const auto found = stored.rows.find(id);
            ack.rows[id] = found == stored.rows.end() ? QString() : found->second;
            ack.payments[id] = stored.payments.count(id) ? stored.payments.at(id).join(u',') : QString();
        }
        for (const auto& [id, row] : stored.rows)
            if (!ack.rows.count(id)) {
                ack.rows[id] = row;
                ack.payments[id] = stored.payments.count(id) ? stored.payments.at(id).join(u',') : QString();
            }
        ack.pendingOp.clear();
        ack.touched.clear();
    }
    EXPECT_GT(ack.steps, rounds * 5); // many steps of every kind acknowledged
    EXPECT_GT(killedInFlight, 0);      // and kills in the middle of steps
}
} // namespace

TEST(Kill, EveryAcknowledgedWriteOfTheEmbeddedDatabaseSurvivesAKillAtAnyMoment) {
    QTemporaryDir folder;
    WriteIni(folder.path(), "[paikallinen]\nTietokanta=kaatuminen\nProtokolla=mysqld-5\n");
    ASSERT_EQ(Db(folder.path(), {"create", "--admin=admin"}, "salainen\n").exitCode, 0);
    ASSERT_EQ(Db(folder.path(), {"sql", siteRows}).exitCode, 0);
    KillTheWriterRepeatedly(folder.path(), 24, 20261214);
}

TEST(Kill, EveryAcknowledgedWriteOnAServerSurvivesAKillOfTheProgramAtAnyMoment) {
    QString database;
    auto db = NewServerDatabase(&database);
    db->ExecuteScript(QString::fromLatin1(siteRows));
    QTemporaryDir folder;
    WriteIni(folder.path(), QStringLiteral("[Yhteys]\nKaytossa=1\nTietokanta=%1\nPalvelin=127.0.0.1\nPortti=%2\nTunnus="
                                           "root\nSalasana=\nProtokolla=mysql-5\n")
                                .arg(database)
                                .arg(TestServerSettings().port)
                                .toUtf8());
    KillTheWriterRepeatedly(folder.path(), 24, 7);
}

TEST(Kill, TheDemoSiteAndAnUpgradeKilledAtAnyMomentLeaveAFolderThatOpens) {
    QRandomGenerator random(4242);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir folder;
        WriteIni(folder.path(), "[paikallinen]\nTietokanta=demo\nProtokolla=mysqld-5\n");
        ASSERT_EQ(Db(folder.path(), {"create", "--admin=admin"}, "salainen\n").exitCode, 0);
        // The demo site, drawn and filled by its helper, killed somewhere in it.
        QProcess demo;
        demo.start(TONTORA_DEMO_TOOL, {"--folder=" + folder.path()});
        ASSERT_TRUE(demo.waitForStarted(30000));
        QThread::msleep(random.bounded(200, 3500));
        ::kill(pid_t(demo.processId()), SIGKILL);
        demo.waitForFinished(30000);
        Stored stored = Check(folder.path());
        EXPECT_TRUE(stored.problems.isEmpty()) << stored.problems.join(u'\n').toStdString();
        EXPECT_TRUE(stored.maps == "0" || stored.maps == "3") << stored.maps.toStdString(); // all or nothing
        // Run again to its end, it makes the site.
        ASSERT_EQ(RunTool("tontora-demo", {"--folder=" + folder.path()}).exitCode, 0);
        stored = Check(folder.path());
        EXPECT_EQ(stored.maps, "3");
        const std::size_t reservations = stored.rows.size();
        EXPECT_GT(reservations, 50u);

        // As an earlier version left it, then its upgrade killed somewhere in it.
        ASSERT_EQ(Db(folder.path(), {"sql", "DROP TABLE skeemaversio; ALTER TABLE alue DROP COLUMN versio, DROP COLUMN "
                                           "muuttaja; ALTER TABLE tyyppi DROP COLUMN versio, DROP COLUMN muuttaja"})
                      .exitCode,
                  0);
        QProcess upgrade;
        upgrade.start(QStringLiteral(TONTORA_PROGRAM_DIR "/tontora-db"), {"--folder=" + folder.path(), "upgrade"});
        ASSERT_TRUE(upgrade.waitForStarted(30000));
        QThread::msleep(random.bounded(50, 1500));
        ::kill(pid_t(upgrade.processId()), SIGKILL);
        upgrade.waitForFinished(30000);
        // The next start finds the folder as it was before the upgrade, or upgraded; never between.
        const ToolRun columns = Db(folder.path(), {"sql", "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE "
                                                          "TABLE_SCHEMA='demo' AND TABLE_NAME IN ('alue','tyyppi') AND "
                                                          "COLUMN_NAME='versio'"});
        ASSERT_EQ(columns.exitCode, 0) << columns.errors.toStdString();
        stored = Check(folder.path());
        EXPECT_TRUE(stored.problems.isEmpty()) << stored.problems.join(u'\n').toStdString();
        const QString state = stored.version + u'/' + columns.output.trimmed();
        EXPECT_TRUE(state == "0/0" || state == "5/2") << state.toStdString();
        const ToolRun again = Db(folder.path(), {"upgrade"});
        ASSERT_EQ(again.exitCode, 0) << again.errors.toStdString();
        stored = Check(folder.path());
        EXPECT_TRUE(stored.problems.isEmpty()) << stored.problems.join(u'\n').toStdString();
        EXPECT_EQ(stored.version, "5");
        EXPECT_EQ(stored.rows.size(), reservations); // every reservation kept
        EXPECT_FALSE(QFileInfo::exists(folder.path() + "/data.kesken"));
        EXPECT_FALSE(QFileInfo::exists(folder.path() + "/data.ennen"));
    }
}
