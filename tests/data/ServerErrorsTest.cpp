// What several desks on one server meet: an error that arrives while rows are read carries its code,
// a transaction the server undid runs again, and the collision read of a booking reads its own place
// only.
#include "DatabaseFixture.h"

#include "base/Exceptions.h"
#include "data/db/ChangeWatch.h"
#include "data/db/Reservations.h"
#include "data/db/Transaction.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {
ConnectionSettings ServerDatabase(const QString& database) {
    ConnectionSettings s = TestServerSettings();
    s.database = database;
    return s;
}
} // namespace

TEST(ServerErrors, AnErrorWhileRowsAreReadCarriesTheServersCode) {
    // A statement stopped by the server while its rows stream in (as a cluster stops a transaction it
    // refuses): the code is the connection's, the statement's own stays 0.
    QString database;
    auto db = NewServerDatabase(&database);
    const QString threadId = db->Execute(Statement("SELECT CONNECTION_ID()")).rows[0].Text(0);
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "prepared" : "text");
        Statement slow("SELECT a.seq FROM seq_1_to_100000 a, seq_1_to_1000 b");
        if (bound) slow += Statement(" WHERE a.seq > ") + Value(0);
        ResultSet first = db->ExecuteOpen(slow, 1, {});
        ASSERT_TRUE(db->RowsPending());
        TConnection other;
        other.Connect(ServerDatabase(database));
        other.Execute(Statement("KILL QUERY ") + Value(threadId.toInt()));
        try {
            while (db->FetchMore(first.rows, 100)) {
            }
            FAIL() << "the rows came to their end";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), EDatabaseError::Interrupted) << e.what();
            EXPECT_TRUE(e.Message().startsWith("SQL Error: ")) << e.what();
            EXPECT_GT(e.Message().size(), QString("SQL Error: ").size() + 5) << e.what();
            EXPECT_TRUE(e.Retryable());
        }
        // The connection goes on.
        EXPECT_EQ(db->Execute(Statement("SELECT 1")).rows[0].Text(0), "1");
    }
}

TEST(ServerErrors, ALostConnectionIsSaidAsSuchAndMadeAgainForTheNextStatement) {
    QString database;
    auto db = NewServerDatabase(&database);
    const QString threadId = db->Execute(Statement("SELECT CONNECTION_ID()")).rows[0].Text(0);
    TConnection other;
    other.Connect(ServerDatabase(database));
    other.Execute(Statement("KILL CONNECTION ") + Value(threadId.toInt()));
    try {
        db->Execute(Statement("SELECT 1"));
        FAIL() << "a killed connection answered";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.ConnectionLost()) << e.Code() << " " << e.what();
        EXPECT_TRUE(e.UserMessageKey().startsWith("Yhteys tietokantaan katkesi.")) << e.Code();
    }
    // Made again with its settings: the same database, the session's own settings.
    EXPECT_EQ(db->Execute(Statement("SELECT DATABASE()")).rows[0].Text(0), database);
    EXPECT_EQ(db->Execute(Statement("SELECT @@SESSION.innodb_lock_wait_timeout")).rows[0].Text(0), "10");
    EXPECT_EQ(db->Execute(Statement("SELECT @@SESSION.tx_isolation")).rows[0].Text(0), "READ-COMMITTED");
}

TEST(ServerErrors, ATransactionTheServerUndidRunsAgainOthersGoUp) {
    // Each row: the error of the first tries, how many tries fail, and what the caller gets.
    struct Case {
        unsigned code;
        int failures;
        bool stored;
        const char* why;
    } cases[] = {
        {EDatabaseError::Deadlock, 3, true, "a deadlock or a cluster's refusal: run again"},
        {EDatabaseError::Interrupted, 1, true, "stopped by the cluster while it read: run again"},
        {EDatabaseError::Deadlock, 50, false, "never through: the error goes up at last"},
        {EDatabaseError::LockWaitTimeout, 1, false, "a row held too long: the user is told"},
        {1062, 1, false, "a plain fault: never run again"},
    };
    auto db = NewEmbeddedDatabase();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int runs = 0;
        bool stored = false;
        try {
            RetryTransaction(*db, [&] {
                TTransaction transaction(*db);
                db->Execute(Statement("INSERT INTO asiakasryhmat(nimi) VALUES ('x')"));
                if (++runs <= c.failures) throw EDatabaseError("SQL Error: refused", c.code);
                transaction.Commit();
            });
            stored = true;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), c.code);
        }
        EXPECT_EQ(stored, c.stored);
        // Whatever the failed runs wrote is gone; a run that got through is there once.
        EXPECT_EQ(db->Execute(Statement("SELECT COUNT(*) FROM asiakasryhmat")).rows[0].Text(0),
                  c.stored ? "1" : "0");
        db->Execute(Statement("DELETE FROM asiakasryhmat"));
    }
    // Inside a caller's transaction the caller decides: one run, the error goes up.
    TTransaction outer(*db);
    int runs = 0;
    EXPECT_THROW(RetryTransaction(*db,
                                  [&] {
                                      ++runs;
                                      throw EDatabaseError("SQL Error: refused", EDatabaseError::Deadlock);
                                  }),
                 EDatabaseError);
    EXPECT_EQ(runs, 1);
}

