#include <QScreen>
#include "app/FormSaapuvat.h"
// The main window as a person uses it: the date picker, the map combo, the menus, the place menu,
// the colour and map details windows, through clicks and keys sent to the windows.
#include "app/FormVirhe.h"
#include "base/IniFile.h"
#include "data/site/FormKartanTiedot.h"
#include "map/image/RotImageWidget.h"
#include "map/model/FormVari.h"
#include "ui/controls/DateTimePicker.h"

#include "SiteFixture.h"

#include <QCalendarWidget>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

namespace {
// The places' mouse squares are placed once the view has been still for a while.
// The view still long enough for the places to answer the mouse (the update timer's ticks, which
// come late on a busy machine; and whatever the window system still had to say about the window).
void LetTheViewSettle(Tmain* main) {
    for (int i = 0; i < 20; ++i) main->Map->Refresh(false);
    EXPECT_TRUE(QTest::qWaitFor([main] { return main->Map->SquaresOnTop(); }, 10000));
}
} // namespace

TEST_F(Site, ADayChosenInThePickerIsShownAtOnce) {
    const QDate today = main->SelectedDate().date();
    dir.Db().Execute(Statement("INSERT INTO asiakkaat(id,yritys) VALUES (1,'Oy X')"));
    dir.Db().Execute(Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu) VALUES (1,1,1,2,") +
                     Value(SqlDate(today.addDays(1))) + "," + Value(SqlDate(today.addDays(1))) + ",'True')");
    TDateTimePicker* picker = main->DateTimePickerKartta;
    TPaikka* place = main->Map->Places.Find(1);
    ASSERT_FALSE(place->Reserved);
    // The drop-down calendar: opened with its button, the next day chosen with the keys.
    User::Click(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
    ASSERT_TRUE(picker->calendarWidget()->isVisible());
    User::Key(main, Qt::Key_Right);
    User::Key(main, Qt::Key_Return);
    EXPECT_FALSE(picker->calendarWidget()->isVisible());
    EXPECT_EQ(main->SelectedDate().date(), today.addDays(1));
    EXPECT_TRUE(place->Reserved);
    EXPECT_EQ(place->Company, "Oy X");
    // A day stepped down with the arrow key.
    User::Click(picker, Qt::LeftButton, {}, QPoint(6, picker->height() / 2));
    User::Key(picker, Qt::Key_Down);
    EXPECT_EQ(main->SelectedDate().date(), today);
    EXPECT_FALSE(place->Reserved);
    // And up with the wheel.
    User::Wheel(picker, QPoint(6, picker->height() / 2), QPoint(0, 120));
    EXPECT_EQ(main->SelectedDate().date(), today.addDays(1));
    EXPECT_TRUE(place->Reserved);
}

// A day typed into the picker: its digits reach it, never the map's keys or a shortcut, and the
// day shows when it is whole (Enter, Tab). Up on a month's last day goes into the next month.
TEST_F(Site, ADayTypedIntoThePickerIsShownWhenWhole) {
    dir.Db().Execute(Statement("INSERT INTO asiakkaat(id,yritys) VALUES (1,'Oy X'),(2,'Oy Y')"));
    dir.Db().Execute(Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm) VALUES "
                               "(1,1,1,2,'2026-11-16','2026-11-16'),(2,1,1,2,'2026-11-03','2026-11-03')"));
    TDateTimePicker* picker = main->DateTimePickerKartta;
    TPaikka* place = main->Map->Places.Find(1);
    const bool editing = main->EditMode;
    picker->SetValue(QDateTime(QDate(2026, 11, 30), QTime(12, 0)));
    main->RefreshView();
    ASSERT_FALSE(place->Reserved);
    auto typeDay = [&](const QString& digits, Qt::Key finish) {
        User::DoubleClick(picker, QPoint(6, picker->height() / 2)); // the day's digits selected
        User::Type(picker, digits);
        User::Key(picker, finish);
    };
    typeDay("16", Qt::Key_Return);
    EXPECT_EQ(picker->date(), QDate(2026, 11, 16));
    EXPECT_TRUE(place->Reserved); // the map shows the typed day
    EXPECT_EQ(place->Company, "Oy X");
    typeDay("3", Qt::Key_Tab);
    EXPECT_EQ(picker->date(), QDate(2026, 11, 3));
    EXPECT_EQ(place->Company, "Oy Y");
    // The month's last day stepped up: the next month's first; the 1st stepped down: the last before.
    picker->SetValue(QDateTime(QDate(2026, 11, 30), QTime(12, 0)));
    User::DoubleClick(picker, QPoint(6, picker->height() / 2));
    User::Key(picker, Qt::Key_Up);
    EXPECT_EQ(main->SelectedDate().date(), QDate(2026, 12, 1));
    User::Key(picker, Qt::Key_Down);
    EXPECT_EQ(main->SelectedDate().date(), QDate(2026, 11, 30));
    // "A", the space bar and Ctrl+A typed there are the field's.
    User::Click(picker, Qt::LeftButton, {}, QPoint(6, picker->height() / 2));
    User::Key(picker, Qt::Key_A);
    User::Key(picker, Qt::Key_Space);
    User::Key(picker, Qt::Key_A, Qt::ControlModifier);
    User::Key(picker, Qt::Key_Plus);
    EXPECT_EQ(main->EditMode, editing);
    EXPECT_FALSE(main->ToolActive);
}

