// The first start of a program folder without its database, answered as a person answers it.
#include "app/FormAloitus.h"
#include "app/Startup.h"
#include "data/db/DatabaseSetup.h"

#include "SiteFixture.h"

#include <QRadioButton>

namespace {
// A program folder whose database is still to be made.
struct NewFolder {
    ScopedDialogs dialogs;
    TestProgramFolder dir;
    NewFolder() {
        dir.Db().Execute(Statement(QStringLiteral("DROP DATABASE ") + DatabaseIdentifier(dir.Database())));
        CurrentLogin() = TLoginRecord();
    }
    bool DatabaseThere() { return DatabaseExists(dir.Db(), dir.Database()); }
};

void Fill(TFormAloitus* w, const QString& name, const QString& password, const QString& again) {
    for (auto [edit, text] :
         {std::pair{w->EditNimi, name}, {w->EditSalasana, password}, {w->EditSalasana2, again}}) {
        User::Click(edit);
        User::Key(edit, Qt::Key_A, Qt::ControlModifier);
        User::Key(edit, Qt::Key_Backspace);
        User::Type(w, text);
    }
}
} // namespace

TEST(FirstStart, AnEmptySiteIsMadeAndItsAdministratorLogsIn) {
    NewFolder f;
    ASSERT_TRUE(SiteDatabaseMissing(f.dir.Path()));
    QStringList strengths;
    f.dialogs->answers.push_back(ScriptedDialogs::WindowScript([&](QWidget* window) {
        auto* w = qobject_cast<TFormAloitus*>(window);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        EXPECT_TRUE(w->RadioTyhja->isChecked());
        EXPECT_EQ(w->EditTunnus->text(), "admin");
        // The strength follows the typing.
        for (const char* password : {"kissa", "kissa2026", "Kissa-2026-Kesä"}) {
            Fill(w, "Anna Aho", QString::fromUtf8(password), QString());
            strengths << w->LabelVahvuus->text();
        }
        // Two different passwords: said, and nothing is made.
        User::Click(w->ButtonAloita);
        EXPECT_EQ(f.dialogs->Texts().back(), "Salasanat ei täsmää");
        EXPECT_FALSE(f.DatabaseThere());
        Fill(w, "Anna Aho", QString::fromUtf8("Kissa-2026-Kesä"), QString::fromUtf8("Kissa-2026-Kesä"));
        User::Click(w->ButtonAloita);
        return 0;
    }));
    ASSERT_TRUE(FirstStart(f.dir.Path()));
    EXPECT_EQ(strengths, (QStringList{"Salasanan vahvuus: Heikko", "Salasanan vahvuus: Kohtalainen",
                                      "Salasanan vahvuus: Vahva"}));
    ASSERT_TRUE(f.DatabaseThere());
    EXPECT_FALSE(SiteDatabaseMissing(f.dir.Path()));
    EXPECT_FALSE(QFileInfo::exists(f.dir.Path() + "/tontora.luodaan"));
    // The usual start follows: the new administrator logs in; the site has no maps yet.
    CreateForms();
    f.dialogs->answers.push_back(ScriptedDialogs::WindowScript([](QWidget*) {
        Forms().LoginForm->EditPasswd->setText(QString::fromUtf8("Kissa-2026-Kesä"));
        User::Click(Forms().LoginForm->ButtonKirjaudu);
        return 0;
    }));
    Forms().main->show();
    EXPECT_TRUE(QTest::qWaitFor([] { return Forms().main->TimerUpdate->isActive(); }, 10000));
    EXPECT_TRUE(CurrentLogin().LoggedIn);
    EXPECT_EQ(CurrentLogin().CurrentUserAdmin, 1);
    EXPECT_TRUE(f.dialogs->Texts().contains("Tietokannasta ei löydy yhtään karttaa, lisääthän uuden"));
    DestroyForms();
}

