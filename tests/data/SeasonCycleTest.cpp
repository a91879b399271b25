// The season's cycle: season holders renewed into next year as offers, offers confirmed or released,
// and the waiting list matched against what frees up.
#include "data/db/DatabaseSetup.h"
#include "data/db/Renewals.h"
#include "data/db/Reservations.h"
#include "data/db/WaitingList.h"

#include "DatabaseFixture.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {
QString Same(const QString& text) {
    return text;
}

struct SeasonCycle : ::testing::Test {
    std::unique_ptr<TConnection> db = NewEmbeddedDatabase();
    TReservations reservations{*db};
    SeasonCycle() {
        db->Execute(Statement("INSERT INTO asiakkaat(id,etunimi,sukunimi) VALUES (1,'Aino','Virta'),(2,'Eino','Virtanen'),"
                              "(3,'Kaisa','Koski')"));
        db->Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (11,'T1',1,1,1,1),(12,'T2',1,1,1,1),"
                              "(13,'T3',1,1,1,1),(14,'T4',1,1,1,1),(15,'T5',1,1,1,1)"));
        // A fixed season price, and one by the night whose season has its own days each year.
        db->Execute(Statement("INSERT INTO alue(id,nimi,hinta,x,yoittain) VALUES (1,'Kausi','500','0','0'),"
                              "(2,'Yö','10','0','1')"));
        db->Execute(Statement("INSERT INTO kaudet(alue,nimi,alkaa,loppuu,hinta) VALUES "
                              "(2,'Kesä','2026-05-01','2026-09-30',8),(2,'Kesä','2027-04-30','2027-09-29',9)"));
        db->Execute(Statement(
            "INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu,hinta) VALUES "
            "(1,1,1,11,1,'2026-05-01','2026-09-30','True','450'),"   // renewed
            "(2,2,1,12,1,'2026-05-01','2026-09-30','False','450'),"  // its place taken next year
            "(3,3,1,99,1,'2026-05-01','2026-09-30','False','450'),"  // its place deleted
            "(4,1,1,13,1,'2026-05-02','2026-09-30','False','450'),"  // renewed before
            "(5,2,1,14,1,'2026-06-01','2026-07-31','False','200'),"  // too short a share
            "(6,3,2,15,1,'2026-05-01','2026-09-30','False','1216'),"  // the category's season
            "(9,3,1,12,1,'2027-06-01','2027-06-30','False','100')"));
        db->Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,hinta,uusii) VALUES "
                              "(10,1,1,13,1,'2027-05-02','2027-09-30','500',4)"));
    }
    TRenewalChoice Season() {
        return {{2026, 5, 1}, {2026, 9, 30}, 1, 80, {}};
    }
    QStringList Rows(const char* sql) { return TableRows(*db, sql); }
};
} // namespace

