/*
 * Tests how the program starts up. Each fixture run builds a throw-away program folder with chosen
 * ini files, creates every window through CreateForms, and tears them down again in TearDown.
 * ScopedDialogs stands in for message boxes and modal windows: it records every text, caption and
 * icon shown, and it replays queued scripts whenever a window is shown modally. Many tests clear
 * those records after startup so that they count only what a later step, such as FormShow, shows.
 * Some tests need a running database server or the shipped language file.
 */
#include "app/Startup.h"
#include "app/FormVirhe.h"
#include "app/Forms.h"
#include "app/Main.h"
#include "data/booking/FormSQL.h"
#include "i18n/Lng.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"
#include "ui/info/FormInfo.h"

#include "DatabaseFixture.h"
#include "ScriptedDialogs.h"

#include "base/Exceptions.h"
#include "data/db/DatabaseSetup.h"
#include "data/booking/LoginForm.h"
#include "map/image/PictureFile.h"
#include "map/image/RotImage.h"
#include "map/model/ImageMessages.h"
#include "map/model/Kartta.h"
#include "map/model/Paikkalista.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"

#include <QAction>
#include <QMenu>
#include <QLabel>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStatusBar>
#include <cstring>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTest>

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
const QByteArray kielet = "[Kieli]\r\nPaakieli=11\r\nAlikieli=1\r\n";
const QByteArray tietokanta = "[tiedostot]\r\nkartat=maps\r\npolku=files\r\n";
const QByteArray asetukset = "[Karttanakyma]\r\nNaytavaraus=1\r\n";
const QString notLoading = "Not loading translations...";

// Every test uses a fresh folder, a fresh set of windows and a fresh dialog recorder, so dialog
// counts never carry over from an earlier test.
struct StartFixture : ::testing::Test {
    std::unique_ptr<TestProgramFolder> dir;
    ScopedDialogs dialogs;

    // Each flag left false means that file is missing at startup. kielet.ini is left out by giving
    // the folder empty content, while the other two files are written and then deleted.
    void Start(bool withKielet, bool withTietokanta, bool withAsetukset) {
        // Resets the shared login record so that a login from an earlier test does not make this
        // start look logged in already.
        CurrentLogin() = TLoginRecord();
        dir = std::make_unique<TestProgramFolder>(withKielet ? kielet : QByteArray());
        dir->Write("tietokanta.ini", tietokanta);
        dir->Write("asetukset.ini", asetukset);
        // These relative paths reach the files written above only if the test folder is the
        // current directory. Other tests rely on this too, for example by writing tausta.bmp and
        // files/ by bare name.
        if (!withTietokanta) QFile::remove("tietokanta.ini");
        if (!withAsetukset) QFile::remove("asetukset.ini");
        CreateForms();
    }
    // The login window answers with the given password.
    void LogInWith(const QString& password) {
        // The script runs when the login window is shown modally. If the password is wrong, the
        // window stays open, so "Sulje" is clicked to close it. Without that click the modal loop
        // would never return, and ACancelledLoginEndsTheStart depends on it.
        dialogs->answers.push_back(ScriptedDialogs::WindowScript([password](QWidget*) {
            Forms().LoginForm->EditPasswd->setText(password);
            QTest::mouseClick(Forms().LoginForm->ButtonKirjaudu, Qt::LeftButton);
            if (Forms().LoginForm->isVisible())
                QTest::mouseClick(Forms().LoginForm->ButtonSulje, Qt::LeftButton);
            return 0;
        }));
    }
    // Destroys the windows after every fixture test. Tests that call DestroyForms themselves do so
    // before building a new set in a loop.
    void TearDown() override { DestroyForms(); }
};

// Writes a 4×4 24-bit BMP under a bare name in the current folder, to serve as a background
// picture that can actually be opened.
void WriteTinyBmp(const QString& name) {
    TBitmap24 b;
    b.Resize(4, 4);
    const auto bytes = EncodeBmp(b);
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// Concatenates the list the given number of times. For example, Repeat({a, b}, 2) gives a, b, a,
// b, and zero or a negative count gives an empty list.
QStringList Repeat(const QStringList& texts, int times) {
    QStringList all;
    for (int i = 0; i < times; ++i)
        all << texts;
    return all;
}
} // namespace