TEST(FirstStart, TheDemoSiteIsMadeWhenChosen) {
    NewFolder f;
    f.dialogs->answers.push_back(ScriptedDialogs::WindowScript([](QWidget* window) {
        auto* w = qobject_cast<TFormAloitus*>(window);
        User::Click(w->RadioEsimerkki, Qt::LeftButton, {}, QPoint(8, w->RadioEsimerkki->height() / 2));
        EXPECT_TRUE(w->RadioEsimerkki->isChecked());
        Fill(w, "Anna Aho", "salainen", "salainen");
        User::Click(w->ButtonAloita);
        return 0;
    }));
    ASSERT_TRUE(FirstStart(f.dir.Path()));
    // Three maps with their places, and their pictures in the folder.
    f.dir.Db().Execute(Statement(QStringLiteral("USE ") + DatabaseIdentifier(f.dir.Database())));
    EXPECT_EQ(f.dir.Db().Execute(Statement("SELECT count(*) FROM kartat")).rows.at(0).at(0).toInt(), 3);
    EXPECT_GT(f.dir.Db().Execute(Statement("SELECT count(*) FROM paikka")).rows.at(0).at(0).toInt(), 300);
    EXPECT_TRUE(QFileInfo::exists(f.dir.Path() + "/maps/leirintaalue.jpg"));
    // A price by the night with a summer season, this year and the next.
    const int year = QDate::currentDate().year();
    EXPECT_EQ(
        f.dir.Db()
            .Execute(Statement("SELECT CONCAT_WS('|',alue.nimi,kaudet.nimi,kaudet.alkaa,kaudet.hinta) FROM "
                               "kaudet JOIN alue ON alue.id=kaudet.alue ORDER BY kaudet.alkaa"))
            .rows.Text(0, 0),
        QString("Yöhinta|Kesä|%1-06-01|35.00").arg(year));
}

TEST(FirstStart, ACreationThatFailsAfterTheDatabaseWasMadeDropsItAndIsAskedAgain) {
    NewFolder f;
    // The demo's pictures cannot be written: a file stands where their folder goes.
    QDir(f.dir.Path() + "/maps").removeRecursively();
    f.dir.Write("maps", "");
    f.dialogs->answers.push_back(ScriptedDialogs::WindowScript([&f](QWidget* window) {
        auto* w = qobject_cast<TFormAloitus*>(window);
        User::Click(w->RadioEsimerkki, Qt::LeftButton, {}, QPoint(8, w->RadioEsimerkki->height() / 2));
        Fill(w, "Anna Aho", "salainen", "salainen");
        User::Click(w->ButtonAloita);
        EXPECT_TRUE(f.dialogs->Texts().back().startsWith(
            "Tietokannan luonti ei onnistunut: Tiedostoon ei voi kirjoittaa:"))
            << f.dialogs->Texts().back().toStdString();
        EXPECT_FALSE(f.DatabaseThere());
        User::Click(w->ButtonPeruuta);
        return 0;
    }));
    EXPECT_FALSE(FirstStart(f.dir.Path()));
    EXPECT_FALSE(f.DatabaseThere());
    EXPECT_TRUE(SiteDatabaseMissing(f.dir.Path())); // the next start asks again
}

TEST(FirstStart, ACancelledWindowMakesNothingAndACutShortSiteIsAskedAgain) {
    NewFolder f;
    f.dialogs->answers.push_back(ScriptedDialogs::WindowScript([](QWidget* window) {
        User::Click(qobject_cast<TFormAloitus*>(window)->ButtonPeruuta);
        return 0;
    }));
    EXPECT_FALSE(FirstStart(f.dir.Path()));
    EXPECT_FALSE(f.DatabaseThere());
    // A creation cut short (the mark left, the database half made) is dropped at the next start.
    CreateDatabase(f.dir.Db(), f.dir.Database(), {"admin", "A", "salainen"});
    f.dir.Write("tontora.luodaan", "");
    EXPECT_TRUE(SiteDatabaseMissing(f.dir.Path()));
    EXPECT_FALSE(f.DatabaseThere());
    EXPECT_FALSE(QFileInfo::exists(f.dir.Path() + "/tontora.luodaan"));
}
