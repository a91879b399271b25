// The free places of a period lit on the map, the free runs of so many nights, the season's
// occupancy on the map and in charts, and the day's arrivals and departures, used as a person uses
// them: from the menu and the toolbar, with clicks and typed dates.
#include "app/FormKayttoaste.h"
#include "app/FormSaapuvat.h"
#include "app/FormTilastot.h"
#include "app/FormVapaat.h"
#include "base/Desktop.h"
#include "data/booking/BookingTab.h"
#include "map/image/RotImageWidget.h"
#include "map/model/Kartta.h"
#include "ui/info/FormInfo.h"

#include "SiteFixture.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLineSeries>
#include <QMenu>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace {
const QDate March12(2026, 3, 12);

struct SiteQuestions : Site {
    SiteQuestions() {
        TConnection& db = dir.Db();
        // Map 1 holds place 1 (tent) from the fixture and places 3-5; place 6 is a drawn area.
        db.Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (3,'Ranta',200,100,2,1),"
                             "(4,'Mökki',300,200,3,1),(5,'Iso mökki',100,250,3,1),(6,'Alue',0,0,1,1)"));
        db.Execute(
            Statement("INSERT INTO piirto(paikan_id,pisteet,ala) VALUES (4,'','20 m²'),(5,'','45,5 m²')"));
        db.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Vuorokausi','30','0')"));
        db.Execute(Statement(
            "INSERT INTO asiakkaat(id,yritys,etunimi,sukunimi,puh) VALUES "
            "(1,'','Liisa','Virta','040 111'),(2,'Retki Oy','','','09 222'),(3,'','Ari','Aho','')"));
        // Place 1 is booked 10-12 March; 3 stays the single day 12 March; 4 arrives on the 12th for
        // two nights; 5 spans the 12th.
        db.Execute(
            Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu,ryhmankoko,"
                      "lisatieto1) VALUES (1,1,1,1,2,'2026-3-10','2026-3-12','True','3','lähtee aamulla'),"
                      "(2,2,1,3,2,'2026-3-12','2026-3-12','False','1',''),"
                      "(3,3,1,4,3,'2026-3-12','2026-3-14','False','2','sähkö'),"
                      "(4,1,1,5,3,'2026-3-1','2026-3-20','True','5','')"));
        Choose(1); // the places read again from the database
        Choose(0);
        main->SetSelectedDate(QDateTime(March12, QTime(12, 0)));
    }

    TFormVapaat* OpenFreePlaces() {
        User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuVapaatPaikat"));
        EXPECT_TRUE(main->FormVapaat && QTest::qWaitForWindowExposed(main->FormVapaat));
        return main->FormVapaat;
    }
    static QPoint RowPoint(QTreeWidget* list, int row) {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        return list->viewport()->mapTo(list, r.center());
    }
    std::vector<int> Lit() const {
        const std::vector<int>* lit = main->Map->Context.lit;
        return lit ? *lit : std::vector<int>{-1};
    }
    // The pixel of the map's bitmap at a screen point, as red, green, blue.
    QColor MapPixel(QPoint at) const {
        const TBitmap24& b = main->Map->Bitmap();
        const uint8_t* p = b.Row(at.y()) + at.x() * 3;
        return QColor(p[2], p[1], p[0]);
    }
};
} // namespace

