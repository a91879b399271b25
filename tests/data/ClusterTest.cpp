// Desks on different servers of a three-node Galera cluster: clashing writes never both stored,
// writes of different places never refused, and every change seen at the other desks within
// seconds, whichever server made it.
#include "DatabaseFixture.h"
#include "Desk.h"

#include "data/db/ChangeWatch.h"
#include "data/db/Reservations.h"

#include <set>
#include <chrono>
#include <gtest/gtest.h>

namespace {
struct Cluster : ::testing::Test {
    QString database;
    std::vector<std::unique_ptr<TConnection>> nodes;
    std::vector<ConnectionSettings> settings;

    void SetUp() override {
        QString whyNot;
        settings = TestClusterSettings(&whyNot);
        ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
        nodes = NewClusterDatabase(&database);
        TConnection& db = *nodes[0];
        db.Execute(Statement("INSERT INTO asiakkaat(id,sukunimi) VALUES (1,'Virta')"));
        db.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','350','0')"));
        db.Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (2,'Teltta','','',1)"));
        db.Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (7,'7',1,1,2,1),(8,'8',2,2,2,1)"));
        // Every node has the rows before the desks start.
        for (auto& node : nodes)
            node->Execute(Statement("SET SESSION wsrep_sync_wait=1"));
        for (auto& node : nodes)
            ASSERT_EQ(node->Execute(Statement("SELECT COUNT(*) FROM paikka")).rows[0].Text(0), "2");
    }
    int Port(int node) const { return settings[std::size_t(node)].port; }
    QString One(const char* sql) { return nodes[0]->Execute(Statement(sql)).rows[0].Text(0); }
    QString Overlapping() {
        return One("SELECT COUNT(*) FROM varaukset a JOIN varaukset b ON a.paikka=b.paikka AND a.id<b.id AND NOT "
                   "(a.pvm > b.loppupvm OR a.loppupvm < b.pvm)");
    }
};
} // namespace

TEST_F(Cluster, DesksOnTwoServersBookingTheSameDaysNeverBothStore) {
    Desk a(Port(0), database), b(Port(1), database);
    const int rounds = 40;
    int saved = 0;
    for (int round = 0; round < rounds; ++round) {
        const QDate base = QDate(2027, 1, 1).addDays(round * 10);
        const long long at = Soon(), stagger = (round % 3 - 1) * 200000LL;
        a.Go(7, base, base.addDays(3), at);
        b.Go(7, base.addDays(2), base.addDays(5), at + stagger);
        // A refusal at the commit runs the save again, which then meets the other one.
        saved += OneOfTwoStored(a, b);
    }
    EXPECT_EQ(saved, rounds);
    EXPECT_EQ(Overlapping(), "0");
}

TEST_F(Cluster, AMoveOnOneServerAndABookingOnAnotherNeverBothStore) {
    Desk a(Port(0), database), b(Port(2), database);
    const int rounds = 30;
    int stored = 0;
    for (int round = 0; round < rounds; ++round) {
        const QDate base = QDate(2027, 1, 1).addDays(round * 10);
        const ResultSet r = nodes[0]->Execute(
            Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,hinta) VALUES (1,1,8,2,") +
            Value(SqlDate(base)) + "," + Value(SqlDate(base.addDays(3))) + ",'100')");
        const int moving = int(r.insertId);
        // The row is on the other servers before the desks go.
        ASSERT_EQ(nodes[2]->Execute(Statement("SELECT COUNT(*) FROM varaukset WHERE id=") + Value(moving))
                      .rows[0]
                      .Text(0),
                  "1");
        const long long at = Soon(), stagger = (round % 3 - 1) * 200000LL;
        a.Move(moving, 7, at);
        b.Go(7, base.addDays(2), base.addDays(5), at + stagger);
        stored += OneOfTwoStored(a, b);
    }
    EXPECT_EQ(stored, rounds);
    EXPECT_EQ(Overlapping(), "0");
}

