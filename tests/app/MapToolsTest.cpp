// The map editing tools as the operator uses them: an area drawn corner by corner and accepted on
// the info panel, an area redrawn, the map's scale measured, all places moved and stretched onto a
// shifted base image, many places deleted with one rectangle.
#include "data/site/CategoriesTab.h"
#include "data/site/PlacesTab.h"
#include "data/site/SpaceTypesPage.h"
#include "map/image/RotImageWidget.h"
#include "map/model/Kartta.h"
#include "map/model/Poimuri.h"
#include "map/tools/DrawingPad.h"
#include "map/tools/MeasuringPad.h"
#include "ui/controls/DBGrid.h"

#include "SiteFixture.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {
// A map at zoom 1 and angle 0, its scale 10 map pixels per metre, and an area place.
struct Tools : Site {
    TFormInfo* info = Forms().FormInfo;

    Tools() {
        TConnection& db = dir.Db();
        db.Execute(Statement("UPDATE kartat SET mittakaava='10' WHERE id=1"));
        db.Execute(Statement("UPDATE paikka SET x=300,y=250 WHERE id=1"));
        db.Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (12,'12',101,103,1,1)"));
        db.Execute(Statement(
            "INSERT INTO piirto(paikan_id,pisteet,ala) VALUES (12,'101,103;207,99;150,181;','vanha')"));
        Choose(1);
        Choose(0);
        SetView(1.0);
    }
    void SetView(double zoom) {
        TKartta& map = *main->Map;
        map.SetAngle(0);
        map.SetZoom(zoom);
        map.Refresh(true);
        Settle();
    }
    void Settle() {
        for (int i = 0; i < 20; ++i)
            main->Map->Refresh(false);
        EXPECT_TRUE(QTest::qWaitFor([this] { return main->Map->SquaresOnTop(); }, 10000));
    }
    // The screen point of a map point (zoom 1, angle 0: the map point moved by the view's offset).
    QPoint Screen(int x, int y) {
        const TIntPoint s = main->Map->MapToScreen({x, y});
        return QPoint(s.x, s.y);
    }
    void ClickMap(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        User::Click(main->MapView, button, {}, at);
    }
    void Drag(QPoint from, QPoint to) {
        User::Press(main->MapView, from);
        User::Move(main->MapView, (from + to) / 2);
        User::Move(main->MapView, to);
        User::Release(main->MapView, to);
    }
    bool MenusEnabled() {
        for (QAction* a : main->menuBar()->actions())
            if (!a->isEnabled()) return false;
        return main->PanelYlaPalkki->isEnabled();
    }
    // A right press on the place's square opens its menu; the item is chosen with the mouse.
    void ChooseFromPlaceMenu(int placeId, const char* item) {
        const QPoint square = main->Map->Places.Find(placeId)->Square().center();
        User::Press(main->MapView, square, Qt::RightButton);
        ASSERT_TRUE(main->PopupMenuPallo->isVisible());
        User::Release(main->MapView, square, Qt::RightButton);
        QAction* action = main->PopupMenuPallo->findChild<QAction*>(item);
        ASSERT_NE(action, nullptr);
        User::Click(main->PopupMenuPallo, Qt::LeftButton, {},
                    main->PopupMenuPallo->actionGeometry(action).center());
    }
    QString Decimal(const char* text) {
        return QString::fromUtf8(text).replace(u',', QLocale().decimalPoint());
    }
};

