// A small site with known bookings: each place's share of a season, and the places with room for a
// stay of so many nights inside a wider window; each beside its straightforward form.
#include "data/db/Occupancy.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

namespace {
struct Season : ::testing::Test {
    std::unique_ptr<TConnection> db = NewEmbeddedDatabase();
    TRowsLookup lookup = [this](const Statement& s) { return db->Execute(s); };
    Season() {
        db->Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (2,'Teltta','','',1)"));
        // Places 1-4 and 7 on map 1; 5 is a drawn area, 6 on another map.
        db->Execute(
            Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (1,'1',0,0,2,1),(2,'2',0,0,2,1),"
                      "(3,'3',0,0,2,1),(4,'4',0,0,2,1),(5,'Alue',0,0,1,1),(6,'6',0,0,2,2),(7,'7',0,0,2,1)"));
    }
    void Book(int place, const char* first, const char* last) {
        db->Execute(
            Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,hinta) VALUES (1,1,") +
            Value(place) + ",2," + Value(QString(first)) + "," + Value(QString(last)) + ",'100')");
    }
};

std::string Shares(const std::vector<TOccupancy>& all) {
    QStringList out;
    for (const TOccupancy& o : all)
        out << QStringLiteral("%1:%2/%3=%4%,%5")
                   .arg(o.place)
                   .arg(o.daysReserved)
                   .arg(o.days)
                   .arg(o.Percent())
                   .arg(o.takingsCents);
    return out.join(' ').toStdString();
}

std::string Runs(const std::vector<TFreeRun>& all) {
    QStringList out;
    for (const TFreeRun& r : all)
        out << QStringLiteral("%1:%2x%3").arg(r.place).arg(r.earliest.toString("d.M.")).arg(r.starts);
    return out.join(' ').toStdString();
}
} // namespace

TEST_F(Season, EachPlacesShareOfTheSeasonCountsItsDaysOnce) {
    Book(2, "2027-04-20", "2027-10-10"); // every day of the season
    Book(3, "2027-04-25", "2027-05-04"); // half inside: 1.-4.5.
    Book(4, "2027-06-01", "2027-06-10"); // two that share days: 1.-14.6.
    Book(4, "2027-06-05", "2027-06-14");
    Book(7, "2027-04-28", "2027-05-01"); // its last day is the season's first
    Book(6, "2027-06-01", "2027-06-30"); // another map
    db->Execute(
        Statement("INSERT INTO maksut(varaus,summa,paiva,tapa) VALUES (3,'40.00','2027-06-01','kortti'),"
                  "(3,'10.50','2027-06-02','käteinen'),(4,'99.00','2027-10-15','kortti')"));
    const QDate first(2027, 5, 1), last(2027, 9, 30); // 153 days
    const std::string expected = "1:0/153=0%,0 2:153/153=100%,0 3:4/153=3%,0 4:14/153=9%,5050 7:1/153=1%,0";
    EXPECT_EQ(Shares(Occupancy(lookup, 1, first, last)), expected);
    EXPECT_EQ(Shares(OccupancyPlaceByPlace(lookup, 1, first, last)), expected);
    EXPECT_TRUE(Occupancy(lookup, 1, last, first).empty()); // reversed: no period
}

