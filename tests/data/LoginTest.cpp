/*
 * Tests the login form and the employee tab of TFormSQL, each once with the embedded database and
 * once with a server. Each test gets a fresh folder holding the built-in admin and the two
 * employees SetUp adds, so ids run admin 1, kesa 2, liisa 3. Dialogs are caught by ScopedDialogs:
 * shown texts pile up in records, and queued answers are used in order. Tests therefore clear
 * records right before the step whose messages they compare. CurrentLogin is one shared record:
 * SetUp resets it, and tests set its fields directly to act as an administrator or a given user.
 */
#include "DatabaseFixture.h"
#include "ScriptedDialogs.h"
#include "UserInput.h"

#include "data/booking/EmployeesTab.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginForm.h"
#include "data/db/PasswordHash.h"
#include "ui/controls/DBLookupComboBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The parameter picks embedded or server mode; the folder, the dialog catcher and both forms are
// made anew for each test.
struct LoginFixture : ::testing::TestWithParam<DbMode> {
    TestProgramFolder folder{"[Kieli]\nPaakieli=11\nAlikieli=1\n", GetParam()};
    ScopedDialogs dialogs;
    std::unique_ptr<TFormSQL> sql;
    // login is declared after sql, so it is destroyed first, while the TFormSQL it was given still
    // exists.
    std::unique_ptr<TLoginForm> login;

    void SetUp() override {
        // Without this reset, a login left from an earlier test would still count as the current
        // user.
        CurrentLogin() = TLoginRecord();
        // admin (id 1) comes with the database; two more employees.
        folder.Db().Execute(
            Statement("INSERT INTO tyontekijat(tunnus,salasana,nimi,aktiivinen,kirjoitus,admin) VALUES (") +
            Value("kesa") + "," + Value(HashPassword("apu")) + ",'Kesä Apulainen','0','0','0'),(" +
            Value("liisa") + "," + Value(HashPassword("kassa")) + ",'Liisa Kassa','1','1','0')");
        // sql must exist before login, which is handed its pointer.
        sql = std::make_unique<TFormSQL>();
        login = std::make_unique<TLoginForm>(sql.get());
        // Drops anything the forms showed while being built, so the tests see only their own
        // messages.
        dialogs->records.clear();
    }
    // Runs a query and gives the first column of the first row as text; a query with no rows
    // throws from at(0).
    QString One(const QString& statement) {
        return folder.Db().Execute(Statement(statement)).rows.at(0).at(0).toString();
    }
};
} // namespace

// The cases run in order on one form, so only the last one, liisa's, decides the user fields
// checked after the loop.
TEST_P(LoginFixture, LoginCases) {
    struct Case {
        const char* name;
        const char* password;
        bool ok;
        const char* message;
    } cases[] = {
        {"admin", "", false, "Anna Salasana"},
        {"admin", "väärä", false, "Salasana väärin tai ei oikeutta kirjautua"},
        {"kesa", "apu", false, "Salasana väärin tai ei oikeutta kirjautua"}, // not active
        {"liisa", "\" OR \"1\"=\"1", false, "Salasana väärin tai ei oikeutta kirjautua"},
        {"liisa", "kassa", true, nullptr},
    };
    for (const Case& c : cases) {
        dialogs->records.clear();
        login->Login(QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        EXPECT_EQ(login->LoggedIn(), c.ok) << c.name;
        if (c.message)
            EXPECT_EQ(dialogs->Texts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
        else
            EXPECT_TRUE(dialogs->Texts().isEmpty());
    }
    // 3 is liisa, the third row: admin 1, then kesa 2 and liisa 3 in SetUp's insert order.
    EXPECT_EQ(login->CurrentUserId(), 3);
    EXPECT_EQ(login->CurrentUserWrite(), 1);
    EXPECT_EQ(login->CurrentUserAdmin(), 0);
}

// A password stored as plain text is accepted only on an exact match; that first login replaces it
// with a hash, and later logins check the hash.
TEST_P(LoginFixture, APlainTextPasswordLogsInOnceAndIsHashed) {
    folder.Db().Execute(Statement("INSERT INTO tyontekijat(tunnus,salasana,nimi,aktiivinen,kirjoitus,admin) VALUES "
                                  "('vanha','Kissa9','Vanha Tapa','1','0','1')"));
    login->Login("vanha", "kissa9"); // exact comparison
    EXPECT_FALSE(login->LoggedIn());
    EXPECT_EQ(One("SELECT salasana FROM tyontekijat WHERE tunnus='vanha'"), "Kissa9");
    login->Login("vanha", "Kissa9");
    EXPECT_TRUE(login->LoggedIn());
    // vanha is the fourth row, after admin and SetUp's two.
    EXPECT_EQ(login->CurrentUserId(), 4);
    EXPECT_EQ(login->CurrentUserAdmin(), 1);
    const QString stored = One("SELECT salasana FROM tyontekijat WHERE tunnus='vanha'");
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(stored, "Kissa9"));
    login->Login("vanha", "Kissa9");
    EXPECT_TRUE(login->LoggedIn());
}

// The script runs while the window is shown: it checks the list, types admin's password and
// presses Enter, and its return value ends the scripted window.
TEST_P(LoginFixture, TheWindowListsEveryEmployeeAndLogsInWithEnter) {
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([&](QWidget*) {
        EXPECT_EQ(login->DBLookupComboBoxLogin->count(), 3); // the inactive one too
        EXPECT_EQ(login->DBLookupComboBoxLogin->currentText(), "admin");
        login->EditPasswd->setText("salainen");
        QTest::keyClick(login->EditPasswd, Qt::Key_Return);
        return 0;
    }));
    EXPECT_TRUE(login->Execute());
    EXPECT_EQ(login->CurrentUserId(), 1);
    EXPECT_EQ(login->CurrentUserAdmin(), 1);
}

