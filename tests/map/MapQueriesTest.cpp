/*
 * Fills an embedded database with one place type, four places on maps 7 and 8, one drawn area, two
 * customers and four reservations, then checks how TKartta turns query results into places and
 * booking states. Every map call reads through the fixture's lookup, which runs each statement on
 * that database, so a test can wrap it to see what the server returned. The fixture also writes
 * paikat.ini, and its Koko and Nayta values appear as the places' size and labels.
 */
#include "map/model/Kartta.h"

#include "DatabaseFixture.h"
#include "MapFixtures.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {
struct QueryFixture : ::testing::Test {
    TempProgramFolder dir;
    std::unique_ptr<TConnection> db = NewEmbeddedDatabase();
    TKartta map;
    TLookup lookup = [this](const Statement& s) { return db->Execute(s); };

    QueryFixture() {
        // Koko=12 becomes the place's Size and Nayta=1 makes labels show names, as the first two
        // tests check.
        dir.Write("paikat.ini", "[Asetukset]\nVarattu=255,0,0\nVapaa=0,255,0\nMaksettu=0,0,255\nMaksamaton=1,2,3\n"
                                "Valittu=10,20,30\nAlue=40,50,60\nReuna=70,80,90\nKoko=12\nNayta=1\n");
        auto run = [this](const char* sql) { db->Execute(Statement(sql)); };
        // Type 3 has shape 4 and a three-point template, which place 1 takes as its PointCount.
        run("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (3,'Teltta','','0,0;100,0;50,100;',4)");
        // Places 1, 2 and 4 are on map 7 and place 3 is on map 8, so loading map 7 gives three
        // places.
        run("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta,lisakentta1,lisakentta2,kuva) VALUES "
            "(1,'A 1',100,50,3,7,'huom','http://x','a.jpg'),(2,'Alue',0,0,1,7,'','',''),(3,'B',5,5,3,8,'','',''),"
            "(4,'Kaksi',10,10,3,7,'','','')");
        // Only place 2 gets an outline row, and it is the place loaded as an area with this point
        // text and area text.
        run("INSERT INTO piirto(paikan_id,pisteet,ala) VALUES (2,'10,10;50,10;50,60;','12.5 m2')");
        run("INSERT INTO asiakkaat(id,yritys,etunimi,sukunimi,puh,email) VALUES (1,'Oy X','Liisa','Virta','040','l@x'),"
            "(2,'','Pekka','Puro','','')");
        // On 5 March place 1 has a paid reservation, place 4 has an unpaid one of customer 1 and a
        // paid one of customer 2, and place 3 on map 8 has one running from 1 February to 30
        // April.
        run("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu,ryhmankoko,lisatieto1) VALUES "
            "(1,1,1,3,'2025-3-1','2025-3-10','True','4','tieto'),"
            "(1,1,4,3,'2025-3-4','2025-3-6','False','',''),(2,1,4,3,'2025-3-5','2025-3-5','True','',''),"
            "(2,1,3,3,'2025-2-1','2025-4-30','False','','')");
    }
};
} // namespace

TEST_F(QueryFixture, MapQueryCreatesTheMapsPlaces) {
    map.LoadPlaces(0, lookup);
    EXPECT_EQ(map.Places.Count(), 0); // a map id of 0 reads nothing
    map.LoadPlaces(7, lookup);
    ASSERT_EQ(map.Places.Count(), 3);
    const TPaikka* a1 = map.Places.Find(1);
    EXPECT_EQ(a1->PlaceName, "A 1");
    EXPECT_EQ(a1->MapPos, QPoint(100, 50));
    EXPECT_EQ(a1->Shape, 4);
    EXPECT_EQ(a1->PointCount, 3); // the type's template
    EXPECT_EQ(a1->ExtraInfo, "huom");
    EXPECT_EQ(a1->WebAddress, "http://x");
    EXPECT_EQ(a1->PhotoFile, "a.jpg");
    EXPECT_EQ(a1->Size, 12);
    EXPECT_FALSE(a1->IsArea);
    const TPaikka* area = map.Places.Find(2);
    EXPECT_TRUE(area->IsArea);
    EXPECT_EQ(area->PointsText(), "10,10;50,10;50,60;"); // the drawn outline
    EXPECT_EQ(area->AreaText, "12.5 m2");
    EXPECT_EQ(map.Places.Find(3), nullptr); // another map's place
}

