// The desk's day as a person works it: arrivals checked in from the arrivals window, a stay leaving
// early checked out from its place's menu on the map and shortened, a no-show freed or kept from
// "Saapumatta"; each undone with Ctrl+Z. And changeover days turned on from the menu.
#include "app/FormKalenterit.h"
#include "app/FormSaapuvat.h"
#include "data/db/DayRule.h"
#include "map/image/RotImageWidget.h"
#include "map/model/Kartta.h"

#include "SiteFixture.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMenu>
#include <QTreeWidget>

namespace {
const QDate Today = QDate::currentDate();

struct DesksDay : Site {
    DesksDay() {
        TConnection& db = dir.Db();
        db.Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (3,'Ranta',200,100,2,1),"
                             "(4,'Mökki',300,200,3,1),(5,'Iso mökki',100,250,3,1)"));
        db.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x,yoittain) VALUES (1,'Yö','30','0','1')"));
        db.Execute(Statement("INSERT INTO asiakkaat(id,yritys,etunimi,sukunimi) VALUES (1,'','Liisa','Virta'),"
                             "(2,'Retki Oy','',''),(3,'','Ari','Aho')"));
        // Ranta: two days in, three to go; Mökki arrives today; Iso mökki was to come yesterday.
        db.Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu,hinta) VALUES "
                             "(1,1,1,3,2,") +
                   Value(SqlDate(Today.addDays(-2))) + "," + Value(SqlDate(Today.addDays(3))) +
                   ",'False','150'),(2,2,1,4,3," + Value(SqlDate(Today)) + "," + Value(SqlDate(Today.addDays(2))) +
                   ",'False','60'),(3,3,1,5,3," + Value(SqlDate(Today.addDays(-1))) + "," +
                   Value(SqlDate(Today.addDays(1))) + ",'False','60')");
        Choose(1);
        Choose(0);
        main->SetSelectedDate(QDateTime(Today, QTime(12, 0)));
    }
    ~DesksDay() override { DayRule::SetChangeover(false); }

    TFormSaapuvat* OpenMovements() {
        User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuSaapuvatLahtevat"));
        EXPECT_TRUE(main->FormSaapuvat && QTest::qWaitForWindowExposed(main->FormSaapuvat));
        return main->FormSaapuvat;
    }
    void Undo() {
        main->activateWindow();
        User::Key(main, Qt::Key_Z, Qt::ControlModifier);
    }
};
} // namespace

