// Space types, price categories and the polygon editor, as a person keeps them: the categories tab
// of the management window, driven with the mouse and the keyboard.
#include "data/booking/BookingTab.h"
#include "data/site/CategoriesTab.h"
#include "data/site/PriceCategoriesPage.h"
#include "data/site/SpaceTypesPage.h"
#include "map/image/RotImageWidget.h"
#include "map/tools/FormPoly.h"
#include "ui/controls/DBGrid.h"

#include "SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// A bitmap of the icon's size.
QString WriteBmp(const QString& path, QColor colour) {
    QDir().mkpath(QFileInfo(path).path());
    QImage icon(24, 21, QImage::Format_RGB32);
    icon.fill(colour);
    EXPECT_TRUE(icon.save(path, "BMP"));
    return path;
}

struct Categories : Site {
    TSpaceTypesPage* types = nullptr;
    TPriceCategoriesPage* prices = nullptr;
    QTemporaryDir userFiles;

    Categories() {
        TConnection& db = dir.Db();
        db.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','350','0')"));
        db.Execute(
            Statement("INSERT INTO asiakkaat(id,yritys,etunimi,sukunimi) VALUES (1,'Oy X','Liisa','Virta')"));
        types = sql->TabSheetTilat->Tilat;
        prices = sql->TabSheetTilat->hinnat;
    }
    // A click on the place on the map opens its booking; the place becomes the current one.
    void ClickPlace(int id) {
        for (int i = 0; i < 20; ++i)
            main->Map->Refresh(false);
        User::Click(main->MapView, Qt::LeftButton, {}, main->Map->Places.Find(id)->Square().center());
        ASSERT_TRUE(sql->isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sql));
    }
    void OpenTypes() {
        User::ChooseTab(sql->PageAsiakkaat, sql->TabSheetTilat);
        User::ChooseTab(sql->TabSheetTilat->AdvPageControlKategoriat, types);
    }
    void OpenPrices() {
        User::ChooseTab(sql->PageAsiakkaat, sql->TabSheetTilat);
        User::ChooseTab(sql->TabSheetTilat->AdvPageControlKategoriat, prices);
    }
    int RowOf(TQuery* q, const char* field, const QString& value) {
        for (int r = 0; r < q->RecordCount(); ++r)
            if (q->Value(r, q->Result().ColumnIndex(field)) == value) return r;
        return -1;
    }
    void ClickCell(TDBGrid* grid, int row, const char* field) {
        ASSERT_GE(row, 0);
        grid->scrollTo(grid->model()->index(row, grid->ColumnOf(field)));
        User::Click(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(row, field).center());
    }
    // A click on the box itself, not beside its caption.
    void Tick(QCheckBox* box) { User::Click(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    void PickType(const QString& id) {
        ClickCell(types->DBGridTilat, RowOf(sql->ZQueryTilat, "id", id), "nimi");
    }
    void PickPrice(const QString& id) {
        ClickCell(prices->DBGridAlueet, RowOf(sql->ZQueryAlueet, "id", id), "nimi");
    }
    QStringList ShapeItems() {
        QStringList items;
        for (int i = 0; i < types->ComboBoxMuoto->count(); ++i)
            items << types->ComboBoxMuoto->itemText(i);
        return items;
    }
    // The id the table's counter gives the next new type.
    QString NextTypeId() {
        return Rows("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND "
                    "TABLE_NAME='tyyppi'")
            .value(0);
    }
};

TEST_F(Categories, TheTabOpensOnTheCurrentPlacesTypeAndSavesIntoThatType) {
    ClickPlace(1); // of type 2 "Teltta"
    OpenTypes();
    EXPECT_EQ(types->Label3->text(), "Tallenna:");
    EXPECT_EQ(types->EditTilanNmi->text(), "Teltta");
    EXPECT_EQ(sql->ZQueryTilat->FieldByName("id").AsString(), "2"); // the grid's row is the type shown
    EXPECT_TRUE(types->ButtonTallennaTilanMuokkaus->isVisible());
    EXPECT_FALSE(types->ButtonTallennaUusiTila->isVisible());
    Retype(types->EditTilanNmi, "Iso teltta");
    EXPECT_EQ(main->Map->Places.Find(1)->Shape, 1);
    User::Choose(types->ComboBoxMuoto, types->ComboBoxMuoto->findText("Suorakaide"));
    User::Click(types->ButtonTallennaTilanMuokkaus);
    EXPECT_EQ(Rows("SELECT id,nimi FROM tyyppi ORDER BY id"),
              QStringList({"1|Alue", "2|Iso teltta", "3|Vaunu"}));
    EXPECT_EQ(types->Label3->text(), "Lisää uusi tila:");
    EXPECT_FALSE(types->ButtonTallennaTilanMuokkaus->isVisible());
    // The map has been read again at once: the place has its type's new shape.
    EXPECT_EQ(main->Map->Places.Find(1)->Shape, 2);
    EXPECT_FALSE(sql->LabelUpdate->isVisible());
    // The area type keeps its name and shape.
    PickType("1");
    Retype(types->EditTilanNmi, "Kenttä");
    User::Click(types->ButtonTallennaTilanMuokkaus);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Alueen muotoa tai nimeä ei voi vaihtaa");
    EXPECT_EQ(Rows("SELECT nimi FROM tyyppi WHERE id=1"), QStringList{"Alue"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Categories, EveryTitleOfTheTypesSortsTheList) {
    ClickPlace(1);
    OpenTypes();
    TDBGrid* grid = types->DBGridTilat;
    QHeaderView* header = grid->horizontalHeader();
    for (const char* field : {"nimi", "muoto", "poly"}) {
        const int column = grid->ColumnOf(field);
        ASSERT_GE(column, 0) << field;
        User::Click(header, Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        EXPECT_EQ(ErrorWindows(*dialogs), 0) << field;
        EXPECT_GE(sql->ZQueryTilat->RecordCount(), 2) << field;
    }
    QStringList names;
    const int nimi = grid->ColumnOf("nimi");
    User::Click(header, Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(nimi) + 5, header->height() / 2));
    for (int r = 0; r < sql->ZQueryTilat->RecordCount(); ++r)
        names << sql->ZQueryTilat->Value(r, nimi);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
}

TEST_F(Categories, TheShapeComboListsEachKindOnceAndDrawnKindsGetPiirra) {
    User::Click(main->AdvGlowButton1); // "Hallinta"
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sql));
    OpenTypes();
    PickType("3"); // "Vaunu", a rectangle
    EXPECT_EQ(types->Label3->text(), "Muokkaa tilaa nro. 3");
    EXPECT_EQ(ShapeItems(), QStringList({"Suorakaide", "Ellipsi", "Pyöristetty suorakaide", "Vektori"}));
    EXPECT_FALSE(types->AdvGlowButtonPoly->isVisible());
    EXPECT_TRUE(types->AdvGlowButtonIcon->isVisible());
    User::Choose(types->ComboBoxMuoto, 3);
    EXPECT_TRUE(types->AdvGlowButtonPoly->isVisible());
    EXPECT_FALSE(types->AdvGlowButtonIcon->isVisible());
    // A key in the combo says what it is for, and still reaches it.
    User::Click(types->ComboBoxMuoto->lineEdit());
    User::Key(types->ComboBoxMuoto->lineEdit(), Qt::Key_End);
    User::Type(types->ComboBoxMuoto->lineEdit(), "x");
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Valitse oikea muoto");
    EXPECT_EQ(types->ComboBoxMuoto->currentText(), "Vektorix");
    EXPECT_FALSE(types->AdvGlowButtonPoly->isVisible());
    // A shape name that matches no kind stores kind 0.
    User::Click(types->ButtonTallennaTilanMuokkaus);
    EXPECT_EQ(Rows("SELECT muoto FROM tyyppi WHERE id=3"), QStringList{"0"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Categories, TheOutlineIsDrawnInThePolygonEditorAndStoredWithTheType) {
    dir.Db().Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES "
                               "(4,'Laituri','','0,0;100,0;50,99;0,0;',4),(5,'Poiju','','',4)"));
    TFormPoly* poly = Forms().FormPoly;
    User::Click(main->AdvGlowButton1);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sql));
    OpenTypes();
    // A stored outline is loaded corner by corner, its closing copy of the first corner not one more.
    PickType("4");
    ASSERT_TRUE(types->AdvGlowButtonPoly->isVisible());
    User::Click(types->AdvGlowButtonPoly);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(poly));
    EXPECT_EQ(poly->Corners(), (std::vector<QPoint>{{0, 0}, {400, 0}, {200, 396}}));
    User::Click(poly->ButtonTallenna);
    EXPECT_FALSE(poly->isVisible());
    EXPECT_EQ(types->EditPoly->text(), "0,0;100,0;50,99;0,0;");
    User::Click(types->ButtonTallennaTilanMuokkaus);
    EXPECT_EQ(Rows("SELECT poly FROM tyyppi WHERE id=4"), QStringList{"0,0;100,0;50,99;0,0;"});
    // The next type's outline starts empty; clicks are corners in percent, the far edge within it.
    PickType("5");
    User::Click(types->AdvGlowButtonPoly);
    EXPECT_TRUE(poly->Corners().empty());
    for (QPoint at : {QPoint(1, 1), QPoint(399, 0), QPoint(200, 399), QPoint(100, 100)})
        User::Click(poly->ImageEditArea, Qt::LeftButton, {}, at);
    User::Click(poly->Button1); // "Peruuta" takes the last corner back
    User::Click(poly->ButtonTallenna);
    EXPECT_EQ(types->EditPoly->text(), "0,0;99,0;50,99;0,0;");
    // "Poistu" leaves the outline as it was.
    User::Click(types->AdvGlowButtonPoly);
    User::Click(poly->ButtonTyhjenna);
    EXPECT_TRUE(poly->Corners().empty());
    User::Click(poly->ImageEditArea, Qt::LeftButton, {}, QPoint(10, 10));
    User::Click(poly->ButtonPoistu);
    EXPECT_EQ(types->EditPoly->text(), "0,0;99,0;50,99;0,0;");
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Categories, ThePolygonEditorTakesAThousandCorners) {
    QString outline;
    for (int i = 0; i < 1000; ++i)
        outline += QStringLiteral("%1,%2;").arg(i % 100).arg(i / 10);
    outline += QStringLiteral("0,0;");
    dir.Db().Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (4,'Iso','',") +
                     Value(outline) + ",4)");
    TFormPoly* poly = Forms().FormPoly;
    User::Click(main->AdvGlowButton1);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sql));
    OpenTypes();
    PickType("4");
    User::Click(types->AdvGlowButtonPoly);
    ASSERT_EQ(poly->Corners().size(), 1000u);
    User::Click(poly->ImageEditArea, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Pisteitä on jo maksimimäärä");
    EXPECT_EQ(poly->Corners().size(), 1000u);
    User::Click(poly->ButtonTallenna);
    EXPECT_EQ(types->EditPoly->text(), outline);
}

