/*
 * Exercises how the main window saves and reloads its checked settings items through varaaja.cfg,
 * a file of fixed 31-byte records that each name one menu item. It also covers the list of per-map
 * view states. The fixture builds a program folder, starts Tmain and spies on the triggered signal
 * of every checkable item in menuAsetukset, so each test can check both an item's checked state
 * and how often it ran.
 */
#include "app/Main.h"
#include "app/ViewStates.h"

#include "ScriptedDialogs.h"
#include "TempFolder.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <map>

namespace {
// Six item names in the menu's own order, which is the order the saved file is expected to follow.
const char* const example[] = {"menuKuvanLaatuBilinear", "menuZoom20",          "menuPaikkaTeksti",
                               "menuInfoNakyvyys70",     "menuInfoVariHarmaa", "menuInfoLiikeSeuraa"};

struct SettingsFixture : ::testing::Test {
    TempProgramFolder dir;
    ScopedDialogs dialogs;
    std::unique_ptr<Tmain> main;
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;

    SettingsFixture() {
        dir.Write("kielet.ini", "[Kieli]\nPaakieli=11\nAlikieli=1\n");
        main = std::make_unique<Tmain>();
        // Spies are keyed by objectName, so a test can look one up by the same name that appears
        // in the file.
        for (QAction* a : main->Menu("menuAsetukset")->findChildren<QAction*>())
            if (a->isCheckable()) spies[a->objectName()] = std::make_unique<QSignalSpy>(a, &QAction::triggered);
    }
    // Builds one record: byte 0 holds the name's length, then come the name's bytes, and the rest
    // is zero. For menuZoom20 that is 10, ten letters and twenty zero bytes.
    QByteArray Record(const QByteArray& name) {
        QByteArray r(31, '\0');
        r[0] = char(name.size());
        r.replace(1, name.size(), name);
        return r;
    }
    // Returns an empty array when the file can't be opened.
    QByteArray File() {
        QFile f(dir.File("varaaja.cfg"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};
} // namespace

TEST_F(SettingsFixture, SavesTheCheckedItemsInMenuOrder) {
    // Checked in another order than the menu's: the file follows the menu.
    for (const char* name : {"menuInfoLiikeSeuraa", "menuZoom20", "menuInfoVariHarmaa", "menuKuvanLaatuBilinear",
                             "menuInfoNakyvyys70", "menuPaikkaTeksti"})
        main->MenuItem(name)->setChecked(true);
    main->SaveSettings();
    QByteArray expected;
    for (const char* name : example) expected += Record(name);
    // Six records of 31 bytes each.
    EXPECT_EQ(File().size(), 186);
    EXPECT_EQ(File(), expected);
}

TEST_F(SettingsFixture, ReloadChecksAndRunsEachSavedItemOnce) {
    QByteArray records;
    for (const char* name : example) records += Record(name);
    dir.Write("varaaja.cfg", records);
    main->MenuItem("menuZoom5")->setChecked(true); // not in the file: unchecked, not run
    main->ReloadSettings();
    // For every spied item: checked and run once if the file names it, otherwise unchecked and not
    // run.
    for (const auto& [name, spy] : spies) {
        const bool saved = std::find(std::begin(example), std::end(example), name) != std::end(example);
        EXPECT_EQ(main->MenuItem(name)->isChecked(), saved) << name.toStdString();
        EXPECT_EQ(spy->count(), saved ? 1 : 0) << name.toStdString();
    }
}

TEST_F(SettingsFixture, EmptyLongAndHandMadeFiles) {
    main->MenuItem("menuZoom30")->setChecked(true);
    // An empty file unchecks what was checked and runs nothing.
    dir.Write("varaaja.cfg", QByteArray());
    main->ReloadSettings();
    EXPECT_FALSE(main->MenuItem("menuZoom30")->isChecked());
    for (const auto& [name, spy] : spies) EXPECT_EQ(spy->count(), 0);

    // More than 50 records are read whole; names of other items run nothing.
    QByteArray records;
    for (int i = 0; i < 54; ++i) records += Record("menuTuntematon");
    // Together with the 54 above this makes 57 records, or 1767 bytes. menuTallenna and menuLataa
    // are named here but must not run.
    records += Record("menuTallenna") + Record("menuLataa") + Record("menuZoom30");
    dir.Write("varaaja.cfg", records);
    QSignalSpy save(main->MenuItem("menuTallenna"), &QAction::triggered);
    main->ReloadSettings();
    EXPECT_TRUE(main->MenuItem("menuZoom30")->isChecked());
    EXPECT_EQ(spies["menuZoom30"]->count(), 1);
    EXPECT_EQ(save.count(), 0);
    EXPECT_EQ(File(), records); // nothing saved over it
}

TEST(ViewStates, EachMapKeepsItsView) {
    TViewStateList states;
    EXPECT_EQ(states.FindState("a.jpg"), nullptr);
    states.PutState({2.5, 0.3f, 100, 200, -5, 7}, "a.jpg");
    states.PutState({1.0, 0.0f, 1, 2, 3, 4}, "b.jpg");
    states.PutState({3.0, 1.0f, 9, 9, 9, 9}, "a.jpg"); // replaces a's values
    ASSERT_EQ(states.Count(), 2);
    EXPECT_EQ(states.FindState("a.jpg")->Zoom, 3.0);
    EXPECT_EQ(states.FindState("A.jpg"), nullptr); // names compare exactly
    // Indexes count from zero in insertion order, so 1 is b.jpg, whose fourth value is CentreY,
    // and 2 is past the end.
    EXPECT_EQ(states.GetState(1)->CentreY, 2);
    EXPECT_EQ(states.GetState(2), nullptr);
}