TEST_F(SiteQuestions, FreePlacesOfAPeriodAreListedLitAndBookedForThePeriod) {
    TFormVapaat* w = OpenFreePlaces();
    // The shown day and the next: 1 (until the 12th), 3 (the 12th), 4 and 5 are busy.
    EXPECT_EQ(w->DateEditAlku->date(), March12);
    EXPECT_EQ(w->DateEditLoppu->date(), March12.addDays(1));
    EXPECT_EQ(Column(w->ListVapaat, 0), QStringList());
    TypeDate(w->DateEditLoppu, QDate(2026, 3, 15));
    EXPECT_EQ(Column(w->ListVapaat, 0), QStringList());
    // From the 13th place 1 and place 3 are free; the drawn area is never listed.
    TypeDate(w->DateEditAlku, QDate(2026, 3, 13));
    EXPECT_EQ(Column(w->ListVapaat, 0), (QStringList{"1", "3"}));
    TypeDate(w->DateEditAlku, QDate(2026, 3, 21));
    TypeDate(w->DateEditLoppu, QDate(2026, 3, 22));
    EXPECT_EQ(Column(w->ListVapaat, 0), (QStringList{"1", "3", "4", "5"}));
    EXPECT_EQ(Column(w->ListVapaat, 1), (QStringList{"1", "Ranta", "Mökki", "Iso mökki"}));
    EXPECT_EQ(Column(w->ListVapaat, 2), (QStringList{"Teltta", "Teltta", "Vaunu", "Vaunu"}));
    EXPECT_EQ(Column(w->ListVapaat, 3), (QStringList{"", "", "20 m²", "45,5 m²"}));
    EXPECT_EQ(Column(w->ListVapaat, 4), (QStringList{"30", "30", "30", "30"}));
    EXPECT_EQ(w->LabelMaara->text(), "4 vapaata paikkaa");
    // The type and the least area narrow the list.
    User::Choose(w->ComboBoxTyyppi, w->ComboBoxTyyppi->findText("Vaunu"));
    EXPECT_EQ(Column(w->ListVapaat, 0), (QStringList{"4", "5"}));
    User::Click(w->EditAla);
    User::Type(w, "30");
    EXPECT_EQ(Column(w->ListVapaat, 0), QStringList{"5"});
    User::Choose(w->ComboBoxTyyppi, 0); // every type
    User::Click(w->EditAla);
    User::Key(w->EditAla, Qt::Key_A, Qt::ControlModifier);
    User::Key(w->EditAla, Qt::Key_Backspace);
    EXPECT_EQ(Column(w->ListVapaat, 0), (QStringList{"1", "3", "4", "5"}));

    // The map lights the listed places and dims the others, with its own drawing.
    EXPECT_EQ(Lit(), (std::vector<int>{1, 3, 4, 5}));
    TypeDate(w->DateEditAlku, QDate(2026, 3, 13));
    TypeDate(w->DateEditLoppu, QDate(2026, 3, 15));
    EXPECT_EQ(Lit(), (std::vector<int>{1, 3}));
    // Lit over the period's first day: place 1, busy on the 12th, shows free as the list says.
    EXPECT_EQ(main->SelectedDate().date(), QDate(2026, 3, 13));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(main->Map->Places.Find(1)->Reserved);
    TPaikka* lit = main->Map->Places.Find(3);
    TPaikka* dim = main->Map->Places.Find(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Map->Valid; }, 5000));
    QTest::qWait(100);
    const QPoint ring(lit->ScreenX, lit->ScreenY - lit->ScreenSize / 2 - 5);
    EXPECT_EQ(MapPixel(ring), QColor(255, 215, 0));
    // The dimmed place's centre: a third of its colour over the map's red.
    const QColor dimmed = MapPixel(QPoint(dim->ScreenX, dim->ScreenY));
    EXPECT_NE(dimmed, QColor(255, 0, 0));
    EXPECT_GT(dimmed.red(), 150);

    // A click shows the place in the middle of the map; a double click books it for the period.
    User::Click(w->ListVapaat->viewport(), Qt::LeftButton, {},
                w->ListVapaat->viewport()->mapFrom(w->ListVapaat, RowPoint(w->ListVapaat, 1)));
    const TIntPoint shown = main->Map->MapToScreen({lit->MapPos.x(), lit->MapPos.y()});
    EXPECT_EQ(shown.x, main->Map->Width() / 2);
    EXPECT_EQ(shown.y, main->Map->Height() / 2);
    User::DoubleClick(w->ListVapaat->viewport(),
                      w->ListVapaat->viewport()->mapFrom(w->ListVapaat, RowPoint(w->ListVapaat, 1)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sql));
    TBookingTab* tab = sql->TabSheetTeeVaraus;
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), tab);
    EXPECT_EQ(tab->Labelvarauksennro->text(), "3");
    EXPECT_EQ(tab->DateTimePickerAlkuPvm->date(), QDate(2026, 3, 13));
    EXPECT_EQ(tab->DateTimePickerLoppupvm->date(), QDate(2026, 3, 15));
    EXPECT_EQ(tab->LabelOnkoVapaa->text(), "Valittu aikaväli on vapaana");
    sql->hide();

    // Another day chosen: the day colours again, the window closed.
    User::Click(main->ImageHuominen);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(main->Map->Context.lit, nullptr);
}

