/*
 * Checks how the main window turns wheel, key and button input into zoom, edit mode and day
 * changes, and when its update timer runs. MainFixture writes the kielet.ini, asetukset.ini and
 * paikat.ini files, then builds a 900×700 Tmain with a fresh login and empty dialog records.
 * LoadMap writes one blank 400×300 bitmap under two names, loads both into a TKartta, hands it to
 * the window and then sizes it. Tests that need a map call LoadMap before show.
 */
#include "app/Main.h"
#include "data/booking/LoginRecord.h"
#include "map/image/PictureFile.h"
#include "map/image/RotImageWidget.h"
#include "map/model/Kartta.h"
#include "ui/controls/DateTimePicker.h"

#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QMetaEnum>
#include <QTabBar>
#include <map>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
struct MainFixture : ::testing::Test {
    TempProgramFolder dir;
    ScopedDialogs dialogs;
    std::unique_ptr<Tmain> main;

    MainFixture() {
        dir.Write("kielet.ini", "[Kieli]\nPaakieli=11\nAlikieli=1\n");
        dir.Write("asetukset.ini", "[Karttanakyma]\nNaytavaraus=0\n");
        dir.Write("paikat.ini", "[Asetukset]\nVarattu=255,0,0\nVapaa=0,255,0\nMaksettu=0,0,255\nMaksamaton=1,2,3\n"
                                "Valittu=10,20,30\nAlue=40,50,60\nReuna=70,80,90\nKoko=10\nNayta=0\n");
        main = std::make_unique<Tmain>();
        main->resize(900, 700);
        // The login is reset after the window is made, so no test starts with the write right; the
        // tests that edit set CurrentUserWrite themselves.
        CurrentLogin() = TLoginRecord();
        dialogs->records.clear();
    }
    void LoadMap() {
        TBitmap24 b;
        b.Resize(400, 300);
        for (const char* name : {"kartta.bmp", "gbs.sbg.bmp"}) {
            const auto bytes = EncodeBmp(b);
            QFile f(dir.File(name));
            f.open(QIODevice::WriteOnly);
            f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        }
        auto map = std::make_shared<TKartta>();
        // A fatal assertion in this helper returns only from LoadMap, so the calling test goes on
        // even when the image fails to load.
        ASSERT_TRUE(map->LoadMapImage(dir.File("kartta.bmp").toStdString(), dir.File("gbs.sbg.bmp").toStdString()));
        main->SetMap(map);
        map->SetSize(600, 400);
    }
};
} // namespace

TEST_F(MainFixture, WheelNotchesZoomOverTheWholeWindow) {
    LoadMap();
    main->show();
    TKartta& map = *main->Map;
    // With three lines per notch, the first two 120-unit notches only count. The third zooms in
    // one step, to 1/1.1. Three notches back over the toolbar return the zoom to 1.0, and three
    // more over the tab bar reach 1.1.
    QApplication::setWheelScrollLines(3);
    map.SetZoom(1.0);
    auto notches = [&](QWidget* over, QPoint at, QPoint delta, int n) {
        for (int i = 0; i < n; ++i) User::Wheel(over, at, delta);
    };
    notches(main->MapView, QPoint(), QPoint(0, 120), 2);
    EXPECT_EQ(map.Zoom, 1.0);
    notches(main->MapView, QPoint(), QPoint(0, 120), 1); // the third notch zooms in one step
    EXPECT_NEAR(map.Zoom, 1.0 / 1.1, 1e-12);
    // Over the toolbar's bare end and over the tab bar the wheel zooms as well.
    QWidget* toolbar = main->PanelYlaPalkki;
    notches(toolbar, QPoint(toolbar->width() - 5, toolbar->height() / 2), QPoint(0, -120), 3);
    EXPECT_NEAR(map.Zoom, 1.0, 1e-12);
    notches(main->PageControlVaraaja->tabBar(), QPoint(), QPoint(0, -120), 3);
    EXPECT_NEAR(map.Zoom, 1.1, 1e-12);
    // Sideways and tilted scrolls neither zoom nor count.
    notches(main->MapView, QPoint(), QPoint(120, 0), 6);
    EXPECT_NEAR(map.Zoom, 1.1, 1e-12);
    // Sideways notches add nothing to the count, so they cannot finish a partial step either.
    EXPECT_EQ(main->WheelCount, 0);
    // Over the date picker the wheel steps the day instead.
    const QDate day = main->SelectedDate().date();
    // Clicking at x 8 places the cursor in the day's digits, so the wheel steps the day while the
    // time of day stays 12:00.
    User::Click(main->DateTimePickerKartta, Qt::LeftButton, {}, QPoint(8, 10)); // the day's digits
    notches(main->DateTimePickerKartta, QPoint(10, 10), QPoint(0, 120), 3);
    EXPECT_NEAR(map.Zoom, 1.1, 1e-12);
    EXPECT_NE(main->SelectedDate().date(), day);
    EXPECT_EQ(main->SelectedDate().time(), QTime(12, 0)); // the picker's own time of day
}