TEST_F(SeasonCycle, ThePreviewTellsWhatHappensToEachSeasonBookingAndStoringRenewsNoneTwice) {
    const std::vector<TRenewal> preview = TRenewals(*db).Preview(Season());
    struct Expected {
        int from;
        const char* place;
        QDate first, last;
        const char* price;
        const char* action;
    };
    const Expected expected[] = {
        {1, "T1", {2027, 5, 1}, {2027, 9, 30}, "500", "uusitaan"},
        {2, "T2", {2027, 5, 1}, {2027, 9, 30}, "500", "paikka varattu: nro 9, Kaisa Koski 1.6.\u201330.6."},
        {4, "T3", {2027, 5, 2}, {2027, 9, 30}, "500", "jo uusittu: nro 10"},
        // 152 nights of next year's season at 9 €, on the season's own days.
        {6, "T5", {2027, 4, 30}, {2027, 9, 29}, "1368", "uusitaan"},
        {3, "", {2027, 5, 1}, {2027, 9, 30}, "500", "paikka poistettu"},
    };
    ASSERT_EQ(preview.size(), std::size(expected)); // nro 5 covers 61 days of 153: left out
    for (std::size_t i = 0; i < preview.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(preview[i].from, expected[i].from);
        EXPECT_EQ(preview[i].placeName, QString::fromUtf8(expected[i].place));
        EXPECT_EQ(preview[i].first, expected[i].first);
        EXPECT_EQ(preview[i].last, expected[i].last);
        EXPECT_EQ(preview[i].price, QString::fromUtf8(expected[i].price));
        EXPECT_EQ(preview[i].ActionText(Same), QString::fromUtf8(expected[i].action));
    }
    // A lower share takes nro 5 in too.
    TRenewalChoice lower = Season();
    lower.sharePercent = 30;
    EXPECT_EQ(TRenewals(*db).Preview(lower).size(), 6u);
    // Only the categories chosen.
    TRenewalChoice byNight = Season();
    byNight.categories = {2};
    ASSERT_EQ(TRenewals(*db).Preview(byNight).size(), 1u);

    const TRenewals::TStored stored = TRenewals(*db).Store(preview, {2027, 1, 31}, 1);
    EXPECT_EQ(stored.stored, 2);
    EXPECT_FALSE(stored.changed);
    EXPECT_EQ(Rows("SELECT uusii,paikka,pvm,loppupvm,hinta,tarjous FROM varaukset WHERE uusii IN (1,6) ORDER BY uusii"),
              (QStringList{"1|11|2027-05-01|2027-09-30|500|2027-01-31", "6|15|2027-04-30|2027-09-29|1368|2027-01-31"}));
    // Each with its history row, which keeps the offer.
    EXPECT_EQ(Rows("SELECT h.toimenpide,JSON_VALUE(h.uusi,'$.tarjous') FROM varaushistoria h JOIN varaukset v ON "
                   "v.id=h.varaus WHERE v.uusii IN (1,6)"),
              (QStringList{"lisays|2027-01-31", "lisays|2027-01-31"}));
    // Run again: every one renewed already, and a stale preview stores nothing.
    for (const TRenewal& r : TRenewals(*db).Preview(Season()))
        if (r.from == 1 || r.from == 6) EXPECT_EQ(r.action, TRenewal::TAction::Renewed) << r.from;
    EXPECT_EQ(TRenewals(*db).Store(preview, {2027, 1, 31}, 1).stored, 0);
    EXPECT_TRUE(TRenewals(*db).Store(preview, {2027, 1, 31}, 1).changed);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE uusii IS NOT NULL"), QStringList{"3"});
}

