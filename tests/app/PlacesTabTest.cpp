// The management window's "Paikat" page as a person uses it, opened from a place on the map.
#include "data/booking/CustomersTab.h"
#include "data/booking/EmployeesTab.h"
#include "data/booking/ReservationsTab.h"
#include "data/site/PlacesTab.h"
#include "map/image/RotImageWidget.h"
#include "ui/controls/DBGrid.h"

#include "SiteFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {
// A site with places 7 and 9 on the first map besides place 1; place 7 has a reservation.
struct Places : Site {
    TPlacesTab* tab = nullptr;

    Places() {
        dir.Db().Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES "
                                   "(7,'7',150,120,2,1),(9,'Laituri',250,200,3,1)"));
        dir.Db().Execute(
            Statement("INSERT INTO varaukset(paikka,asiakas,pvm,loppupvm) VALUES (7,1,'2026-1-1','2026-1-2')"));
        QDir().mkpath(dir.Path() + "/files/kamerakuvat");
        Choose(1); // the first map again, with its new places
        Choose(0);
        tab = sql->TabSheetPaikat;
    }
    // A click on the place on the map opens its booking; then the "Paikat" tab.
    void OpenPlace(int id) {
        for (int i = 0; i < 20; ++i) main->Map->Refresh(false);
        const QPoint square = main->Map->Places.Find(id)->Square().center();
        User::Click(main->MapView, Qt::LeftButton, {}, square);
        ASSERT_TRUE(sql->isVisible());
        User::ChooseTab(sql->PageAsiakkaat, tab);
    }
    void Retype(QLineEdit* edit, const QString& text) {
        User::Click(edit);
        User::Key(edit, Qt::Key_A, Qt::ControlModifier);
        User::Type(edit, text);
    }
    QStringList Items(QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
};
} // namespace

TEST_F(Places, RenumberingAndPhotosKeepToTheirFolder) {
    OpenPlace(7);
    // Ids 1, 2, 7, 9: the gap below the current place is not offered.
    EXPECT_EQ(Items(tab->ComboBoxID), (QStringList{"7", "8"}));
    EXPECT_EQ(tab->EditPaikanNimi->text(), "7");

    // A photo from elsewhere is copied as kk + id + its name; the place gets number 8.
    TempProgramFolder elsewhere;
    WriteJpeg(elsewhere.File("IMG_0042.JPG"), 10, 10, Qt::red);
    dialogs->answers.push_back(elsewhere.File("IMG_0042.JPG"));
    User::Click(tab->AdvGlowButtonKuva);
    EXPECT_EQ(tab->KameraKuva->text(), elsewhere.File("IMG_0042.JPG"));
    Retype(tab->EditPaikanNimi, "Rantapaikka \"7\"");
    User::Choose(tab->ComboBoxID, 1);
    User::Click(tab->ButtonPaikanNimi);
    EXPECT_EQ(Rows("SELECT id,nimi,kuva FROM paikka WHERE id=8"), QStringList{"8|Rantapaikka \"7\"|kk7IMG_0042.JPG"});
    EXPECT_EQ(Rows("SELECT paikka FROM varaukset"), QStringList{"8"});
    EXPECT_TRUE(QFileInfo::exists(dir.Path() + "/files/kamerakuvat/kk7IMG_0042.JPG"));
    EXPECT_EQ(sql->CurrentPlaceNumber(), "8");
    EXPECT_EQ(sql->LabelUpdate->text(), "Kartta-Näkymään päivittyy tilanne kun tämä suljetaan");

    // A photo chosen inside the photo folder keeps its own name; the place's own number is taken.
    WriteJpeg(dir.Path() + "/files/kamerakuvat/oma.jpg", 10, 10, Qt::red);
    User::ChooseTab(sql->PageAsiakkaat, sql->TabVaraukset);
    User::ChooseTab(sql->PageAsiakkaat, tab);
    dialogs->answers.push_back(dir.Path() + "/files/kamerakuvat/oma.jpg");
    User::Click(tab->AdvGlowButtonKuva);
    User::Click(tab->ButtonPaikanNimi);
    EXPECT_EQ(dialogs->Texts().back(), "Paikan id oli jo käytössä.");
    EXPECT_EQ(Rows("SELECT kuva FROM paikka WHERE id=8"), QStringList{"oma.jpg"});

    // Deleting the photo removes the file; a name reaching outside the folder is refused.
    QDir::setCurrent(dir.Path());
    User::ChooseTab(sql->PageAsiakkaat, sql->TabVaraukset);
    User::ChooseTab(sql->PageAsiakkaat, tab);
    ASSERT_TRUE(tab->AdvGlowButtonPoistaKuva->isVisible());
    User::Click(tab->AdvGlowButtonPoistaKuva);
    EXPECT_EQ(dialogs->Texts().back(), "files/kamerakuvat/oma.jpg Tiedosto poistettu, muista painaa Tallennusta!");
    EXPECT_FALSE(QFileInfo::exists(dir.Path() + "/files/kamerakuvat/oma.jpg"));
    dir.Db().Execute(Statement("UPDATE paikka SET kuva='../../kuva.ini' WHERE id=8"));
    User::ChooseTab(sql->PageAsiakkaat, sql->TabVaraukset);
    User::ChooseTab(sql->PageAsiakkaat, tab);
    User::Click(tab->AdvGlowButtonPoistaKuva);
    EXPECT_EQ(dialogs->Texts().back(), "files/kamerakuvat/../../kuva.ini Ei voitu poistaa");
    EXPECT_TRUE(QFileInfo::exists(dir.Path() + "/kuva.ini"));
}