TEST_F(SiteQuestions, TheToolbarButtonOpensTheWindowAndClosingItEndsTheLighting) {
    User::Click(main->AdvGlowButtonVapaat);
    TFormVapaat* w = main->FormVapaat;
    ASSERT_TRUE(w && QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(Lit(), std::vector<int>{});
    TypeDate(w->DateEditAlku, QDate(2026, 3, 21));
    TypeDate(w->DateEditLoppu, QDate(2026, 3, 22));
    EXPECT_EQ(Lit(), (std::vector<int>{1, 3, 4, 5}));
    // "Muokkaa" in a lit place's own menu books it for the window's period.
    User::Key(main, Qt::Key_Space); // edit mode
    for (int i = 0; i < 20; ++i)
        main->Map->Refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->Map->SquaresOnTop(); }, 10000));
    const QPoint square = main->Map->Places.Find(1)->Square().center();
    User::Press(main->MapView, square, Qt::RightButton);
    ASSERT_TRUE(main->PopupMenuPallo->isVisible());
    User::Release(main->MapView, square, Qt::RightButton);
    QAction* edit = main->PopupMenuPallo->findChild<QAction*>("popupMuokkaa");
    ASSERT_NE(edit, nullptr);
    User::Click(main->PopupMenuPallo, Qt::LeftButton, {},
                main->PopupMenuPallo->actionGeometry(edit).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sql));
    EXPECT_EQ(sql->TabSheetTeeVaraus->Labelvarauksennro->text(), "1");
    EXPECT_EQ(sql->TabSheetTeeVaraus->DateTimePickerAlkuPvm->date(), QDate(2026, 3, 21));
    EXPECT_EQ(sql->TabSheetTeeVaraus->DateTimePickerLoppupvm->date(), QDate(2026, 3, 22));
    sql->hide();
    // The window's own "Muokkaa" books the chosen row for the period.
    User::Click(w->ListVapaat->viewport(), Qt::LeftButton, {},
                w->ListVapaat->viewport()->mapFrom(w->ListVapaat, RowPoint(w->ListVapaat, 2)));
    User::Click(w->ButtonMuokkaa);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sql));
    EXPECT_EQ(sql->TabSheetTeeVaraus->Labelvarauksennro->text(), "4");
    EXPECT_EQ(sql->TabSheetTeeVaraus->DateTimePickerAlkuPvm->date(), QDate(2026, 3, 21));
    sql->hide();
    // A period that ends before it begins finds nothing and says why.
    TypeDate(w->DateEditLoppu, QDate(2026, 3, 20));
    EXPECT_EQ(w->LabelMaara->text(), "Loppu on ennen alkua");
    EXPECT_EQ(Lit(), std::vector<int>{});
    User::Click(w->ButtonSulje);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(main->Map->Context.lit, nullptr);
}