TEST_F(Season, RoomForAStayOfNNightsInsideTheWindow) {
    // Window 1.-30.7., three nights: a stay takes four days (its last day counts as reserved).
    Book(2, "2027-06-20", "2027-08-10"); // no room
    Book(3, "2027-07-01", "2027-07-26"); // 27.-29.7. free: three days, one short
    Book(3, "2027-07-30", "2027-08-05");
    Book(4, "2027-07-01", "2027-07-20"); // 21.-24.7. free: exactly four days, one start
    Book(4, "2027-07-25", "2027-07-31");
    Book(7, "2027-07-01", "2027-07-27"); // 28.-30.7. free, and on past the window: not counted
    const QDate first(2027, 7, 1), last(2027, 7, 30);
    const std::string expected = "1:1.7.x27 4:21.7.x1";
    EXPECT_EQ(Runs(FreeRuns(lookup, 1, 3, first, last)), expected);
    EXPECT_EQ(Runs(FreeRunsStartByStart(lookup, 1, 3, first, last)), expected);
    // Two nights: place 3's three days and place 7's hold one start each.
    EXPECT_EQ(Runs(FreeRuns(lookup, 1, 2, first, last)), "1:1.7.x28 3:27.7.x1 4:21.7.x2 7:28.7.x1");
    EXPECT_EQ(Runs(FreeRunsStartByStart(lookup, 1, 2, first, last)),
              "1:1.7.x28 3:27.7.x1 4:21.7.x2 7:28.7.x1");
}

TEST_F(Season, FiguresForTheChartsByDayTypeMonthAndWeekday) {
    db->Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (3,'Mökki','','',1)"));
    db->Execute(Statement("UPDATE paikka SET tyyppi=3 WHERE id=7"));
    db->Execute(
        Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Perus','25',''),(2,'Mökkihinta','80','')"));
    Book(2, "2027-05-30", "2027-06-02"); // 1: began before the period: no arrival in it
    Book(4, "2027-06-01", "2027-06-03"); // 2: Tuesday
    Book(4, "2027-06-02", "2027-06-05"); // 3: Wednesday, sharing days with 2
    Book(7, "2027-06-05", "2027-06-12"); // 4: Saturday, on past the period
    Book(6, "2027-06-01", "2027-06-07"); // 5: another map
    db->Execute(Statement("UPDATE varaukset SET alue=2 WHERE id=4"));
    db->Execute(
        Statement("INSERT INTO maksut(varaus,summa,paiva,tapa) VALUES (1,'20.00','2027-05-31','kortti'),"
                  "(1,'5.00','2027-05-30','kortti'),(2,'30.00','2027-06-01','kortti'),"
                  "(3,'15.50','2027-06-07','kortti'),(4,'100.00','2027-06-05','kortti'),"
                  "(5,'70.00','2027-06-02','kortti')"));
    const TSeasonFigures f = SeasonFigures(lookup, 1, QDate(2027, 5, 31), QDate(2027, 6, 7));
    auto row = [](const std::vector<int>& v) {
        QStringList out;
        for (int n : v)
            out << QString::number(n);
        return out.join(' ').toStdString();
    };
    EXPECT_EQ(f.places, 5);
    EXPECT_EQ(row(f.reservedPerDay), "1 2 2 1 1 2 1 1");
    ASSERT_EQ(f.types.size(), 2u);
    EXPECT_EQ(f.types[0].name.toStdString(), "Mökki");
    EXPECT_EQ(f.types[0].places, 1);
    EXPECT_EQ(row(f.types[0].reservedPerDay), "0 0 0 0 0 1 1 1");
    EXPECT_EQ(f.types[1].name.toStdString(), "Teltta");
    EXPECT_EQ(f.types[1].places, 4);
    EXPECT_EQ(row(f.types[1].reservedPerDay), "1 2 2 1 1 1 0 0");
    ASSERT_EQ(f.months.size(), 2u);
    EXPECT_EQ(f.months[1], QDate(2027, 6, 1));
    ASSERT_EQ(f.categories.size(), 2u);
    EXPECT_EQ(f.categories[0].name.toStdString(), "Mökkihinta");
    EXPECT_EQ(f.categories[0].cents, (std::vector<qint64>{0, 10000}));
    EXPECT_EQ(f.categories[1].name.toStdString(), "Perus");
    EXPECT_EQ(f.categories[1].cents, (std::vector<qint64>{2000, 4550}));
    EXPECT_EQ(f.arrivalsPerWeekday, (std::array<int, 7>{0, 1, 1, 0, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(TSeasonFigures::Share(2, 5), 40.0);
}