TEST_F(Tools, ATriangleDrawnAndAcceptedIsANewAreaPlace) {
    User::Key(main, Qt::Key_A);
    ASSERT_TRUE(main->DrawingPad);
    EXPECT_TRUE(main->ToolActive);
    EXPECT_FALSE(MenusEnabled());
    EXPECT_TRUE(main->AdvGlowButton1->isEnabled()); // "Hallinta" stays usable
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->CurrentPanel, info->PanelAlueInfo);
    // Three corners of a 100 x 50 map-pixel right triangle at 10 pixels a metre: 25 m².
    ClickMap(Screen(100, 100));
    ClickMap(Screen(200, 100));
    EXPECT_EQ(info->LabelAla->text(), Decimal("0,00 m²"));
    User::Move(main->MapView, Screen(230, 140)); // 30 right and 40 down from the last corner: 5 m
    EXPECT_EQ(info->LabelEtaisyys->text(), Decimal("5,00 m"));
    ClickMap(Screen(100, 150));
    EXPECT_EQ(info->LabelAla->text(), Decimal("25,00 m²"));
    User::Click(info->AdvGlowButtonPiirto); // "Hyväksy"
    EXPECT_FALSE(main->ToolActive);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_EQ(Rows("SELECT id,nimi,x,y,tyyppi,kartta FROM paikka WHERE id=13"),
              QStringList{"13|13|100|100|1|1"});
    EXPECT_EQ(Rows("SELECT pisteet,ala FROM piirto WHERE paikan_id=13"),
              QStringList{"100,100;200,100;100,150;|" + Decimal("25,00 m²")});
    ASSERT_NE(main->Map->Places.Find(13), nullptr);
    EXPECT_TRUE(main->Map->Places.Find(13)->IsArea);
    // Two corners make nothing, and the window is usable again.
    User::Click(main->AdvGlowButtonPiirto);
    ClickMap(Screen(300, 200));
    ClickMap(Screen(320, 220));
    User::Click(info->AdvGlowButtonPiirto);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM paikka"), QStringList{"4"});
    EXPECT_TRUE(MenusEnabled());
    EXPECT_FALSE(main->ToolActive);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Tools, CornersAreMovedUndoneAndDeletedWithTheirHandles) {
    User::Key(main, Qt::Key_A);
    for (QPoint p :
         {Screen(100, 100), Screen(200, 100), Screen(200, 200), Screen(100, 200), Screen(150, 250)})
        ClickMap(p);
    EXPECT_EQ(info->LabelAla->text(), Decimal("75,00 m²")); // the fifth corner folds back over the square
    User::Click(info->AdvGlowButtonUndo);                   // the fifth corner goes
    EXPECT_EQ(main->DrawingPad->CornerCount(), 4);
    EXPECT_EQ(info->LabelAla->text(), Decimal("100,00 m²"));
    // A handle dragged: its corner moves.
    Drag(Screen(200, 200), Screen(200, 300));
    EXPECT_EQ(info->LabelAla->text(), Decimal("150,00 m²"));
    // A right click on a handle deletes its corner; the area follows.
    ClickMap(Screen(200, 100), Qt::RightButton);
    EXPECT_EQ(main->DrawingPad->CornerCount(), 3);
    EXPECT_EQ(info->LabelAla->text(), Decimal("50,00 m²"));
    User::Click(info->AdvGlowButtonPiirto);
    EXPECT_EQ(Rows("SELECT pisteet,ala FROM piirto WHERE paikan_id=13"),
              QStringList{"100,100;200,300;100,200;|" + Decimal("50,00 m²")});
}

