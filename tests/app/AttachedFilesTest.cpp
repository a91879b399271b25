// Files attached to customers, places and reservations, as a person attaches, opens and deletes
// them: through the paper-clip buttons of the lists and the window "Tiedosto".
#include "base/Desktop.h"
#include "base/IniFile.h"
#include "data/booking/CustomerListPage.h"
#include "data/booking/CustomersTab.h"
#include "data/booking/ReservationsTab.h"
#include "data/site/FormTiedosto.h"
#include "data/site/PlacesTab.h"
#include "ui/controls/DBGrid.h"

#include "SiteFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace {
struct Files : Site {
    TFormTiedosto* files = nullptr;
    QTemporaryDir elsewhere; // where the user's own files lie
    std::vector<QUrl> opened;
    DesktopOpener previousOpener;

    Files() {
        TConnection& db = dir.Db();
        db.Execute(Statement("INSERT INTO asiakkaat(id,yritys,etunimi,sukunimi) VALUES (1,'Oy X','Liisa','Virta')"));
        db.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','350','0')"));
        db.Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu) VALUES "
                             "(3,1,1,1,2,'2026-1-1','2026-1-2','False'),(34,1,1,1,2,'2026-2-1','2026-2-2','False')"));
        files = Forms().FormTiedosto;
        previousOpener = SetDesktopOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        User::Click(main->AdvGlowButton1); // "Hallinta"
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sql));
    }
    ~Files() override { SetDesktopOpener(previousOpener); }

    QString UserFile(const QString& name, const QByteArray& content) {
        QFile f(elsewhere.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return elsewhere.filePath(name);
    }
    QByteArray Stored(const QString& name) {
        QFile f(dir.Path() + "/files/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    void ClickCell(TDBGrid* grid, int row, const char* field) {
        grid->scrollTo(grid->model()->index(row, grid->ColumnOf(field)));
        User::Click(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(row, field).center());
    }
    // The window opened for a reservation from the reservation list's row of that number.
    void OpenForReservation(int number) {
        TReservationsTab* list = sql->TabVaraukset;
        User::ChooseTab(sql->PageAsiakkaat, list);
        User::Click(list->ButtonkaikkiVaraukset);
        TQuery* q = sql->ZQueryVaraukset;
        int row = -1;
        for (int r = 0; r < q->RecordCount(); ++r)
            if (q->Value(r, q->Result().ColumnIndex("nro")) == QString::number(number)) row = r;
        ASSERT_GE(row, 0);
        ClickCell(list->DBGridVaraukset, row, "Yritys");
        ASSERT_TRUE(list->ImageVaraukselleTiedosto->isVisible());
        User::Click(list->ImageVaraukselleTiedosto);
        ASSERT_TRUE(files->isVisible());
    }
    // A file chosen in the file dialog, a comment typed, saved.
    void Attach(const QString& path, const QString& comment) {
        dialogs->answers.push_back(path);
        User::Click(files->ButtonSelaa);
        ASSERT_EQ(files->LabelTNimi->text(), path);
        User::Click(files->EditKommentti);
        User::Type(files->EditKommentti, comment);
        User::Click(files->ButtonTallenna);
    }
    int RowOfFile(const QString& name) {
        TQuery* q = sql->ZQueryTiedostot;
        for (int r = 0; r < q->RecordCount(); ++r)
            if (q->Value(r, q->Result().ColumnIndex("tiedosto")) == name) return r;
        return -1;
    }
};
} // namespace