TEST_F(StartFixture, WindowsAreCreatedInTheirOrder) {
    Start(true, true, true);
    const TForms& f = Forms();
    struct Window {
        QWidget* widget;
        const char* className;
        const char* objectName;
        const char* caption;
    } windows[] = {
        {(QWidget*)f.main, "Tmain", "main", "Tontora"},
        {(QWidget*)f.FormVirhe, "TFormVirhe", "FormVirhe", "Virhe!"},
        {(QWidget*)f.FormSQL, "TFormSQL", "FormSQL", "Hallinta"},
        {(QWidget*)f.FormInfo, "TFormInfo", "FormInfo", "FormInfo"},
        {(QWidget*)f.Lng, "TLng", "Lng", "Language Editor"},
        {(QWidget*)f.LoginForm, "TLoginForm", "LoginForm", "Juhlora - Kirjautuminen"},
        {(QWidget*)f.FormTiedosto, "TFormTiedosto", "FormTiedosto", "Tiedosto"},
        {(QWidget*)f.FormPoly, "TFormPoly", "FormPoly", "Piirto"},
        {(QWidget*)f.FormKartanTiedot, "TFormKartanTiedot", "FormKartanTiedot", "Kartan Tiedot"},
        {(QWidget*)f.FormVari, "TFormVari", "FormVari", QT_TRANSLATE_NOOP("", "Värin valinta")},
    };
    // The ASSERT stops at a null window before its members are dereferenced. The caption goes
    // through fromUtf8 because "Värin valinta" holds a non-ASCII letter.
    for (const Window& w : windows) {
        ASSERT_NE(w.widget, nullptr) << w.objectName;
        EXPECT_STREQ(w.widget->metaObject()->className(), w.className);
        EXPECT_EQ(w.widget->objectName(), w.objectName);
        EXPECT_EQ(w.widget->windowTitle(), QString::fromUtf8(w.caption));
        EXPECT_TRUE(w.widget->isWindow());
    }
    EXPECT_EQ(qApp->objectName(), "Ruskova");
    // Nine windows are translated (all but the polygon editor): no lang.lcf, one note for each.
    EXPECT_EQ(dialogs->Texts(), Repeat({notLoading}, 9));
    EXPECT_EQ(MainLanguage(), "11");
    EXPECT_EQ(f.main->MapFolder, "maps");
    EXPECT_TRUE(f.FormSQL->ZQueryAsiakkaat->Active()); // the management window connected
}

TEST_F(StartFixture, MissingKieletIsReportedOncePerTranslatedWindow) {
    Start(false, true, true);
    // Each of the nine translated windows reports the missing file and then the missing
    // translations, so 18 notes appear in that pair order.
    EXPECT_EQ(dialogs->Texts(), Repeat({"File not found: kielet.ini", notLoading}, 9));
    for (const DialogRecord& r : dialogs->records)
        EXPECT_EQ(r.caption, "Tontora");
    // Without kielet.ini the main language falls back to "9" and the identifier to 1033.
    EXPECT_EQ(MainLanguage(), "9");
    EXPECT_EQ(ReadLanguageChoice().languageId, 1033);
}

// ReadLanguageChoice reads kielet.ini again on each call, so rewriting the file between cases is
// enough. The expected identifiers fit main + sub × 1024: 11 + 1024 = 1035, 9 + 2 × 1024 = 2057
// and 9 + 1024 = 1033. The second case shows that section and key names match regardless of case.
TEST_F(StartFixture, LanguageIdentifierFromKielet) {
    Start(true, true, true);
    struct Case {
        QByteArray content;
        int id;
        const char* mainLanguage;
    } cases[] = {
        {"[Kieli]\nPaakieli=11\nAlikieli=1\n", 1035, "11"},
        {"[KIELI]\npaakieli=9\nalikieli=2\n", 2057, "9"},
        {"[Kieli]\nPaakieli=09\nAlikieli=1\n", 1033, "09"}, // kept as text: "09" is not "9"
        {"[Kieli]\nPaakieli=fi\n", 1033, "9"},              // not a number: as without the file
        {"[Kieli]\n", 1033, "9"},
    };
    for (const Case& c : cases) {
        dir->Write("kielet.ini", c.content);
        const LanguageChoice choice = ReadLanguageChoice();
        EXPECT_EQ(choice.languageId, c.id) << c.content.constData();
        EXPECT_EQ(choice.mainLanguage, c.mainLanguage) << c.content.constData();
    }
}