TEST_F(Tools, ARedrawAcceptedUnchangedStoresTheSameOutline) {
    SetView(2.5);
    User::Key(main, Qt::Key_Space); // edit mode: the place's menu
    Settle();
    ChooseFromPlaceMenu(12, "popupPiirto");
    ASSERT_TRUE(main->DrawingPad);
    EXPECT_EQ(main->DrawingPad->PlaceId, 12);
    // The window resized meanwhile: the corners stay where they are on the map.
    main->resize(700, 500);
    QTest::qWait(50);
    main->Map->Refresh(true);
    User::Click(info->AdvGlowButtonPiirto);
    // The triangle's 4232 square map pixels at 10 pixels a metre.
    EXPECT_EQ(Rows("SELECT pisteet FROM piirto WHERE paikan_id=12"), QStringList{"101,103;207,99;150,181;"});
    EXPECT_EQ(Rows("SELECT ala FROM piirto WHERE paikan_id=12"), QStringList{Decimal("42,32 m²")});
    // A marker place has no outline to draw.
    Settle();
    ChooseFromPlaceMenu(1, "popupPiirto");
    EXPECT_FALSE(main->DrawingPad);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Tools, TheScaleIsMeasuredInScreenPixelsTimesTheZoom) {
    SetView(2.5);
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuAsetaMittakaava"));
    ASSERT_TRUE(main->MeasuringPad);
    EXPECT_EQ(info->CurrentPanel, info->PanelMittakaava);
    EXPECT_FALSE(info->AdvGlowButtonMittakaavaTallenna->isEnabled());
    // A line of 9 pixels is no measurement.
    Drag(QPoint(100, 100), QPoint(109, 100));
    EXPECT_FALSE(info->AdvGlowButtonMittakaavaTallenna->isEnabled());
    EXPECT_EQ(main->MeasuringPad->StartMark, nullptr);
    Drag(QPoint(100, 100), QPoint(220, 260)); // 200 screen pixels
    EXPECT_DOUBLE_EQ(main->MeasuringPad->Distance(), 200.0);
    EXPECT_TRUE(info->AdvGlowButtonMittakaavaTallenna->isEnabled());
    auto typeLength = [&](const QString& text) {
        User::Click(info->EditPiirrettyMatka);
        User::Key(info->EditPiirrettyMatka, Qt::Key_End);
        for (int i = 0; i < 8; ++i)
            User::Key(info->EditPiirrettyMatka, Qt::Key_Backspace);
        User::Type(info->EditPiirrettyMatka, text);
        User::Click(info->AdvGlowButtonMittakaavaTallenna);
    };
    // Not a number, and 0: nothing is stored and the tool goes on.
    dir.Db().Execute(Statement("UPDATE kartat SET mittakaava='' WHERE id=1"));
    info->EditPiirrettyMatka->clear();
    User::Click(info->AdvGlowButtonMittakaavaTallenna);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Annathan luvun numeroina!");
    typeLength("0");
    EXPECT_TRUE(main->ToolActive);
    EXPECT_TRUE(info->AdvGlowButtonMittakaavaTallenna->isVisible());
    EXPECT_EQ(Rows("SELECT mittakaava FROM kartat WHERE id=1"), QStringList{""});
    // 200 screen pixels at zoom 2.5 are 500 map pixels; 50 m: 10 map pixels a metre.
    typeLength("50");
    EXPECT_FALSE(main->ToolActive);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_DOUBLE_EQ(main->Map->MapScale, 10.0);
    EXPECT_EQ(Rows("SELECT mittakaava FROM kartat WHERE id=1"), QStringList{"10"});
    // A decimal length with a comma.
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuAsetaMittakaava"));
    Drag(QPoint(100, 100), QPoint(220, 260));
    typeLength("12,5");
    EXPECT_DOUBLE_EQ(main->Map->MapScale, 40.0);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Tools, AllPlacesMoveAndStretchOntoAShiftedImage) {
    TKartta& map = *main->Map;
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuSkaalaus"));
    EXPECT_EQ(info->CurrentPanel, info->PanelSkaalaus);
    EXPECT_EQ(info->EditAVX->text(), "400");
    EXPECT_EQ(info->EditAVY->text(), "300");
    const QPoint origin = Screen(0, 0);
    // "Poimi", then an arrow from (100, 100) to (110, 120): every place 10 right and 20 down.
    User::Press(info->LabelPoimi, QPoint(5, 5));
    User::Release(info->LabelPoimi, QPoint(5, 5));
    Drag(origin + QPoint(100, 100), origin + QPoint(110, 120));
    EXPECT_EQ(info->EditLSX->text(), QString::number(origin.x() + 110));
    EXPECT_EQ(map.Places.Find(1)->MapPos, QPoint(310, 270));
    EXPECT_EQ(map.Places.Find(12)->MapPos, QPoint(111, 123));
    EXPECT_EQ(map.Places.Find(12)->Points, (std::vector<QPoint>{{111, 123}, {217, 119}, {160, 201}}));
    // A second arrow from (200, 170) to (290, 220) doubles every distance from the anchor (110, 120).
    Drag(origin + QPoint(200, 170), origin + QPoint(290, 220));
    EXPECT_EQ(map.Places.Find(1)->MapPos, QPoint(510, 420));
    EXPECT_EQ(map.Places.Find(12)->MapPos, QPoint(112, 126));
    // "Tallenna" stores the positions and outlines under the shown map.
    User::Click(info->LabelTallenna);
    EXPECT_EQ(Rows("SELECT id,x,y,kartta FROM paikka WHERE kartta=1 ORDER BY id"),
              QStringList({"1|510|420|1", "12|112|126|1"}));
    EXPECT_EQ(Rows("SELECT pisteet FROM piirto WHERE paikan_id=12"), QStringList{"112,126;324,118;210,282;"});
    // The picker is gone: a later drag pans the map and moves no place.
    EXPECT_FALSE(main->Picker);
    Drag(origin + QPoint(300, 200), origin + QPoint(320, 230));
    EXPECT_EQ(main->Map->Places.Find(1)->MapPos, QPoint(510, 420));
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Tools, ASecondPickOnTheAnchorsAxisAndPalautaChangeNothing) {
    TKartta& map = *main->Map;
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuSkaalaus"));
    const QPoint origin = Screen(0, 0);
    User::Press(info->LabelPoimi, QPoint(5, 5));
    User::Release(info->LabelPoimi, QPoint(5, 5));
    Drag(origin + QPoint(100, 100), origin + QPoint(100, 100)); // a zero move
    EXPECT_EQ(map.Places.Find(12)->MapPos, QPoint(101, 103));
    Drag(origin + QPoint(100, 170), origin + QPoint(290, 220)); // C on the anchor's x (100)
    EXPECT_EQ(map.Places.Find(12)->MapPos, QPoint(101, 103));
    // A new pick moves the places; "Palauta" brings back what is stored.
    User::Press(info->LabelPoimi, QPoint(5, 5));
    User::Release(info->LabelPoimi, QPoint(5, 5));
    Drag(origin + QPoint(100, 100), origin + QPoint(110, 120));
    EXPECT_EQ(main->Map->Places.Find(12)->MapPos, QPoint(111, 123));
    User::Click(info->LabelPalauta);
    EXPECT_EQ(main->Map->Places.Find(12)->MapPos, QPoint(101, 103));
    EXPECT_EQ(main->Map->Places.Find(12)->Points, (std::vector<QPoint>{{101, 103}, {207, 99}, {150, 181}}));
    EXPECT_FALSE(main->Picker);
}