TEST_F(SiteQuestions, ArrivalsAndDeparturesOfTheDayPrintAndExport) {
    QTemporaryDir out;
    std::vector<QUrl> opened;
    const DesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // The 12th's payments: two by card, a cash payment and cash given back; one of another day.
    dir.Db().Execute(
        Statement("INSERT INTO maksut(varaus,summa,paiva,tapa) VALUES (1,'40.50','2026-3-12','kortti'),"
                  "(2,'10','2026-3-12','kortti'),(3,'25','2026-3-12','käteinen'),"
                  "(1,'-5','2026-3-12','käteinen'),(4,'99','2026-3-11','kortti')"));
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuSaapuvatLahtevat"));
    TFormSaapuvat* w = main->FormSaapuvat;
    ASSERT_TRUE(w && QTest::qWaitForWindowExposed(w));
    // The 12th: 3 stays one day (in both lists), 4 arrives, 1 leaves, 5 spans the day (in neither).
    EXPECT_EQ(Column(w->ListSaapuvat, 0), (QStringList{"3 Ranta", "4 Mökki"}));
    EXPECT_EQ(Column(w->ListLahtevat, 0), (QStringList{"1 1", "3 Ranta"}));
    EXPECT_EQ(Column(w->ListSaapuvat, 1), (QStringList{"Retki Oy", "Aho, Ari"}));
    EXPECT_EQ(Column(w->ListLahtevat, 2), (QStringList{"040 111", "09 222"}));
    EXPECT_EQ(Column(w->ListLahtevat, 3), (QStringList{"3", "1"}));
    EXPECT_EQ(Column(w->ListLahtevat, 4), (QStringList{"Kyllä", "Ei"}));
    EXPECT_EQ(Column(w->ListLahtevat, 5), (QStringList{"lähtee aamulla", ""}));
    // The day's takings by method, then their total.
    EXPECT_EQ(Column(w->ListMaksut, 0), (QStringList{"käteinen", "kortti", "Yhteensä"}));
    EXPECT_EQ(Column(w->ListMaksut, 1), (QStringList{"2", "2", "4"}));
    EXPECT_EQ(Column(w->ListMaksut, 2), (QStringList{"20,00 €", "50,50 €", "70,50 €"}));
    // A click on a row brings its place to the middle of the map.
    User::Click(w->ListSaapuvat->viewport(), Qt::LeftButton, {},
                w->ListSaapuvat->viewport()->mapFrom(w->ListSaapuvat, RowPoint(w->ListSaapuvat, 1)));
    TPaikka* four = main->Map->Places.Find(4);
    const TIntPoint shown = main->Map->MapToScreen({four->MapPos.x(), four->MapPos.y()});
    EXPECT_EQ(shown.x, main->Map->Width() / 2);
    EXPECT_EQ(shown.y, main->Map->Height() / 2);

    // Printed in the printout's monospaced columns, arrivals first.
    const QString pdf = out.filePath("saapuvat.pdf");
    dialogs->answers.push_back(pdf);
    User::Click(w->ButtonTulosta);
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(u'\n');
    auto lineOf = [&lines](const QString& start) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].trimmed().startsWith(start)) return i;
        return -1;
    };
    const int arriving = lineOf("Saapuvat 12.3.2026"), leaving = lineOf("Lähtevät 12.3.2026");
    ASSERT_GE(arriving, 0);
    ASSERT_GT(leaving, arriving);
    EXPECT_GT(lineOf("4 Mökki          Aho, Ari"), arriving);
    EXPECT_GT(lineOf("1 1              Virta, Liisa             040 111        3          Kyllä        "
                     "lähtee aamulla"),
              leaving);
    const int takings = lineOf("Päivän maksut 12.3.2026");
    EXPECT_GT(takings, leaving);
    EXPECT_GT(lineOf("kortti             2        50,50 €"), takings);
    EXPECT_GT(lineOf("Yhteensä           4        70,50 €"), takings);

    // The spreadsheet: both lists, each row telling its list, opened with the desktop's program.
    User::Click(w->ButtonExcel);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());
    const ResultSet table = w->Table();
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows.Text(0, 0), "Saapuu");
    EXPECT_EQ(table.rows.Text(3, 0), "Lähtee");
    EXPECT_EQ(table.rows.Text(3, 1), "3 Ranta");
    User::Click(w->ButtonSulje);
    EXPECT_FALSE(w->isVisible());
    SetDesktopOpener(previous);
}