TEST_F(StartFixture, MissingTietokantaIsAnUntranslatedError) {
    Start(true, false, true);
    // Guards the index access below, which reads the first two records.
    ASSERT_GE(dialogs->records.size(), 2u);
    // The main window translates itself first, then reads tietokanta.ini.
    EXPECT_EQ(dialogs->records[0].text, notLoading);
    const DialogRecord& error = dialogs->records[1];
    EXPECT_EQ(error.text, QString::fromUtf8("Ei löydy tiedostoa: tietokanta.ini"));
    EXPECT_EQ(error.caption, "Oijoi!");
    EXPECT_EQ(error.icon, DialogSeam::Icon::Error);
    // The management window reports the same file when it connects.
    EXPECT_EQ(dialogs->records[3].text, QString::fromUtf8("Ei löydy tiedostoa: tietokanta.ini"));
    // Nine "not loading" notes plus the two errors give 11 texts.
    EXPECT_EQ(dialogs->Texts().size(), 11);
    // With no tietokanta.ini, MapFolder is never set.
    EXPECT_TRUE(Forms().main->MapFolder.isEmpty());
}

TEST_F(StartFixture, FirstShowReadsAsetuksetAndPlacesTheInfoPanel) {
    Start(true, true, true);
    dialogs->records.clear();
    LogInWith("salainen");
    Forms().main->FormShow();
    // Exactly two records: the scripted login window, followed by the note for the empty map list.
    ASSERT_EQ(dialogs->records.size(), 2u);
    EXPECT_EQ(dialogs->records[0].kind, DialogRecord::Window);
    EXPECT_EQ(dialogs->records[0].text, "LoginForm");
    // No maps in the database yet.
    EXPECT_EQ(dialogs->records[1].text, QString::fromUtf8("Tietokannasta ei löydy yhtään karttaa, lisääthän uuden"));
    EXPECT_TRUE(CurrentLogin().LoggedIn);
    EXPECT_EQ(Forms().main->ShowReservationOnLabel, "1");
    EXPECT_EQ(Forms().main->ProgramFolder, dir->Path());
    EXPECT_TRUE(Forms().main->TimerUpdate->isActive());
    EXPECT_EQ(Forms().main->TimerUpdate->interval(), 20);
    const TFormInfo* info = Forms().FormInfo;
    EXPECT_EQ(info->Motion.MaxOpacity, 200);
    // The first map load showed the loading panel (fading out after 5 ticks) and hid it again.
    EXPECT_EQ(info->Motion.FadeOutDelay, 5);
    EXPECT_EQ(info->CurrentPanel, info->PanelLadataan);
    EXPECT_FALSE(info->isVisible());
    ASSERT_TRUE(Forms().main->Map);
    EXPECT_EQ(Forms().main->Map->ImageFileName, "varaaja.jpg");
    const QRect screen = info->screen()->geometry();
    // The panel sits 50 pixels in from the right and bottom edges of its screen.
    EXPECT_EQ(info->x(), screen.width() - info->width() - 50);
    EXPECT_EQ(info->y(), screen.height() - info->height() - 50);
}