TEST_F(Places, TheGridMarksTheCurrentRowAndSaveAndDeleteActOnIt) {
    OpenPlace(7);
    TDBGrid* grid = tab->DBGridPaikat;
    // Seven columns in their order, at least their design widths (scaled to the font in use).
    QStringList shown;
    QHeaderView* header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) shown << grid->FieldOf(logical);
    }
    EXPECT_EQ(shown, (QStringList{"id", "nimi", "tyyppi", "x", "y", "lisakentta1", "lisakentta2"}));
    for (auto [field, width] : {std::pair{"id", 40}, {"nimi", 60}, {"x", 36}, {"y", 27}})
        EXPECT_GE(header->sectionSize(grid->ColumnOf(field)), width) << field;
    EXPECT_EQ(grid->MarkedRow(), 0);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(0, {}));

    // A title click lists every place in that column's order, the first one marked.
    User::Click(header, Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(grid->ColumnOf("id")) + 10, header->height() / 2));
    ASSERT_EQ(sql->ZQueryPaikat->RecordCount(), 4);
    EXPECT_EQ(grid->MarkedRow(), 0);
    // The row clicked is the place edited, saved and deleted.
    const int nine = 3;
    User::Click(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(nine, "nimi").center());
    EXPECT_EQ(grid->MarkedRow(), nine);
    EXPECT_EQ(tab->EditPaikanNimi->text(), "Laituri");
    EXPECT_TRUE(tab->buttonPoistaPaikka->isEnabled());
    // The type combo is sorted, the place's own type chosen; a key in it says what it is for.
    EXPECT_EQ(Items(tab->ComboBoxtyyppi), (QStringList{"Alue", "Teltta", "Vaunu"}));
    EXPECT_EQ(tab->ComboBoxtyyppi->currentText(), "Vaunu");
    tab->ComboBoxtyyppi->setFocus();
    User::Key(tab->ComboBoxtyyppi, Qt::Key_T);
    EXPECT_EQ(dialogs->Texts().back(), "Valitse varattavan paikan tila");
    tab->ComboBoxtyyppi->setCurrentText("Vaunu");
    Retype(tab->EditPaikanNimi, "Laituri 9");
    User::Click(tab->ButtonPaikanNimi);
    EXPECT_EQ(Rows("SELECT nimi FROM paikka ORDER BY id"), (QStringList{"1", "2", "7", "Laituri 9"}));
    EXPECT_EQ(grid->MarkedRow(), 0); // the list shows the current place again
    User::Click(header, Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(grid->ColumnOf("id")) + 10, header->height() / 2));
    User::Click(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(nine, "x").center());
    User::Click(tab->buttonPoistaPaikka);
    EXPECT_EQ(Rows("SELECT id FROM paikka ORDER BY id"), (QStringList{"1", "2", "7"}));
}

TEST_F(Places, ShowingTheWindowAgainRunsTheActivePagesShowHandler) {
    OpenPlace(7);
    User::Click(tab->DBGridPaikat->horizontalHeader(), Qt::LeftButton, {},
                QPoint(5, tab->DBGridPaikat->horizontalHeader()->height() / 2));
    ASSERT_EQ(sql->ZQueryPaikat->RecordCount(), 4);
    sql->close();
    User::Click(main->AdvGlowButton1); // "Hallinta"
    ASSERT_TRUE(sql->isVisible());
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), sql->TabAsiakkaat);
    User::ChooseTab(sql->PageAsiakkaat, tab);
    EXPECT_EQ(sql->ZQueryPaikat->RecordCount(), 1); // the current place alone again

    // The employees' page too: an employee chosen, the window closed and shown again: new mode.
    TEmployeesTab* employees = sql->TabSheetTT;
    User::ChooseTab(sql->PageAsiakkaat, employees);
    User::Choose(employees->DBLookupComboBoxTT, 0);
    ASSERT_FALSE(employees->EditTTtunnus->text().isEmpty());
    sql->close();
    sql->show();
    EXPECT_TRUE(employees->EditTTtunnus->text().isEmpty());
    EXPECT_TRUE(employees->ButtonTTlisaauusi->isVisible());
}

TEST(FreePlaceIds, OffersTheLowestNumberOfEachGap) {
    struct Case {
        std::vector<int> ids;
        int current;
        QStringList offered;
    } cases[] = {
        {{1, 2, 5, 6, 9}, 6, {"3", "7"}},
        {{1, 2, 5, 6, 9}, 5, {"7"}},
        {{1, 2, 3}, 2, {}},
        {{3, 4}, 4, {"2"}},
        {{1, 4}, 4, {}},
        {{}, 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(FreePlaceIds(c.ids, c.current), c.offered) << c.current;
}
