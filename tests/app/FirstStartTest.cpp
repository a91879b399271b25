#include "base/IniFile.h"
// The first start of a program folder without its database, answered as a person answers it. The
// site is made by helper processes that end their server cleanly before Tontora opens the folder;
// each test runs in a process of its own, as a start of the program does.
#include "app/FormAloitus.h"
#include "app/Startup.h"
#include "data/db/Connection.h"
#include "data/db/DataFolder.h"
#include "data/db/DatabaseSetup.h"

#include "SiteFixture.h"

#include <QProcess>
#include <QRadioButton>
#include <csignal>

namespace {
// Each test runs in a process of its own, as ctest runs it: a process holds one data folder.
#define NEEDS_OWN_PROCESS()                                                                                  \
    if (HeldFolderLock() >= 0) GTEST_SKIP() << "runs in a process of its own (ctest runs it so)"

// A program folder as `make run` makes one, its database still to be made.
struct NewFolder {
    ScopedDialogs dialogs;
    DistProgramFolder dir;
    NewFolder() {
        CurrentLogin() = TLoginRecord();
        TFormSQL::SetConnectionSettingsHook({});
    }
    TDataFolder Data() const { return TDataFolder::Of(dir.Settings()); }
    bool DatabaseThere() const { return Data().DatabaseExists(); }
    // What the folder's database answers, asked through the helper as the program asks it.
    QString Sql(const QString& statement) const {
        const THelperRun run = RunHelper("tontora-db", {"--folder=" + dir.Path(), "sql", statement});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        return run.output.trimmed();
    }
    // Nothing of the work's safety copy or mark is left.
    bool WorkLeftBehind() const {
        return QFileInfo::exists(dir.Path() + "/data.kesken") || QFileInfo::exists(dir.Path() + "/data.ennen");
    }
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

void ChooseDemo(TFormAloitus* w) {
    User::Click(w->RadioEsimerkki, Qt::LeftButton, {}, QPoint(8, w->RadioEsimerkki->height() / 2));
    EXPECT_TRUE(w->RadioEsimerkki->isChecked());
}
} // namespace

TEST(FirstStart, AnEmptySiteIsMadeAndItsAdministratorLogsIn) {
    NEEDS_OWN_PROCESS();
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
    EXPECT_FALSE(f.WorkLeftBehind());
    EXPECT_TRUE(QFileInfo::exists(f.dir.Path() + "/maps/varaaja.jpg"));
    // The usual start follows in this process: the new administrator logs in; no maps yet.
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
    // A database made now is of the current version: the start changed nothing in its structure.
    EXPECT_EQ(StoredSchemaVersion(Forms().FormSQL->Connection()), CurrentSchemaVersion);
    DestroyForms();
}

TEST(FirstStart, TheDemoSiteIsMadeWhenChosen) {
    NEEDS_OWN_PROCESS();
    NewFolder f;
    f.dialogs->answers.push_back(ScriptedDialogs::WindowScript([](QWidget* window) {
        auto* w = qobject_cast<TFormAloitus*>(window);
        ChooseDemo(w);
        Fill(w, "Anna Aho", "salainen", "salainen");
        User::Click(w->ButtonAloita);
        return 0;
    }));
    ASSERT_TRUE(FirstStart(f.dir.Path()));
    EXPECT_FALSE(f.WorkLeftBehind());
    // Three maps with their places, and their pictures in the folder.
    EXPECT_EQ(f.Sql("SELECT count(*) FROM kartat"), "3");
    EXPECT_GT(f.Sql("SELECT count(*) FROM paikka").toInt(), 300);
    EXPECT_TRUE(QFileInfo::exists(f.dir.Path() + "/maps/leirintaalue.jpg"));
    // A price by the night with a summer season, this year and the next.
    const int year = QDate::currentDate().year();
    EXPECT_EQ(f.Sql("SELECT CONCAT_WS('|',alue.nimi,kaudet.nimi,kaudet.alkaa,kaudet.hinta) FROM kaudet JOIN alue "
                    "ON alue.id=kaudet.alue ORDER BY kaudet.alkaa LIMIT 1"),
              QString("Yöhinta|Kesä|%1-06-01|35.00").arg(year));
    // The seller its receipts name, whole; the settings file its owner's alone.
    const IniFile settings(f.dir.Path() + "/asetukset.ini");
    EXPECT_EQ(settings.ReadString("Kuitti", "Ytunnus"), "1234567-1");
    EXPECT_EQ(settings.ReadString("Kuitti", "Nimi"), "Leirintäalue Kirkasjärvi Oy");
    EXPECT_EQ(QFile::permissions(f.dir.Path() + "/asetukset.ini") & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST(FirstStart, ACreationThatFailsLeavesTheFolderAsItWasAndIsAskedAgain) {
    NEEDS_OWN_PROCESS();
    NewFolder f;
    // The demo's pictures cannot be written: a file stands where their folder goes.
    QDir(f.dir.Path() + "/maps").removeRecursively();
    f.dir.Write("maps", "");
    f.dialogs->answers.push_back(ScriptedDialogs::WindowScript([&f](QWidget* window) {
        auto* w = qobject_cast<TFormAloitus*>(window);
        ChooseDemo(w);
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
    // The database the first helper made went with the folder it made.
    EXPECT_FALSE(QFileInfo::exists(f.dir.Path() + "/data"));
    EXPECT_FALSE(f.WorkLeftBehind());
    EXPECT_TRUE(SiteDatabaseMissing(f.dir.Path())); // the next start asks again
}

TEST(FirstStart, ACancelledWindowMakesNothingAndACutOffCreationIsUndoneAndSaid) {
    NEEDS_OWN_PROCESS();
    NewFolder f;
    auto cancel = [](QWidget* window) {
        User::Click(qobject_cast<TFormAloitus*>(window)->ButtonPeruuta);
        return 0;
    };
    f.dialogs->answers.push_back(ScriptedDialogs::WindowScript(cancel));
    EXPECT_FALSE(FirstStart(f.dir.Path()));
    EXPECT_FALSE(QFileInfo::exists(f.dir.Path() + "/data"));
    EXPECT_TRUE(f.dialogs->Texts().isEmpty());

    // The window's work cut off by a kill while the helper's server is writing the new folder.
    const TDataFolder data = f.Data();
    data.Begin(TDataFolder::TWork::Creation);
    QProcess helper;
    helper.setProgram(HelperPath("tontora-db"));
    helper.setArguments({"--folder=" + f.dir.Path(), "create", "--admin=admin"});
    HandDownFolderLock(helper);
    helper.start();
    helper.write("salainen\n");
    helper.closeWriteChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(f.dir.Path() + "/data/ibdata1"); }, 20000));
    ::kill(pid_t(helper.processId()), SIGKILL);
    helper.waitForFinished();
    // The next start says so, takes the half-made folder away and asks again.
    f.dialogs->answers.push_back(ScriptedDialogs::WindowScript(cancel));
    EXPECT_FALSE(FirstStart(f.dir.Path()));
    ASSERT_FALSE(f.dialogs->Texts().isEmpty());
    EXPECT_EQ(f.dialogs->Texts().front(),
              "Tietokannan teko keskeytyi edellisellä kerralla, ja sen keskeneräiset tiedostot poistettiin. "
              "Tietokanta tehdään nyt alusta.");
    EXPECT_FALSE(QFileInfo::exists(f.dir.Path() + "/data"));
    EXPECT_FALSE(f.WorkLeftBehind());

    // An earlier version made the site in its own process and marked it "tontora.luodaan": a folder
    // holding only that half-made site goes too.
    QDir().mkpath(f.dir.Path() + "/data/tontora");
    QDir().mkpath(f.dir.Path() + "/data/mysql");
    f.dir.Write("data/ibdata1", QByteArray(1 << 16, '\0'));
    f.dir.Write("tontora.luodaan", "");
    f.dialogs->answers.push_back(ScriptedDialogs::WindowScript(cancel));
    EXPECT_FALSE(FirstStart(f.dir.Path()));
    EXPECT_FALSE(QFileInfo::exists(f.dir.Path() + "/data"));
    EXPECT_FALSE(QFileInfo::exists(f.dir.Path() + "/tontora.luodaan"));
}

TEST(FirstStart, ADatabaseOfAnEarlierVersionIsUpgradedByAHelperAfterACopy) {
    NEEDS_OWN_PROCESS();
    NewFolder f;
    ASSERT_EQ(RunTool("tontora-db", {"--folder=" + f.dir.Path(), "create", "--admin=admin"}, "salainen\n").exitCode,
              0);
    // As an earlier version left it: no recorded version, no row versions, a customer.
    const ToolRun earlier = RunTool(
        "tontora-db", {"--folder=" + f.dir.Path(), "sql",
                       "DROP TABLE skeemaversio; ALTER TABLE asiakkaat DROP COLUMN versio, DROP COLUMN muuttaja; "
                       "INSERT INTO asiakkaat(id,sukunimi) VALUES (5,'Virta')"});
    ASSERT_EQ(earlier.exitCode, 0) << earlier.errors.toStdString();
    // Tontora holds the folder while the helper works on it.
    LockDataFolder(f.Data().Path());
    ASSERT_TRUE(UpgradeEmbeddedSite(f.dir.Path()));
    EXPECT_TRUE(f.dialogs->Texts().value(0).startsWith("Tietokanta on tehty Tontoran aiemmalla versiolla"));
    EXPECT_EQ(f.Sql("SELECT versio FROM skeemaversio"), QString::number(CurrentSchemaVersion));
    EXPECT_EQ(f.Sql("SELECT CONCAT(sukunimi,'|',versio) FROM asiakkaat WHERE id=5"), "Virta|0");
    EXPECT_FALSE(f.WorkLeftBehind());
    // A second start finds it current: the helper leaves it as it is.
    const THelperRun again = RunHelper("tontora-db", {"--folder=" + f.dir.Path(), "upgrade"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.output.contains("is of the current version")) << again.output.toStdString();
}

TEST(FirstStart, AFolderTheServerNoLongerOpensIsRepairedWhenTheUserAskedForIt) {
    NEEDS_OWN_PROCESS();
    NewFolder f;
    ASSERT_EQ(RunTool("tontora-db", {"--folder=" + f.dir.Path(), "create", "--admin=admin"}, "salainen\n").exitCode, 0);
    // An earlier version made tables in its own server and was killed before their pages were
    // written: no embedded server opens the folder.
    QProcess maker;
    maker.start(TONTORA_RESERVATION_SAVER, {"ddl", f.dir.Path()});
    ASSERT_TRUE(maker.waitForReadyRead(60000));
    ::kill(pid_t(maker.processId()), SIGKILL);
    maker.waitForFinished();
    EXPECT_NE(RunTool("tontora-db", {"--folder=" + f.dir.Path(), "sql", "SELECT 1"}).exitCode, 0);
    // The start asked to repair it (the user said yes when the server did not start) repairs it and
    // goes on to the usual start.
    qputenv("TONTORA_REPAIR", "1");
    ASSERT_TRUE(FirstStart(f.dir.Path()));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("TONTORA_REPAIR"));
    EXPECT_EQ(f.dialogs->Texts(), QStringList{"Tietokantakansio korjattiin."});
    EXPECT_EQ(f.Sql("SELECT COUNT(*) FROM tyontekijat"), "1");
    // The question that offers it names the command that does the same by hand.
    EXPECT_EQ(RepairCommand("/srv/leirinta"), "tontora-db --folder=\"/srv/leirinta\" repair");
}