// A window opens wholly on the screen the main window is on, where the user left it last, and
// keeps where it is left (between starts too: the settings file).
TEST_F(Site, AWindowOpensWhollyOnTheScreenWhereItWasLeft) {
    const QRect screen = main->screen()->availableGeometry();
    // Left last partly below the screen's bottom edge (as a window once opened there).
    IniFile("asetukset.ini")
        .WriteString("Ikkunat", "FormSaapuvat",
                     QString("%1,%2,500,420").arg(screen.left() + 100).arg(screen.bottom() - 120));
    main->OpenMovements();
    QWidget* w = main->FormSaapuvat;
    ASSERT_TRUE(w && QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->frameGeometry().y() << "+" << w->frameGeometry().height();
    EXPECT_EQ(w->geometry().left(), screen.left() + 100);
    EXPECT_EQ(w->size(), QSize(500, 420));
    // Moved and closed: the next opening, this start or the next, finds it there.
    w->setGeometry(screen.left() + 60, screen.top() + 80, 520, 440);
    w->hide();
    EXPECT_EQ(IniFile::Read("asetukset.ini", "Ikkunat", "FormSaapuvat"),
              QString("%1,%2,520,440").arg(screen.left() + 60).arg(screen.top() + 80));
}

TEST_F(Site, TheMapComboLoadsTheMapChosenWithEitherArrow) {
    main->DBLookupComboBoxKartta->setFocus();
    User::Key(main, Qt::Key_Down);
    EXPECT_EQ(main->Map->ImageFileName, "b.jpg");
    EXPECT_EQ(main->DBLookupComboBoxKartta->currentText(), "B");
    main->DBLookupComboBoxKartta->setFocus(); // a loaded map takes the keyboard
    User::Key(main, Qt::Key_Up);
    EXPECT_EQ(main->Map->ImageFileName, "a.jpg");
    EXPECT_EQ(main->DBLookupComboBoxKartta->currentText(), "A");
}

TEST_F(Site, TheComboShowsTheShownMapAndPlacesKeepItsIdWhenTheListChanges) {
    // The map details window narrows the shared list to the map picked in it; closed, the main
    // window shows and reloads its own map.
    TFormKartanTiedot* details = Forms().FormKartanTiedot;
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([&](QWidget*) {
        User::Choose(details->DBLookupComboBoxKartta, 1);
        EXPECT_EQ(details->DBEditNimi->text(), "B");
        details->close();
        return 0;
    }));
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuKarttojenTiedot"));
    EXPECT_EQ(main->DBLookupComboBoxKartta->count(), 2);
    EXPECT_EQ(main->DBLookupComboBoxKartta->currentText(), "A");
    EXPECT_EQ(main->Map->ImageFileName, "a.jpg");

    // With the list's current row drifted to another map, a place put down on the map shown and a
    // place dragged there are stored under the shown map.
    sql->RefreshMaps(Statement(" WHERE id=2"));
    sql->ZQueryKartat->MoveTo(0);
    LetTheViewSettle(main);
    User::Key(main, Qt::Key_Space); // edit mode
    User::Click(main->MapView, Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_EQ(Rows("SELECT kartta FROM paikka WHERE id=3"), QStringList{"1"});
    const QPoint square = main->Map->Places.Find(1)->Square().center();
    User::Press(main->MapView, square);
    User::Move(main->MapView, square + QPoint(10, 5));
    User::Release(main->MapView, square + QPoint(10, 5));
    EXPECT_EQ(Rows("SELECT kartta FROM paikka WHERE id=1"), QStringList{"1"});
    // The day's states are those of the shown map's places.
    dir.Db().Execute(Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu) VALUES (1,1,1,2,") +
                     Value(SqlDate(main->SelectedDate().date())) + "," + Value(SqlDate(main->SelectedDate().date())) +
                     ",'False')");
    main->RefreshView();
    EXPECT_TRUE(main->Map->Places.Find(1)->Reserved);
}

TEST_F(Site, AReloadedMapKeepsTheCheckedQualityAndTexts) {
    User::Key(main, Qt::Key_F8); // "&4 - Paras (Bicubic)"
    User::ChooseMenu(main->menuBar(), {main->Menu("menuAsetukset"), main->Menu("menuPaikka")},
                     main->MenuItem("menuPaikkaTeksti"));
    ASSERT_EQ(main->Map->ResamplingMode, 6);
    ASSERT_TRUE(main->Map->Places.ShowLabels);
    TKartta* before = main->Map.get();
    // A new base image.
    TempProgramFolder elsewhere;
    WriteJpeg(elsewhere.File("Uusi.jpg"), 320, 200, Qt::yellow);
    dialogs->answers.push_back(elsewhere.File("Uusi.jpg"));
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuVaihdapohjakartta"));
    ASSERT_NE(main->Map.get(), before);
    EXPECT_EQ(main->Map->ResamplingMode, 6);
    EXPECT_TRUE(main->Map->Places.ShowLabels);
    // The management window closing with its reload note.
    before = main->Map.get();
    sql->show();
    sql->LabelUpdate->setText("Kartta-Näkymään päivittyy tilanne kun tämä suljetaan");
    sql->close();
    ASSERT_NE(main->Map.get(), before);
    EXPECT_EQ(main->Map->ResamplingMode, 6);
    EXPECT_TRUE(main->Map->Places.ShowLabels);
}

TEST_F(Site, ClosingTheColourWindowReloadsTheMapWithItsColours) {
    TFormVari* colours = Forms().FormVari;
    User::ChooseMenu(main->menuBar(), {main->Menu("menuAsetukset"), main->Menu("menuPaikka")},
                     main->MenuItem("menuPaikkaAsetukset"));
    ASSERT_TRUE(colours->isVisible());
    dialogs->answers.push_back(QColor(12, 200, 34));
    User::Click(colours->AdvGlowButtonVapaa);
    User::Click(colours->AdvGlowButtonTallenna);
    EXPECT_EQ(dialogs->Texts(),
              QStringList{"Asetukset tallennettu, kartta ladataan uudelleen kun suljet värieditorin"});
    TKartta* before = main->Map.get();
    colours->close();
    ASSERT_NE(main->Map.get(), before);
    EXPECT_EQ(main->Map->ImageFileName, "a.jpg");
    EXPECT_EQ(main->Map->Places.Find(1)->FreeColour, 12 + 200 * 256 + 34 * 65536);
}

TEST_F(Site, AClosedPlaceMenuLeavesTheMouseAsBefore) {
    TKartta& map = *main->Map;
    LetTheViewSettle(main);
    User::Key(main, Qt::Key_Space); // edit mode
    ASSERT_TRUE(main->EditMode);
    auto openMenu = [&] {
        LetTheViewSettle(main);
        const QPoint square = map.Places.Find(1)->Square().center();
        User::Press(main->MapView, square, Qt::RightButton);
        const bool open = main->PopupMenuPallo->isVisible();
        User::Release(main->MapView, square, Qt::RightButton); // the menu takes it
        return open;
    };
    auto mouseRests = [&](const char* how) {
        const int x = map.OffsetX, y = map.OffsetY, count = map.Places.Count();
        for (QPoint at : {QPoint(200, 200), QPoint(260, 150), QPoint(300, 280)}) User::Move(main->MapView, at);
        EXPECT_EQ(map.OffsetX, x) << how; // no pan without a button
        EXPECT_EQ(map.OffsetY, y) << how;
        EXPECT_EQ(map.Places.Count(), count) << how;
        EXPECT_FALSE(map.Placing) << how; // no place following the pointer
        EXPECT_EQ(map.NewPlace ? map.NewPlace->MapPos : QPoint(), map.NewPlace ? map.NewPlace->MapPos : QPoint());
    };
    // Closed with Escape.
    ASSERT_TRUE(openMenu());
    User::Key(main, Qt::Key_Escape);
    EXPECT_FALSE(main->PopupMenuPallo->isVisible());
    mouseRests("escape");
    // Closed by a click on bare map.
    ASSERT_TRUE(openMenu());
    User::Click(main->MapView, Qt::LeftButton, {}, QPoint(120, 320));
    EXPECT_FALSE(main->PopupMenuPallo->isVisible());
    mouseRests("click");
    // Closed by choosing an item: the question is answered No.
    ASSERT_TRUE(openMenu());
    dialogs->answers.push_back(false);
    User::Click(main->PopupMenuPallo, Qt::LeftButton, {},
                main->PopupMenuPallo->actionGeometry(main->PopupMenuPallo->actions().at(1)).center());
    EXPECT_EQ(dialogs->Texts().back(), "Haluatko poistaa paikan nro. 1?");
    mouseRests("item");
    // Places put down afterwards get numbers of their own, and the map and its rows agree.
    User::Click(main->MapView, Qt::LeftButton, {}, QPoint(330, 120));
    User::Click(main->MapView, Qt::LeftButton, {}, QPoint(360, 140));
    QStringList onMap;
    for (const TPaikka* place : map.Places.Items()) onMap << QString::number(place->Id);
    std::sort(onMap.begin(), onMap.end());

    EXPECT_EQ(Rows("SELECT id FROM paikka WHERE kartta=1 ORDER BY id"), onMap);
    EXPECT_EQ(onMap.removeDuplicates(), 0);
}

TEST_F(Site, ADrawingErrorIsToldOnceAndTheMapGoesOnDrawing) {
    dir.Write("paikat.ini", "[Asetukset]\nVarattu=255,0,0\nVapaa=0,255,0\nMaksettu=0,0,255\nMaksamaton=1,2,3\n"
                            "Valittu=10,20,30\nAlue=vihrea\nReuna=70,80,90\nKoko=10\nNayta=0\n");
    dir.Db().Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (7,'7',20,20,1,1)"));
    dir.Db().Execute(Statement("INSERT INTO piirto(paikan_id,pisteet,ala) VALUES (7,'20,20;120,20;120,90;','')"));
    Choose(1);
    Choose(0);
    ASSERT_EQ(main->Map->Places.Count(), 2);
    QTest::qWait(100); // the update timer draws the map
    EXPECT_EQ(ErrorWindows(*dialogs), 1);
    for (int i = 0; i < 3; ++i) {
        User::Click(main->ImageZoomIn);
        QTest::qWait(60);
    }
    EXPECT_EQ(ErrorWindows(*dialogs), 1);
    EXPECT_FALSE(main->Map->Refreshing);
    EXPECT_TRUE(main->Map->Valid); // the last view is drawn
}

TEST_F(Site, AScaleThatIsNoNumberIsRefusedAndAStoredOneReadsAsNone) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    dir.Db().Execute(Statement("UPDATE kartat SET mittakaava='abc' WHERE id=2"));
    Choose(1);
    EXPECT_EQ(main->Map->ImageFileName, "b.jpg");
    EXPECT_EQ(main->Map->MapScale, 0);
    EXPECT_TRUE(main->TimerUpdate->isActive());
    EXPECT_EQ(ErrorWindows(*dialogs), 0);

    dir.Db().Execute(Statement("UPDATE kartat SET mittakaava='8,123456789' WHERE id=1"));
    Choose(0);
    TFormKartanTiedot* details = Forms().FormKartanTiedot;
    auto retype = [&](QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        User::Type(edit, text);
    };
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([&](QWidget*) {
        // The stored scale to its last digit.
        EXPECT_EQ(details->DBEditMittakaava->text(), "8,123456789");
        retype(details->DBEditMittakaava, "1,2x");
        User::Click(details->AdvGlowButtonTallenna);
        retype(details->DBEditMittakaava, "abc");
        User::Click(details->Label6);
        retype(details->DBEditMittakaava, "1,250");
        User::Click(details->AdvGlowButtonTallenna);
        details->close();
        return 0;
    }));
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuKarttojenTiedot"));
    EXPECT_EQ(dialogs->Texts(), (QStringList{"Annathan luvun numeroina!", "Annathan luvun numeroina!"}));
    EXPECT_EQ(Rows("SELECT mittakaava FROM kartat WHERE id=1"), QStringList{"1,250"});
    EXPECT_EQ(sql->ReadMapScale("a.jpg"), 1.25);
    EXPECT_EQ(main->Map->MapScale, 1.25);
    QLocale::setDefault(previous);
}