TEST_F(DesksDay, AnArrivalIsCheckedInAndANoShowFreedOrKeptFromTheArrivalsWindow) {
    TFormSaapuvat* w = OpenMovements();
    ASSERT_EQ(Column(w->ListSaapuvat, 0), QStringList{"4 Mökki"});
    EXPECT_EQ(Column(w->ListSaapuvat, 6), QStringList{""});
    EXPECT_FALSE(w->ButtonSaapunut->isEnabled()); // nothing chosen
    ClickRow(w->ListSaapuvat, 0);
    ASSERT_TRUE(w->ButtonSaapunut->isEnabled());
    User::Click(w->ButtonSaapunut);
    EXPECT_EQ(Rows("SELECT saapui IS NOT NULL,saapuja FROM varaukset WHERE id=2"), QStringList{"1|1"});
    EXPECT_TRUE(Column(w->ListSaapuvat, 6).value(0).startsWith("Saapunut " + Today.toString("d.M.")));
    EXPECT_TRUE(main->Map->Places.Find(4)->Arrived); // the map marks it at once
    EXPECT_FALSE(main->Map->Places.Find(3)->Arrived);
    Undo();
    EXPECT_EQ(Rows("SELECT saapui FROM varaukset WHERE id=2"), QStringList{""});
    EXPECT_FALSE(main->Map->Places.Find(4)->Arrived);

    // "Saapumatta": the stays begun without an arrival, the earliest first.
    w->Open(Today);
    EXPECT_EQ(Column(w->ListSaapumatta, 0), (QStringList{"3 Ranta", "5 Iso mökki"}));
    EXPECT_EQ(Column(w->ListSaapumatta, 6),
              (QStringList{Today.addDays(-2).toString("d.M.yyyy"), Today.addDays(-1).toString("d.M.yyyy")}));
    // A no-show whose days are freed: the reservation goes, its history names why.
    ClickRow(w->ListSaapumatta, 1);
    dialogs->answers.push_back(true);
    User::Click(w->ButtonEiSaapunut);
    EXPECT_TRUE(dialogs->Texts().back().startsWith("Vapautetaanko varauksen nro 3 päivät muille?"));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE id=3"), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT toimenpide,uusi IS NULL FROM varaushistoria WHERE varaus=3"), QStringList{"eisaapunut|1"});
    EXPECT_FALSE(main->Map->Places.Find(5)->Reserved);
    Undo();
    EXPECT_EQ(Rows("SELECT eisaapunut FROM varaukset WHERE id=3"), QStringList{""});
    EXPECT_TRUE(main->Map->Places.Find(5)->Reserved);
    // Kept: marked, and no longer waited for.
    w->Open(Today);
    ClickRow(w->ListSaapumatta, 1);
    dialogs->answers.push_back(false);
    User::Click(w->ButtonEiSaapunut);
    EXPECT_EQ(Rows("SELECT eisaapunut IS NOT NULL FROM varaukset WHERE id=3"), QStringList{"1"});
    EXPECT_EQ(Column(w->ListSaapumatta, 0), QStringList{"3 Ranta"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(DesksDay, AStayLeavingEarlyIsCheckedOutFromItsPlacesMenuShortenedAndRepriced) {
    // Checked in from the map first.
    ChooseFromReservationMenu(3, "popupSaapunut");
    EXPECT_EQ(Rows("SELECT saapui IS NOT NULL FROM varaukset WHERE id=1"), QStringList{"1"});
    EXPECT_TRUE(main->Map->Places.Find(3)->Arrived);
    // Leaving today, three days early: shortened to today at the new price (two nights at 30 €).
    dialogs->answers.push_back(true);
    dialogs->answers.push_back(true);
    ChooseFromReservationMenu(3, "popupLahtenyt");
    const QStringList texts = dialogs->Texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[texts.size() - 2], QString("Varaus nro 1 päättyy %1. Lyhennetäänkö se päättymään %2?")
                                           .arg(Today.addDays(3).toString("d.M.yyyy"), Today.toString("d.M.yyyy")));
    EXPECT_EQ(Rows("SELECT loppupvm,hinta,lahti IS NOT NULL,lahtija FROM varaukset WHERE id=1"),
              QStringList{Today.toString(Qt::ISODate) + "|60|1|1"});
    // Gone from today: the place shows free.
    EXPECT_FALSE(main->Map->Places.Find(3)->Reserved);
    Undo();
    EXPECT_EQ(Rows("SELECT loppupvm,hinta,lahti FROM varaukset WHERE id=1"),
              QStringList{Today.addDays(3).toString(Qt::ISODate) + "|150|"});
    EXPECT_TRUE(main->Map->Places.Find(3)->Reserved);
    // Left on time (the window's day its last), nothing is asked.
    TFormSaapuvat* w = OpenMovements();
    w->Open(Today.addDays(2));
    ASSERT_EQ(Column(w->ListLahtevat, 0), QStringList{"4 Mökki"});
    ClickRow(w->ListLahtevat, 0);
    const int asked = int(dialogs->Texts().size());
    User::Click(w->ButtonLahtenyt);
    EXPECT_EQ(int(dialogs->Texts().size()), asked);
    EXPECT_EQ(Rows("SELECT loppupvm,lahti IS NOT NULL FROM varaukset WHERE id=2"),
              QStringList{Today.addDays(2).toString(Qt::ISODate) + "|1"});
    EXPECT_TRUE(Column(w->ListLahtevat, 6).value(0).startsWith("Lähtenyt"));
    EXPECT_FALSE(w->ButtonLahtenyt->isEnabled());
    // The history names the steps.
    EXPECT_EQ(Rows("SELECT toimenpide FROM varaushistoria WHERE varaus=1 ORDER BY id"),
              (QStringList{"saapuminen", "lahto", "kumous"}));
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(DesksDay, WithChangeoverDaysOnABookingStartsOnAnothersLastDayAndTheMapDrawsTheDaySplit) {
    // Ranta's stay ends on Today + 3: a new one from that day is refused while the setting is off.
    const TNewReservation next{"2", "1", "3", "2", Today.addDays(3), Today.addDays(5), 1, "60", "", ""};
    EXPECT_EQ(sql->Reservations().Insert(next).id, 0);
    User::ChooseMenu(main->menuBar(), {main->Menu("menuAsetukset")}, main->MenuItem("menuVaihtopaiva"));
    EXPECT_TRUE(main->MenuItem("menuVaihtopaiva")->isChecked());
    EXPECT_EQ(Rows("SELECT arvo FROM asetukset WHERE nimi='vaihtopaiva'"), QStringList{"1"});
    EXPECT_GT(sql->Reservations().Insert(next).id, 0);
    main->SetSelectedDate(QDateTime(Today.addDays(3), QTime(12, 0)));
    const TPaikka* ranta = main->Map->Places.Find(3);
    EXPECT_TRUE(ranta->Reserved);
    EXPECT_TRUE(ranta->Leaving);
    // Off again: said how many days are shared, and kept.
    User::ChooseMenu(main->menuBar(), {main->Menu("menuAsetukset")}, main->MenuItem("menuVaihtopaiva"));
    EXPECT_FALSE(main->MenuItem("menuVaihtopaiva")->isChecked());
    EXPECT_TRUE(dialogs->Texts().back().startsWith("Vaihtopäiviä on tallennettuna 1"));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE paikka=3"), QStringList{"2"});
    EXPECT_FALSE(main->Map->Places.Find(3)->Leaving);
}

TEST_F(DesksDay, AChannelIsLinkedAndReadFromTheCalendarsWindowAndTheFolderFollowsTheChange) {
    QTemporaryDir out;
    const QString ics = out.filePath("kanava.ics");
    QFile file(ics);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QDate first = Today.addDays(10);
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:kanava-1@example\r\n"
               "DTSTART;VALUE=DATE:" + first.toString("yyyyMMdd").toLatin1() + "\r\nDTEND;VALUE=DATE:" +
               first.addDays(3).toString("yyyyMMdd").toLatin1() + "\r\nSUMMARY:Reserved\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    file.close();
    User::ChooseMenu(main->menuBar(), {main->Menu("menuAsetukset")}, main->MenuItem("menuKalenterit"));
    TFormKalenterit* w = main->FormKalenterit;
    ASSERT_TRUE(w && QTest::qWaitForWindowExposed(w));
    const QString folder = out.filePath("kalenterit");
    User::Click(w->EditKansio);
    User::Type(w->EditKansio, folder);
    User::Click(w->ButtonTallenna);
    User::Click(w->EditPaikka);
    User::Type(w->EditPaikka, "Ranta");
    User::Click(w->EditNimi);
    User::Type(w->EditNimi, "Kanava");
    User::Click(w->EditOsoite);
    User::Type(w->EditOsoite, ics);
    User::Click(w->ButtonLisaa);
    ASSERT_EQ(w->ListKanavat->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListKanavat->topLevelItem(0)->text(0), "Ranta");
    User::Click(w->ButtonLue);
    EXPECT_EQ(dialogs->Texts().back(), "Kanava (Ranta): 1 uutta, 0 muuttunutta, 0 vapautettua");
    const QStringList stored = Rows("SELECT id,pvm,loppupvm FROM varaukset WHERE kanavauid='kanava-1@example'");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].endsWith("|" + first.toString(Qt::ISODate) + "|" + first.addDays(2).toString(Qt::ISODate)));
    // The folder's calendar of the place holds the channel's stay within seconds.
    const QString id = stored[0].section('|', 0, 0);
    auto placeCalendar = [&] {
        QFile f(folder + "/paikka-3.ics");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return placeCalendar().contains("UID:varaus-" + id.toLatin1() + "@tontora"); },
                                15000));
    // Read again: nothing twice.
    User::Click(w->ButtonLue);
    EXPECT_EQ(dialogs->Texts().back(), "Kanava (Ranta): 0 uutta, 0 muuttunutta, 0 vapautettua");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE kanava IS NOT NULL"), QStringList{"1"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}