TEST(ServerErrors, TheCollisionReadGoesByThePlacesOwnIndex) {
    QString database;
    auto db = NewServerDatabase(&database);
    // Many places with many stays, so that the server has figures to weigh its indexes by.
    db->Execute(Statement("INSERT INTO paikka(id,nimi,kartta) SELECT seq,seq,1 FROM seq_1_to_200"));
    db->Execute(Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,hinta) SELECT 1,1,"
                          "1+seq%200,2,'2026-01-01'+INTERVAL (seq DIV 200)*3 DAY,'2026-01-02'+INTERVAL "
                          "(seq DIV 200)*3 DAY,'10' FROM seq_0_to_19999"));
    db->Execute(Statement("ANALYZE TABLE varaukset"));
    // Early days, late days, a long period: the plan is the place's index each time.
    const std::pair<QDate, QDate> periods[] = {{QDate(2026, 1, 1), QDate(2026, 1, 3)},
                                               {QDate(2026, 12, 1), QDate(2027, 3, 1)},
                                               {QDate(2020, 1, 1), QDate(2030, 1, 1)}};
    for (const auto& [first, last] : periods) {
        const ResultSet plan =
            db->Execute(Statement("EXPLAIN ") + TReservations::CollisionStatement(7, first, last));
        ASSERT_FALSE(plan.rows.empty());
        const int key = int(plan.columns.indexOf("key"));
        ASSERT_GE(key, 0);
        EXPECT_EQ(plan.rows[0].Text(std::size_t(key)), "varaukset_paikka_pvm")
            << first.toString(Qt::ISODate).toStdString();
    }
}

TEST(ServerErrors, AChangeCommittedLateWithALowerNumberIsSeenByTheOtherDesks) {
    QString database;
    auto watcher = NewServerDatabase(&database);
    TConnection a, b;
    a.Connect(ServerDatabase(database));
    b.Connect(ServerDatabase(database));
    auto history = [](TConnection& desk, int reservation) {
        return desk
            .Execute(Statement("INSERT INTO varaushistoria(varaus,paikka,toimenpide) VALUES (") +
                     Value(reservation) + ",7,'lisays')")
            .insertId;
    };
    auto ids = [](const std::vector<TChangeWatch::TChange>& changes) {
        std::vector<qint64> list;
        for (const auto& c : changes)
            list.push_back(c.history);
        return list;
    };
    TChangeWatch watch(*watcher, 300);
    EXPECT_TRUE(watch.Look().empty()); // where things stand
    // Desk A's change takes its number first and commits last.
    TTransaction slow(a);
    const qint64 lower = history(a, 1);
    const qint64 higher = history(b, 2);
    ASSERT_LT(lower, higher);
    EXPECT_EQ(ids(watch.Look()), std::vector<qint64>{higher});
    slow.Commit();
    const auto late = watch.Look();
    ASSERT_EQ(ids(late), std::vector<qint64>{lower});
    EXPECT_EQ(late[0].reservation, 1);
    EXPECT_EQ(late[0].place, 7);
    EXPECT_TRUE(watch.Look().empty());
    // Settled, the rows are behind the floor and never come again; the next change does.
    QThread::msleep(350);
    EXPECT_TRUE(watch.Look().empty());
    EXPECT_TRUE(watch.Look().empty());
    const qint64 next = history(b, 3);
    EXPECT_EQ(ids(watch.Look()), std::vector<qint64>{next});
}

TEST(ServerErrors, ATransactionUndoneBetweenItsStatementsCommitsNothingOfWhatRanAfter) {
    // A cluster may undo a transaction for another server's write between two statements without a
    // word; the statements after it would then run, and commit, on their own.
    for (DbMode mode : {DbMode::Embedded, DbMode::Server}) {
        SCOPED_TRACE(mode == DbMode::Embedded ? "embedded" : "server");
        auto db = mode == DbMode::Embedded ? NewEmbeddedDatabase() : NewServerDatabase();
        try {
            TTransaction transaction(*db);
            db->Execute(Statement("INSERT INTO asiakasryhmat(nimi) VALUES ('ennen')"));
            db->Execute(Statement("ROLLBACK")); // as the cluster does it
            db->Execute(Statement("INSERT INTO asiakasryhmat(nimi) VALUES ('jälkeen')"));
            transaction.Commit();
            FAIL() << "the commit took what ran after the transaction was undone";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Retryable()) << e.what();
        }
        EXPECT_FALSE(db->InTransaction());
        EXPECT_EQ(db->Execute(Statement("SELECT COUNT(*) FROM asiakasryhmat")).rows[0].Text(0), "0");
        // Statements on their own commit as they run again.
        db->Execute(Statement("INSERT INTO asiakasryhmat(nimi) VALUES ('yksin')"));
        EXPECT_EQ(db->Execute(Statement("SELECT @@autocommit")).rows[0].Text(0), "1");
    }
}