TEST_F(StartFixture, TheFirstLoadingPanelStandsOverTheMainWindow) {
    Start(true, true, true);
    LogInWith("salainen");
    Tmain* main = Forms().main;
    TFormInfo* info = Forms().FormInfo;
    main->setGeometry(100, 80, 900, 640);
    // Where the panel is when it first appears.
    struct Watch : QObject {
        QRect shown;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && shown.isNull()) shown = static_cast<QWidget*>(o)->frameGeometry();
            return false;
        }
    } watch;
    info->installEventFilter(&watch);
    main->show();
    // Waits up to 10000 ms for the update timer to start, which happens only after the first show
    // has finished its startup work.
    ASSERT_TRUE(QTest::qWaitFor([main] { return main->TimerUpdate->isActive(); }, 10000));
    EXPECT_EQ(watch.shown.center(), main->frameGeometry().center());
    info->removeEventFilter(&watch);
}

TEST_F(StartFixture, FirstShowWithoutAsetukset) {
    Start(true, true, false);
    dialogs->records.clear();
    LogInWith("salainen");
    Forms().main->FormShow();
    // After the empty map list's note comes the missing settings file's.
    ASSERT_EQ(dialogs->Texts(), (QStringList{QString::fromUtf8("Tietokannasta ei löydy yhtään karttaa, lisääthän uuden"),
                                             QString::fromUtf8("Ei löydy kaikia ohjelman asetuksia, tarkista asetukset.ini")}));
    // records[0] is the login window record, which Texts leaves out, so the settings note is
    // records[2].
    EXPECT_EQ(dialogs->records[2].caption, "Tontora");
    EXPECT_TRUE(Forms().main->ShowReservationOnLabel.isEmpty());
}

TEST_F(StartFixture, ACancelledLoginEndsTheStart) {
    Start(true, true, true);
    dialogs->records.clear();
    LogInWith("väärä"); // a wrong password, then "Sulje"
    Forms().main->FormShow();
    EXPECT_FALSE(CurrentLogin().LoggedIn);
    EXPECT_EQ(dialogs->Texts(), QStringList{QString::fromUtf8("Salasana väärin tai ei oikeutta kirjautua")});
    // An empty ProgramFolder and a stopped timer show that FormShow returned right after the
    // failed login, before reading any settings.
    EXPECT_TRUE(Forms().main->ProgramFolder.isEmpty());
    EXPECT_FALSE(Forms().main->TimerUpdate->isActive());
}

TEST_F(StartFixture, ServerModeDisablesTheBackupItem) {
    QString whyNot;
    // Needs a reachable test server. whyNot explains why none is available, and the test then
    // fails at the ASSERT.
    ConnectionSettings server = TestServerSettings(&whyNot);
    ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
    {
        // Creates the database only on the first run against this server, so the test can be
        // repeated.
        TConnection admin;
        admin.Connect(server);
        if (!DatabaseExists(admin, "tontora_start"))
            CreateDatabase(admin, "tontora_start", {"admin", "", "salainen"});
    }
    dir = std::make_unique<TestProgramFolder>(kielet);
    dir->Write("tietokanta.ini",
               "[Yhteys]\nKaytossa=1\nTietokanta=tontora_start\nPalvelin=127.0.0.1\nTunnus=root\n"
               "Salasana=\nProtokolla=mysql-5\n");
    // tietokanta.ini gives no port, so the hook supplies the test server's port to every
    // connection that FormSQL opens.
    TFormSQL::SetConnectionSettingsHook([server](ConnectionSettings& s) { s.port = server.port; });
    CreateForms();
    // Kaytossa=1 selects server mode, and server mode disables the backup menu item.
    EXPECT_TRUE(Forms().FormSQL->ServerMode());
    EXPECT_FALSE(Forms().main->MenuItem("Varmuuskopiointi")->isEnabled());
    DestroyForms();

    // Any other value of Kaytossa is the embedded database.
    for (const char* value : {"0", "yes", ""}) {
        dir.reset(); // its end clears the connection hook
        dir = std::make_unique<TestProgramFolder>(kielet);
        dir->Write("tietokanta.ini",
                   QByteArray("[Yhteys]\nKaytossa=") + value +
                       "\nPalvelin=127.0.0.1\nProtokolla=mysql-5\n[paikallinen]\nProtokolla=mysqld-5\n");
        CreateForms();
        EXPECT_FALSE(Forms().FormSQL->ServerMode()) << value;
        EXPECT_TRUE(Forms().FormSQL->Connection().Embedded()) << value;
        EXPECT_TRUE(Forms().main->MenuItem("Varmuuskopiointi")->isEnabled()) << value;
        DestroyForms();
    }
}