TEST_F(Categories, ANewTypeWithAnIconAndAHostileName) {
    const QString hostile = QStringLiteral("x\"); DROP TABLE tyyppi; -- 'ä'");
    const QString star = WriteBmp(userFiles.filePath("a/star.bmp"), Qt::yellow);
    const QString otherStar = WriteBmp(userFiles.filePath("b/star.bmp"), Qt::blue);
    QFile text(userFiles.filePath("star.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // "Lisää uusi tila" on the booking page comes here, ready for a new type.
    ClickPlace(1);
    User::Click(sql->TabSheetTeeVaraus->ButtonLisaaUusiTila);
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), sql->TabSheetTilat);
    EXPECT_EQ(sql->TabSheetTilat->AdvPageControlKategoriat->currentWidget(), types);
    EXPECT_EQ(sql->focusWidget(), types->EditTilanNmi);
    EXPECT_TRUE(types->ButtonTallennaUusiTila->isVisible());
    User::Type(types->EditTilanNmi, hostile);
    User::Choose(types->ComboBoxMuoto, types->ComboBoxMuoto->findText("Ellipsi"));
    // A file that is no bitmap is refused; a bitmap is taken.
    dialogs->answers.push_back(userFiles.filePath("star.txt"));
    User::Click(types->AdvGlowButtonIcon);
    EXPECT_EQ(dialogs->Texts().mid(dialogs->Texts().size() - 2),
              QStringList({"Iconin pitää olla 24x21 pixeliä",
                           userFiles.filePath("star.txt") + " ei ole luettava BMP-kuva"}));
    EXPECT_TRUE(types->Iconi->text().isEmpty());
    dialogs->answers.push_back(star);
    User::Click(types->AdvGlowButtonIcon);
    EXPECT_EQ(types->Iconi->text(), star);
    EXPECT_TRUE(types->AdvGlowButtonDELIcon->isVisible());
    const QString id = NextTypeId();
    User::Click(types->ButtonTallennaUusiTila);
    EXPECT_EQ(Rows("SELECT nimi,kuva,muoto FROM tyyppi WHERE id=" + id),
              QStringList{hostile + "|icon1star.bmp|1"});
    EXPECT_TRUE(QFileInfo(dir.Path() + "/files/icon1star.bmp").isFile());
    // Pressed twice, it stores one type.
    EXPECT_FALSE(types->ButtonTallennaUusiTila->isEnabled());
    User::Click(types->ButtonTallennaUusiTila);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tyyppi"), QStringList{"4"});
    // Another new type of the same kind with a different star keeps its own icon.
    User::Click(types->AdvGlowButtonUusiTila);
    User::Click(types->EditTilanNmi);
    User::Type(types->EditTilanNmi, "Toinen");
    dialogs->answers.push_back(otherStar);
    User::Click(types->AdvGlowButtonIcon);
    User::Click(types->ButtonTallennaUusiTila);
    EXPECT_EQ(Rows("SELECT kuva FROM tyyppi WHERE nimi='Toinen'"), QStringList{"icon1star(2).bmp"});
    EXPECT_EQ(QImage(dir.Path() + "/files/icon1star.bmp").pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(QImage(dir.Path() + "/files/icon1star(2).bmp").pixelColor(0, 0), QColor(Qt::blue));
    // "Poista ikoni" forgets the icon of the type edited; no file is deleted.
    User::Click(types->AdvGlowButtonUusiTila);
    User::Click(types->EditTilanNmi);
    User::Type(types->EditTilanNmi, "Ilman");
    dialogs->answers.push_back(star);
    User::Click(types->AdvGlowButtonIcon);
    User::Click(types->AdvGlowButtonDELIcon);
    EXPECT_TRUE(types->Iconi->text().isEmpty());
    EXPECT_FALSE(types->AdvGlowButtonDELIcon->isVisible());
    User::Click(types->ButtonTallennaUusiTila);
    EXPECT_EQ(Rows("SELECT kuva FROM tyyppi WHERE nimi='Ilman'"), QStringList{""});
    EXPECT_TRUE(QFileInfo(dir.Path() + "/files/icon1star.bmp").isFile());
    // The new types are in the type list of the map's edit mode once the window closes.
    sql->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->ComboBoxMuokkaa->findText(hostile) >= 0; }, 5000));
    EXPECT_GE(main->ComboBoxMuokkaa->findText("Toinen"), 0);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Categories, DeletingTypes) {
    dir.Db().Execute(Statement(
        "INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (5,'Kota','','',1),(6,'Laavu','','',1)"));
    dir.Db().Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm) VALUES "
                               "(1,1,1,1,6,'2026-1-1','2026-1-2')"));
    User::Click(main->AdvGlowButton1);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sql));
    OpenTypes();
    // The area type, and a type that places use, stay.
    PickType("1");
    User::Click(types->buttonPoistaTila);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Aluetta ei voi poistaa");
    PickType("2");
    User::Click(types->buttonPoistaTila);
    EXPECT_EQ(
        dialogs->Texts().value(dialogs->Texts().size() - 1),
        "Poistettavalle tilalle löytyi 2 paikkaa. Tilan poisto ei sallittu, paikat pitää poistaa ensin");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tyyppi"), QStringList{"5"});
    // A type that reservations name: the question says so; No keeps it.
    PickType("6");
    dialogs->answers.push_back(false);
    User::Click(types->buttonPoistaTila);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Haluatko poistaa tilan nro. 6\nVarauksia, jotka käyttävät tätä: 1");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tyyppi WHERE id=6"), QStringList{"1"});
    // Deleted, the highest type's id is not given again while a reservation names it.
    PickType("6");
    dialogs->answers.push_back(true);
    User::Click(types->buttonPoistaTila);
    EXPECT_EQ(NextTypeId(), "7");
    // Deleting the highest type that nothing names gives its id to the next new type.
    dir.Db().Execute(Statement("DELETE FROM varaukset"));
    dir.Db().Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (9,'Iglu','','',1)"));
    User::Click(types->AdvGlowButtonUusiTila); // the list read again
    PickType("9");
    dialogs->answers.push_back(true);
    User::Click(types->buttonPoistaTila);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Haluatko poistaa tilan nro. 9");
    EXPECT_EQ(NextTypeId(), "6");
    EXPECT_EQ(types->Label3->text(), "Lisää uusi tila:");
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Categories, PriceCategoriesAndTheBookingsSquareMetrePrice) {
    dir.Db().Execute(
        Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (5,'Ranta',200,150,1,1)"));
    dir.Db().Execute(Statement(
        "INSERT INTO piirto(paikan_id,pisteet,ala) VALUES (5,'200,150;260,150;260,200;','10,00 m²')"));
    Choose(1); // the first map again, with its new place
    Choose(0);
    ClickPlace(5);
    // "Lisää uusi hintakategoria" on the booking page comes here.
    User::Click(sql->TabSheetTeeVaraus->ButtonLisaaUusiHintaKategoria);
    EXPECT_EQ(sql->TabSheetTilat->AdvPageControlKategoriat->currentWidget(), prices);
    EXPECT_EQ(sql->focusWidget(), prices->EditAlueenNimi);
    EXPECT_EQ(prices->Label2->text(), "Lisää uusi hintaluokka");
    User::Type(prices->EditAlueenNimi, "Neliö");
    User::Click(prices->EditAlueenHinta);
    // A decimal price: the key says so and still reaches the box; the save refuses it.
    User::Type(prices->EditAlueenHinta, "12,5");
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Käytä vain kokonaisia neliöitä");
    EXPECT_EQ(prices->EditAlueenHinta->text(), "12,5");
    User::Click(prices->ButtonTallennaUusiAlue);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM alue"), QStringList{"1"});
    // An empty price and a negative one are refused, each with its own message.
    struct Bad {
        const char* price;
        const char* message;
    } bad[] = {{"", "Anna hinta"}, {"-5", "Hinta ei voi olla negatiivinen"}};
    for (const Bad& b : bad) {
        Retype(prices->EditAlueenHinta, "");
        User::Key(prices->EditAlueenHinta, Qt::Key_Delete);
        User::Type(prices->EditAlueenHinta, b.price);
        User::Click(prices->ButtonTallennaUusiAlue);
        EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), b.message);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM alue"), QStringList{"1"});
    }
    Retype(prices->EditAlueenHinta, "25");
    Tick(prices->CheckBoxNelio);
    User::Click(prices->ButtonTallennaUusiAlue);
    EXPECT_EQ(Rows("SELECT nimi,hinta,x FROM alue ORDER BY id"), QStringList({"Kausi|350|0", "Neliö|25|1"}));
    // Picking ticks the box after the category's own x.
    PickPrice("1");
    EXPECT_FALSE(prices->CheckBoxNelio->isChecked());
    EXPECT_EQ(prices->Label2->text(), "Muokkaa aluetta nro. 1");
    const QString neliö = Rows("SELECT id FROM alue WHERE x='1'").value(0);
    PickPrice(neliö);
    EXPECT_TRUE(prices->CheckBoxNelio->isChecked());
    EXPECT_EQ(prices->EditAlueenHinta->text(), "25");
    // An empty name is refused for a new one.
    User::Click(prices->AdvGlowButtonuusihinta);
    User::Click(prices->ButtonTallennaUusiAlue);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Tyhjä");
    // The booking prices the place's area with it.
    User::ChooseTab(sql->PageAsiakkaat, sql->TabSheetTeeVaraus);
    TBookingTab* booking = sql->TabSheetTeeVaraus;
    User::Choose(booking->DBLookupComboBoxAlue, booking->DBLookupComboBoxAlue->findText("Neliö"));
    EXPECT_EQ(booking->EditEurPerNelio->text(), "25");
    EXPECT_EQ(booking->EditHinta->text(), "250");
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Categories, ASaveGoesToThePickedRowWhateverRowIsCurrentAtSaveTime) {
    dir.Db().Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (2,'Viikko','90','0')"));
    User::Click(main->AdvGlowButton1);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sql));
    // A title click (the list sorted again) and an arrow key move the grid's row between the pick
    // and the save.
    auto moveRow = [&](TDBGrid* grid, const char* title) {
        QHeaderView* header = grid->horizontalHeader();
        const int column = grid->ColumnOf(title);
        User::Click(header, Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        grid->setFocus();
        User::Key(grid, Qt::Key_Down);
    };
    OpenTypes();
    PickType("3");
    Retype(types->EditTilanNmi, "Asuntovaunu");
    moveRow(types->DBGridTilat, "nimi");
    EXPECT_NE(sql->ZQueryTilat->FieldByName("id").AsString(), "3");
    User::Click(types->ButtonTallennaTilanMuokkaus);
    EXPECT_EQ(Rows("SELECT id,nimi FROM tyyppi ORDER BY id"),
              QStringList({"1|Alue", "2|Teltta", "3|Asuntovaunu"}));
    OpenPrices();
    PickPrice("1");
    Retype(prices->EditAlueenHinta, "400");
    moveRow(prices->DBGridAlueet, "nimi");
    EXPECT_NE(sql->ZQueryAlueet->FieldByName("id").AsString(), "1");
    User::Click(prices->ButtonTallennaAlueenMuokkaus);
    EXPECT_EQ(Rows("SELECT id,nimi,hinta FROM alue ORDER BY id"),
              QStringList({"1|Kausi|400", "2|Viikko|90"}));
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Categories, EditingAndDeletingPriceCategories) {
    dir.Db().Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (2,'Viikko','90','0')"));
    dir.Db().Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm) VALUES "
                               "(1,1,2,1,2,'2026-1-1','2026-1-2'),(2,1,2,1,2,'2026-2-1','2026-2-2')"));
    User::Click(main->AdvGlowButton1);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sql));
    OpenPrices();
    PickPrice("2");
    Retype(prices->EditAlueenNimi, "Viikko \"pitkä\"");
    Retype(prices->EditAlueenHinta, "95");
    Tick(prices->CheckBoxNelio);
    User::Click(prices->ButtonTallennaAlueenMuokkaus);
    EXPECT_EQ(Rows("SELECT nimi,hinta,x FROM alue WHERE id=2"), QStringList{"Viikko \"pitkä\"|95|1"});
    EXPECT_TRUE(prices->EditAlueenNimi->text().isEmpty());
    // The question names the reservations that use the category; No keeps it, Yes deletes it.
    PickPrice("2");
    dialogs->answers.push_back(false);
    User::Click(prices->buttonPoistaAlue);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Haluatko poistaa alueen nro. 2\nVarauksia, jotka käyttävät tätä: 2");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM alue"), QStringList{"2"});
    dialogs->answers.push_back(true);
    User::Click(prices->buttonPoistaAlue);
    EXPECT_EQ(Rows("SELECT id FROM alue"), QStringList{"1"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}
} // namespace

