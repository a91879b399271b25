#include "data/db/SiteQueries.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

namespace {
// Places 1-6 on map 1 (5 a drawn area, 6 with no reservations), 7 on map 2.
class SiteQueries : public ::testing::TestWithParam<DbMode> {
protected:
    std::unique_ptr<TConnection> db;
    TRowsLookup lookup = [this](const Statement& s) { return db->Execute(s); };

    void SetUp() override {
        if (GetParam() == DbMode::Server) {
            QString why;
            if (TestServerSettings(&why).host.isEmpty()) GTEST_SKIP() << why.toStdString();
            db = NewServerDatabase();
        } else {
            db = NewEmbeddedDatabase();
        }
        auto run = [this](const char* sql) { db->Execute(Statement(sql)); };
        run("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (2,'Teltta','','',1),(3,'Mökki','','',2)");
        run("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Neliöt','3','1'),(2,'Kiinteä','40','0')");
        run("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (1,'Ranta',0,0,2,1),(2,'Mäki',0,0,3,1),"
            "(3,'Niemi',0,0,2,1),(4,'Kallio',0,0,3,1),(5,'Alue',0,0,1,1),(6,'Uusi',0,0,2,1),(7,'Muu',0,0,2,"
            "2)");
        run("INSERT INTO piirto(paikan_id,pisteet,ala) VALUES (2,'','25,50 m²'),(4,'','80 m²'),(5,'','900 "
            "m²')");
        run("INSERT INTO asiakkaat(id,yritys,etunimi,sukunimi,puh) VALUES (1,'','Liisa','Virta','040 1'),"
            "(2,'Oy \"Lahti\" Ab','','','09 2')");
        // Place 1: 10-12 March; place 2: 1-9 March and 16-20 March; place 3: 1 Feb - 30 April;
        // place 4: the single day 12 March; place 7 (another map): 12 March.
        run("INSERT INTO varaukset(id,asiakas,paikka,pvm,loppupvm,maksettu,ryhmankoko,lisatieto1) VALUES "
            "(1,1,1,'2026-3-10','2026-3-12','True','4','myöhään'),(2,2,2,'2026-3-1','2026-3-9','False','','')"
            ","
            "(3,2,2,'2026-3-16','2026-3-20','False','',''),(4,1,3,'2026-2-1','2026-4-30','True','2',''),"
            "(5,2,4,'2026-3-12','2026-3-12','False','1','yksi "
            "yö'),(6,1,7,'2026-3-12','2026-3-12','True','','')");
    }

    std::vector<int> Free(QDate first, QDate last, int type = 0, std::optional<double> minArea = {}) {
        std::vector<int> ids;
        for (const TFreePlace& p : FreePlaces(lookup, 1, {first, last, type, minArea}))
            ids.push_back(p.Id);
        return ids;
    }
};
} // namespace

TEST_P(SiteQueries, FreePlacesOverAPeriod) {
    const QDate d10(2026, 3, 10), d12(2026, 3, 12), d13(2026, 3, 13), d15(2026, 3, 15), d16(2026, 3, 16);
    struct Case {
        QDate first, last;
        std::vector<int> free;
    } cases[] = {
        {d12, d15, {2, 6}},                                       // 1 ends and 4 stays on the 12th
        {d13, d15, {1, 2, 4, 6}},                                 // the day after 1 ends: free
        {d10, d10, {2, 4, 6}},                                    // 1 begins that day
        {d15, d16, {1, 4, 6}},                                    // 2's second stay begins on the last day
        {QDate(2026, 1, 1), QDate(2026, 1, 31), {1, 2, 3, 4, 6}}, // 3 begins the day after
        {QDate(2026, 3, 5), QDate(2026, 3, 25), {6}},             // spans several stays
        {d15, d13, {}},                                           // a period that ends before it begins
    };
    for (const Case& c : cases)
        EXPECT_EQ(Free(c.first, c.last), c.free)
            << c.first.toString().toStdString() << " - " << c.last.toString().toStdString();
    // The filters: a space type, a least area (a place without an outline has no area).
    EXPECT_EQ(Free(d13, d15, 3), (std::vector<int>{2, 4}));
    EXPECT_EQ(Free(d13, d15, 0, 30.0), (std::vector<int>{4}));
    EXPECT_EQ(Free(d13, d15, 0, 25.5), (std::vector<int>{2, 4}));
    // Names, types, areas and the first category's price: square metres times the unit price.
    const std::vector<TFreePlace> places = FreePlaces(lookup, 1, {d13, d15, 0, {}});
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[1].Name, QStringLiteral("Mäki"));
    EXPECT_EQ(places[1].TypeName, QStringLiteral("Mökki"));
    EXPECT_EQ(places[1].AreaText, QStringLiteral("25,50 m²"));
    EXPECT_EQ(places[1].Price, "77"); // 25.5 x 3, whole euros
    EXPECT_EQ(places[0].Price, "3");  // no outline: the unit price alone
    // With a fixed-price category first, every place has its price.
    db->Execute(Statement("DELETE FROM alue WHERE id = 1"));
    EXPECT_EQ(FreePlaces(lookup, 1, {d13, d15, 0, {}})[1].Price, "40");
}

TEST_P(SiteQueries, ArrivalsAndDeparturesOfADay) {
    auto ids = [](const std::vector<TMovement>& list) {
        std::vector<int> out;
        for (const TMovement& m : list)
            out.push_back(m.ReservationId);
        return out;
    };
    // The 12th: 4 and 6 stay one day (in both lists), 1 ends, 3 spans the day (in neither).
    const TMovements day = DayMovements(lookup, QDate(2026, 3, 12));
    EXPECT_EQ(ids(day.Arriving), (std::vector<int>{5, 6}));
    EXPECT_EQ(ids(day.Leaving), (std::vector<int>{1, 5, 6}));
    const TMovement& leaving = day.Leaving.front();
    EXPECT_EQ(leaving.PlaceName, "Ranta");
    EXPECT_EQ(leaving.Customer, "Virta, Liisa");
    EXPECT_EQ(leaving.Phone, "040 1");
    EXPECT_EQ(leaving.GroupSize, "4");
    EXPECT_TRUE(leaving.Paid);
    EXPECT_EQ(leaving.Note, QStringLiteral("myöhään"));
    EXPECT_EQ(leaving.First, QDate(2026, 3, 10));
    EXPECT_EQ(day.Arriving.front().Customer, "Oy \"Lahti\" Ab");
    EXPECT_FALSE(day.Arriving.front().Paid);
    const TMovements quiet = DayMovements(lookup, QDate(2026, 3, 14));
    EXPECT_TRUE(quiet.Arriving.empty() && quiet.Leaving.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, SiteQueries, ::testing::Values(DbMode::Embedded, DbMode::Server), DbModeName);