// The third argument chooses between the two messages. With false the folder is used by another
// Tontora, and with true juBackUp is working on it. The folder path is inserted into either text.
TEST(Startup, AFolderHeldByAnotherProgramIsToldInTheProgramsLanguage) {
    EXPECT_EQ(FolderInUseMessage(EFolderInUse("in use", "/srv/leiri", false)),
              "Kansion /srv/leiri tietokanta on toisen Tontoran käytössä. Sulje se ensin.");
    EXPECT_EQ(
        FolderInUseMessage(EFolderInUse("in use", "/srv/leiri", true)),
        "juBackUp varmuuskopioi tai palauttaa kansiota /srv/leiri. Käynnistä Tontora uudelleen, kun se on "
        "valmis.");
}

TEST_F(StartFixture, ANoConnectionEndsTheStartSayingWhere) {
    dir = std::make_unique<TestProgramFolder>(kielet);
    dir->Write("tietokanta.ini",
               "[Yhteys]\nKaytossa=1\nTietokanta=x\nPalvelin=127.0.0.1\nTunnus=root\nProtokolla=mysql-5\n");
    // Port 1 makes the connection fail, so CreateForms must throw, and the error text must name
    // the host it tried.
    TFormSQL::SetConnectionSettingsHook([](ConnectionSettings& s) { s.port = 1; });
    try {
        CreateForms();
        ADD_FAILURE() << "connected";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("127.0.0.1")) << e.Message().toStdString();
    }
}

// The three helpers write to the info panel's labels, with the text passed through unchanged.
TEST_F(StartFixture, LoadingMessagesGoToTheInfoPanel) {
    Start(true, true, true);
    ShowLoadingMessage(QString::fromUtf8("Haetaan Paikat"));
    ShowDistance("12.5 m");
    ShowArea("40 m2");
    EXPECT_EQ(Forms().FormInfo->LabelLoadingMessage->text(), QString::fromUtf8("Haetaan Paikat"));
    EXPECT_EQ(Forms().FormInfo->LabelEtaisyys->text(), "12.5 m");
    EXPECT_EQ(Forms().FormInfo->LabelAla->text(), "40 m2");
}

TEST_F(StartFixture, TheShippedLanguageFileTranslatesEveryWindow) {
    // TONTORA_LANG_LCF names the language file shipped with the program. Copying it into the
    // folder as lang.lcf stops every "not loading" note.
    QFile lcf(TONTORA_LANG_LCF);
    ASSERT_TRUE(lcf.open(QIODevice::ReadOnly));
    const QByteArray bytes = lcf.readAll();
    struct Case {
        QByteArray kielet;
        const char* fileMenu;
        const char* continueButton;
        const char* oops;
    } cases[] = {
        {"[Kieli]\nPaakieli=9\nAlikieli=1\n", "&File", "Continue", "Oops!"},
        {"[Kieli]\nPaakieli=11\nAlikieli=1\n", "&Tiedosto", "Jatka", "Oijoi!"},
    };
    for (const Case& c : cases) {
        dir.reset();
        dir = std::make_unique<TestProgramFolder>(c.kielet);
        dir->Write("lang.lcf", bytes);
        dialogs->records.clear();
        CreateForms();
        // An empty record list means no window lacked its translations. Any notes that do appear
        // are printed to help find the window.
        EXPECT_TRUE(dialogs->records.empty()) << dialogs->Texts().join(" / ").toStdString();
        EXPECT_EQ(Forms().main->Menu("menuTiedosto")->title(), QString::fromUtf8(c.fileMenu));
        EXPECT_EQ(Forms().FormVirhe->AdvGlowButtonJatka->text(), QString::fromUtf8(c.continueButton));
        // Under main language 11, Translate gives back the Finnish source text unchanged.
        EXPECT_EQ(Translate("Oijoi!"), QString::fromUtf8(c.oops));
        DestroyForms();
    }
}