TEST_F(Cluster, ASwapOnOneServerAndABookingOnAnotherNeverBothStore) {
    Desk a(Port(1), database), b(Port(2), database);
    const int rounds = 30;
    int swapped = 0, booked = 0;
    for (int round = 0; round < rounds; ++round) {
        // 7 holds days 1–5 and 8 days 3–9; the booking of 8 for days 1–2 meets the first one once
        // the two have changed places.
        const QDate base = QDate(2027, 1, 1).addDays(round * 10);
        const qint64 first = nodes[0]
                                 ->Execute(Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,"
                                                     "hinta) VALUES (1,1,7,2,") +
                                           Value(SqlDate(base)) + "," + Value(SqlDate(base.addDays(4))) + ",'100')")
                                 .insertId;
        const qint64 second = nodes[0]
                                  ->Execute(Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,"
                                                      "hinta) VALUES (1,1,8,2,") +
                                            Value(SqlDate(base.addDays(2))) + "," + Value(SqlDate(base.addDays(8))) +
                                            ",'100')")
                                  .insertId;
        ASSERT_EQ(nodes[1]->Execute(Statement("SELECT COUNT(*) FROM varaukset WHERE id=") + Value(second))
                      .rows[0]
                      .Text(0),
                  "1");
        ASSERT_EQ(nodes[2]->Execute(Statement("SELECT COUNT(*) FROM varaukset WHERE id=") + Value(second))
                      .rows[0]
                      .Text(0),
                  "1");
        const long long at = Soon(), stagger = (round % 3 - 1) * 200000LL;
        a.Swap(int(first), int(second), at);
        b.Go(8, base, base.addDays(1), at + stagger);
        const QString swap = a.Answer(), booking = b.Answer();
        EXPECT_TRUE(swap == "swapped" || swap == "not swapped") << swap.toStdString();
        EXPECT_TRUE(booking.startsWith("saved ") || booking.startsWith("collided ")) << booking.toStdString();
        swapped += swap == "swapped";
        booked += booking.startsWith("saved ");
        EXPECT_NE(swap == "swapped", booking.startsWith("saved ")) << swap.toStdString() << " / "
                                                                   << booking.toStdString();
    }
    EXPECT_EQ(swapped + booked, rounds);
    EXPECT_EQ(Overlapping(), "0");
}

TEST_F(Cluster, BookingsOfTwoPlacesAtOnceOnTwoServersAreAllStored) {
    Desk a(Port(0), database), b(Port(1), database);
    EXPECT_EQ(BookTwoPlacesAtOnce(a, b, 100), 200);
    EXPECT_EQ(One("SELECT COUNT(*) FROM varaukset"), "200");
}

TEST_F(Cluster, EveryChangeOnAnyServerIsSeenByTheNextLookOfADeskOnAnother) {
    // The desk watching is on the first server and looks every two seconds, as the program does;
    // the others book in turn, handing out ids in steps of their own, so that a later commit often
    // carries a lower id. Each look sees every change committed before it: within one interval.
    TChangeWatch watch(*nodes[0]);
    EXPECT_TRUE(watch.Look().empty());
    int seen = 0;
    for (int round = 0; round < 8; ++round) {
        std::set<int> written;
        for (int k = 0; k < 3; ++k) {
            TConnection& node = *nodes[std::size_t(1 + (round + k) % 2)];
            const int day = round * 9 + k * 3;
            const TReservations::TSaved saved =
                TReservations(node).Insert({"1", "1", k % 2 ? "7" : "8", "2", QDate(2027, 3, 1).addDays(day),
                                            QDate(2027, 3, 1).addDays(day + 1), 1, "10", {}, {}});
            ASSERT_GT(saved.id, 0);
            written.insert(saved.id);
        }
        std::set<int> looked;
        for (const TChangeWatch::TChange& change : watch.Look())
            looked.insert(change.reservation);
        EXPECT_EQ(looked, written) << "round " << round;
        seen += int(looked.size());
    }
    EXPECT_EQ(seen, 24);
    EXPECT_TRUE(watch.Look().empty());
}