// A wrong password, then Close: Execute gives false, and the failed try shows exactly one message.
TEST_P(LoginFixture, ClosingWithoutLoginEndsTheProgram) {
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([&](QWidget*) {
        login->EditPasswd->setText("väärä");
        QTest::mouseClick(login->ButtonKirjaudu, Qt::LeftButton);
        QTest::mouseClick(login->ButtonSulje, Qt::LeftButton);
        return 0;
    }));
    EXPECT_FALSE(login->Execute());
    EXPECT_FALSE(login->LoggedIn());
    EXPECT_EQ(dialogs->Texts(), QStringList{QString::fromUtf8("Salasana väärin tai ei oikeutta kirjautua")});
}

// Both rounds use the same form, so FormShow must both hide the tab for a non-admin and show it
// again for an admin.
TEST_P(LoginFixture, EmployeeTabOnlyForAdministrators) {
    for (int admin : {0, 1}) {
        CurrentLogin().CurrentUserAdmin = admin;
        sql->FormShow();
        EXPECT_EQ(sql->PageAsiakkaat->isTabVisible(sql->PageAsiakkaat->indexOf(sql->TabSheetTT)), admin == 1);
        EXPECT_EQ(sql->TabSheetTT->isEnabled(), admin == 1);
    }
}

// The cases run in order: a mismatch is reported before any length check, and then an ID, password
// or name of one character is refused. Only the last case is stored.
TEST_P(LoginFixture, EmployeeValidationOrderAndAdd) {
    CurrentLogin().CurrentUserAdmin = 1;
    sql->show();
    User::ChooseTab(sql->PageAsiakkaat, sql->TabSheetTT); // shows the tab in its new mode
    EXPECT_TRUE(sql->TabSheetTT->ButtonTTlisaauusi->isVisibleTo(sql.get()));
    EXPECT_FALSE(sql->TabSheetTT->ButtonTTtallenna->isVisibleTo(sql.get()));
    struct Case {
        const char* tunnus;
        const char* password;
        const char* again;
        const char* name;
        const char* message;
    } cases[] = {
        {"x", "a", "b", "y", "Salasanat ei täsmää"}, // checked first
        {"uu", "a", "a", "Uusi", "Joka kentässä (nimi, salasana sekä tunnus) pitää olla jotain"},
        {"u", "ab", "ab", "Uusi", "Joka kentässä (nimi, salasana sekä tunnus) pitää olla jotain"},
        {"uu", "ab", "ab", "U", "Joka kentässä (nimi, salasana sekä tunnus) pitää olla jotain"},
        {"uu", "ab", "ab", "Uno", "Lisätty työntekijä: uu Uno"},
    };
    for (const Case& c : cases) {
        dialogs->records.clear();
        sql->TabSheetTT->EditTTtunnus->setText(c.tunnus);
        sql->TabSheetTT->EditTTsalasana->setText(c.password);
        sql->TabSheetTT->EditPassu->setText(c.again);
        sql->TabSheetTT->EditTTnimi->setText(c.name);
        sql->TabSheetTT->CheckBoxTTakt->setChecked(true);
        QTest::mouseClick(sql->TabSheetTT->ButtonTTlisaauusi, Qt::LeftButton);
        EXPECT_EQ(dialogs->Texts(), QStringList{QString::fromUtf8(c.message)}) << c.tunnus << c.name;
    }
    // A successful add clears the boxes and unticks the active box for the next entry.
    EXPECT_EQ(sql->TabSheetTT->LabelTTuusi->text(), QString::fromUtf8("Uusi työntekijä lisätty"));
    EXPECT_TRUE(sql->TabSheetTT->EditTTtunnus->text().isEmpty());
    EXPECT_FALSE(sql->TabSheetTT->CheckBoxTTakt->isChecked());
    // The new employee is stored active, as the box was ticked, and not an administrator.
    EXPECT_EQ(One("SELECT COUNT(*) FROM tyontekijat WHERE tunnus='uu' AND aktiivinen='1' AND admin='0'"),
              "1");
    EXPECT_TRUE(VerifyPassword(One("SELECT salasana FROM tyontekijat WHERE tunnus='uu'"), "ab"));
    login->Login("uu", "ab");
    EXPECT_TRUE(login->LoggedIn());
}