TEST_F(StartFixture, MapPictureMessagesAreTranslated) {
    QFile lcf(TONTORA_LANG_LCF);
    ASSERT_TRUE(lcf.open(QIODevice::ReadOnly));
    dir = std::make_unique<TestProgramFolder>("[Kieli]\nPaakieli=9\nAlikieli=1\n");
    dir->Write("lang.lcf", lcf.readAll());
    CreateForms();
    // Records are cleared after startup so that only the picture's messages are counted.
    dialogs->records.clear();
    TRotImage image;
    ConnectImageMessages(image);
    WriteTinyBmp("tausta.bmp");
    // The map picture is missing but the background opens, yet loading still fails. The
    // background's status reaches the info panel, and the failure shows one translated error
    // dialog.
    EXPECT_FALSE(image.LoadMapImage("puuttuu.jpg", "tausta.bmp"));
    EXPECT_EQ(Forms().FormInfo->LabelLoadingMessage->text(), "Opening Bmp"); // the background's status, translated
    ASSERT_EQ(dialogs->records.size(), 1u);
    EXPECT_EQ(dialogs->records[0].text, "An error occurred while loading the image");
    EXPECT_EQ(dialogs->records[0].caption, "Oops!");
    DestroyForms();
}

TEST_F(StartFixture, FirstShowListsTheMapsAndChoosesTheFirst) {
    Start(true, true, true);
    dir->Db().Execute(Statement("INSERT INTO kartat(nimi,tiedosto) VALUES ('Leirintä','a.jpg'),('Satama','b.jpg')"));
    dialogs->records.clear();
    LogInWith("salainen");
    Forms().main->FormShow();
    // With maps present, the note about an empty map list is not shown.
    EXPECT_EQ(dialogs->Texts(), QStringList());
    EXPECT_EQ(Forms().main->DBLookupComboBoxKartta->count(), 2);
    EXPECT_EQ(Forms().main->DBLookupComboBoxKartta->currentText(), QString::fromUtf8("Leirintä"));
}

TEST_F(StartFixture, RefreshViewReadsTheShownDaysStates) {
    Start(true, true, true);
    dir->Write("paikat.ini", "[Asetukset]\nVarattu=255,0,0\nVapaa=0,255,0\nMaksettu=0,0,255\nMaksamaton=1,2,3\n"
                             "Valittu=10,20,30\nAlue=40,50,60\nReuna=70,80,90\nKoko=10\nNayta=0\n");
    TConnection& db = dir->Db();
    db.Execute(Statement("INSERT INTO kartat(id,nimi,tiedosto) VALUES (1,'Leirintä','a.jpg'),(2,'Satama','b.jpg')"));
    db.Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (5,'5',10,10,1,2),(6,'6',20,20,1,2)"));
    db.Execute(Statement("INSERT INTO asiakkaat(id,yritys) VALUES (1,'Oy X')"));
    // Place 6 is booked and paid from 1 June to 3 June. Place 5 has no booking.
    db.Execute(Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu) VALUES (1,1,6,1,") +
               Value(SqlDate(QDate(2025, 6, 1))) + "," + Value(SqlDate(QDate(2025, 6, 3))) + ",'True')");
    LogInWith("salainen");
    Tmain* main = Forms().main;
    main->FormShow();
    // Choose the second map, as the user would in the combo.
    main->DBLookupComboBoxKartta->setCurrentIndex(1);
    // Emits the combo's row signal as a user choice would, since setting the index alone is not
    // what this test relies on.
    emit main->DBLookupComboBoxKartta->RowChosen(1);
    auto map = std::make_shared<TKartta>();
    map->MapId = 2;
    map->LoadPlaces(2, [](const Statement& s) { return Forms().FormSQL->Lookup(s); });
    main->SetMap(map);
    // At noon on 2 June the day falls inside the booking, so place 6 is reserved and paid, and it
    // carries the customer's company name.
    main->SetSelectedDate(QDateTime(QDate(2025, 6, 2), QTime(12, 0)));
    EXPECT_TRUE(map->Places.Find(6)->Reserved);
    EXPECT_TRUE(map->Places.Find(6)->Paid);
    EXPECT_EQ(map->Places.Find(6)->Company, "Oy X");
    EXPECT_FALSE(map->Places.Find(5)->Reserved);
    QTest::mouseClick(main->ImageHuominen, Qt::LeftButton);
    // Two clicks move from 2 June to 4 June, past the booking's end date of 3 June.
    QTest::mouseClick(main->ImageHuominen, Qt::LeftButton); // 4 June: free again
    EXPECT_FALSE(map->Places.Find(6)->Reserved);
}