TEST_F(SeasonCycle, AnOfferIsConfirmedReleasedOrReleasedWithTheOthersPastTheirAnswerByDay) {
    std::vector<TFreedDays> told;
    TReservations::SetFreedListener([&](const std::vector<TFreedDays>& freed) {
        told.insert(told.end(), freed.begin(), freed.end());
    });
    struct Reset {
        ~Reset() { TReservations::SetFreedListener({}); }
    } reset;
    db->Execute(Statement("UPDATE varaukset SET tarjous='2027-01-10' WHERE id=1"));
    db->Execute(Statement("UPDATE varaukset SET tarjous='2027-01-20' WHERE id=2"));
    db->Execute(Statement("UPDATE varaukset SET tarjous='2027-02-01' WHERE id IN (4,6)"));
    const auto offers = TRenewals(*db).Offers();
    ASSERT_EQ(offers.size(), 4u);
    EXPECT_EQ(offers[0].id, 1);
    EXPECT_EQ(offers[0].customer, "Aino Virta");
    EXPECT_EQ(offers[0].answerBy, QDate(2027, 1, 10));

    ASSERT_TRUE(reservations.ConfirmOffer(4, 1));
    EXPECT_FALSE(reservations.ConfirmOffer(4, 1)); // a booking now
    EXPECT_FALSE(reservations.ReleaseOffer(4, 1)); // and never released as an offer
    EXPECT_EQ(Rows("SELECT tarjous FROM varaukset WHERE id=4"), QStringList{"NULL"});
    EXPECT_EQ(Rows("SELECT toimenpide FROM varaushistoria WHERE varaus=4"), QStringList{"vahvistus"});
    // The confirmation undone: an offer again.
    ASSERT_EQ(reservations.Undo(reservations.LastChangeOf(4), 1).result, TReservations::TUndone::Done);
    EXPECT_EQ(Rows("SELECT tarjous FROM varaukset WHERE id=4"), QStringList{"2027-02-01"});
    EXPECT_TRUE(told.empty());

    ASSERT_TRUE(reservations.ReleaseOffer(6, 1));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE id=6"), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT toimenpide FROM varaushistoria WHERE varaus=6"), QStringList{"poisto"});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].place, 15);
    EXPECT_EQ(told[0].first, QDate(2026, 5, 1));
    EXPECT_EQ(told[0].last, QDate(2026, 9, 30));

    // Past the answer-by day on 21.1.: nro 1 and 2, not nro 4.
    told.clear();
    EXPECT_EQ(reservations.ReleaseUnanswered({2027, 1, 21}, 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(Rows("SELECT id FROM varaukset WHERE tarjous IS NOT NULL"), QStringList{"4"});
    EXPECT_EQ(Rows("SELECT varaus,toimenpide FROM varaushistoria WHERE varaus IN (1,2) ORDER BY varaus"),
              (QStringList{"1|poisto", "2|poisto"}));
    EXPECT_EQ(told.size(), 2u);
    EXPECT_TRUE(reservations.ReleaseUnanswered({2027, 1, 21}, 1).empty());
}

TEST(WaitingQueue, EntriesFitFreedDaysByTypeAreaPlaceAndPeriodInQueueOrder) {
    const TPlaceFacts place{20, QStringLiteral("T12"), 1, 3000};
    auto entry = [](int id, int type, std::optional<qint64> area, int placeId, QDate first, QDate last, int nights,
                    const char* state = "odottaa") {
        TWaitingEntry e;
        e.id = id;
        e.spaceType = type;
        e.leastArea = area;
        e.place = placeId;
        e.first = first;
        e.last = last;
        e.nights = nights;
        e.state = QString::fromUtf8(state);
        return e;
    };
    const std::vector<TWaitingEntry> queue{
        entry(1, 0, {}, 0, {2027, 7, 14}, {2027, 7, 21}, 0),           // the freed week itself
        entry(2, 2, {}, 0, {2027, 7, 14}, {2027, 7, 21}, 0),           // another type
        entry(3, 0, 4000, 0, {2027, 7, 14}, {2027, 7, 21}, 0),         // wants more room
        entry(4, 1, 2500, 0, {2027, 7, 10}, {2027, 7, 15}, 0),         // partly the freed days
        entry(5, 0, {}, 0, {2027, 6, 1}, {2027, 8, 31}, 7),            // a week in the summer
        entry(6, 0, {}, 0, {2027, 6, 1}, {2027, 8, 31}, 40),           // longer than the run
        entry(7, 0, {}, 21, {2027, 7, 14}, {2027, 7, 21}, 0),          // another place
        entry(8, 0, {}, 0, {2027, 7, 25}, {2027, 7, 30}, 0),           // free before, not freed now
        entry(9, 0, {}, 0, {2027, 7, 14}, {2027, 7, 21}, 0, "peruttu"), // left the queue
        entry(10, 0, {}, 20, {2027, 7, 16}, {2027, 8, 10}, 3),         // three nights in a window
        entry(11, 0, {}, 0, {2027, 6, 25}, {2027, 7, 20}, 0),          // begins before the run
        entry(12, 0, {}, 0, {2027, 6, 1}, {2027, 7, 16}, 5),           // ends in the freed days
    };
    const auto fits = MatchQueue(queue, place, {2027, 7, 1}, {2027, 7, 31}, {2027, 7, 14}, {2027, 7, 21});
    std::vector<std::tuple<int, QDate, QDate>> got;
    for (const TQueueFit& f : fits)
        got.emplace_back(f.entry.id, f.first, f.last);
    EXPECT_EQ(got, (std::vector<std::tuple<int, QDate, QDate>>{{1, {2027, 7, 14}, {2027, 7, 21}},
                                                               {4, {2027, 7, 10}, {2027, 7, 15}},
                                                               {5, {2027, 7, 14}, {2027, 7, 21}},
                                                               {10, {2027, 7, 16}, {2027, 7, 19}},
                                                               {12, {2027, 7, 9}, {2027, 7, 14}}}));
    // A place without a measured area fits no one who asks for room.
    const TPlaceFacts unmeasured{20, QStringLiteral("T12"), 1, std::nullopt};
    EXPECT_EQ(MatchQueue({queue[3]}, unmeasured, {2027, 7, 1}, {2027, 7, 31}, {2027, 7, 14}, {2027, 7, 21}).size(), 0u);
}

TEST_F(SeasonCycle, AFreedPlaceIsOfferedToTheQueueAndABookingFromItStoresBothOrNeither) {
    TWaitingList queue(*db);
    auto add = [&](int customer, const char* joined, QDate first, QDate last, int nights) {
        TWaitingEntry e;
        e.customer = customer;
        e.first = first;
        e.last = last;
        e.nights = nights;
        e.joined = QDateTime::fromString(QString::fromLatin1(joined), Qt::ISODate);
        return queue.Add(e, 1);
    };
    const int late = add(3, "2026-03-01T10:00:00", {2027, 6, 1}, {2027, 6, 30}, 0);
    const int early = add(2, "2026-01-15T09:00:00", {2027, 6, 5}, {2027, 6, 20}, 5);
    add(1, "2026-02-01T09:00:00", {2027, 8, 1}, {2027, 8, 5}, 0); // elsewhere in the summer
    EXPECT_EQ(queue.Entries().front().id, early);
    EXPECT_EQ(queue.Entries().front().position, 1);
    EXPECT_EQ(queue.Entries(QStringLiteral("kosk")).size(), 1u); // by the name's beginning

    // T2's June is taken: nothing fits there until the booking goes.
    EXPECT_TRUE(queue.Fits(12, {2027, 6, 1}, {2027, 6, 30}).empty());
    ASSERT_TRUE(reservations.Delete(9, 1));
    const auto onT2 = queue.Fits(12, {2027, 6, 1}, {2027, 6, 30});
    ASSERT_EQ(onT2.size(), 2u);
    // The earlier in the queue first, its five nights from the window's first day.
    EXPECT_EQ(onT2[0].entry.id, early);
    EXPECT_EQ(onT2[0].first, QDate(2027, 6, 5));
    EXPECT_EQ(onT2[0].last, QDate(2027, 6, 10));
    EXPECT_EQ(onT2[1].entry.id, late);

    // Booked from the queue: the reservation and the entry's state together.
    const TNewReservation row{"2", "1", "12", "1", onT2[0].first, onT2[0].last, 1, "500", "", ""};
    const auto booked = reservations.InsertFromQueue(row, early, onT2[0].entry.version);
    ASSERT_GT(booked.saved.id, 0);
    const auto entry = queue.Entry(early);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->state, "varattu");
    EXPECT_EQ(entry->reservation, booked.saved.id);
    // An entry changed since it was read, or days taken: neither is stored.
    const auto stale = reservations.InsertFromQueue(row, late, onT2[1].entry.version + 1);
    EXPECT_TRUE(stale.entryChanged);
    const auto taken = reservations.InsertFromQueue(
        TNewReservation{"3", "1", "12", "1", {2027, 6, 1}, {2027, 6, 30}, 1, "500", "", ""}, late,
        onT2[1].entry.version);
    EXPECT_EQ(taken.saved.id, 0);
    ASSERT_EQ(taken.saved.collisions.size(), 1u);
    EXPECT_EQ(queue.Entry(late)->state, "odottaa");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE paikka=12 AND pvm >= '2027-01-01'"), QStringList{"1"});
    // What was booked from the queue fits no one there any more.
    EXPECT_TRUE(queue.Fits(12, {2027, 6, 5}, {2027, 6, 10}).empty());
}

