// Two desks on one database server saving overlapping bookings of one place at the same moment:
// the check and the save are one step per place, so the second desk always sees the first one's
// booking and is asked; answered No, no two stored reservations of the place share a day.
#include "DatabaseFixture.h"
#include "Desk.h"
#include "data/db/Transaction.h"

#include <QProcess>
#include <QThread>
#include <chrono>
#include <gtest/gtest.h>

namespace {
// A customer, a category, a type and places 7 and 8 of one map.
void TwoPlaces(TConnection& db) {
    db.Execute(Statement("INSERT INTO asiakkaat(id,sukunimi) VALUES (1,'Virta')"));
    db.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','350','0')"));
    db.Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (2,'Teltta','','',1)"));
    db.Execute(
        Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (7,'7',1,1,2,1),(8,'8',2,2,2,1)"));
}
} // namespace

TEST(BookingRace, TwoDesksSavingOverlappingDaysAtOnceNeverBothStore) {
    QString database;
    auto db = NewServerDatabase(&database);
    db->Execute(Statement("INSERT INTO asiakkaat(id,sukunimi) VALUES (1,'Virta')"));
    db->Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','350','0')"));
    db->Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (2,'Teltta','','',1)"));
    db->Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (7,'7',1,1,2,1)"));
    const int port = TestServerSettings().port;
    Desk a(port, database), b(port, database);
    const int rounds = 60;
    int saved = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each round on days of its own: 1-4 and 3-6 of a ten-day stretch share two days. The desks
        // leave together, or one a little before the other.
        const QDate base = QDate(2027, 1, 1).addDays(round * 10);
        const long long at =
            (std::chrono::steady_clock::now() + std::chrono::milliseconds(30)).time_since_epoch().count();
        const long long stagger = (round % 3 - 1) * 200000LL; // -0.2, 0, +0.2 ms
        a.Go(7, base, base.addDays(3), at);
        b.Go(7, base.addDays(2), base.addDays(5), at + stagger);
        // The desk that came second was told which booking it met.
        saved += OneOfTwoStored(a, b);
    }
    EXPECT_EQ(saved, rounds);
    const ResultSet overlapping = db->Execute(Statement(
        "SELECT COUNT(*) FROM varaukset a JOIN varaukset b ON a.paikka=b.paikka AND a.id<b.id AND NOT "
        "(a.pvm > b.loppupvm OR a.loppupvm < b.pvm)"));
    EXPECT_EQ(overlapping.rows[0].Text(0), "0");
    // Every stored booking has its history row.
    EXPECT_EQ(db->Execute(Statement("SELECT COUNT(*) FROM varaushistoria WHERE toimenpide='lisays'"))
                  .rows[0]
                  .Text(0),
              QString::number(rounds));
}

TEST(BookingRace, AMoveAndANewBookingOfTheSameDaysAtOnceNeverBothStore) {
    QString database;
    auto db = NewServerDatabase(&database);
    TwoPlaces(*db);
    const int port = TestServerSettings().port;
    Desk a(port, database), b(port, database);
    const int rounds = 40;
    int stored = 0;
    for (int round = 0; round < rounds; ++round) {
        // A reservation on place 8 moves to place 7 while the other desk books place 7 for days it
        // shares with it.
        const QDate base = QDate(2027, 1, 1).addDays(round * 10);
        const ResultSet r = db->Execute(
            Statement(
                "INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,hinta) VALUES (1,1,8,2,") +
            Value(SqlDate(base)) + "," + Value(SqlDate(base.addDays(3))) + ",'100')");
        const int moving = int(r.insertId);
        const long long at =
            (std::chrono::steady_clock::now() + std::chrono::milliseconds(30)).time_since_epoch().count();
        const long long stagger = (round % 3 - 1) * 200000LL;
        a.Move(moving, 7, at);
        b.Go(7, base.addDays(2), base.addDays(5), at + stagger);
        stored += OneOfTwoStored(a, b);
    }
    EXPECT_EQ(stored, rounds);
    const ResultSet overlapping = db->Execute(Statement(
        "SELECT COUNT(*) FROM varaukset a JOIN varaukset b ON a.paikka=b.paikka AND a.id<b.id AND NOT "
        "(a.pvm > b.loppupvm OR a.loppupvm < b.pvm)"));
    EXPECT_EQ(overlapping.rows[0].Text(0), "0");
}