TEST_F(Tools, MassDeleteAsksForThePlacesInTheRectangle) {
    TConnection& db = dir.Db();
    db.Execute(Statement(
        "INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (3,'3',300,50,2,1),(7,'7',320,60,2,1)"));
    db.Execute(Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi) VALUES (1,1,12,1)"));
    Choose(1);
    Choose(0);
    SetView(1.0);
    auto pick = [&] {
        User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuMassaPoisto"));
        Drag(Screen(5, 5), Screen(395, 295));
    };
    dialogs->answers.push_back(false);
    pick();
    // The question says how many reservations the places have: they stay.
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Haluatko poistaa paikat:1, 3, 7, 12.\nVarauksia, jotka käyttävät tätä: 1");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM paikka WHERE kartta=1"), QStringList{"4"});
    EXPECT_FALSE(main->Map->Places.Find(3)->Selected);
    dialogs->answers.push_back(true);
    pick();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM paikka WHERE kartta=1"), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM piirto"), QStringList{"0"});
    EXPECT_EQ(main->Map->Places.Count(), 0);
    // The next new place never takes number 12, which a reservation still names.
    User::Key(main, Qt::Key_A);
    for (QPoint p : {Screen(100, 100), Screen(200, 100), Screen(100, 150)})
        ClickMap(p);
    User::Click(info->AdvGlowButtonPiirto);
    EXPECT_EQ(Rows("SELECT id FROM paikka WHERE kartta=1"), QStringList{"13"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE paikka=12"), QStringList{"1"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Tools, MassDeleteAndTheStretchNeedTheWriteRight) {
    CurrentLogin().CurrentUserWrite = 0;
    for (const char* item : {"menuMassaPoisto", "menuSkaalaus"}) {
        const auto before = dialogs->Texts().size();
        User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem(item));
        ASSERT_EQ(dialogs->Texts().size(), before + 1) << item;
        EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Ei oikeutta muokkaukseen");
        Drag(Screen(5, 5), Screen(395, 295)); // pans the map, picks nothing
    }
    EXPECT_FALSE(main->Picker);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM paikka WHERE kartta=1"), QStringList{"2"});
    EXPECT_EQ(Rows("SELECT x,y FROM paikka WHERE id=12"), QStringList{"101|103"});
    CurrentLogin().CurrentUserWrite = 1;
}
} // namespace