// Makes admin (id 1) the logged-in user, so deleting admin later counts as deleting oneself.
TEST_P(LoginFixture, ChoosingSavingAndDeleting) {
    CurrentLogin().CurrentUserId = 1;
    sql->TabSheetTT->PageShow();
    const int liisa = sql->TabSheetTT->DBLookupComboBoxTT->findText("Liisa Kassa");
    ASSERT_GE(liisa, 0);
    sql->TabSheetTT->DBLookupComboBoxTT->setCurrentIndex(liisa);
    // RowChosen is emitted by hand; the test expects it to load the chosen row into the edit
    // boxes.
    emit sql->TabSheetTT->DBLookupComboBoxTT->RowChosen(liisa);
    EXPECT_EQ(sql->TabSheetTT->EditTTtunnus->text(), "liisa");
    EXPECT_TRUE(sql->TabSheetTT->CheckBoxTTpaikat->isChecked());
    EXPECT_FALSE(sql->TabSheetTT->CheckBoxTTadmin->isChecked());
    // The stored password is never shown back; empty boxes keep it.
    EXPECT_TRUE(sql->TabSheetTT->EditTTsalasana->text().isEmpty());
    // Both kinds of quote in a name must be stored exactly as typed.
    sql->TabSheetTT->EditTTnimi->setText("Liisa \"Kassa\" O'Neil");
    sql->TabSheetTT->CheckBoxTTadmin->setChecked(true);
    QTest::mouseClick(sql->TabSheetTT->ButtonTTtallenna, Qt::LeftButton);
    EXPECT_EQ(One("SELECT nimi FROM tyontekijat WHERE tunnus='liisa'"), "Liisa \"Kassa\" O'Neil");
    EXPECT_EQ(One("SELECT admin FROM tyontekijat WHERE tunnus='liisa'"), "1");
    // The password boxes were left empty, so the old password still works.
    EXPECT_TRUE(VerifyPassword(One("SELECT salasana FROM tyontekijat WHERE tunnus='liisa'"), "kassa"));
    EXPECT_FALSE(sql->TabSheetTT->ButtonTTtallenna->isEnabled());
    EXPECT_EQ(sql->TabSheetTT->ButtonTTtallenna->text(), "Tallennettu");
    EXPECT_EQ(sql->TabSheetTT->LabelTTuusi->text(), "Tallennettu");

    // A new password replaces the old one.
    emit sql->TabSheetTT->DBLookupComboBoxTT->RowChosen(sql->TabSheetTT->DBLookupComboBoxTT->findText("Liisa \"Kassa\" O'Neil"));
    sql->TabSheetTT->EditTTsalasana->setText("uusi");
    sql->TabSheetTT->EditPassu->setText("uusi");
    QTest::mouseClick(sql->TabSheetTT->ButtonTTtallenna, Qt::LeftButton);
    EXPECT_TRUE(VerifyPassword(One("SELECT salasana FROM tyontekijat WHERE tunnus='liisa'"), "uusi"));

    // Oneself cannot be deleted; another is deleted after a Yes.
    dialogs->records.clear();
    // Pääkäyttäjä is admin's name, the same user as CurrentUserId 1.
    emit sql->TabSheetTT->DBLookupComboBoxTT->RowChosen(
        sql->TabSheetTT->DBLookupComboBoxTT->findText(QString::fromUtf8("Pääkäyttäjä")));
    QTest::mouseClick(sql->TabSheetTT->ButtonTTpoista, Qt::LeftButton);
    EXPECT_EQ(dialogs->Texts(), QStringList{"Omaa tunnustaan ei saa poistaa"});
    EXPECT_EQ(One("SELECT COUNT(*) FROM tyontekijat"), "3");

    dialogs->records.clear();
    emit sql->TabSheetTT->DBLookupComboBoxTT->RowChosen(sql->TabSheetTT->DBLookupComboBoxTT->findText("Kesä Apulainen"));
    // Each click asks once: the first gets No and deletes nothing, the second gets Yes; that is
    // why the question is shown twice.
    dialogs->answers.push_back(false);
    dialogs->answers.push_back(true);
    QTest::mouseClick(sql->TabSheetTT->ButtonTTpoista, Qt::LeftButton);
    EXPECT_EQ(One("SELECT COUNT(*) FROM tyontekijat"), "3");
    QTest::mouseClick(sql->TabSheetTT->ButtonTTpoista, Qt::LeftButton);
    EXPECT_EQ(dialogs->Texts(),
              (QStringList{QString::fromUtf8("Haluatko poistaa työntekijän Kesä Apulainen"),
                           QString::fromUtf8("Haluatko poistaa työntekijän Kesä Apulainen")}));
    EXPECT_EQ(One("SELECT COUNT(*) FROM tyontekijat"), "2");
    EXPECT_EQ(sql->TabSheetTT->LabelTTuusi->text(), "Poistettu");
    // After a delete, the list goes back to its first entry.
    EXPECT_EQ(sql->TabSheetTT->DBLookupComboBoxTT->currentIndex(), 0);
}

// Runs every test in both modes; DbModeName gives each run its name.
INSTANTIATE_TEST_SUITE_P(BothModes, LoginFixture, ::testing::Values(DbMode::Embedded, DbMode::Server), DbModeName);