TEST_F(Files, EachOwnerStoresItsFilesUnderItsOwnPrefix) {
    const QString contract = UserFile("sopimus.pdf", "%PDF-1.4 sopimus");
    // A customer: from the customer list.
    TCustomerListPage* customers = sql->TabAsiakkaat->AdvTabSheetAsiakkaat;
    EXPECT_FALSE(customers->ImageTiedostoOn->isVisible());
    ClickCell(customers->DBGridAsiakkaat, 0, "yritys");
    User::Click(customers->ImageTiedostoOn);
    ASSERT_TRUE(files->isVisible());
    EXPECT_EQ(files->LabelAsiakas->text(), "Lisää tiedosto asiakkaalle: ");
    EXPECT_EQ(files->LabelAsiakkaanNimi->text(), "Oy X | Liisa | Virta");
    Attach(contract, "Allekirjoitettu");
    EXPECT_FALSE(files->isVisible());
    // A place: from the places' page.
    TPlacesTab* places = sql->TabSheetPaikat;
    User::ChooseTab(sql->PageAsiakkaat, places);
    ClickCell(places->DBGridPaikat, 0, "nimi");
    ASSERT_TRUE(places->ImagePaikalleTiedosto->isVisible());
    User::Click(places->ImagePaikalleTiedosto);
    EXPECT_EQ(files->LabelAsiakas->text(), "Lisää tiedosto paikalle: ");
    EXPECT_EQ(files->LabelAsiakkaanNimi->text(), "nro.2"); // the current place, alone on the page
    Attach(contract, "Pohjapiirros");
    // A reservation: from the reservation list.
    OpenForReservation(3);
    EXPECT_EQ(files->LabelAsiakas->text(), "Lisää tiedosto varaukselle ");
    EXPECT_EQ(files->LabelAsiakkaanNimi->text(), "nro.3");
    Attach(contract, "Lasku");
    EXPECT_EQ(Rows("SELECT asiakkaat,paikka,varaukset,tiedosto,kommentti,tallentaja,lisatty IS NOT NULL FROM tiedostot "
                   "ORDER BY tiedosto"),
              (QStringList{"0|0|3|a0p0v3sopimus.pdf|Lasku|1|1", "0|2|0|a0p2v0sopimus.pdf|Pohjapiirros|1|1",
                           "1|0|0|a1p0v0sopimus.pdf|Allekirjoitettu|1|1"}));
    for (const char* name : {"a1p0v0sopimus.pdf", "a0p2v0sopimus.pdf", "a0p0v3sopimus.pdf"})
        EXPECT_EQ(Stored(name), "%PDF-1.4 sopimus") << name;
    // Readable as any new file of the folder is: another desk opens it too.
    QFile fresh(dir.Path() + "/files/uusi");
    ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
    fresh.close();
    EXPECT_EQ(QFileInfo(dir.Path() + "/files/a0p0v3sopimus.pdf").permissions(), QFileInfo(fresh).permissions());
    // Opened with the desktop's program: a double click on the file in the window.
    OpenForReservation(3);
    ASSERT_EQ(sql->ZQueryTiedostot->RecordCount(), 1);
    User::DoubleClick(files->DBGridTiedostot->viewport(), files->DBGridTiedostot->CellRect(0, "tiedosto").center());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(dir.Path() + "/files/a0p0v3sopimus.pdf"));
}

TEST_F(Files, DifferentFilesNeverTakeEachOthersName) {
    // Reservation 3's "4x.pdf" and reservation 34's "x.pdf" would both be a0p0v34x.pdf.
    OpenForReservation(3);
    Attach(UserFile("4x.pdf", "reservation 3"), "ensimmäinen");
    OpenForReservation(34);
    Attach(UserFile("x.pdf", "reservation 34"), "toinen");
    EXPECT_EQ(Stored("a0p0v34x.pdf"), "reservation 3");
    EXPECT_EQ(Stored("a0p0v34x(2).pdf"), "reservation 34");
    EXPECT_EQ(Rows("SELECT varaukset,tiedosto FROM tiedostot ORDER BY varaukset"),
              (QStringList{"3|a0p0v34x.pdf", "34|a0p0v34x(2).pdf"}));
    // The same file attached again replaces its own copy and adds a row.
    OpenForReservation(34);
    Attach(elsewhere.filePath("x.pdf"), "kolmas");
    EXPECT_FALSE(QFileInfo::exists(dir.Path() + "/files/a0p0v34x(3).pdf"));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tiedostot WHERE tiedosto='a0p0v34x(2).pdf'"), QStringList{"2"});
    // Two different files of one name for one owner: the second gets a name of its own.
    QDir().mkpath(elsewhere.filePath("toinen"));
    OpenForReservation(34);
    Attach(UserFile("toinen/x.pdf", "another scan"), "neljäs");
    EXPECT_EQ(Stored("a0p0v34x(3).pdf"), "another scan");
    EXPECT_EQ(Stored("a0p0v34x(2).pdf"), "reservation 34");
}

