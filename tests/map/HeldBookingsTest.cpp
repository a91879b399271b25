// The shown map's bookings held in memory give every place the day's states the map's day statement
// gives it, on a randomised site over many days, with changes of other desks read again in between.
#include "data/db/ChangeWatch.h"
#include "data/db/DayRule.h"
#include "data/db/HeldBookings.h"
#include "data/db/Reservations.h"
#include "map/model/Kartta.h"

#include "DatabaseFixture.h"
#include "TempFolder.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <map>

namespace {
// The destructor turns changeover days off again, because the test switches that setting each
// round and it would otherwise carry into later tests.
struct HeldBookings : ::testing::Test {
    TempProgramFolder dir;
    std::unique_ptr<TConnection> db = NewEmbeddedDatabase();
    TLookup lookup = [this](const Statement& s) { return db->Execute(s); };
    ~HeldBookings() override { DayRule::SetChangeover(false); }
};

// What the map shows of a place on the day.
struct TShown {
    bool reserved = false, paid = false, partlyPaid = false, offer = false, arrived = false;
    QString customer;
    // The defaulted comparison checks every field, so any single differing state fails the place's
    // check.
    bool operator==(const TShown&) const = default;
};
// Lets gtest print both sides of a failed comparison as five 0/1 flags and the customer.
std::ostream& operator<<(std::ostream& out, const TShown& s) {
    return out << s.reserved << s.paid << s.partlyPaid << s.offer << s.arrived << " " << s.customer.toStdString();
}
} // namespace