TEST_F(QueryFixture, DayQuerySetsTheBookingStates) {
    map.LoadPlaces(7, lookup);
    ResultSet returned;
    // Virta's unpaid reservation of place 4 has a deposit.
    db->Execute(
        Statement("INSERT INTO maksut(varaus,summa,paiva,tapa) VALUES (2,'10.00','2025-3-1','kortti')"));
    // Wraps lookup to keep the first result set that has columns, which the test takes as the rows
    // of the day's states.
    map.RefreshDay(QDate(2025, 3, 5), "7", [&](const Statement& s) {
        ResultSet r = lookup(s);
        if (returned.columns.empty()) returned = r; // the day's states
        return r;
    });
    const TPaikka* a1 = map.Places.Find(1);
    EXPECT_TRUE(a1->Reserved);
    EXPECT_TRUE(a1->Paid);
    EXPECT_EQ(a1->Company, "Oy X");
    EXPECT_EQ(a1->CustomerName(), "Virta, Liisa");
    EXPECT_EQ(a1->PeriodText, "1.3.2025 - 10.3.2025");
    EXPECT_EQ(a1->GroupSize, "4");
    EXPECT_EQ(a1->Label, "A 1"); // Nayta 1: names
    // Place 4 has two reservations that day, one paid by customer 2 and one unpaid by customer 1: of
    // its rows, the one the server returned last gives its state.
    const int id = returned.ColumnIndex("id"), customer = returned.ColumnIndex("asiakas");
    QStringList customers;
    for (const auto& row : returned.rows)
        if (row[std::size_t(id)].toInt() == 4) customers << row[std::size_t(customer)].toString();
    ASSERT_EQ(customers.size(), 2);
    const bool lastIsPuro = customers.back() == "2";
    const TPaikka* two = map.Places.Find(4);
    EXPECT_TRUE(two->Reserved);
    EXPECT_EQ(two->CustomerId, customers.back());
    EXPECT_EQ(two->LastName, lastIsPuro ? "Puro" : "Virta");
    EXPECT_EQ(two->Paid, lastIsPuro);
    EXPECT_EQ(two->PartlyPaid, !lastIsPuro); // a paid reservation's border wins
    EXPECT_FALSE(a1->PartlyPaid);
    EXPECT_FALSE(map.Places.Find(2)->Reserved);
    EXPECT_FALSE(map.Valid);
    // The next day the place is free again and its booking texts are empty.
    map.RefreshDay(QDate(2025, 3, 11), "7", lookup);
    EXPECT_FALSE(a1->Reserved);
    EXPECT_FALSE(a1->Paid);
    EXPECT_TRUE(a1->Company.isEmpty());
    // With no reservation both dates are empty, leaving only the separator.
    EXPECT_EQ(a1->PeriodText, " - ");
    // A text changed in the register shows at the next refresh, letters beyond ASCII included.
    db->Execute(Statement("UPDATE asiakkaat SET yritys='Äijälä Oy' WHERE id=1"));
    // Refreshing the same day again must read the customer texts anew rather than keep the earlier
    // company.
    map.RefreshDay(QDate(2025, 3, 5), "7", lookup);
    EXPECT_EQ(a1->Company, QStringLiteral("Äijälä Oy"));
    EXPECT_EQ(a1->PeriodText, "1.3.2025 - 10.3.2025");
    EXPECT_TRUE(a1->Reserved);
}

TEST_F(QueryFixture, PeriodQueryReturnsEveryOverlap) {
    // PeriodQuery is static and not limited to one map, so place 3 on map 8 appears too.
    const std::vector<TVaraus> spans = TKartta::PeriodQuery(QDate(2025, 3, 5), QDate(2025, 3, 20), lookup);
    std::vector<int> places;
    for (const TVaraus& v : spans) places.push_back(v.PlaceId);
    // Place 3's reservation begins before the first day and ends after the last: it is there too.
    EXPECT_EQ(places, (std::vector<int>{4, 4, 1, 3}));
    EXPECT_EQ(spans.back().Start, QDate(2025, 2, 1));
    // A range after every reservation has ended gives an empty vector.
    EXPECT_TRUE(TKartta::PeriodQuery(QDate(2025, 5, 1), QDate(2025, 5, 9), lookup).empty());
}

TEST_F(QueryFixture, MapLoadReadsThePictureThenThePlaces) {
    WriteBmp(dir.File("gbs.sbg.bmp"), 8, 8, Noise);
    WriteJpeg(dir.File("gbs.sbg"), 16, 16, Noise);
    WriteBmp(dir.File("kartta.bmp"), 300, 200, Noise);
    std::vector<std::string> statuses;
    map.OnStatus = [&](const std::string& s) { statuses.push_back(s); };
    std::vector<QDate> shown;
    auto earliest = [] { return std::optional<QDate>(QDate(2025, 3, 1)); };
    auto show = [&](const QDate& d) { shown.push_back(d); };
    // A missing map picture fails before any place is read or any day shown.
    EXPECT_FALSE(map.LoadPlacesAndImage("puuttuu.jpg", 7, lookup, earliest, show));
    EXPECT_EQ(map.Places.Count(), 0);
    EXPECT_TRUE(shown.empty());
    // Success loads the places, ends with the status text Haetaan Paikat and shows the day that
    // earliest returns.
    EXPECT_TRUE(map.LoadPlacesAndImage("kartta.bmp", 7, lookup, earliest, show));
    EXPECT_EQ(map.Places.Count(), 3);
    EXPECT_EQ(statuses.back(), "Haetaan Paikat");
    EXPECT_EQ(shown, std::vector<QDate>{QDate(2025, 3, 1)});
    // No current reservation: the shown day stays.
    TKartta other;
    // A fresh map whose earliest callback gives no date still loads but never calls show.
    EXPECT_TRUE(other.LoadPlacesAndImage("kartta.bmp", 7, lookup, [] { return std::optional<QDate>(); }, show));
    EXPECT_EQ(shown.size(), 1u);
}