TEST_F(Files, CommentsChangeAndFilesGo) {
    OpenForReservation(3);
    Attach(UserFile("kuva.jpg", "jpeg"), "vanha");
    // Picked in the list, the comment is changed; no row is added.
    OpenForReservation(3);
    ClickCell(files->DBGridTiedostot, 0, "kommentti");
    EXPECT_EQ(files->LabelTNimi->text(), "a0p0v3kuva.jpg");
    EXPECT_EQ(files->EditKommentti->text(), "vanha");
    EXPECT_FALSE(files->ButtonSelaa->isEnabled());
    EXPECT_TRUE(files->AdvGlowButtonAvaaFilu->isVisible());
    User::Click(files->EditKommentti);
    User::Key(files->EditKommentti, Qt::Key_A, Qt::ControlModifier);
    User::Type(files->EditKommentti, "uusi \"lainaus\"");
    User::Click(files->ButtonTallenna);
    EXPECT_EQ(Rows("SELECT kommentti FROM tiedostot"), QStringList{"uusi \"lainaus\""});
    // Opened anew, nothing is left chosen from before: saving wants a file.
    OpenForReservation(3);
    EXPECT_TRUE(files->LabelTNimi->text().isEmpty());
    EXPECT_FALSE(files->AdvGlowButtonPoista->isEnabled());
    User::Click(files->ButtonTallenna);
    EXPECT_EQ(dialogs->Texts().back(), "Ei tiedostoa");
    // Deleted after its question: the copy and the row go.
    ClickCell(files->DBGridTiedostot, 0, "tiedosto");
    dialogs->answers.push_back(false);
    User::Click(files->AdvGlowButtonPoista);
    EXPECT_EQ(dialogs->Texts().back(), "Haluatko poistaa tiedoston a0p0v3kuva.jpg");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tiedostot"), QStringList{"1"});
    OpenForReservation(3);
    ClickCell(files->DBGridTiedostot, 0, "tiedosto");
    dialogs->answers.push_back(true);
    User::Click(files->AdvGlowButtonPoista);
    EXPECT_EQ(dialogs->Texts().back(), "files/a0p0v3kuva.jpg Poistettu!");
    EXPECT_FALSE(QFileInfo::exists(dir.Path() + "/files/a0p0v3kuva.jpg"));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tiedostot"), QStringList{"0"});
    // A file gone from the disk meanwhile: still listed; its delete removes the row and says so.
    OpenForReservation(3);
    Attach(UserFile("kuva.jpg", "jpeg"), "");
    QFile::remove(dir.Path() + "/files/a0p0v3kuva.jpg");
    OpenForReservation(3);
    ASSERT_EQ(sql->ZQueryTiedostot->RecordCount(), 1);
    ClickCell(files->DBGridTiedostot, 0, "tiedosto");
    User::Click(files->AdvGlowButtonAvaaFilu);
    EXPECT_EQ(dialogs->Texts().back(), "Tiedostoa files/a0p0v3kuva.jpg ei löydy! Tarkistathan että se on oikeassa "
                                       "hakemistossa ja on luettavissa.");
    EXPECT_TRUE(opened.empty());
    dialogs->answers.push_back(true);
    User::Click(files->AdvGlowButtonPoista);
    EXPECT_EQ(dialogs->Texts().back(), "files/a0p0v3kuva.jpg Ei voitu poistaa levyltä");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tiedostot"), QStringList{"0"});
}

