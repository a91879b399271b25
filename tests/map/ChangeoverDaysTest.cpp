// Changeover days: with the site's setting on, a stay's last day is its departure morning. Every
// question whether days are taken (the booking check, the map's day colours, the free places, the
// free runs and the occupancy) must answer alike, with the setting off and on.
#include "data/db/DayRule.h"
#include "data/db/Occupancy.h"
#include "data/db/Reservations.h"
#include "data/db/SiteQueries.h"
#include "map/model/Kartta.h"

#include "DatabaseFixture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {
struct ChangeoverDays : ::testing::Test {
    TempProgramFolder dir;
    std::unique_ptr<TConnection> db = NewEmbeddedDatabase();
    TKartta map;
    TLookup lookup = [this](const Statement& s) { return db->Execute(s); };

    ChangeoverDays() {
        dir.Write("paikat.ini", "[Asetukset]\nVarattu=255,0,0\nVapaa=0,255,0\nMaksettu=0,0,255\nMaksamaton=1,2,3\n"
                                "Valittu=10,20,30\nAlue=40,50,60\nReuna=70,80,90\nKoko=12\nNayta=1\n");
        db->Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (3,'Teltta','','',1)"));
        db->Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (1,'A',10,10,3,7),(2,'B',50,10,3,7)"));
        db->Execute(Statement("INSERT INTO asiakkaat(id,sukunimi) VALUES (1,'Virta')"));
        // The stored stay: 10.6. to 12.6.
        db->Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu,hinta) VALUES "
                              "(100,1,1,1,3,'2025-6-10','2025-6-12','True','30')"));
        map.LoadPlaces(7, lookup);
    }
    ~ChangeoverDays() override { DayRule::SetChangeover(false); }
};
} // namespace

TEST_F(ChangeoverDays, EveryQuestionOfTakenDaysAnswersAlikeWithTheSettingOffAndOn) {
    struct Case {
        const char* what;
        QDate first, last;
        bool takenOff, takenOn;
    };
    const Case cases[] = {
        {"begins on its last day", {2025, 6, 12}, {2025, 6, 14}, true, false},
        {"ends on its first day", {2025, 6, 8}, {2025, 6, 10}, true, false},
        {"one day inside it", {2025, 6, 11}, {2025, 6, 11}, true, true},
        {"one day on its last day", {2025, 6, 12}, {2025, 6, 12}, true, false},
        {"one day on its first day", {2025, 6, 10}, {2025, 6, 10}, true, true},
        {"around it", {2025, 6, 9}, {2025, 6, 13}, true, true},
        {"the day after its last", {2025, 6, 13}, {2025, 6, 15}, false, false},
    };
    TReservations reservations(*db);
    for (const bool on : {false, true}) {
        DayRule::Store(*db, on);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (on ? ", changeover days on" : ", changeover days off"));
            const bool taken = on ? c.takenOn : c.takenOff;
            EXPECT_EQ(!reservations.Collisions(1, c.first, c.last).empty(), taken) << "the booking check";
            const std::vector<TFreePlace> free = FreePlaces(lookup, 7, {c.first, c.last, 0, {}});
            EXPECT_EQ(std::none_of(free.begin(), free.end(), [](const TFreePlace& p) { return p.Id == 1; }), taken)
                << "the free places";
            // The map's colour on each day the new stay would hold.
            bool coloured = false;
            const QDate lastHeld = on && c.last > c.first ? c.last.addDays(-1) : c.last;
            for (QDate d = c.first; d <= lastHeld; d = d.addDays(1)) {
                map.RefreshDay(d, "7", lookup);
                coloured = coloured || map.Places.Find(1)->Reserved;
            }
            EXPECT_EQ(coloured, taken) << "the day colours";
            const std::vector<TOccupancy> shares = Occupancy(lookup, 7, c.first, lastHeld);
            ASSERT_EQ(shares.size(), 2u);
            EXPECT_EQ(shares[0].daysReserved > 0, taken) << "the occupancy";
            if (c.last > c.first) {
                const std::vector<TFreeRun> runs = FreeRuns(lookup, 7, int(c.first.daysTo(c.last)), c.first, c.last);
                EXPECT_EQ(std::none_of(runs.begin(), runs.end(), [](const TFreeRun& r) { return r.place == 1; }),
                          taken)
                    << "the free runs";
                const std::vector<TFreeRun> slow =
                    FreeRunsStartByStart(lookup, 7, int(c.first.daysTo(c.last)), c.first, c.last);
                EXPECT_EQ(std::none_of(slow.begin(), slow.end(), [](const TFreeRun& r) { return r.place == 1; }),
                          taken)
                    << "the free runs start by start";
            }
        }
    }
}

TEST_F(ChangeoverDays, AChangeoverIsStoredWithoutAQuestionDrawnSplitAndCountedWhenTheSettingGoesOff) {
    TReservations reservations(*db);
    const TNewReservation next{"1", "1", "1", "3", {2025, 6, 12}, {2025, 6, 14}, 1, "30", "", ""};
    EXPECT_EQ(reservations.Insert(next).id, 0); // off: the 12th is taken
    DayRule::Store(*db, true);
    const int stored = reservations.Insert(next).id;
    EXPECT_GT(stored, 0);
    // A third stay over the shared day is refused, whatever the first.
    EXPECT_EQ(reservations.Insert({"1", "1", "1", "3", {2025, 6, 11}, {2025, 6, 13}, 1, "30", "", ""}).collisions.size(),
              2u);
    // On the 12th, the leaving stay in the marker's left half, the arriving one the place's own.
    map.RefreshDay({2025, 6, 12}, "7", lookup);
    const TPaikka* a = map.Places.Find(1);
    EXPECT_TRUE(a->Reserved);
    EXPECT_TRUE(a->Leaving);
    EXPECT_TRUE(a->LeavingPaid);
    EXPECT_FALSE(a->Paid);
    map.RefreshDay({2025, 6, 14}, "7", lookup);
    EXPECT_FALSE(a->Reserved);
    EXPECT_TRUE(a->Leaving);
    EXPECT_FALSE(a->LeavingPaid);
    EXPECT_EQ(DayRule::SharedChangeoverDays(*db), 1);
    // Off again: the pair is kept; a new stay over the day is refused as before.
    DayRule::Store(*db, false);
    EXPECT_EQ(db->Execute(Statement("SELECT COUNT(*) FROM varaukset")).rows[0].Text(0), "2");
    map.RefreshDay({2025, 6, 12}, "7", lookup);
    EXPECT_FALSE(a->Leaving);
    EXPECT_TRUE(a->Reserved);
    // Another desk's setting is read by the next write.
    db->Execute(Statement("UPDATE asetukset SET arvo='1' WHERE nimi='vaihtopaiva'"));
    EXPECT_GT(reservations.Insert({"1", "1", "2", "3", {2025, 6, 1}, {2025, 6, 3}, 1, "30", "", ""}).id, 0);
    EXPECT_TRUE(DayRule::Changeover());
}