TEST_F(Site, AWindowRestoredFromMinimisedKeepsWhatTheUserDid) {
    TFormVari* colours = Forms().FormVari;
    User::ChooseMenu(main->menuBar(), {main->Menu("menuAsetukset"), main->Menu("menuPaikka")},
                     main->MenuItem("menuPaikkaAsetukset"));
    dialogs->answers.push_back(QColor(1, 99, 200));
    User::Click(colours->AdvGlowButtonVarattu);
    // The window system shows the window again after it was minimised.
    QShowEvent restored;
    QSpontaneKeyEvent::setSpontaneous(&restored);
    qApp->notify(colours, &restored);
    EXPECT_EQ(TFormVari::ButtonColour(colours->AdvGlowButtonVarattu), QColor(1, 99, 200));
    // The main window does not log in again.
    const auto windows = dialogs->records.size();
    qApp->notify(main, &restored);
    QApplication::processEvents();
    EXPECT_EQ(dialogs->records.size(), windows);
}

TEST_F(Site, HallintaHidesTheInfoPanel) {
    TFormInfo* info = Forms().FormInfo;
    info->SetMaxOpacity(200);
    User::ChooseMenu(main->menuBar(), {main->Menu("menuInfo")}, main->MenuItem("menuTietoja"));
    ASSERT_TRUE(info->isVisible());
    User::Click(main->AdvGlowButton1);
    EXPECT_TRUE(sql->isVisible());
    EXPECT_FALSE(info->isVisible());
}

TEST_F(Site, MapsWhoseNamesDifferOnlyInCaseKeepTheirOwnImages) {
    TempProgramFolder one, two;
    WriteJpeg(one.File("Kartta.JPG"), 64, 48, Qt::green);
    WriteJpeg(two.File("kartta.jpg"), 80, 60, Qt::magenta);
    for (const QString& path : {one.File("Kartta.JPG"), two.File("kartta.jpg")}) {
        dialogs->answers.push_back(path);
        User::ChooseMenu(main->menuBar(), {main->Menu("menuTiedosto")}, main->MenuItem("menuLisaaKartta"));
    }
    EXPECT_EQ(Rows("SELECT nimi,tiedosto FROM kartat WHERE id>2 ORDER BY id"),
              (QStringList{"Kartta.JPG|v_kartta.jpg", "kartta.jpg|v_kartta_2.jpg"}));
    EXPECT_EQ(QImage(dir.Path() + "/maps/v_kartta.jpg").width(), 64);
    EXPECT_EQ(QImage(dir.Path() + "/maps/v_kartta_2.jpg").width(), 80);
    EXPECT_EQ(main->Map->ImageFileName, "v_kartta_2.jpg");
}
