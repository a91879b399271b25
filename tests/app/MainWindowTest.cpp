#include "app/Main.h"
#include "data/booking/LoginRecord.h"
#include "map/image/PictureFile.h"
#include "map/model/Kartta.h"

#include "ScriptedDialogs.h"
#include "TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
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
        dir.Write("paikat.ini", "[Asetukset]\nVarattu=255,0,0\nVapaa=0,255,0\nMaksettu=0,0,255\nMaksamaton=1,2,3\n"
                                "Valittu=10,20,30\nAlue=40,50,60\nReuna=70,80,90\nKoko=10\nNayta=0\n");
        main = std::make_unique<Tmain>();
        main->resize(900, 700);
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
        ASSERT_TRUE(map->LoadMapImage(dir.File("kartta.bmp").toStdString(), dir.File("gbs.sbg.bmp").toStdString()));
        main->SetMap(map);
        map->SetSize(600, 400);
    }
};
} // namespace

TEST_F(MainFixture, ZoomArithmeticAndClamps) {
    LoadMap();
    TKartta& map = *main->Map;
    struct Case {
        double from;
        int step;
        double to;
    } cases[] = {{1.0, 10, 1.1}, {1.0, -10, 1.0 / 1.1}, {2.0, 30, 2.6}, {2.6, -30, 2.0}, {0.0101, -10, 0.01}, {95, 10, 100}};
    for (const Case& c : cases) {
        map.SetZoom(c.from);
        main->ZoomMap(c.step, {300, 200});
        EXPECT_NEAR(map.Zoom, c.to, 1e-12) << c.from << " " << c.step;
    }
    // The map point under the given point stays there.
    map.SetZoom(1.0);
    const TIntPoint before = map.ScreenToMap({150, 80});
    main->ZoomMap(-20, {150, 80});
    const TIntPoint after = map.ScreenToMap({150, 80});
    EXPECT_LE(std::abs(after.x - before.x), 1);
    EXPECT_LE(std::abs(after.y - before.y), 1);
    // No zoom while a tool runs.
    main->ToolActive = true;
    const double z = map.Zoom;
    main->ZoomMap(10, {0, 0});
    EXPECT_EQ(map.Zoom, z);
}

TEST_F(MainFixture, WheelNotchesKeysAndButtons) {
    LoadMap();
    TKartta& map = *main->Map;
    QApplication::setWheelScrollLines(3);
    map.SetZoom(1.0);
    main->MouseWheel(120, {100, 100});
    main->MouseWheel(120, {100, 100});
    EXPECT_EQ(map.Zoom, 1.0);
    main->MouseWheel(120, {100, 100}); // the third notch zooms in one step
    EXPECT_NEAR(map.Zoom, 1.0 / 1.1, 1e-12);
    main->MouseWheel(-120, {100, 100});
    main->MouseWheel(-120, {100, 100});
    main->MouseWheel(-120, {100, 100});
    EXPECT_NEAR(map.Zoom, 1.0, 1e-12);

    struct KeyCase {
        int qtKey;
        bool keypad;
        int code;
    } keys[] = {{Qt::Key_Space, false, 32}, {Qt::Key_A, false, 65}, {Qt::Key_Plus, true, 107},
                {Qt::Key_Equal, false, 187}, {Qt::Key_Minus, true, 109}, {Qt::Key_Minus, false, 189}};
    for (const KeyCase& k : keys) EXPECT_EQ(Tmain::VirtualKey(k.qtKey, k.keypad), k.code);
    main->ZoomStep = 30;
    main->FormKeyDown(107);
    EXPECT_NEAR(map.Zoom, 1.0 / 1.3, 1e-12);
    main->FormKeyDown(189);
    EXPECT_NEAR(map.Zoom, 1.0, 1e-12);
    int drawings = 0;
    main->OnStartAreaDrawing = [&] { ++drawings; };
    main->FormKeyDown(65 + 256); // only the low byte counts
    EXPECT_EQ(drawings, 1);
    main->ToolActive = true;
    main->FormKeyDown(65);
    EXPECT_EQ(drawings, 1); // "A" while a tool runs does nothing
}

TEST_F(MainFixture, AKeyZoomsOnceWhateverControlHasTheFocus) {
    LoadMap();
    main->show();
    TKartta& map = *main->Map;
    map.SetZoom(1.0);
    // The button passes the key on to its parents; the window still zooms one step.
    QTest::keyClick(main->AdvGlowButton1, Qt::Key_Minus);
    EXPECT_NEAR(map.Zoom, 1.1, 1e-12);
}

TEST_F(MainFixture, ToolbarButtonsNeverTakeTheKeyboard) {
    // Otherwise the space bar would both toggle edit mode and press the focused button.
    for (QToolButton* b : main->findChildren<QToolButton*>()) {
        if (b->parentWidget() == main->PanelYlaPalkki || b == main->AdvGlowButton1) {
            EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
        }
    }
}

TEST_F(MainFixture, EditModeNeedsTheWriteRight) {
    main->show();
    QTest::keyClick(main->DateTimePickerKartta, Qt::Key_Space); // key preview
    EXPECT_FALSE(main->EditMode);
    EXPECT_EQ(dialogs->Texts(), QStringList{"Ei oikeutta muokkaukseen"});
    CurrentLogin().CurrentUserWrite = 1;
    main->FormKeyDown(32);
    EXPECT_TRUE(main->EditMode);
    EXPECT_TRUE(main->ComboBoxMuokkaa->isVisible());
    EXPECT_TRUE(main->AdvGlowButtonEdit->isChecked());
    main->FormKeyDown(32);
    EXPECT_FALSE(main->EditMode);
    EXPECT_FALSE(main->ComboBoxMuokkaa->isVisible());
}

TEST_F(MainFixture, DaysAndTheTimerFollowTheTab) {
    main->DateTimePickerKartta->setDateTime(QDateTime(QDate(2025, 1, 31), QTime(12, 34)));
    QTest::mouseClick(main->ImageHuominen, Qt::LeftButton);
    EXPECT_EQ(main->SelectedDate(), QDateTime(QDate(2025, 2, 1), QTime(12, 34)));
    QTest::mouseClick(main->ImageEilinen, Qt::LeftButton);
    QTest::mouseClick(main->ImageEilinen, Qt::LeftButton);
    EXPECT_EQ(main->SelectedDate().date(), QDate(2025, 1, 30));

    main->TimerUpdate->start();
    main->PageControlVaraaja->setCurrentIndex(1); // "Taulu"
    EXPECT_FALSE(main->TimerUpdate->isActive());
    main->PageControlVaraaja->setCurrentIndex(0); // no map: the timer stays off
    EXPECT_FALSE(main->TimerUpdate->isActive());
    LoadMap();
    main->PageControlVaraaja->setCurrentIndex(1);
    main->PageControlVaraaja->setCurrentIndex(0);
    EXPECT_TRUE(main->TimerUpdate->isActive());
}