TEST_F(StartFixture, TypeComboListsEveryTypeButTheArea) {
    Start(true, true, true);
    QImage icon(24, 21, QImage::Format_RGB888);
    icon.fill(Qt::red);
    // Teltta's 24×21 icon and the default icon file_small.bmp must exist under files/ before the
    // combo loads them.
    QDir().mkpath("files");
    icon.save("files/teltta.bmp");
    QFile::copy(TONTORA_SOURCE_DIR "/dist/files/file_small.bmp", "files/file_small.bmp");
    dir->Db().Execute(Statement("INSERT INTO tyyppi(nimi,kuva,poly,muoto) VALUES ('Teltta','teltta.bmp','',1),"
                                "('Area','','',4),('Vaunu','','',2)"));
    Forms().main->FillTypeCombo();
    QComboBox* combo = Forms().main->ComboBoxMuokkaa;
    // Only two entries, because Area (muoto 4) is left out of the list.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Teltta");
    EXPECT_EQ(combo->itemText(1), "Vaunu");
    EXPECT_FALSE(combo->itemIcon(0).isNull());
    EXPECT_FALSE(combo->itemIcon(1).isNull()); // the default icon
    // A type whose icon is missing stops the list there, with an error.
    dir->Db().Execute(Statement("INSERT INTO tyyppi(nimi,kuva,poly,muoto) VALUES ('Rikki','puuttuu.bmp','',1),('Viimeinen','','',1)"));
    // The refill adds Teltta and Vaunu again, then throws at Rikki's missing icon, so Viimeinen is
    // never added and the count stays 2.
    EXPECT_THROW(Forms().main->FillTypeCombo(), EFOpenError);
    EXPECT_EQ(combo->count(), 2);
}

TEST_F(StartFixture, SavedMenuChoicesTakeEffect) {
    Start(true, true, true);
    Tmain* main = Forms().main;
    auto map = std::make_shared<TKartta>();
    main->SetMap(map);
    QByteArray records;
    for (const char* name : {"menuKuvanLaatuBilinear", "menuZoom20", "menuPaikkaTeksti", "menuInfoNakyvyys70",
                             "menuInfoVariHarmaa", "menuInfoLiikeSeuraa"}) {
        // Each saved choice is a 31-byte record holding a length byte, then the menu name, then
        // zero padding. For "menuZoom20" that is byte 10, then 10 characters, then 20 zeros.
        QByteArray r(31, '\0');
        r[0] = char(strlen(name));
        r.replace(1, int(strlen(name)), name);
        records += r;
    }
    dir->Write("varaaja.cfg", records);
    main->ReloadSettings();
    EXPECT_EQ(map->ResamplingMode, 5);
    EXPECT_EQ(main->ZoomStep, 20);
    EXPECT_TRUE(map->Places.ShowLabels);
    // 178 matches 255 × 70 / 100 with the fraction dropped, which fits the 70 in
    // menuInfoNakyvyys70.
    EXPECT_EQ(Forms().FormInfo->Motion.MaxOpacity, 178);
    EXPECT_EQ(Forms().FormInfo->PanelColour, QColor(10, 20, 30));
    EXPECT_TRUE(Forms().FormInfo->Motion.FollowMouse);
    // Following the mouse leaves the throw movement turned off and starts the follow timer.
    EXPECT_FALSE(Forms().FormInfo->Motion.ThrowEnabled);
    EXPECT_TRUE(Forms().FormInfo->TimerFollowMouse->isActive());
}