namespace {
TEST_F(Tools, TheManagementWindowClosedDuringADrawingReloadsTheMapAfterIt) {
    User::Key(main, Qt::Key_A);
    ClickMap(Screen(100, 100));
    ClickMap(Screen(200, 100));
    // "Hallinta" stays usable: place 12 is deleted there, and the window closed.
    User::Click(main->AdvGlowButton1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sql));
    TPlacesTab* places = sql->TabSheetPaikat;
    User::ChooseTab(sql->PageAsiakkaat, places);
    ASSERT_EQ(sql->ZQueryPaikat->FieldByName("id").AsString(), "12");
    User::Click(places->DBGridPaikat->viewport(), Qt::LeftButton, {},
                places->DBGridPaikat->CellRect(0, "nimi").center());
    User::Click(places->buttonPoistaPaikka);
    TKartta* before = main->Map.get();
    sql->close();
    // The drawing goes on over the same map.
    EXPECT_EQ(main->Map.get(), before);
    ASSERT_TRUE(main->DrawingPad);
    ClickMap(Screen(100, 150));
    User::Click(info->AdvGlowButtonPiirto);
    // Stored, and then the map read again without the deleted place.
    EXPECT_EQ(Rows("SELECT id FROM paikka WHERE kartta=1 ORDER BY id"),
              QStringList({"1", "3"})); // the largest number left is 2
    EXPECT_NE(main->Map.get(), before);
    EXPECT_EQ(main->Map->Places.Find(12), nullptr);
    EXPECT_NE(main->Map->Places.Find(3), nullptr);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Tools, TheToolsPanelStaysReachableWhileOtherWindowsOpenAndEveryWayOutFreesTheWindow) {
    // The management window opened midway through a measuring: its panel stays, and closes it.
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuAsetaMittakaava"));
    User::Click(main->AdvGlowButton1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sql));
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->CurrentPanel, info->PanelMittakaava);
    User::Click(info->ImageMittakaavaSulje);
    EXPECT_FALSE(main->ToolActive);
    EXPECT_TRUE(MenusEnabled());
    sql->close();
    // A drawing with the management window opened: "Hyväksy" stays reachable and ends it.
    User::Key(main, Qt::Key_A);
    ClickMap(Screen(100, 100));
    User::Click(main->AdvGlowButton1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sql));
    EXPECT_EQ(info->CurrentPanel, info->PanelAlueInfo);
    // A type saved there meanwhile: the map is read again after the drawing, not under it.
    TSpaceTypesPage* types = sql->TabSheetTilat->Tilat;
    User::ChooseTab(sql->PageAsiakkaat, sql->TabSheetTilat);
    User::ChooseTab(sql->TabSheetTilat->AdvPageControlKategoriat, types);
    TDBGrid* grid = types->DBGridTilat;
    int row = -1;
    for (int r = 0; r < sql->ZQueryTilat->RecordCount(); ++r)
        if (sql->ZQueryTilat->Value(r, sql->ZQueryTilat->Result().ColumnIndex("id")) == "2") row = r;
    ASSERT_GE(row, 0);
    User::Click(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(row, "nimi").center());
    TKartta* before = main->Map.get();
    User::Click(types->ButtonTallennaTilanMuokkaus);
    EXPECT_EQ(main->Map.get(), before);
    ASSERT_TRUE(main->DrawingPad);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->CurrentPanel, info->PanelAlueInfo);
    ClickMap(Screen(200, 100));
    ClickMap(Screen(100, 150));
    User::Click(info->AdvGlowButtonPiirto);
    EXPECT_FALSE(main->ToolActive);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM piirto WHERE paikan_id=13"), QStringList{"1"});
    EXPECT_NE(main->Map.get(), before); // read again once the drawing was stored
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Tools, ADrawingThatCannotBeStoredIsReportedOverAWindowThatWorks) {
    User::Key(main, Qt::Key_A);
    for (QPoint p : {Screen(100, 100), Screen(200, 100), Screen(100, 150)})
        ClickMap(p);
    dir.Db().Execute(Statement("DROP TABLE piirto"));
    User::Click(info->AdvGlowButtonPiirto);
    EXPECT_EQ(ErrorWindows(*dialogs), 1);
    EXPECT_FALSE(main->ToolActive);
    EXPECT_TRUE(MenusEnabled());
    // Nothing half stored, nothing shown that is not stored.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM paikka WHERE id=13"), QStringList{"0"});
    EXPECT_EQ(main->Map->Places.Find(13), nullptr);
}