TEST_F(SiteQuestions, FreeNightsInsideAWiderWindowAreListedLitAndTheEarliestBooked) {
    TFormVapaat* w = OpenFreePlaces();
    TypeDate(w->DateEditAlku, QDate(2026, 3, 10));
    TypeDate(w->DateEditLoppu, QDate(2026, 3, 20));
    EXPECT_EQ(Column(w->ListVapaat, 0), QStringList()); // free over the whole window: none
    auto nights = [&](const char* n) {
        User::Click(w->SpinEditOita);
        User::Key(w->SpinEditOita, Qt::Key_A, Qt::ControlModifier);
        User::Type(w, n);
    };
    // Three nights take four days: 1 and 3 are free 13.-20. (five first days), 4 from the 15th
    // (three); 3's two free days before the 12th hold none, 5 is busy throughout.
    nights("3");
    EXPECT_EQ(Column(w->ListVapaat, 0), (QStringList{"1", "3", "4"}));
    EXPECT_EQ(Column(w->ListVapaat, 4), (QStringList{"13.3.2026", "13.3.2026", "15.3.2026"}));
    EXPECT_EQ(Column(w->ListVapaat, 5), (QStringList{"5", "5", "3"}));
    EXPECT_EQ(w->ListVapaat->headerItem()->text(4), "Aikaisin alku");
    EXPECT_EQ(Lit(), (std::vector<int>{1, 3, 4}));
    // Five nights fit 4's free days exactly once; six do not fit them.
    nights("5");
    EXPECT_EQ(Column(w->ListVapaat, 0), (QStringList{"1", "3", "4"}));
    EXPECT_EQ(Column(w->ListVapaat, 5), (QStringList{"3", "3", "1"}));
    nights("6");
    EXPECT_EQ(Column(w->ListVapaat, 0), (QStringList{"1", "3"}));
    // The type narrows the runs too.
    User::Choose(w->ComboBoxTyyppi, w->ComboBoxTyyppi->findText("Vaunu"));
    EXPECT_EQ(Column(w->ListVapaat, 0), QStringList());
    User::Choose(w->ComboBoxTyyppi, 0);
    // A double click books the place's earliest run.
    nights("3");
    User::DoubleClick(w->ListVapaat->viewport(),
                      w->ListVapaat->viewport()->mapFrom(w->ListVapaat, RowPoint(w->ListVapaat, 2)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sql));
    TBookingTab* tab = sql->TabSheetTeeVaraus;
    EXPECT_EQ(tab->Labelvarauksennro->text(), "4");
    EXPECT_EQ(tab->DateTimePickerAlkuPvm->date(), QDate(2026, 3, 15));
    EXPECT_EQ(tab->DateTimePickerLoppupvm->date(), QDate(2026, 3, 18));
    EXPECT_EQ(tab->LabelOnkoVapaa->text(), "Valittu aikaväli on vapaana");
    sql->hide();
    // So does a click on the lit place on the map.
    for (int i = 0; i < 20; ++i)
        main->Map->Refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->Map->SquaresOnTop(); }, 10000));
    User::Click(main->MapView, Qt::LeftButton, {}, main->Map->Places.Find(3)->Square().center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sql));
    EXPECT_EQ(tab->Labelvarauksennro->text(), "3");
    EXPECT_EQ(tab->DateTimePickerAlkuPvm->date(), QDate(2026, 3, 13));
    EXPECT_EQ(tab->DateTimePickerLoppupvm->date(), QDate(2026, 3, 16));
    sql->hide();
    // Back to the whole period: the price column again.
    nights("0");
    EXPECT_EQ(w->ListVapaat->headerItem()->text(4), "Hinta, EUR");
    EXPECT_EQ(Column(w->ListVapaat, 0), QStringList());
}