TEST_F(HeldBookings, TheHeldStaysGiveEveryPlaceTheDaysStatesTheServerGivesWithOtherDesksChangesReadAgain) {
    dir.Write("paikat.ini", "[Asetukset]\nVarattu=255,0,0\nVapaa=0,255,0\nMaksettu=0,0,255\nMaksamaton=1,2,3\n"
                            "Valittu=10,20,30\nAlue=40,50,60\nReuna=70,80,90\nKoko=12\nNayta=1\n");
    db->Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (3,'Teltta','','',1)"));
    QString places;
    // Places 1 to 30 lie on map 1 and 31 to 35 on map 2, each 20 pixels apart in x. Stays booked
    // on places 31 to 35 must never show on map 1.
    for (int p = 1; p <= 35; ++p)
        places += QStringLiteral("%1(%2,'P%2',%3,10,3,%4)")
                      .arg(places.isEmpty() ? "" : ",")
                      .arg(p)
                      .arg(p * 20)
                      .arg(p <= 30 ? 1 : 2);
    db->Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES " + places));
    db->Execute(Statement("INSERT INTO asiakkaat(id,yritys,etunimi,sukunimi,puh) VALUES (1,'','Liisa','Virta','040'),"
                          "(2,'Retki Oy','','',''),(3,'','Ari','Aho','050')"));
    db->Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Yö','30','0')"));
    TReservations reservations(*db);
    // A fixed seed makes every run book, change and compare the same days.
    QRandomGenerator random(40);
    const QDate season(2026, 5, 1);
    // A stay starts within 150 days of the season start and lasts 0 to 8 extra days, because the
    // upper bound is excluded. It goes on one of all 35 places and to one of the 3 customers.
    auto someStay = [&](TNewReservation& row) {
        row.first = season.addDays(random.bounded(150));
        row.last = row.first.addDays(random.bounded(0, 9));
        row.place = QString::number(1 + random.bounded(35));
        row.customer = QString::number(1 + random.bounded(3));
    };
    for (int i = 0; i < 500; ++i) {
        // The price is 30, 60, 90 or 120, since bounded(1, 5) gives 1 to 4.
        TNewReservation row{{}, "1", {}, "3", {}, {}, 1, QString::number(30 * random.bounded(1, 5)), "2", "x"};
        someStay(row);
        const int id = reservations.Insert(row).id;
        // A refused booking returns id 0 and gets no further changes.
        if (id <= 0) continue;
        // Values 0 to 4 give five different states; 5 leaves the stay as it was booked.
        switch (random.bounded(6)) {
        case 0: reservations.AddPayment(id, 1000, season, QStringLiteral("kortti"), 1, true); break;
        case 1: reservations.SetPaid(id, true, 1); break;
        case 2: reservations.CheckIn(id, 1); break;
        case 3: db->Execute(Statement("UPDATE varaukset SET tarjous='2026-04-01' WHERE id=") + Value(id)); break;
        case 4:
            // Left on a day of the stay (a check-out that was not today's).
            db->Execute(Statement("UPDATE varaukset SET saapui=pvm,lahti=pvm + INTERVAL FLOOR(DATEDIFF(loppupvm,pvm)/2) "
                                  "DAY + INTERVAL 11 HOUR WHERE id=") +
                        Value(id));
            break;
        default: break;
        }
    }
    TKartta map;
    map.LoadPlaces(1, lookup);
    ASSERT_EQ(map.Places.Count(), 30);
    THeldBookings held;
    // Days are drawn from 5 before to 159 after the season start, and stays end at most 157 days
    // after it, so this window holds all of them.
    const QDate windowFirst = season.addDays(-10), windowLast = season.addDays(170);
    held.Read(lookup, 1, windowFirst, windowLast);
    TChangeWatch watch(*db, 0);
    watch.Look();
    int compared = 0, reservedSeen = 0;
    for (int round = 0; round < 8; ++round) {
        // Odd rounds run with changeover days on, so the same held stays are checked under both
        // day rules.
        DayRule::SetChangeover(round % 2 == 1);
        for (int k = 0; k < 10; ++k) {
            const QDate day = season.addDays(random.bounded(-5, 160));
            ASSERT_TRUE(held.Covers(1, day));
            map.RefreshDay(day, "1", lookup);
            std::map<int, TShown> fromHeld;
            // A paid stay does not count as partly paid, even when it also has a deposit.
            for (const THeldStay* s : held.HoldingDay(day))
                fromHeld[s->place] = {true, s->paid, s->deposit && !s->paid, s->offer, s->arrived, s->customer};
            for (const TPaikka* p : map.Places.Items()) {
                // The customer is compared only on reserved places; a free place compares with an
                // empty one.
                const TShown server{p->Reserved, p->Paid, p->PartlyPaid, p->Offer, p->Arrived,
                                    p->Reserved ? p->CustomerId : QString()};
                // A place that no held stay claims on this day must match the all-false default,
                // the same as a free place.
                const TShown mine = fromHeld.count(p->Id) ? fromHeld[p->Id] : TShown{};
                EXPECT_EQ(mine, server) << "place " << p->Id << " on " << day.toString(Qt::ISODate).toStdString()
                                        << (DayRule::Changeover() ? " with changeover days" : "");
                ++compared;
                reservedSeen += server.reserved;
            }
        }
        // Another desk's changes, told by the watch and read again.
        const std::vector<int> stored = [&] {
            std::vector<int> ids;
            for (const auto& row : db->Execute(Statement("SELECT id FROM varaukset ORDER BY id")).rows)
                ids.push_back(row.Text(0).toInt());
            return ids;
        }();
        for (int c = 0; c < 15; ++c) {
            const int id = stored[std::size_t(random.bounded(int(stored.size())))];
            TNewReservation row{{}, "1", {}, "3", {}, {}, 1, "90", "2", "y"};
            someStay(row);
            // Values 0 to 5 each pick one change; 6 records a no-show.
            switch (random.bounded(7)) {
            case 0: reservations.Move(id, 1 + random.bounded(35), 1); break;
            case 1: reservations.Change(id, row); break;
            case 2: reservations.Delete(id, 1); break;
            case 3: reservations.AddPayment(id, 500, season, QStringLiteral("käteinen"), 1, true); break;
            case 4: reservations.CheckIn(id, 1); break;
            case 5: reservations.CheckOut(id, 1); break;
            default: reservations.NoShow(id, 1, random.bounded(2) == 0); break;
            }
        }
        std::vector<int> changed;
        for (const TChangeWatch::TChange& c : watch.Look())
            changed.push_back(c.reservation);
        // Fifteen changes a round must give the watch at least one stay to report.
        EXPECT_FALSE(changed.empty());
        held.ReadAgain(lookup, changed);
    }
    // 8 rounds × 10 days × 30 places on map 1.
    EXPECT_EQ(compared, 8 * 10 * 30);
    EXPECT_GT(reservedSeen, 200); // the days compared were busy ones
}