TEST_F(Tools, ARedrawStoresItsMarkerAndEscapeOrHylkaaAbandonsADrawingAfterAQuestion) {
    dir.Db().Execute(Statement("UPDATE paikka SET x=150,y=150 WHERE id=12"));
    User::Key(main, Qt::Key_Space); // edit mode: the place's menu
    main->RefreshView();
    Settle();
    ChooseFromPlaceMenu(12, "popupPiirto");
    ASSERT_TRUE(main->DrawingPad);
    Drag(Screen(150, 181), Screen(150, 221)); // the third corner 40 pixels down
    // Escape asks; No goes on drawing.
    dialogs->answers.push_back(false);
    User::Key(main->MapView, Qt::Key_Escape);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Hylätäänkö piirros? Tallennettu alue jää ennalleen.");
    ASSERT_TRUE(main->DrawingPad);
    EXPECT_EQ(info->CurrentPanel, info->PanelAlueInfo);
    // Yes abandons it: the stored outline stays and the window works.
    dialogs->answers.push_back(true);
    User::Key(main->MapView, Qt::Key_Escape);
    EXPECT_FALSE(main->DrawingPad);
    EXPECT_FALSE(main->ToolActive);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_EQ(Rows("SELECT pisteet FROM piirto WHERE paikan_id=12"), QStringList{"101,103;207,99;150,181;"});
    EXPECT_EQ(main->Map->Places.Find(12)->Points, (std::vector<QPoint>{{101, 103}, {207, 99}, {150, 181}}));
    // Redrawn and accepted: the marker at the first corner is stored with the outline and stays
    // there over a day change.
    Settle();
    ChooseFromPlaceMenu(12, "popupPiirto");
    Drag(Screen(150, 181), Screen(150, 221));
    User::Click(info->AdvGlowButtonPiirto);
    EXPECT_EQ(Rows("SELECT x,y FROM paikka WHERE id=12"), QStringList{"101|103"});
    EXPECT_EQ(Rows("SELECT pisteet FROM piirto WHERE paikan_id=12"), QStringList{"101,103;207,99;150,221;"});
    User::Click(main->ImageHuominen);
    EXPECT_EQ(main->Map->Places.Find(12)->MapPos, QPoint(101, 103));
    // "Hylkää" on the panel abandons a new drawing: nothing is stored.
    User::Key(main, Qt::Key_Space); // out of edit mode
    User::Key(main, Qt::Key_A);
    for (QPoint p : {Screen(300, 200), Screen(350, 200), Screen(300, 250)})
        ClickMap(p);
    dialogs->answers.push_back(true);
    User::Click(info->AdvGlowButtonHylkaa);
    EXPECT_FALSE(main->ToolActive);
    EXPECT_TRUE(MenusEnabled());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM paikka"), QStringList{"3"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Tools, TheStretchPickerEndsWithItsPanelOrMapAndADayChangeKeepsMovedMarkers) {
    const QPoint origin = Screen(0, 0);
    auto startPick = [&] {
        User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuSkaalaus"));
        User::Press(info->LabelPoimi, QPoint(5, 5));
        User::Release(info->LabelPoimi, QPoint(5, 5));
        ASSERT_TRUE(main->Picker);
    };
    // A move, then a day change, then a stretch and "Tallenna": markers and outlines agree.
    startPick();
    Drag(origin + QPoint(100, 100), origin + QPoint(110, 120));
    User::Click(main->ImageHuominen);
    EXPECT_EQ(main->Map->Places.Find(12)->MapPos, QPoint(111, 123));
    EXPECT_EQ(main->Map->Places.Find(1)->MapPos, QPoint(310, 270));
    User::Click(info->LabelTallenna);
    EXPECT_EQ(Rows("SELECT id,x,y FROM paikka WHERE kartta=1 ORDER BY id"),
              QStringList({"1|310|270", "12|111|123"}));
    EXPECT_EQ(Rows("SELECT pisteet FROM piirto WHERE paikan_id=12"), QStringList{"111,123;217,119;160,201;"});
    // The panel closed: the picker ends, a drag pans.
    startPick();
    User::Click(info->ImageSkaalausSuljeInfo);
    EXPECT_FALSE(main->Picker);
    // Another map: the picker ends there too, and a drag on the new map moves nothing.
    startPick();
    Choose(1);
    EXPECT_FALSE(main->Picker);
    const QPoint before = main->Map->Places.Find(2)->MapPos;
    Drag(QPoint(100, 100), QPoint(130, 140));
    EXPECT_EQ(main->Map->Places.Find(2)->MapPos, before);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}
} // namespace