TEST_F(MainFixture, OnlyTheKeysOfTheKeyTableAct) {
    LoadMap();
    main->show();
    TKartta& map = *main->Map;
    CurrentLogin().CurrentUserWrite = 1;
    // A step of 30 makes the factor 1.3: plus and equal zoom to 1/1.3, and minus zooms to 1.3.
    main->ZoomStep = 30;
    int drawings = 0;
    main->OnStartAreaDrawing = [&] { ++drawings; };
    struct Acts {
        bool toggles = false, draws = false;
        double zoom = 1.0;
    };
    // The key table: space, A, plus (with "=" on its key), minus.
    const std::map<int, Acts> table = {{Qt::Key_Space, {true, false, 1.0}},
                                       {Qt::Key_A, {false, true, 1.0}},
                                       {Qt::Key_Plus, {false, false, 1.0 / 1.3}},
                                       {Qt::Key_Equal, {false, false, 1.0 / 1.3}},
                                       {Qt::Key_Minus, {false, false, 1.3}}};
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    // Every Qt::Key enumerator is pressed in turn; any key missing from the table must leave edit
    // mode, drawing and zoom unchanged.
    for (int i = 0; i < keys.keyCount(); ++i) {
        const int key = keys.value(i);
        // Keys that move the keyboard elsewhere, or stand for no key at all.
        if (key == Qt::Key_unknown || key == Qt::Key_Tab || key == Qt::Key_Backtab) continue;
        main->MapView->setFocus();
        map.SetZoom(1.0);
        drawings = 0;
        const bool editBefore = main->EditMode;
        User::Key(main->MapView, Qt::Key(key));
        const auto row = table.find(key);
        // A key not in the table gets default Acts: no toggle, no drawing, zoom 1.0.
        const Acts expected = row == table.end() ? Acts{} : row->second;
        EXPECT_EQ(main->EditMode != editBefore, expected.toggles) << keys.key(i);
        EXPECT_EQ(drawings, expected.draws ? 1 : 0) << keys.key(i);
        EXPECT_NEAR(map.Zoom, expected.zoom, 1e-12) << keys.key(i);
        // Edit mode is turned back off, so the next key starts from the same state.
        if (main->EditMode) User::Key(main->MapView, Qt::Key_Space);
    }
    // The numeric pad's plus and minus.
    map.SetZoom(1.0);
    User::Key(main->MapView, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_NEAR(map.Zoom, 1.0 / 1.3, 1e-12);
    User::Key(main->MapView, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_NEAR(map.Zoom, 1.0, 1e-12);
    // "A" while a tool runs does nothing.
    main->ToolActive = true;
    drawings = 0;
    User::Key(main->MapView, Qt::Key_A);
    EXPECT_EQ(drawings, 0);
    EXPECT_EQ(dialogs->Texts(), QStringList());
}

TEST_F(MainFixture, ZoomButtonsStepAndClamp) {
    LoadMap();
    main->show();
    TKartta& map = *main->Map;
    struct Case {
        double from;
        int step;
        QToolButton* Tmain::*button;
        double to;
    } cases[] = {{1.0, 10, &Tmain::ImageZoomOut, 1.1},    {1.0, 10, &Tmain::ImageZoomIn, 1.0 / 1.1},
                 {2.0, 30, &Tmain::ImageZoomOut, 2.6},    {2.6, 30, &Tmain::ImageZoomIn, 2.0},
                 {0.0101, 10, &Tmain::ImageZoomIn, 0.01}, {95, 10, &Tmain::ImageZoomOut, 100}};
    for (const Case& c : cases) {
        map.SetZoom(c.from);
        main->ZoomStep = c.step;
        User::Click((*main).*c.button);
        EXPECT_NEAR(map.Zoom, c.to, 1e-12) << c.from << " " << c.step;
    }
    // The map point under the wheel stays there.
    map.SetZoom(1.0);
    main->ZoomStep = 30;
    // With one line per notch, a single notch zooms at once.
    QApplication::setWheelScrollLines(1);
    const QPoint at(150, 80);
    const TIntPoint before = map.ScreenToMap({at.x(), at.y()});
    User::Wheel(main->MapView, at, {0, 120});
    EXPECT_NEAR(map.Zoom, 1.0 / 1.3, 1e-12);
    const TIntPoint after = map.ScreenToMap({at.x(), at.y()});
    // The map point under the cursor may move by at most one pixel, to allow for rounding between
    // screen and map.
    EXPECT_LE(std::abs(after.x - before.x), 1);
    EXPECT_LE(std::abs(after.y - before.y), 1);
    // The application-wide setting is put back, since it outlasts this test.
    QApplication::setWheelScrollLines(3);
    // No zoom while a tool runs.
    main->ToolActive = true;
    const double z = map.Zoom;
    User::Click(main->ImageZoomOut);
    EXPECT_EQ(map.Zoom, z);
}

TEST_F(MainFixture, AKeyZoomsOnceAndAKeyTypedIntoAFieldIsTheFields) {
    LoadMap();
    main->show();
    TKartta& map = *main->Map;
    map.SetZoom(1.0);
    // The key passes the map's parents; the window zooms one step.
    main->MapView->setFocus();
    User::Key(main->MapView, Qt::Key_Minus);
    // The key passes up through the view's parents, but the zoom moves by only one step.
    EXPECT_NEAR(map.Zoom, 1.1, 1e-12);
    // Typed into the date picker it is the picker's: no zoom.
    main->DateTimePickerKartta->setFocus();
    User::Key(main->DateTimePickerKartta, Qt::Key_Minus);
    EXPECT_NEAR(map.Zoom, 1.1, 1e-12);
}

TEST_F(MainFixture, ToolbarButtonsNeverTakeTheKeyboard) {
    // Otherwise the space bar would both toggle edit mode and press the focused button.
    for (QToolButton* b : main->findChildren<QToolButton*>()) {
        // Only the toolbar's direct children and AdvGlowButton1 are required to take no focus.
        if (b->parentWidget() == main->PanelYlaPalkki || b == main->AdvGlowButton1) {
            EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
        }
    }
}

TEST_F(MainFixture, HallintaAndTheTypeComboStayUsableWhileAToolDisablesTheToolbar) {
    main->show();
    CurrentLogin().CurrentUserWrite = 1;
    User::Click(main->AdvGlowButtonEdit);
    ASSERT_TRUE(main->ComboBoxMuokkaa->isVisible());
    // What a running tool does to the window.
    main->PanelYlaPalkki->setEnabled(false);
    main->SetMenusEnabled(false);
    EXPECT_TRUE(main->AdvGlowButton1->isEnabled());
    EXPECT_TRUE(main->ComboBoxMuokkaa->isEnabled());
    EXPECT_EQ(User::WidgetAt(main->AdvGlowButton1), main->AdvGlowButton1);
    EXPECT_EQ(User::WidgetAt(main->ComboBoxMuokkaa), main->ComboBoxMuokkaa);
    EXPECT_FALSE(main->AdvGlowButtonEdit->isEnabled());
}

TEST_F(MainFixture, EditModeNeedsTheWriteRight) {
    main->show();
    main->MapView->setFocus();
    // Without the write right, space shows the refusal and leaves edit mode off.
    User::Key(main->MapView, Qt::Key_Space); // the window sees the key first
    EXPECT_FALSE(main->EditMode);
    EXPECT_EQ(dialogs->Texts(), QStringList{"Ei oikeutta muokkaukseen"});
    CurrentLogin().CurrentUserWrite = 1;
    User::Key(main->MapView, Qt::Key_Space);
    EXPECT_TRUE(main->EditMode);
    EXPECT_TRUE(main->ComboBoxMuokkaa->isVisible());
    EXPECT_TRUE(main->AdvGlowButtonEdit->isChecked());
    User::Click(main->AdvGlowButtonEdit);
    EXPECT_FALSE(main->EditMode);
    EXPECT_FALSE(main->ComboBoxMuokkaa->isVisible());
    EXPECT_FALSE(main->AdvGlowButtonEdit->isChecked());
}

TEST_F(MainFixture, DaysAndTheTimerFollowTheTab) {
    main->show();
    // 31 January plus one day is 1 February at the same 12:34, and two days back from there is 30
    // January.
    main->DateTimePickerKartta->SetValue(QDateTime(QDate(2025, 1, 31), QTime(12, 34)));
    User::Click(main->ImageHuominen);
    EXPECT_EQ(main->SelectedDate(), QDateTime(QDate(2025, 2, 1), QTime(12, 34)));
    User::Click(main->ImageEilinen);
    User::Click(main->ImageEilinen);
    EXPECT_EQ(main->SelectedDate().date(), QDate(2025, 1, 30));

    main->TimerUpdate->start();
    // Leaving the first tab stops the timer. Coming back starts it again only once a map is
    // loaded.
    main->PageControlVaraaja->setCurrentIndex(1); // "Taulu"
    EXPECT_FALSE(main->TimerUpdate->isActive());
    main->PageControlVaraaja->setCurrentIndex(0); // no map: the timer stays off
    EXPECT_FALSE(main->TimerUpdate->isActive());
    LoadMap();
    main->PageControlVaraaja->setCurrentIndex(1);
    main->PageControlVaraaja->setCurrentIndex(0);
    EXPECT_TRUE(main->TimerUpdate->isActive());
}