TEST(BookingRace, BookingsOfTwoPlacesAtOnceNeverWaitForEachOther) {
    QString database;
    auto db = NewServerDatabase(&database);
    TwoPlaces(*db);
    auto status = [&](const char* name) {
        return db->Execute(Statement("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                                     "VARIABLE_NAME=") +
                           Value(name))
            .rows[0]
            .Text(0)
            .toLongLong();
    };
    // Each place with a stay of an earlier year, as on a site in use: the locking read of place 7's
    // days ends on the index entry after them, which is then place 8's oldest stay. On a site where
    // place 8 had never been booked, that entry could be the other desk's row not yet committed,
    // and the read would wait the few milliseconds until it is.
    db->Execute(Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,hinta) VALUES "
                          "(1,1,7,2,'2025-06-01','2025-06-03','100'),(1,1,8,2,'2025-06-01','2025-06-03','100')"));
    const qint64 deadlocks = status("INNODB_DEADLOCKS"), waits = status("INNODB_ROW_LOCK_WAITS");
    const int port = TestServerSettings().port;
    Desk a(port, database), b(port, database);
    // Neighbouring places, each with the stays before.
    EXPECT_EQ(BookTwoPlacesAtOnce(a, b, 100), 200);
    // Neither ever waited for the other, so neither was ever undone and run again.
    EXPECT_EQ(status("INNODB_DEADLOCKS") - deadlocks, 0);
    EXPECT_EQ(status("INNODB_ROW_LOCK_WAITS") - waits, 0);
}

// A desk killed (kill -9) in the middle of a swap, after both reservations' rows were updated and
// before the swap's history rows were written: the server undoes the whole swap, and a swap that
// runs to its end changes both.
TEST(BookingRace, ASwapKilledHalfwayLeavesBothReservationsAsTheyWere) {
    QString database;
    auto db = NewServerDatabase(&database);
    TwoPlaces(*db);
    db->Execute(
        Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,hinta) VALUES "
                  "(1,1,1,7,2,'2027-06-01','2027-06-05','100'),(2,1,1,8,2,'2027-06-03','2027-06-09','90')"));
    auto places = [&] {
        const ResultSet r = db->Execute(Statement("SELECT paikka FROM varaukset ORDER BY id"));
        QStringList list;
        for (const auto& row : r.rows)
            list << row.Text(0);
        return list.join(u',').toStdString();
    };
    auto swapHistory = [&] {
        return db->Execute(Statement("SELECT COUNT(*) FROM varaushistoria WHERE toimenpide='vaihto'"))
            .rows[0]
            .Text(0)
            .toStdString();
    };
    const int port = TestServerSettings().port;
    {
        // Rows after the last history row held here: the swap waits at its first history row.
        ConnectionSettings settings = TestServerSettings();
        settings.database = database;
        TConnection holder;
        holder.Connect(settings);
        // The gap after the last row is held only by a read that locks gaps.
        holder.Execute(Statement("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        TTransaction hold(holder);
        holder.Execute(Statement("SELECT id FROM varaushistoria WHERE id > 0 FOR UPDATE"));
        Desk desk(port, database);
        desk.Swap(1, 2);
        bool waiting = false;
        for (int i = 0; i < 200 && !waiting; ++i) {
            const ResultSet r =
                db->Execute(Statement("SELECT COUNT(*) FROM information_schema.processlist WHERE info LIKE "
                                      "'INSERT INTO varaushistoria%'"));
            waiting = r.rows[0].Text(0) == "1";
            if (!waiting) QThread::msleep(50);
        }
        ASSERT_TRUE(waiting) << "the swap never reached its history rows";
        desk.process.kill();
        desk.process.waitForFinished(10000);
    }
    // The killed desk's transaction is undone once its lock wait ends; a locking read waits for it.
    const ResultSet after =
        db->Execute(Statement("SELECT paikka FROM varaukset ORDER BY id LOCK IN SHARE MODE"));
    ASSERT_EQ(after.rows.size(), 2u);
    EXPECT_EQ(places(), "7,8");
    EXPECT_EQ(swapHistory(), "0");

    Desk desk(port, database);
    desk.Swap(1, 2);
    EXPECT_EQ(desk.Answer(), "swapped");
    EXPECT_EQ(places(), "8,7");
    EXPECT_EQ(swapHistory(), "2");
}