TEST_F(Categories, ANightPricedCategoryWithSeasonsPricesTheBookingNightByNight) {
    ClickPlace(1); // the booking of place 1 is open
    OpenPrices();
    PickPrice("1");
    Retype(prices->EditAlueenHinta, "25");
    Tick(prices->CheckBoxYoittain);
    Retype(prices->EditViikonloppuhinta, "30,50");
    User::Click(prices->ButtonTallennaAlueenMuokkaus);
    EXPECT_EQ(Rows("SELECT CONCAT_WS('|',nimi,hinta,x,yoittain,viikonloppuhinta) FROM alue"),
              QStringList{"Kausi|25|0|1|30.50"});
    PickPrice("1");
    EXPECT_TRUE(prices->CheckBoxYoittain->isChecked());
    EXPECT_EQ(prices->EditViikonloppuhinta->text(), "30,50");
    // A weekend price of three decimals is refused; nothing is stored.
    Retype(prices->EditViikonloppuhinta, "30,555");
    User::Click(prices->ButtonTallennaAlueenMuokkaus);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Anna summa muodossa 1 250,50");
    EXPECT_EQ(Rows("SELECT viikonloppuhinta FROM alue"), QStringList{"30.50"});
    // Seasons: summer; one sharing its last night refused, both named; Christmas over the year end.
    auto addSeason = [&](const char* name, QDate first, QDate last, const char* price,
                         const char* weekend = "") {
        Retype(prices->EditKaudenNimi, name);
        TypeDate(prices->DateEditKausiAlkaa, first);
        TypeDate(prices->DateEditKausiLoppuu, last);
        Retype(prices->EditKaudenHinta, price);
        Retype(prices->EditKaudenVklHinta, weekend);
        User::Click(prices->ButtonLisaaKausi);
    };
    // Summer's weekend nights 40 €; the stays below have none in summer.
    addSeason("Kesä", {2027, 6, 1}, {2027, 8, 31}, "35", "40");
    addSeason("Loppukesä", {2027, 8, 31}, {2027, 9, 15}, "30");
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Kaudet menevät päällekkäin: Loppukesä 31.8.2027 - 15.9.2027, Kesä 1.6.2027 - 31.8.2027");
    addSeason("Joulu", {2027, 12, 20}, {2028, 1, 6}, "40");
    ASSERT_EQ(prices->ListKaudet->topLevelItemCount(), 2);
    // Christmas copied to the next year in one step.
    QTreeWidgetItem* christmas = prices->ListKaudet->topLevelItem(1);
    User::Click(prices->ListKaudet->viewport(), Qt::LeftButton, {},
                prices->ListKaudet->visualItemRect(christmas).center());
    User::Click(prices->ButtonKopioiKausi);
    EXPECT_EQ(Rows("SELECT CONCAT_WS('|',nimi,alkaa,loppuu,hinta) FROM kaudet ORDER BY alkaa"),
              QStringList({"Kesä|2027-06-01|2027-08-31|35.00", "Joulu|2027-12-20|2028-01-06|40.00",
                           "Joulu|2028-12-20|2029-01-06|40.00"}));
    EXPECT_EQ(prices->ListKaudet->topLevelItemCount(), 3);
    EXPECT_EQ(Rows("SELECT viikonloppuhinta FROM kaudet WHERE nimi='Kesä'"), QStringList{"40.00"});
    // The copy deleted again after a question.
    QTreeWidgetItem* copy = prices->ListKaudet->topLevelItem(2);
    User::Click(prices->ListKaudet->viewport(), Qt::LeftButton, {},
                prices->ListKaudet->visualItemRect(copy).center());
    dialogs->answers.push_back(true);
    User::Click(prices->ButtonPoistaKausi);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Poistetaanko kausi Joulu?");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM kaudet"), QStringList{"2"});
    EXPECT_EQ(prices->ListKaudet->topLevelItemCount(), 2);

    // The booking shows the nights at their prices and proposes their sum.
    User::ChooseTab(sql->PageAsiakkaat, sql->TabSheetTeeVaraus);
    TBookingTab* booking = sql->TabSheetTeeVaraus;
    User::Choose(booking->DBLookupComboBoxAlue, booking->DBLookupComboBoxAlue->findText("Kausi"));
    struct Stay {
        QDate first, last;
        const char* price;
        const char* breakdown;
    } stays[] = {
        {{2027, 5, 30},
         {2027, 6, 2},
         "85",
         "2 yötä × 25,00 € (perushinta) = 50,00 €\n1 yö × 35,00 € (Kesä) = 35,00 €\nYhteensä 85,00 €"},
        {{2028, 1, 5},
         {2028, 1, 8},
         "110.50",
         "2 yötä × 40,00 € (Joulu) = 80,00 €\n1 yö × 30,50 € (perushinta, viikonloppu) = 30,50 €\nYhteensä "
         "110,50 €"},
    };
    for (const Stay& stay : stays) {
        TypeDate(booking->DateTimePickerLoppupvm, stay.last);
        TypeDate(booking->DateTimePickerAlkuPvm, stay.first);
        EXPECT_EQ(booking->EditHinta->text(), stay.price);
        EXPECT_EQ(booking->LabelHintaErittely->text(), stay.breakdown);
        EXPECT_TRUE(booking->LabelHintaErittely->isVisible());
    }
    User::Click(booking->ButtonTallennaVaraus);
    EXPECT_EQ(Rows("SELECT CONCAT_WS('|',pvm,loppupvm,hinta) FROM varaukset"),
              QStringList{"2028-01-05|2028-01-08|110.50"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Categories, ATypeOrCategorySavedElsewhereWhileItIsPickedIsNotWrittenOver) {
    User::Click(main->AdvGlowButton1);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sql));
    auto last = [this] { return dialogs->Texts().value(dialogs->Texts().size() - 1); };
    TConnection& otherDesk = dir.Db(); // saves as another Tontora does: over its version, as its admin
    OpenTypes();
    PickType("3");
    otherDesk.Execute(Statement("UPDATE tyyppi SET nimi='Matkailuauto',versio=versio+1,muuttaja=1 WHERE id=3"));
    Retype(types->EditTilanNmi, "Asuntovaunu");
    User::Click(types->ButtonTallennaTilanMuokkaus);
    EXPECT_EQ(last(), "Tilaa nro 3 on muutettu toisella työpisteellä (Pääkäyttäjä). Tiedot luetaan uudelleen.");
    EXPECT_EQ(Rows("SELECT nimi FROM tyyppi WHERE id=3"), QStringList{"Matkailuauto"});
    EXPECT_EQ(types->EditTilanNmi->text(), "Matkailuauto"); // the type as it now is
    Retype(types->EditTilanNmi, "Asuntovaunu");
    User::Click(types->ButtonTallennaTilanMuokkaus);
    EXPECT_EQ(Rows("SELECT nimi FROM tyyppi WHERE id=3"), QStringList{"Asuntovaunu"});

    OpenPrices();
    PickPrice("1");
    otherDesk.Execute(Statement("UPDATE alue SET hinta='400',versio=versio+1,muuttaja=1 WHERE id=1"));
    Retype(prices->EditAlueenHinta, "380");
    User::Click(prices->ButtonTallennaAlueenMuokkaus);
    EXPECT_EQ(last(),
              "Hintakategoriaa nro 1 on muutettu toisella työpisteellä (Pääkäyttäjä). Tiedot luetaan uudelleen.");
    EXPECT_EQ(Rows("SELECT hinta FROM alue WHERE id=1"), QStringList{"400"});
    EXPECT_EQ(prices->EditAlueenHinta->text(), "400");
    // A season added elsewhere to the picked category: a season added here is not stored over it.
    otherDesk.Execute(Statement("INSERT INTO kaudet(alue,nimi,alkaa,loppuu,hinta) VALUES "
                                "(1,'Kesä','2027-06-01','2027-08-31',35)"));
    otherDesk.Execute(Statement("UPDATE alue SET versio=versio+1,muuttaja=1 WHERE id=1"));
    Retype(prices->EditKaudenNimi, "Kesä");
    TypeDate(prices->DateEditKausiAlkaa, QDate(2027, 6, 10));
    TypeDate(prices->DateEditKausiLoppuu, QDate(2027, 8, 20));
    Retype(prices->EditKaudenHinta, "30");
    User::Click(prices->ButtonLisaaKausi);
    EXPECT_EQ(last(),
              "Hintakategoriaa nro 1 on muutettu toisella työpisteellä (Pääkäyttäjä). Tiedot luetaan uudelleen.");
    EXPECT_EQ(Rows("SELECT CONCAT_WS('|',nimi,alkaa,hinta) FROM kaudet"), QStringList{"Kesä|2027-06-01|35.00"});
    EXPECT_EQ(prices->ListKaudet->topLevelItemCount(), 1); // the seasons as they now are
    // Deleted elsewhere: said so, and the page no longer edits it.
    otherDesk.Execute(Statement("DELETE FROM alue WHERE id=1"));
    Retype(prices->EditAlueenHinta, "390");
    User::Click(prices->ButtonTallennaAlueenMuokkaus);
    EXPECT_EQ(last(), "Hintakategoria nro 1 on poistettu toisella työpisteellä. Tiedot luetaan uudelleen.");
    EXPECT_FALSE(prices->ButtonTallennaAlueenMuokkaus->isVisible());
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}
