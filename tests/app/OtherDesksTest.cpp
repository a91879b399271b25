// Two desks on one database server: what the other desk books, marks paid or deletes shows on this
// desk's map and open reservation list by itself, without a refresh by hand.
#include "data/booking/ReservationsTab.h"
#include "map/model/Kartta.h"

#include "SiteFixture.h"

#include <QTabWidget>
#include <QToolButton>

namespace {
struct OtherDesks : Site {
    OtherDesks() : Site(DbMode::Server) {}
};

TEST_F(OtherDesks, ABookingSavedPaidOrDeletedElsewhereShowsHereByItself) {
    TConnection& elsewhere = dir.Db(); // the other desk's own connection
    elsewhere.Execute(Statement("INSERT INTO asiakkaat(id,sukunimi) VALUES (1,'Virta')"));
    elsewhere.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','350','0')"));
    TReservations other(elsewhere);
    const QDate today = main->SelectedDate().date();
    const TPaikka* place = main->Map->Places.Find(1);
    ASSERT_FALSE(place->Reserved);
    // This desk has the list of all reservations open.
    User::Click(main->AdvGlowButton1);
    User::ChooseTab(sql->PageAsiakkaat, sql->TabVaraukset);
    User::Click(sql->TabVaraukset->ButtonkaikkiVaraukset);
    TQuery* list = sql->ZQueryVaraukset;
    ASSERT_EQ(list->RecordCount(), 0);
    // The wait is a limit for a slow machine; the desk looks every two seconds.
    const int limit = 10000;
    const int id =
        other.Insert({"1", "1", "1", "2", today, today.addDays(2), 1, "350", "2", "Toiselta pöydältä"}).id;
    ASSERT_GT(id, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->Map->Places.Find(1)->Reserved; }, limit));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->RecordCount() == 1; }, limit));
    EXPECT_FALSE(main->Map->Places.Find(1)->Paid);
    ASSERT_TRUE(other.SetPaid(id, true, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->Map->Places.Find(1)->Paid; }, limit));
    ASSERT_TRUE(other.Delete(id, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->Map->Places.Find(1)->Reserved; }, limit));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->RecordCount() == 0; }, limit));
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}
} // namespace