TEST(SeasonCycleUpgrade, ADatabaseOfTheVersionBeforeGetsTheQueueAndTheOfferColumnsKeepingItsRows) {
    auto db = NewEmbeddedDatabase();
    db->Execute(Statement("DROP TABLE jonotus"));
    db->Execute(Statement("ALTER TABLE varaukset DROP COLUMN uusii, DROP COLUMN tarjous"));
    db->Execute(Statement("UPDATE skeemaversio SET versio=3"));
    db->Execute(Statement("INSERT INTO varaukset(id,asiakas,paikka,pvm,loppupvm,hinta) VALUES (3,1,7,'2027-07-01','2027-07-03','90')"));
    UpgradeSchema(*db);
    EXPECT_EQ(StoredSchemaVersion(*db), CurrentSchemaVersion);
    EXPECT_EQ(db->Execute(Statement("SELECT COUNT(*) FROM jonotus")).rows[0].Text(0), "0");
    EXPECT_EQ(db->Execute(Statement("SELECT hinta,uusii IS NULL,tarjous IS NULL FROM varaukset WHERE id=3")).rows[0].Text(0),
              "90");
    // Its columns are out of sight for a statement that takes every column.
    EXPECT_EQ(db->Execute(Statement("SELECT * FROM varaukset WHERE id=3")).rows[0].size(), 14u);
}