TEST_F(Files, NothingReachesOutsideTheAttachmentsFolder) {
    // A row naming a file outside the folder: neither opened nor deleted.
    dir.Db().Execute(Statement("INSERT INTO tiedostot(asiakkaat,paikka,varaukset,tiedosto,kommentti) VALUES "
                               "(0,0,3,'../tietokanta.ini','')"));
    OpenForReservation(3);
    ClickCell(files->DBGridTiedostot, 0, "tiedosto");
    User::Click(files->AdvGlowButtonAvaaFilu);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dialogs->Texts().back(), "Tiedostoa files/../tietokanta.ini ei löydy! Tarkistathan että se on oikeassa "
                                       "hakemistossa ja on luettavissa.");
    dialogs->answers.push_back(true);
    User::Click(files->AdvGlowButtonPoista);
    EXPECT_EQ(dialogs->Texts().back(), "files/../tietokanta.ini Ei voitu poistaa levyltä");
    EXPECT_TRUE(QFileInfo::exists(dir.Path() + "/tietokanta.ini"));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tiedostot"), QStringList{"0"});
    // A folder setting that leads out of the program folder is refused; an empty one means "files",
    // created when missing.
    const QString file = UserFile("liite.txt", "liite");
    IniFile ini(dir.Path() + "/tietokanta.ini");
    ini.WriteString("tiedostot", "polku", "../muualle");
    OpenForReservation(3);
    Attach(file, "");
    EXPECT_EQ(dialogs->Texts().back(), "Liitetiedostojen kansio ei kelpaa (tietokanta.ini, polku)");
    EXPECT_TRUE(files->isVisible());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tiedostot"), QStringList{"0"});
    QDir(dir.Path() + "/files").removeRecursively();
    ini.WriteString("tiedostot", "polku", "");
    User::Click(files->ButtonTallenna);
    EXPECT_EQ(Stored("a0p0v3liite.txt"), "liite");
    EXPECT_EQ(Rows("SELECT tiedosto FROM tiedostot"), QStringList{"a0p0v3liite.txt"});
}

TEST_F(Files, AFailedCopyLeavesTheStoredCopyAndWritesNoRow) {
    OpenForReservation(3);
    Attach(UserFile("x.pdf", "first"), "");
    ASSERT_EQ(Stored("a0p0v3x.pdf"), "first");
    // The chosen file vanishes before it is saved: the error window tells it; nothing changes.
    OpenForReservation(3);
    const QString vanishing = UserFile("x.pdf", "second");
    dialogs->answers.push_back(vanishing);
    User::Click(files->ButtonSelaa);
    QFile::remove(vanishing);
    User::Click(files->ButtonTallenna);
    EXPECT_EQ(ErrorWindows(*dialogs), 1);
    EXPECT_TRUE(files->isVisible());
    EXPECT_EQ(Stored("a0p0v3x.pdf"), "first");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tiedostot"), QStringList{"1"});
    EXPECT_EQ(QDir(dir.Path() + "/files").entryList(QDir::Files | QDir::Hidden).filter("attaching").size(), 0);
}

TEST_F(Files, TheReservationButtonWithoutAReservation) {
    TReservationsTab* list = sql->TabVaraukset;
    User::ChooseTab(sql->PageAsiakkaat, list);
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(list->DBGridVaraukset, 0, "Yritys");
    // The list narrowed to nothing: the button is still there, but there is no reservation.
    dir.Db().Execute(Statement("DELETE FROM varaukset"));
    User::Click(list->ButtonkaikkiVaraukset);
    User::Click(list->ImageVaraukselleTiedosto);
    EXPECT_EQ(dialogs->Texts().back(), "Ei varausta");
    EXPECT_FALSE(files->isVisible());
}