TEST_F(SiteQuestions, OccupancyColoursThePlacesAndTheChartsShowTheSeason) {
    TConnection& db = dir.Db();
    // Place 7 is never booked; 45,50 € paid for 5's stay in the period, 99 € for it after.
    db.Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (7,'Tyhjä',400,120,2,1)"));
    db.Execute(Statement("INSERT INTO maksut(varaus,summa,paiva,tapa) VALUES (4,'45.50','2026-3-5','kortti'),"
                         "(4,'99','2026-3-25','kortti')"));
    Choose(1);
    Choose(0);
    main->SetSelectedDate(QDateTime(March12, QTime(12, 0)));
    User::Click(main->AdvGlowButtonKayttoaste);
    TFormKayttoaste* w = main->FormKayttoaste;
    ASSERT_TRUE(w && QTest::qWaitForWindowExposed(w));
    // Before May the season looked back on is last year's.
    EXPECT_EQ(w->DateEditAlku->date(), QDate(2025, 5, 1));
    EXPECT_EQ(w->DateEditLoppu->date(), QDate(2025, 9, 30));
    TypeDate(w->DateEditAlku, QDate(2026, 3, 1));
    TypeDate(w->DateEditLoppu, QDate(2026, 3, 20)); // 20 days
    ASSERT_NE(main->Map->Context.shares, nullptr);
    EXPECT_EQ(*main->Map->Context.shares,
              (std::vector<std::pair<int, int>>{{1, 15}, {3, 5}, {4, 15}, {5, 100}, {7, 0}}));
    EXPECT_EQ(w->LabelKaikki->text(), "Koko kartta: 27 %, tulot 45,50 €");

    // The full place red, the empty one blue, the legend's bar from blue to red.
    for (int i = 0; i < 20; ++i)
        main->Map->Refresh(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Map->Valid; }, 5000));
    auto inside = [this](int id) {
        const TPaikka* p = main->Map->Places.Find(id);
        return QPoint(p->ScreenX - p->ScreenSize / 4, p->ScreenY - p->ScreenSize / 4);
    };
    EXPECT_EQ(MapPixel(inside(5)), QColor(215, 25, 28));
    EXPECT_EQ(MapPixel(inside(7)), QColor(43, 131, 186));
    const int bar = main->Map->Bitmap().height - 62 + 20 + 5;
    EXPECT_EQ(MapPixel(QPoint(24, bar)), QColor(43, 131, 186));
    EXPECT_EQ(MapPixel(QPoint(24 + 199, bar)), QColor(215, 25, 28));

    // Resting on a place tells its share, days and takings.
    TFormInfo* info = Forms().FormInfo;
    info->SetMaxOpacity(200);
    User::Move(main->MapView, QPoint(1, 1));
    User::Move(main->MapView, main->Map->Places.Find(5)->Square().center());
    auto row = [info](const char* caption, QLabel* value) {
        return (info->PanelTiedot->findChild<QLabel*>(caption)->text() + " " + value->text()).trimmed();
    };
    EXPECT_EQ(row("LabelVaraus", info->LabelVarausNimi), "Osuus 100 %");
    EXPECT_EQ(row("LabelPuh", info->LabelVarausPuh), "Varattu 20 / 20 päivää");
    EXPECT_EQ(row("LabelEmail", info->LabelVarausEmail), "Tulot 45,50 €");
    EXPECT_EQ(row("LabelAika", info->LabelVarausAika), "");
    User::Move(main->MapView, QPoint(1, 1));

    // The charts of the same period.
    User::Click(w->ButtonTilastot);
    TFormTilastot* charts = main->FormTilastot;
    ASSERT_TRUE(charts && QTest::qWaitForWindowExposed(charts));
    QChart* days = charts->ChartKayttoaste->chart();
    EXPECT_EQ(days->title(), "Varattujen paikkojen osuus, 1.3.2026 - 20.3.2026, A");
    QStringList names;
    for (QAbstractSeries* s : days->series())
        names << s->name();
    EXPECT_EQ(names, (QStringList{"Kaikki paikat", "Teltta", "Vaunu"}));
    auto at = [days](int series, int day) {
        return qobject_cast<QLineSeries*>(days->series()[series])->at(day - 1).y();
    };
    // 10.3.: 1 and 5 of five places; 12.3.: all but 7; 15.3.: 5 alone. Teltta: 1, 3 and 7.
    EXPECT_DOUBLE_EQ(at(0, 10), 40.0);
    EXPECT_DOUBLE_EQ(at(0, 12), 80.0);
    EXPECT_DOUBLE_EQ(at(0, 15), 20.0);
    EXPECT_NEAR(at(1, 12), 66.667, 0.001);
    EXPECT_DOUBLE_EQ(at(2, 15), 50.0);
    auto* takings = qobject_cast<QBarSeries*>(charts->ChartTulot->chart()->series().value(0));
    ASSERT_TRUE(takings && takings->count() == 1);
    EXPECT_EQ(takings->barSets()[0]->label(), "Vuorokausi");
    EXPECT_DOUBLE_EQ(takings->barSets()[0]->at(0), 45.5);
    auto* arrivals = qobject_cast<QBarSeries*>(charts->ChartSaapuvat->chart()->series().value(0));
    ASSERT_TRUE(arrivals);
    QList<qreal> weekdays;
    for (int d = 0; d < 7; ++d)
        weekdays << arrivals->barSets()[0]->at(d);
    EXPECT_EQ(weekdays, (QList<qreal>{0, 1, 0, 2, 0, 0, 1})); // 10.3. Tue, 12.3. Thu twice, 1.3. Sun

    // Saved as a picture; the numbers of the chart in view to a spreadsheet.
    QTemporaryDir out;
    const QString png = out.filePath("kaavio.png");
    dialogs->answers.push_back(png);
    User::Click(charts->ButtonKuva);
    EXPECT_EQ(QImage(png).size(), charts->ChartKayttoaste->size());
    std::vector<QUrl> opened;
    const DesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    User::Click(charts->ButtonExcel);
    SetDesktopOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());
    const ResultSet table = charts->Table();
    EXPECT_EQ(table.columns, (QStringList{"Päivä", "Kaikki paikat %", "Teltta %", "Vaunu %"}));
    ASSERT_EQ(table.rows.size(), 20u);
    EXPECT_EQ(table.rows.Text(11, 0), "12.3.2026");
    EXPECT_EQ(table.rows.Text(11, 1), "80,0");
    EXPECT_EQ(table.rows.Text(11, 2), "66,7");
    // The weekday tab in view: its numbers are what goes out. A shorter period asks again.
    User::ChooseTab(charts->PageControlTilastot, charts->ChartSaapuvat);
    const ResultSet byWeekday = charts->Table();
    EXPECT_EQ(byWeekday.columns, (QStringList{"Viikonpäivä", "Saapuvia varauksia"}));
    ASSERT_EQ(byWeekday.rows.size(), 7u);
    EXPECT_EQ(byWeekday.rows.Text(3, 0), "to");
    EXPECT_EQ(byWeekday.rows.Text(3, 1), "2");
    TypeDate(charts->DateEditLoppu, QDate(2026, 3, 11)); // 12.3.'s two arrivals fall outside
    EXPECT_EQ(charts->Table().rows.Text(3, 1), "0");
    EXPECT_EQ(charts->Table().rows.Text(1, 1), "1");
    User::ChooseTab(charts->PageControlTilastot, charts->ChartKayttoaste);
    EXPECT_EQ(qobject_cast<QLineSeries*>(days->series()[0])->count(), 11);
    TypeDate(charts->DateEditLoppu, QDate(2026, 3, 20));

    // A click on the 15th of the line shows that day on the map, which ends the colouring; the
    // occupancy window stays open and the charts in front.
    const QPointF point = days->mapToPosition(
        QPointF(qreal(QDateTime(QDate(2026, 3, 15), QTime(12, 0)).toMSecsSinceEpoch()), 50),
        days->series()[0]);
    const QPoint click = charts->ChartKayttoaste->mapFromScene(days->mapToScene(point));
    User::Click(charts->ChartKayttoaste->viewport(), Qt::LeftButton, {}, click);
    EXPECT_EQ(main->SelectedDate().date(), QDate(2026, 3, 15));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(charts->isVisible());
    EXPECT_EQ(main->Map->Context.shares, nullptr);
    // The panel's usual rows again.
    for (int i = 0; i < 20; ++i)
        main->Map->Refresh(false);
    User::Move(main->MapView, QPoint(1, 1));
    User::Move(main->MapView, main->Map->Places.Find(5)->Square().center());
    EXPECT_EQ(row("LabelPuh", info->LabelVarausPuh), "Puh: 040 111");
    EXPECT_EQ(row("LabelAika", info->LabelVarausAika), "Aika: 1.3.2026 - 20.3.2026");
    // Another map: the charts follow it (map B's one place, never booked).
    Choose(1);
    EXPECT_EQ(days->title(), "Varattujen paikkojen osuus, 1.3.2026 - 20.3.2026, B");
    EXPECT_DOUBLE_EQ(qobject_cast<QLineSeries*>(days->series()[0])->at(9).y(), 0.0);
    User::Click(charts->ButtonSulje);
    EXPECT_FALSE(charts->isVisible());
}

TEST_F(SiteQuestions, OccupancyFromTheMenuEndsWithItsWindow) {
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuKayttoaste"));
    TFormKayttoaste* w = main->FormKayttoaste;
    ASSERT_TRUE(w && QTest::qWaitForWindowExposed(w));
    EXPECT_NE(main->Map->Context.shares, nullptr);
    // A period that ends before it begins colours nothing and says why.
    TypeDate(w->DateEditLoppu, QDate(2025, 4, 1));
    EXPECT_EQ(w->LabelKaikki->text(), "Loppu on ennen alkua");
    EXPECT_EQ(main->Map->Context.shares, nullptr);
    TypeDate(w->DateEditLoppu, QDate(2025, 9, 30));
    EXPECT_NE(main->Map->Context.shares, nullptr);
    User::Click(w->ButtonSulje);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(main->Map->Context.shares, nullptr);
    // The charts from the menu open on the same season.
    User::ChooseMenu(main->menuBar(), {main->Menu("menuTyokalut")}, main->MenuItem("menuTilastot"));
    ASSERT_TRUE(main->FormTilastot && QTest::qWaitForWindowExposed(main->FormTilastot));
    EXPECT_EQ(main->FormTilastot->DateEditAlku->date(), QDate(2025, 5, 1));
}
