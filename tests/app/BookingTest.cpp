// Booking a place and looking after its reservations, as a person does it: a click on the place on
// the map opens the booking page; the choices are made with the mouse and the keyboard.
#include "base/Desktop.h"
#include "base/IniFile.h"
#include "app/FormJonotuslista.h"
#include "data/booking/BookingTab.h"
#include "data/booking/OpenBalancesWindow.h"
#include "data/booking/PaymentsWindow.h"
#include "data/booking/Receipt.h"
#include "data/booking/ReservationsTab.h"
#include "map/image/RotImageWidget.h"
#include "ui/controls/DBGrid.h"

#include "SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

namespace {
const QColor green(0, 128, 0), red(255, 0, 0);

QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Customers (two of one name), price categories (two of one price, one per square metre) and an
// area place with its outline on the first map.
struct Booking : Site {
    TBookingTab* tab = nullptr;
    TReservationsTab* list = nullptr;

    Booking() {
        TConnection& db = dir.Db();
        db.Execute(Statement("INSERT INTO asiakkaat(id,yritys,etunimi,sukunimi,email) VALUES "
                             "(1,'Oy X','Liisa','Virta','l@x'),(2,'','Matti','Meikäläinen',''),"
                             "(3,'','Matti','Meikäläinen','')"));
        db.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','350','0'),(2,'Neliö','4','1'),"
                             "(3,'Viikko','350','0')"));
        db.Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (5,'Ranta',200,150,1,1)"));
        db.Execute(Statement("INSERT INTO piirto(paikan_id,pisteet,ala) VALUES (5,'200,150;260,150;260,200;','123,45 m²')"));
        Choose(1); // the first map again, with its new place
        Choose(0);
        tab = sql->TabSheetTeeVaraus;
        list = sql->TabVaraukset;
    }
    // A click on the place on the map, in browse mode.
    void ClickPlace(int id) {
        for (int i = 0; i < 20; ++i) main->Map->Refresh(false);
        User::Click(main->MapView, Qt::LeftButton, {}, main->Map->Places.Find(id)->Square().center());
        ASSERT_TRUE(sql->isVisible());
    }
    int Row(QComboBox* combo, const QString& text) { return combo->findText(text); }
    void AddReservation(int place, QDate first, QDate last, const char* paid = "False", int customer = 1) {
        dir.Db().Execute(Statement("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu,hinta) "
                                   "VALUES (") +
                         Value(customer) + ",1," + Value(place) + ",2," + Value(SqlDate(first)) + "," +
                         Value(SqlDate(last)) + "," + Value(paid) + ",'100')");
    }
};
} // namespace

TEST_F(Booking, AFreePlaceIsBookedForTheChosenCustomerAndTheMapShowsIt) {
    const QDate today = main->SelectedDate().date();
    ClickPlace(1);
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), tab);
    EXPECT_EQ(tab->Labelvarauksennro->text(), "1");
    EXPECT_EQ(tab->LabelOnkoVapaa->text(), "Valittu aikaväli on vapaana");
    EXPECT_EQ(TextColour(tab->LabelOnkoVapaa), green);
    // The second of two customers of one name, the later of two categories of one price.
    User::Choose(tab->DBLookupComboBoxAsiakkaat, tab->DBLookupComboBoxAsiakkaat->RowOfKey("3", true));
    User::Choose(tab->DBLookupComboBoxAlue, Row(tab->DBLookupComboBoxAlue, "Viikko"));
    User::Choose(tab->DBLookupComboBoxTilat, Row(tab->DBLookupComboBoxTilat, "Vaunu"));
    EXPECT_EQ(tab->EditHinta->text(), "350");
    TypeDate(tab->DateTimePickerLoppupvm, today.addDays(2));
    Retype(tab->EditRK, "4");
    const QString note = "\"Lainaus\" \\ kenoviiva 😀 " + QString(10000, 'x');
    tab->MemoLisatiedot->setFocus();
    tab->MemoLisatiedot->setPlainText(note);
    User::Click(tab->ButtonTallennaVaraus);
    EXPECT_EQ(dialogs->Texts(), QStringList());
    EXPECT_EQ(Rows("SELECT asiakas,alue,paikka,tyyppi,pvm,loppupvm,tallentaja,maksettu,hinta,ryhmankoko,"
                   "tallennettu IS NOT NULL FROM varaukset"),
              QStringList{QString("3|3|1|3|%1|%2|%3|False|350|4|1")
                              .arg(today.toString(Qt::ISODate), today.addDays(2).toString(Qt::ISODate))
                              .arg(CurrentLogin().CurrentUserId)});
    EXPECT_EQ(Rows("SELECT lisatieto1 FROM varaukset"), QStringList{note});
    EXPECT_FALSE(tab->ButtonTallennaVaraus->isEnabled());
    EXPECT_EQ(tab->ButtonTallennaVaraus->text(), "Tallennettu");
    // The list shows the reservation, its note verbatim.
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), list);
    ASSERT_EQ(sql->ZQueryVaraukset->RecordCount(), 1);
    EXPECT_EQ(list->DBMemoVarauksenLisatiedot->toPlainText(), note);
    // Closed, the window leaves the map showing the place booked, unpaid.
    sql->close();
    EXPECT_TRUE(main->Map->Places.Find(1)->Reserved);
    EXPECT_FALSE(main->Map->Places.Find(1)->Paid);
}

TEST_F(Booking, ThePeriodCollidesWhenItSharesADayWithAReservation) {
    AddReservation(1, QDate(2026, 3, 10), QDate(2026, 3, 12));
    ClickPlace(1);
    struct Case {
        QDate first, last;
        bool collides;
    } cases[] = {
        {{2026, 3, 12}, {2026, 3, 15}, true},  // the last day of the reservation
        {{2026, 3, 13}, {2026, 3, 15}, false}, // the day after it
        {{2026, 3, 1}, {2026, 3, 10}, true},   // its first day
        {{2026, 3, 1}, {2026, 3, 20}, true},   // around it
        {{2026, 3, 11}, {2026, 3, 11}, true},  // one day inside it
        {{2026, 3, 9}, {2026, 3, 9}, false},   // one day before it
    };
    for (const Case& c : cases) {
        TypeDate(tab->DateTimePickerLoppupvm, c.last);
        TypeDate(tab->DateTimePickerAlkuPvm, c.first);
        EXPECT_EQ(TextColour(tab->LabelOnkoVapaa), c.collides ? red : green) << c.first.toString().toStdString();
        EXPECT_EQ(tab->LabelOnkoVapaa->text(), c.collides ? "Valitulla aikavälillä on varaus" : "Valittu aikaväli on vapaana");
    }
    // The first day after the last: told, nothing saved.
    TypeDate(tab->DateTimePickerAlkuPvm, QDate(2026, 4, 2));
    TypeDate(tab->DateTimePickerLoppupvm, QDate(2026, 4, 1));
    User::Click(tab->ButtonTallennaVaraus);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Loppupvm. pitää olla suurempi kuin Alkupvm.");
    EXPECT_EQ(Rows("SELECT count(*) FROM varaukset"), QStringList{"1"});
    // A click on the availability label shows the reservations.
    User::Click(tab->LabelOnkoVapaa);
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), list);
}

TEST_F(Booking, APlaceReservedOnTheDayOpensItsReservations) {
    const QDate today = main->SelectedDate().date();
    AddReservation(1, today.addDays(-1), today.addDays(1));
    AddReservation(1, today.addDays(5), today.addDays(6));
    AddReservation(2, today, today);
    ClickPlace(1);
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), list);
    EXPECT_EQ(list->LabelVaraukset->text(), "Varaukset paikalle nro. 1");
    EXPECT_TRUE(list->LabelVaraukset->isVisible());
    EXPECT_EQ(sql->ZQueryVaraukset->RecordCount(), 2); // every reservation of the place
    EXPECT_EQ(tab->LabelOnkoVapaa->text(), "Valitulla aikavälillä on varaus");
    EXPECT_EQ(TextColour(tab->LabelOnkoVapaa), red);
}

TEST_F(Booking, SquareMetrePricesAndFixedPrices) {
    ClickPlace(5); // an area of "123,45 m²"
    User::Choose(tab->DBLookupComboBoxAlue, Row(tab->DBLookupComboBoxAlue, "Neliö"));
    EXPECT_TRUE(tab->EditNeliot->isVisible());
    EXPECT_EQ(tab->EditEurPerNelio->text(), "4");
    EXPECT_EQ(tab->EditHinta->text(), "494"); // 123.45 x 4 = 493.8, in whole euros
    Retype(tab->EditNeliot, "25");
    EXPECT_EQ(tab->EditHinta->text(), "100");
    Retype(tab->EditNeliot, "30");
    EXPECT_EQ(tab->EditHinta->text(), "120");
    Retype(tab->EditNeliot, "Aseta Skaala"); // no number: the unit price alone
    EXPECT_EQ(tab->EditHinta->text(), "4");
    User::Choose(tab->DBLookupComboBoxAlue, Row(tab->DBLookupComboBoxAlue, "Kausi"));
    EXPECT_FALSE(tab->EditNeliot->isVisible());
    EXPECT_EQ(tab->EditHinta->text(), "350");
    // The next booking, of a place without a drawn area, opens on the fixed first category; its
    // square-metre price then has no area of the previous place behind it.
    sql->close();
    ClickPlace(1);
    EXPECT_EQ(tab->EditNeliot->text(), "");
    User::Choose(tab->DBLookupComboBoxAlue, Row(tab->DBLookupComboBoxAlue, "Neliö"));
    EXPECT_EQ(tab->EditHinta->text(), "4");
    // And back on the area place, its own square metres.
    sql->close();
    ClickPlace(5);
    User::Choose(tab->DBLookupComboBoxAlue, Row(tab->DBLookupComboBoxAlue, "Neliö"));
    EXPECT_EQ(tab->EditHinta->text(), "494");
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

// The days first, then a category priced by the night: its night lines and sum show at once, and
// every later change of days prices again.
TEST_F(Booking, ACategoryByTheNightChosenAfterTheDaysPricesThemAtOnce) {
    dir.Db().Execute(Statement("INSERT INTO alue(id,nimi,hinta,x,yoittain) VALUES (9,'Yöhinta','25','0','1')"));
    ClickPlace(1);
    TypeDate(tab->DateTimePickerLoppupvm, QDate(2027, 6, 2));
    TypeDate(tab->DateTimePickerAlkuPvm, QDate(2027, 5, 30));
    User::Choose(tab->DBLookupComboBoxAlue, Row(tab->DBLookupComboBoxAlue, "Yöhinta"));
    EXPECT_EQ(tab->EditHinta->text(), "75");
    EXPECT_EQ(tab->LabelHintaErittely->text(), "3 yötä × 25,00 € (perushinta) = 75,00 €\nYhteensä 75,00 €");
    TypeDate(tab->DateTimePickerLoppupvm, QDate(2027, 6, 1));
    EXPECT_EQ(tab->EditHinta->text(), "50");
    // A fixed category again: its own price, no night lines.
    User::Choose(tab->DBLookupComboBoxAlue, Row(tab->DBLookupComboBoxAlue, "Kausi"));
    EXPECT_EQ(tab->EditHinta->text(), "350");
    EXPECT_FALSE(tab->LabelHintaErittely->isVisible());
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(Booking, ReversedDatesAreNoFreePeriod) {
    ClickPlace(5);
    const QDate today = tab->DateTimePickerAlkuPvm->date();
    TypeDate(tab->DateTimePickerLoppupvm, today.addDays(-2));
    EXPECT_EQ(tab->LabelOnkoVapaa->text(), "Loppupvm. pitää olla suurempi kuin Alkupvm.");
    EXPECT_EQ(TextColour(tab->LabelOnkoVapaa), red);
    TypeDate(tab->DateTimePickerLoppupvm, today.addDays(2));
    EXPECT_EQ(tab->LabelOnkoVapaa->text(), "Valittu aikaväli on vapaana");
    EXPECT_EQ(TextColour(tab->LabelOnkoVapaa), green);
}

TEST_F(Booking, ASaveWithoutItsChoicesOrWithBadNumbersStoresNothing) {
    ClickPlace(1);
    // A price is an amount read as every amount is: refused unless it is one, stored one way.
    for (const char* bad : {"kallis", "1,250", "35.505", "1e3", "-5"}) {
        Retype(tab->EditHinta, bad);
        User::Click(tab->ButtonTallennaVaraus);
        EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Anna summa muodossa 1 250,50") << bad;
    }
    Retype(tab->EditHinta, "120");
    Retype(tab->EditRK, "neljä");
    User::Click(tab->ButtonTallennaVaraus);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Annathan luvun numeroina!");
    EXPECT_EQ(Rows("SELECT count(*) FROM varaukset"), QStringList{"0"});
    // No customers at all.
    dir.Db().Execute(Statement("DELETE FROM asiakkaat"));
    User::ChooseTab(sql->PageAsiakkaat, list);
    User::ChooseTab(sql->PageAsiakkaat, tab);
    User::Click(tab->ButtonTallennaVaraus);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Valitse asiakas");
    EXPECT_EQ(Rows("SELECT count(*) FROM varaukset"), QStringList{"0"});
}

TEST_F(Booking, HallintaOnAnEmptySiteBooksNoPlaceZero) {
    dir.Db().Execute(Statement("DELETE FROM paikka"));
    User::Click(main->AdvGlowButton1);
    ASSERT_TRUE(sql->isVisible());
    EXPECT_EQ(tab->Labelvarauksennro->text(), "0");
    User::ChooseTab(sql->PageAsiakkaat, tab);
    User::Click(tab->ButtonTallennaVaraus);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Paikkaa ei löydy");
    EXPECT_EQ(Rows("SELECT count(*) FROM varaukset"), QStringList{"0"});
}

TEST_F(Booking, ADeskThatBookedMeanwhileIsSeenAtSave) {
    const QDate today = main->SelectedDate().date();
    ClickPlace(1);
    ASSERT_EQ(TextColour(tab->LabelOnkoVapaa), green);
    AddReservation(1, today, today, "False", 2); // another desk, meanwhile
    dialogs->answers.push_back(false);
    User::Click(tab->ButtonTallennaVaraus);
    const QString day = today.toString("d.M.yyyy");
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Valitulla aikavälillä on varaus\nVaraus nro. 1: Matti Meikäläinen, " + day + " – " + day +
                  "\nTallennetaanko silti?");
    EXPECT_EQ(TextColour(tab->LabelOnkoVapaa), red);
    EXPECT_EQ(Rows("SELECT count(*) FROM varaukset"), QStringList{"1"});
    // Saved anyway when the user wants the overlap.
    dialogs->answers.push_back(true);
    User::Click(tab->ButtonTallennaVaraus);
    EXPECT_EQ(Rows("SELECT count(*) FROM varaukset"), QStringList{"2"});
}

namespace {
// The reservation list with reservations of several places, customers and periods.
struct List : Booking {
    List() {
        const QDate today = QDate::currentDate();
        dir.Db().Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu,hinta) VALUES "
                                   "(41,2,1,1,2,'2026-4-20','2026-5-2','False','1'),"
                                   "(42,1,1,5,2,'2026-5-31','2026-6-3','False','2'),"
                                   "(43,3,1,5,2,'2026-6-1','2026-6-10','True','3'),") +
                         "(44,1,1,2,2," + Value(SqlDate(today.addDays(-3))) + "," + Value(SqlDate(today)) +
                         ",'False','4'),(45,2,1,2,2," + Value(SqlDate(today)) + "," +
                         Value(SqlDate(today.addDays(1))) + ",'True','5')");
        // The paid ones paid, as an upgrade leaves an earlier version's paid marks.
        dir.Db().Execute(Statement("INSERT INTO maksut(varaus,summa,paiva,tapa) VALUES (43,3,'2026-5-1','aiempi "
                                   "merkintä'),(45,5,'2026-5-1','aiempi merkintä')"));
        ClickPlace(1);
        User::ChooseTab(sql->PageAsiakkaat, list);
    }
    QStringList Numbers() {
        QStringList numbers;
        TQuery* q = sql->ZQueryVaraukset;
        for (int r = 0; r < q->RecordCount(); ++r) numbers << q->Value(r, q->Result().ColumnIndex("nro"));
        return numbers;
    }
    void ClickCell(int row, const char* field) {
        TDBGrid* grid = list->DBGridVaraukset;
        grid->scrollTo(grid->model()->index(row, grid->ColumnOf(field)));
        User::Click(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(row, field).center());
    }
    int RowOf(const QString& number) { return int(Numbers().indexOf(number)); }
    // The paid click's question answered: the method and day chosen where given (the proposed
    // ones kept where not), then "Kirjaa"; the method it proposed told.
    void AnswerPaidClick(const QString& method = {}, const QDate& day = {}, QString* proposed = nullptr) {
        dialogs->answers.push_back(ScriptedDialogs::WindowScript([=, this](QWidget* window) {
            auto* ask = qobject_cast<TFormKirjaaMaksu*>(window);
            if (!ask) return 0;
            if (proposed) *proposed = ask->Method();
            if (!method.isEmpty())
                User::Choose(ask->ComboBoxMaksutapa, ask->ComboBoxMaksutapa->findData(method));
            if (day.isValid()) TypeDate(ask->DateEditMaksuPaiva, day, false);
            User::Click(ask->ButtonKirjaa);
            return 0;
        }));
    }
    // The reservation's history window, opened from the list's "Historia".
    QTreeWidget* OpenHistory(const QString& number) {
        User::Click(list->ButtonkaikkiVaraukset);
        ClickCell(RowOf(number), "Yritys");
        User::Click(list->ButtonHistoria);
        return sql->findChild<QTreeWidget*>("ListHistoria");
    }
    // The reservation's payments window, opened from the list's "Maksut".
    TFormMaksut* OpenPayments(const QString& number) {
        User::Click(list->ButtonkaikkiVaraukset);
        ClickCell(RowOf(number), "Yritys");
        User::Click(list->ButtonMaksut);
        auto* window = sql->findChild<TFormMaksut*>("FormMaksut");
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
        return window;
    }
};
} // namespace

TEST_F(List, FiltersSortingAndHeadings) {
    EXPECT_EQ(Numbers(), QStringList{"41"}); // the current place's reservations
    struct Case {
        QWidget* control;
        QStringList numbers;
        const char* heading;
    } cases[] = {
        {list->ButtonkaikkiVaraukset, {"41", "42", "43", "44", "45"}, "Kaikki Varaukset"},
        // One whose last day is today is still active: its place is red on the map today.
        {list->ButtonNaytaKaikkiAkt, {"44", "45"}, "Kaikki aktiiviset Varaukset"},
        {list->ButtonNaytaKaikkiMenneet, {"41", "42", "43"}, "Kaikki menneet Varaukset"},
        {list->CheckBoxMaksanutHaku, {"43", "45"}, "Maksetut Varaukset"},
        {list->CheckBoxMaksanutHaku, {"41", "42", "44"}, "Maksamattomat Varaukset"},
    };
    for (const Case& c : cases) {
        User::Click(c.control);
        QStringList numbers = Numbers();
        numbers.sort();
        EXPECT_EQ(numbers, c.numbers) << c.heading;
        EXPECT_EQ(list->LabelVaraukset->text(), c.heading);
        EXPECT_TRUE(list->LabelVaraukset->isVisible());
    }
    // A title click lists every reservation in that column's order.
    QHeaderView* header = list->DBGridVaraukset->horizontalHeader();
    const int company = list->DBGridVaraukset->ColumnOf("Yritys");
    User::Click(header, Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(company) + 5, header->height() / 2));
    EXPECT_EQ(list->LabelVaraukset->text(), "Kaikki Varaukset");
    QStringList companies;
    for (int r = 0; r < sql->ZQueryVaraukset->RecordCount(); ++r) companies << sql->ZQueryVaraukset->Value(r, company);
    EXPECT_EQ(companies, (QStringList{"", "", "", "Oy X", "Oy X"}));
}

TEST_F(List, ACellTooNarrowForItsTextShowsItWhenTheMouseRestsOnIt) {
    const QString company = "Pohjoisen Leirintäalueiden Yhteisosuuskunta";
    dir.Db().Execute(Statement("UPDATE asiakkaat SET yritys=") + Value(company) + " WHERE id=2");
    User::Click(list->ButtonkaikkiVaraukset);
    TDBGrid* grid = list->DBGridVaraukset;
    auto restOn = [&](int row, const char* field) {
        const QPoint at = grid->CellRect(row, field).center();
        User::Move(grid->viewport(), at);
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(restOn(RowOf("41"), "Yritys"), company);
    EXPECT_NE(restOn(RowOf("41"), "Hinta"), "1"); // it fits
    QToolTip::hideText();
}

TEST_F(List, NumbersAndDatesShowWholeAndAWidenedColumnKeepsItsWidth) {
    User::Click(list->ButtonkaikkiVaraukset);
    TDBGrid* grid = list->DBGridVaraukset;
    QHeaderView* header = grid->horizontalHeader();
    for (const char* field : {"nro", "alkupvm", "loppupvm", "Hinta"}) {
        const int column = grid->ColumnOf(field);
        EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(field) + 8) << field;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QString text = grid->model()->index(row, column).data().toString();
            EXPECT_GE(header->sectionSize(column), grid->fontMetrics().horizontalAdvance(text) + 8) << field;
        }
    }
    // The user drags the right edge of the company column 60 pixels to the right.
    const int company = grid->ColumnOf("Yritys");
    const int before = header->sectionSize(company);
    const int edge = header->sectionViewportPosition(company) + before - 1;
    User::Press(header->viewport(), QPoint(edge, header->height() / 2));
    for (int dx = 10; dx <= 60; dx += 10)
        User::Move(header->viewport(), QPoint(edge + dx, header->height() / 2));
    User::Release(header->viewport(), QPoint(edge + 60, header->height() / 2));
    const int widened = header->sectionSize(company);
    EXPECT_GE(widened, before + 50);
    // Filters, a saved note and another list keep it.
    User::Click(list->ButtonNaytaKaikkiAkt);
    EXPECT_EQ(header->sectionSize(company), widened);
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("41"), "Yritys");
    User::Click(list->DBMemoVarauksenLisatiedot);
    User::Type(list->DBMemoVarauksenLisatiedot, "x");
    User::Click(list->ButtonTallennaLisatieto);
    EXPECT_EQ(header->sectionSize(company), widened);
    // It is kept with the display options, and a list made at the next start takes it.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return IniFile::Read(dir.Path() + "/asetukset.ini", "Sarakkeet", "DBGridVaraukset.yritys") ==
               QString::number(widened);
    }));
    TDBGrid next;
    next.setObjectName("DBGridVaraukset");
    next.SetSource(grid->model(), {});
    next.SetColumns(grid->GridColumns());
    EXPECT_EQ(next.horizontalHeader()->sectionSize(company), widened);
}

TEST_F(List, ThePeriodFilterListsWhatSharesADayWithIt) {
    list->DateTimePickerNaytaAlku->setFocus();
    TypeDate(list->DateTimePickerNaytaLoppu, QDate(2026, 5, 31));
    TypeDate(list->DateTimePickerNaytaAlku, QDate(2026, 5, 1));
    QStringList numbers = Numbers();
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"41", "42"})); // 20 April - 2 May and 31 May - 3 June, not 1 - 10 June
    EXPECT_EQ(list->LabelVaraukset->text(), "Varaukset aikavälille");
    EXPECT_EQ(TextColour(list->LabelAlkaa), QColor(0, 0, 128));
    EXPECT_EQ(TextColour(list->LabelNaytaAikavalille), QColor(0, 0, 128));
    TypeDate(list->DateTimePickerNaytaAlku, QDate(2025, 1, 1));
    TypeDate(list->DateTimePickerNaytaLoppu, QDate(2025, 1, 31));
    EXPECT_EQ(Numbers(), QStringList());
    EXPECT_EQ(list->LabelVaraukset->text(), "Ei Varauksia aikavälille");
    EXPECT_EQ(TextColour(list->LabelLoppuu), QColor(128, 0, 0));
}

TEST_F(List, ThePaidCellTogglesAndTheMapsBorderFollows) {
    // Place 1, on the map shown, booked today and unpaid.
    const QDate today = main->SelectedDate().date();
    dir.Db().Execute(Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu) VALUES "
                               "(46,1,1,1,2,") + Value(SqlDate(today)) + "," + Value(SqlDate(today)) + ",'False')");
    User::Click(list->ButtonkaikkiVaraukset);
    // Only the check box is seen in the paid column: its title is drawn empty.
    QHeaderView* header = list->DBGridVaraukset->horizontalHeader();
    auto darkTitlePixels = [&](const char* field) {
        const int c = list->DBGridVaraukset->ColumnOf(field);
        const QImage shot = header->grab(QRect(header->sectionViewportPosition(c) + 2, 2, header->sectionSize(c) - 4,
                                               header->height() - 4)).toImage();
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_EQ(darkTitlePixels("Maksettu"), 0);
    EXPECT_GT(darkTitlePixels("Yritys"), 0);
    ClickCell(RowOf("46"), "Maksettu");
    EXPECT_EQ(Rows("SELECT maksettu FROM varaukset WHERE id=46"), QStringList{"True"});
    EXPECT_EQ(list->LabelVaraukset->text(), "Varaus nro. 46 merkitty maksetuksi");
    EXPECT_EQ(Numbers(), QStringList{"46"});
    sql->close();
    EXPECT_TRUE(main->Map->Places.Find(1)->Reserved);
    EXPECT_TRUE(main->Map->Places.Find(1)->Paid);
    User::Click(main->AdvGlowButton1);
    User::ChooseTab(sql->PageAsiakkaat, list);
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("46"), "Maksettu");
    EXPECT_EQ(Rows("SELECT maksettu FROM varaukset WHERE id=46"), QStringList{"False"});
    EXPECT_EQ(list->LabelVaraukset->text(), "Varaus nro. 46 merkitty maksamattomaksi");
    sql->close();
    EXPECT_FALSE(main->Map->Places.Find(1)->Paid);
    // A click elsewhere in the row changes nothing.
    User::Click(main->AdvGlowButton1);
    User::ChooseTab(sql->PageAsiakkaat, list);
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("46"), "Yritys");
    EXPECT_EQ(Rows("SELECT maksettu FROM varaukset WHERE id=46"), QStringList{"False"});
}

// "Hallinta" opens the list on the active reservations, not on a place nobody chose; the buttons
// that open a window on the row follow the current row, also when the keyboard moved it.
TEST_F(List, TheListOpensOnTheActiveOnesAndItsWindowButtonsFollowTheCurrentRow) {
    sql->close();
    User::Click(main->AdvGlowButton1);
    User::ChooseTab(sql->PageAsiakkaat, list);
    EXPECT_EQ(list->LabelVaraukset->text(), "Kaikki aktiiviset Varaukset");
    const QStringList active = Numbers();
    User::Click(list->ButtonNaytaKaikkiAkt);
    EXPECT_EQ(Numbers(), active);
    ASSERT_GE(active.size(), 2);
    EXPECT_TRUE(list->ButtonMuutaVaraus->isEnabled());
    EXPECT_TRUE(list->ButtonMaksut->isEnabled());
    EXPECT_FALSE(list->ButtonPoistaVaraus->isEnabled()); // what acts at once waits for a pick
    const QString first = sql->ZQueryVaraukset->FieldByName("nro").AsString();
    list->DBGridVaraukset->setFocus();
    User::Key(list->DBGridVaraukset, Qt::Key_Down);
    const QString second = sql->ZQueryVaraukset->FieldByName("nro").AsString();
    EXPECT_NE(second, first);
    EXPECT_TRUE(list->ButtonMaksut->isEnabled());
    User::Click(list->ButtonMaksut);
    auto* payments = sql->findChild<TFormMaksut*>("FormMaksut");
    ASSERT_NE(payments, nullptr);
    EXPECT_EQ(payments->Reservation(), second.toInt());
    payments->close();
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(List, NotesAreSavedAndReservationsDeletedOnThePickedRowAfterAQuestion) {
    User::Click(list->ButtonkaikkiVaraukset);
    // Nothing picked yet in the new list: the row buttons wait for a pick.
    EXPECT_FALSE(list->ButtonPoistaVaraus->isEnabled());
    ClickCell(RowOf("42"), "Yritys");
    EXPECT_TRUE(list->ButtonPoistaVaraus->isEnabled());
    EXPECT_TRUE(list->ButtonTallennaLisatieto->isEnabled());
    const QString note = "Sähkö \"16 A\" \\ 😀";
    list->DBMemoVarauksenLisatiedot->setFocus();
    list->DBMemoVarauksenLisatiedot->setPlainText(note);
    User::Click(list->ButtonTallennaLisatieto);
    EXPECT_EQ(Rows("SELECT lisatieto1 FROM varaukset WHERE id=42"), QStringList{note});
    EXPECT_EQ(Numbers(), QStringList{"42"});
    EXPECT_EQ(list->DBMemoVarauksenLisatiedot->toPlainText(), note);
    // The delete asks first, naming the reservation; No keeps it.
    ClickCell(0, "Yritys");
    const auto before = dialogs->Texts().size();
    dialogs->answers.push_back(false);
    User::Click(list->ButtonPoistaVaraus);
    ASSERT_EQ(dialogs->Texts().size(), before + 1);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Poistetaanko varaus nro. 42\nPaikka: Ranta\nAsiakas: Oy X Liisa Virta");
    EXPECT_EQ(Rows("SELECT count(*) FROM varaukset WHERE id=42"), QStringList{"1"});
    // Yes deletes it, and only then says so.
    dialogs->answers.push_back(true);
    User::Click(list->ButtonPoistaVaraus);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "POISTETTU VARAUS NRO. 42");
    EXPECT_EQ(Rows("SELECT count(*) FROM varaukset WHERE id=42"), QStringList{"0"});
    EXPECT_EQ(list->LabelVaraukset->text(), "Kaikki Varaukset");
    EXPECT_EQ(Numbers().size(), 4);
    // A second click finds nothing armed: the row now current was never picked.
    const auto messages = dialogs->Texts().size();
    User::Click(list->ButtonPoistaVaraus);
    EXPECT_EQ(dialogs->Texts().size(), messages);
    EXPECT_EQ(Rows("SELECT count(*) FROM varaukset"), QStringList{"4"});
    // The delete and its history row are kept together.
    EXPECT_EQ(Rows("SELECT toimenpide FROM varaushistoria WHERE varaus=42 ORDER BY id"),
              (QStringList{"lisatieto", "poisto"}));
}

// Ctrl+Z goes back step by step, also on one reservation: each undo of this desk is no one else's
// change for the step before it; another desk's change in between stops it there.
TEST_F(List, EachCtrlZGoesOneStepFurtherBackUntilAnotherDesksChange) {
    auto saveNote = [&](const QString& note) {
        User::Click(list->ButtonkaikkiVaraukset);
        ClickCell(RowOf("42"), "Yritys");
        list->DBMemoVarauksenLisatiedot->setFocus();
        list->DBMemoVarauksenLisatiedot->setPlainText(note);
        User::Click(list->ButtonTallennaLisatieto);
    };
    auto undo = [&] {
        sql->activateWindow();
        User::Key(sql, Qt::Key_Z, Qt::ControlModifier);
        return dialogs->Texts().value(dialogs->Texts().size() - 1);
    };
    auto state = [&] { return Rows("SELECT CONCAT(IFNULL(lisatieto1,''),'|',maksettu) FROM varaukset WHERE id=42"); };
    saveNote("sähkö");
    saveNote("sähkö ja vesi");
    User::Click(list->ButtonkaikkiVaraukset);
    AnswerPaidClick();
    ClickCell(RowOf("42"), "Maksettu");
    EXPECT_EQ(state(), QStringList{"sähkö ja vesi|True"});
    EXPECT_EQ(undo(), "Kumottu: Maksutieto Varaus nro. 42");
    EXPECT_EQ(state(), QStringList{"sähkö ja vesi|False"});
    EXPECT_EQ(undo(), "Kumottu: Lisätieto Varaus nro. 42");
    EXPECT_EQ(state(), QStringList{"sähkö|False"});
    EXPECT_EQ(undo(), "Kumottu: Lisätieto Varaus nro. 42");
    EXPECT_EQ(state(), QStringList{"|False"});
    EXPECT_EQ(undo(), "Ei kumottavaa muutosta");
    // A note, then another desk's change, then this desk's paid click: the click is undone, the
    // note under the other desk's change is not.
    saveNote("myöhään");
    TReservations(dir.Db()).SetNote(42, "toinen työpiste", 0);
    User::Click(list->ButtonkaikkiVaraukset);
    AnswerPaidClick();
    ClickCell(RowOf("42"), "Maksettu");
    EXPECT_EQ(undo(), "Kumottu: Maksutieto Varaus nro. 42");
    EXPECT_EQ(undo(), "Varausta on muutettu sen jälkeen toisaalla, muutosta ei kumottu: Varaus nro. 42");
    EXPECT_EQ(state(), QStringList{"toinen työpiste|False"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(List, ANoteTypedAndNotSavedIsNeverReplacedSilently) {
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("41"), "Yritys");
    User::Click(list->DBMemoVarauksenLisatiedot);
    User::Type(list->DBMemoVarauksenLisatiedot, "sahko");
    // Another desk's change reads the list again: the note stays as typed.
    list->ReadAgain();
    EXPECT_EQ(list->DBMemoVarauksenLisatiedot->toPlainText(), "sahko");
    // Another filter: the user is asked; Yes saves it to the reservation it was typed for.
    dialogs->answers.push_back(true);
    User::Click(list->ButtonNaytaKaikkiAkt);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Tallennetaanko muutettu lisätieto varaukselle nro. 41?");
    EXPECT_EQ(Rows("SELECT lisatieto1 FROM varaukset WHERE id=41"), QStringList{"sahko"});
    // Typed again on another row and answered No: nothing is saved.
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("42"), "Yritys");
    User::Click(list->DBMemoVarauksenLisatiedot);
    User::Type(list->DBMemoVarauksenLisatiedot, "ei");
    dialogs->answers.push_back(false);
    ClickCell(RowOf("43"), "Yritys");
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Tallennetaanko muutettu lisätieto varaukselle nro. 42?");
    EXPECT_EQ(Rows("SELECT lisatieto1 FROM varaukset WHERE id=42"), QStringList{""});
    // A note longer than its column is refused with a message, the stored one kept.
    ClickCell(RowOf("41"), "Yritys");
    list->DBMemoVarauksenLisatiedot->setPlainText(QString(70000, 'x'));
    list->DBMemoVarauksenLisatiedot->document()->setModified(true);
    User::Click(list->ButtonTallennaLisatieto);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Lisätieto on liian pitkä tallennettavaksi. Lyhennä sitä.");
    EXPECT_EQ(Rows("SELECT lisatieto1 FROM varaukset WHERE id=41"), QStringList{"sahko"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(List, AReservationWhoseCustomerCategoryOrTypeWasDeletedStaysListedAndKeepsItsPlace) {
    // Place 1 booked today by customer 3, in category 3; then all three rows are gone.
    const QDate today = main->SelectedDate().date();
    dir.Db().Execute(
        Statement("INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu) VALUES "
                  "(47,3,3,1,9,") +
        Value(SqlDate(today)) + "," + Value(SqlDate(today)) + ",'False')");
    dir.Db().Execute(Statement("DELETE FROM asiakkaat WHERE id=3"));
    dir.Db().Execute(Statement("DELETE FROM alue WHERE id=3"));
    User::Click(list->ButtonkaikkiVaraukset);
    ASSERT_GE(RowOf("47"), 0);
    TQuery* q = sql->ZQueryVaraukset;
    const int row = RowOf("47");
    EXPECT_EQ(q->Value(row, q->Result().ColumnIndex("Sukunimi")), "(poistettu)");
    EXPECT_EQ(q->Value(row, q->Result().ColumnIndex("Alue")), "(poistettu)");
    EXPECT_EQ(q->Value(row, q->Result().ColumnIndex("Tila")), "(poistettu)");
    // The booking of its place on that day sees it.
    sql->close();
    ClickPlace(1);
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), list);
    EXPECT_TRUE(Numbers().contains("47"));
}

TEST_F(List, ThePlaceFilterFindsAPlaceWhoseNameIsNoNumber) {
    User::Click(list->ButtonkaikkiVaraukset);
    User::Choose(list->DBLookupComboBoxPaikka, RowOf("43")); // place 5, "Ranta"
    QStringList numbers = Numbers();
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"42", "43"}));
    EXPECT_EQ(list->LabelVaraukset->text(), "Varaukset paikalle nro.Ranta");
    // A reservation shown from the customers' page.
    sql->ShowReservation(44);
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), list);
    EXPECT_EQ(Numbers(), QStringList{"44"});
    EXPECT_EQ(list->LabelVaraukset->text(), "Varaus nro.  44");
}

namespace {
// The reservation's place and days as stored: "place|first|last"; empty when it is gone.
QString Stored(List& t, int id) {
    return t.Rows(QStringLiteral("SELECT paikka,pvm,loppupvm FROM varaukset WHERE id=%1").arg(id)).value(0);
}
} // namespace

// "Muuta" shows the fields of the reservation's own category: a category by the night has its night
// lines and no square metres, whatever category the list holds first.
TEST_F(List, AChangeShowsTheFieldsOfTheReservationsOwnCategory) {
    dir.Db().Execute(Statement("UPDATE alue SET x='1' WHERE id=1")); // the first category by the square metre
    dir.Db().Execute(Statement("INSERT INTO alue(id,nimi,hinta,x,yoittain) VALUES (9,'Yöhinta','25','0','1')"));
    dir.Db().Execute(Statement("UPDATE varaukset SET alue=9,hinta='300' WHERE id=41"));
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("41"), "Yritys");
    User::Click(list->ButtonMuutaVaraus);
    ASSERT_EQ(sql->PageAsiakkaat->currentWidget(), tab);
    EXPECT_EQ(tab->DBLookupComboBoxAlue->KeyValue(), "9");
    EXPECT_FALSE(tab->EditNeliot->isVisible());
    EXPECT_TRUE(tab->LabelHintaErittely->isVisible());
    EXPECT_TRUE(tab->LabelHintaErittely->text().startsWith("12 yötä × 25,00 € (perushinta) = 300,00 €"))
        << tab->LabelHintaErittely->text().toStdString();
    EXPECT_EQ(tab->EditHinta->text(), "300");
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(List, AReservationIsChangedFromTheListCheckedLikeABookingAndUndone) {
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("41"), "Yritys");
    ASSERT_TRUE(list->ButtonMuutaVaraus->isEnabled());
    User::Click(list->ButtonMuutaVaraus);
    ASSERT_EQ(sql->PageAsiakkaat->currentWidget(), tab);
    EXPECT_EQ(tab->Label7->text(), "Muutetaan varausta nro 41, Paikka ");
    EXPECT_EQ(tab->Labelvarauksennro->text(), "1");
    EXPECT_EQ(tab->DateTimePickerAlkuPvm->date(), QDate(2026, 4, 20));
    EXPECT_EQ(tab->EditHinta->text(), "1");
    EXPECT_EQ(tab->DBLookupComboBoxAsiakkaat->KeyValue(), "2");
    EXPECT_EQ(tab->LabelOnkoVapaa->text(), "Valittu aikaväli on vapaana"); // not colliding with itself
    // Three more nights, and onto "Ranta", whose reservations begin later.
    TypeDate(tab->DateTimePickerLoppupvm, QDate(2026, 5, 5));
    User::Choose(tab->ComboBoxPaikka, tab->ComboBoxPaikka->findData("5"));
    EXPECT_EQ(tab->LabelOnkoVapaa->text(), "Valittu aikaväli on vapaana");
    User::Click(tab->ButtonTallennaVaraus);
    EXPECT_EQ(Stored(*this, 41), "5|2026-04-20|2026-05-05");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset"), QStringList{"5"}); // the same number, no new row
    EXPECT_EQ(Rows("SELECT toimenpide FROM varaushistoria WHERE varaus=41 ORDER BY id"),
              QStringList{"siirto"});
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), list);
    EXPECT_EQ(Numbers(), QStringList{"41"});
    // Into the days of 42 and 43: asked as a booking is; No changes nothing.
    ClickCell(0, "Yritys");
    User::Key(list->DBGridVaraukset, Qt::Key_Return); // Enter on the row changes it too
    ASSERT_EQ(sql->PageAsiakkaat->currentWidget(), tab);
    TypeDate(tab->DateTimePickerLoppupvm, QDate(2026, 6, 1));
    EXPECT_EQ(tab->LabelOnkoVapaa->text(), "Valitulla aikavälillä on varaus");
    dialogs->answers.push_back(false);
    User::Click(tab->ButtonTallennaVaraus);
    EXPECT_TRUE(dialogs->Texts().value(dialogs->Texts().size() - 1).contains("Varaus nro. 42"))
        << dialogs->Texts().value(dialogs->Texts().size() - 1).toStdString();
    EXPECT_EQ(Stored(*this, 41), "5|2026-04-20|2026-05-05");
    // Ctrl+Z puts it back where it was, and says so.
    User::ChooseTab(sql->PageAsiakkaat, list);
    User::Click(list->DBGridVaraukset->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    User::Key(sql, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Kumottu: Muutettu Varaus nro. 41");
    EXPECT_EQ(Stored(*this, 41), "1|2026-04-20|2026-05-02");
    // Nothing left to undo.
    User::Key(sql, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Ei kumottavaa muutosta");
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(List, DeletesAndPaidClicksAreUndoneUnlessAnotherDeskChangedTheReservationSince) {
    User::Click(list->ButtonkaikkiVaraukset);
    // A delete undone: the reservation is back under its number.
    ClickCell(RowOf("43"), "Yritys");
    dialogs->answers.push_back(true);
    User::Click(list->ButtonPoistaVaraus);
    EXPECT_EQ(Stored(*this, 43), "");
    // Its days are shared with 42 (as they were before the delete): asked, and Yes restores it.
    dialogs->answers.push_back(true);
    User::ChooseMenu(main->menuBar(), {main->Menu("menuKaytto")}, main->MenuItem("menuKumoa"));
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Kumottu: Poistettu Varaus nro. 43");
    EXPECT_EQ(Stored(*this, 43), "5|2026-06-01|2026-06-10");
    EXPECT_EQ(Rows("SELECT maksettu,hinta FROM varaukset WHERE id=43"), QStringList{"True|3"});
    // A paid click asks how and when: cancelled, nothing is stored.
    User::Click(list->ButtonkaikkiVaraukset);
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([](QWidget* window) {
        if (auto* ask = qobject_cast<TFormKirjaaMaksu*>(window)) User::Click(ask->ButtonPeruuta);
        return 0;
    }));
    ClickCell(RowOf("41"), "Maksettu");
    EXPECT_EQ(Rows("SELECT maksettu FROM varaukset WHERE id=41"), QStringList{"False"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM maksut WHERE varaus=41"), QStringList{"0"});
    // Paid by card two days ago, as answered; undone.
    const QDate paidOn = QDate::currentDate().addDays(-2);
    QString proposed;
    AnswerPaidClick("kortti", paidOn, &proposed);
    ClickCell(RowOf("41"), "Maksettu");
    EXPECT_EQ(proposed, "käteinen"); // nothing used before on this desk
    EXPECT_EQ(Rows("SELECT maksettu FROM varaukset WHERE id=41"), QStringList{"True"});
    EXPECT_EQ(Rows("SELECT summa,paiva,tapa FROM maksut WHERE varaus=41"),
              QStringList{"1.00|" + paidOn.toString(Qt::ISODate) + "|kortti"});
    sql->activateWindow(); // as the window manager does when the question closes
    User::Key(sql, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows("SELECT maksettu FROM varaukset WHERE id=41"), QStringList{"False"});
    // Paid again here (the card proposed, as used last), then changed by another desk: the undo
    // refuses and says why.
    User::Click(list->ButtonkaikkiVaraukset);
    AnswerPaidClick({}, {}, &proposed);
    ClickCell(RowOf("41"), "Maksettu");
    EXPECT_EQ(proposed, "kortti");
    TReservations(dir.Db()).SetNote(41, "toinen työpiste", 0); // the other desk's connection
    sql->activateWindow();
    User::Key(sql, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Varausta on muutettu sen jälkeen toisaalla, muutosta ei kumottu: Varaus nro. 41");
    EXPECT_EQ(Rows("SELECT maksettu,lisatieto1 FROM varaukset WHERE id=41"),
              QStringList{"True|toinen työpiste"});
    // Its history lists every step, the deleted-and-restored one's too.
    QTreeWidget* history = OpenHistory("43");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(Column(history, 2), (QStringList{"Poistettu", "Kumottu"}));
    EXPECT_TRUE(history->topLevelItem(0)->text(3).startsWith("1.6.2026 - 10.6.2026, Paikka Ranta"));
    history->window()->close();
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(List, AReservationIsMovedFromItsPlacesMenuOnTheMapAndTheMoveUndone) {
    dir.Db().Execute(
        Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (6,'Laituri',150,120,2,2)"));
    sql->close();
    Choose(1); // the second map: places 2 (reservations 44 and 45 today) and 6 (free)
    for (int i = 0; i < 20; ++i)
        main->Map->Refresh(false);
    const QString today = SqlDate(QDate::currentDate()), before = SqlDate(QDate::currentDate().addDays(-3));
    Forms().FormInfo->SetMaxOpacity(200); // the place panel shown
    // "Siirrä varaus…", then a click on the other place: the day's first reservation moves there.
    ChooseFromReservationMenu(2, "popupSiirraVaraus");
    EXPECT_EQ(main->MovingReservation, 44);
    for (int i = 0; i < 20; ++i)
        main->Map->Refresh(false);
    User::Click(main->MapView, Qt::LeftButton, {}, main->Map->Places.Find(6)->Square().center());
    EXPECT_EQ(Rows("SELECT paikka FROM varaukset WHERE id=44"), QStringList{"6"});
    EXPECT_EQ(Rows("SELECT paikka FROM varaukset WHERE id=45"), QStringList{"2"});
    EXPECT_TRUE(main->Map->Places.Find(6)->Reserved); // the map follows at once
    // So does the panel of the place the mouse rests on: it was free when the mouse came.
    ASSERT_TRUE(Forms().FormInfo->isVisible());
    EXPECT_EQ(Forms().FormInfo->LabelVarausAika->text(),
              QDate::currentDate().addDays(-3).toString("d.M.yyyy") + " - " +
                  QDate::currentDate().toString("d.M.yyyy"));
    // Today (three days on), 45 onto the same place shares today with 44: asked; No keeps it.
    for (int i = 0; i < 3; ++i)
        User::Click(main->ImageHuominen);
    ASSERT_EQ(main->SelectedDate().date(), QDate::currentDate());
    ChooseFromReservationMenu(2, "popupSiirraVaraus");
    EXPECT_EQ(main->MovingReservation, 45);
    dialogs->answers.push_back(false);
    for (int i = 0; i < 20; ++i)
        main->Map->Refresh(false);
    User::Click(main->MapView, Qt::LeftButton, {}, main->Map->Places.Find(6)->Square().center());
    ASSERT_FALSE(dialogs->Texts().isEmpty());
    EXPECT_TRUE(dialogs->Texts().value(dialogs->Texts().size() - 1).contains("Varaus nro. 44"));
    EXPECT_EQ(Rows("SELECT paikka FROM varaukset WHERE id=45"), QStringList{"2"});
    // Escape gives a move up.
    ChooseFromReservationMenu(6, "popupSiirraVaraus");
    EXPECT_EQ(main->MovingReservation, 44);
    User::Key(main->MapView, Qt::Key_Escape);
    EXPECT_EQ(main->MovingReservation, 0);
    // "Kumoa" in the main window's menu undoes the move; back on place 2 it shares today with 45,
    // as it did before: asked, and Yes.
    dialogs->answers.push_back(true);
    User::ChooseMenu(main->menuBar(), {main->Menu("menuKaytto")}, main->MenuItem("menuKumoa"));
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Kumottu: Siirretty Varaus nro. 44");
    EXPECT_EQ(Rows("SELECT paikka,pvm,loppupvm FROM varaukset WHERE id=44"),
              QStringList{"2|" + before + "|" + today});
    EXPECT_EQ(Rows("SELECT toimenpide FROM varaushistoria WHERE varaus=44 ORDER BY id"),
              (QStringList{"siirto", "kumous"}));
    // The menu's "Historia" shows those steps, "Muuta varausta…" opens the change of it.
    ChooseFromReservationMenu(2, "popupHistoria");
    auto* history = sql->findChild<QTreeWidget*>("ListHistoria");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->topLevelItemCount(), 2);
    history->window()->close();
    ChooseFromReservationMenu(2, "popupMuutaVaraus");
    EXPECT_EQ(sql->PageAsiakkaat->currentWidget(), tab);
    EXPECT_EQ(tab->Label7->text(), "Muutetaan varausta nro 44, Paikka ");
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(List, ASplitAndASwapAreEachOneStepAndOneUndo) {
    dir.Db().Execute(Statement("UPDATE varaukset SET hinta='130' WHERE id=41"));
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("41"), "Yritys");
    // Split on its first day: refused, nothing changes.
    auto splitAt = [&](QDate day, QStringList* prices) {
        dialogs->answers.push_back(ScriptedDialogs::WindowScript([&, day, prices](QWidget* window) {
            TypeDate(window->findChild<QDateEdit*>("DateTimePickerJako"), day);
            if (prices)
                *prices = {window->findChild<QLineEdit*>("EditHinta1")->text(),
                           window->findChild<QLineEdit*>("EditHinta2")->text()};
            // Enter in the day accepts as "Jaa" does.
            if (window->isVisible()) User::Click(window->findChild<QPushButton*>("ButtonJaa"));
            return 0;
        }));
        User::Click(list->ButtonJaaVaraus);
    };
    splitAt(QDate(2026, 4, 20), nullptr);
    EXPECT_EQ(
        dialogs->Texts().value(dialogs->Texts().size() - 1),
        "Jakopäivän pitää olla varauksen ensimmäisen päivän jälkeen ja viimeistään sen viimeisenä päivänä");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset"), QStringList{"5"});
    // At 27 April: 7 days and 6 days, the price divided by them.
    QStringList prices;
    splitAt(QDate(2026, 4, 27), &prices);
    EXPECT_EQ(prices, (QStringList{"70", "60"}));
    EXPECT_EQ(
        Rows("SELECT id,asiakas,paikka,pvm,loppupvm,hinta FROM varaukset WHERE id=41 OR id>45 ORDER BY id"),
        (QStringList{"41|2|1|2026-04-20|2026-04-26|70", "46|2|1|2026-04-27|2026-05-02|60"}));
    // One Ctrl+Z undoes the split whole.
    ClickCell(0, "Yritys");
    User::Key(sql, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Kumottu: Jaettu Varaus nro. 41, 46");
    EXPECT_EQ(Rows("SELECT id,pvm,loppupvm,hinta FROM varaukset WHERE id=41 OR id>45 ORDER BY id"),
              QStringList{"41|2026-04-20|2026-05-02|130"});
    // 41 and 42 swap places in one step, and one Ctrl+Z swaps them back.
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("41"), "Yritys");
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([](QWidget* window) {
        auto* other = window->findChild<QLineEdit*>("EditToinenVaraus");
        User::Click(other);
        User::Type(other, "42");
        User::Click(window->findChild<QPushButton*>("ButtonVaihda"));
        return 0;
    }));
    User::Click(list->ButtonVaihdaVaraus);
    EXPECT_EQ(Rows("SELECT id,paikka FROM varaukset WHERE id IN (41,42) ORDER BY id"),
              (QStringList{"41|5", "42|1"}));
    ClickCell(0, "Yritys");
    dialogs->answers.push_back(true); // back on "Ranta" 42 shares days with 43, as it did before
    User::Key(sql, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Kumottu: Paikat vaihdettu Varaus nro. 41, 42");
    EXPECT_EQ(Rows("SELECT id,paikka FROM varaukset WHERE id IN (41,42) ORDER BY id"),
              (QStringList{"41|1", "42|5"}));
    // Its history says each step in words, with whom and which price category it was for, and
    // the payment a step recorded.
    TReservations(dir.Db()).AddPayment(41, 4050, QDate(2026, 4, 1), "kortti", 0);
    QTreeWidget* history = OpenHistory("41");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(Column(history, 2),
              (QStringList{"Jaettu", "Kumottu", "Vaihdettu", "Kumottu", "Maksu 40,50 € (kortti)"}));
    EXPECT_EQ(history->topLevelItem(0)->text(3),
              "20.4.2026 - 2.5.2026, Paikka 1, Asiakas Matti Meikäläinen, Hintaluokka Kausi, Hinta: 130, "
              "Maksettu: ei");
    // Its columns whole where the screen has room for them.
    int columns = 0;
    for (int c = 0; c < history->columnCount(); ++c)
        columns += history->columnWidth(c);
    if (columns + 40 <= history->screen()->availableGeometry().width() * 9 / 10)
        EXPECT_LE(columns, history->viewport()->width());
    else
        EXPECT_GE(history->window()->width(), history->screen()->availableGeometry().width() * 9 / 10 - 1);
    history->window()->close();
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(List, ADepositAndTheRestArePaidInThePaymentsWindowAndTheMapsBorderFollows) {
    dir.Db().Execute(Statement("UPDATE varaukset SET hinta='120' WHERE id=44"));
    sql->close();
    Choose(1); // the second map: place 2 holds reservation 44 today
    for (int i = 0; i < 20; ++i)
        main->Map->Refresh(false);
    const TPaikka* place = main->Map->Places.Find(2);
    ASSERT_TRUE(place->Reserved);
    EXPECT_FALSE(place->Paid);
    EXPECT_FALSE(place->PartlyPaid);
    sql->show();
    User::ChooseTab(sql->PageAsiakkaat, list);
    TFormMaksut* window = OpenPayments("44");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->LabelSaldo->text(),
              "Hinta: 120,00 €   Maksettu yhteensä 0,00 €   Avoin saldo 120,00 €");
    EXPECT_EQ(window->EditMaksuSumma->text(), "120,00"); // the balance proposed
    // Amounts that are no payment: refused, nothing stored.
    const std::pair<const char*, const char*> bads[] = {
        {"0", "Maksun pitää olla positiivinen summa, enintään kaksi desimaalia"},
        {"-5", "Maksun pitää olla positiivinen summa, enintään kaksi desimaalia"},
        {"12,345", "Anna summa muodossa 1 250,50"},
        {"kymppi", "Anna summa muodossa 1 250,50"}};
    for (const auto& [bad, message] : bads) {
        Retype(window->EditMaksuSumma, bad);
        User::Click(window->ButtonKirjaaMaksu);
        EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), message) << bad;
    }
    // More than the balance is asked about; No stores nothing.
    Retype(window->EditMaksuSumma, "150");
    dialogs->answers.push_back(false);
    User::Click(window->ButtonKirjaaMaksu);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Maksu on suurempi kuin avoin saldo 120,00 €. Kirjataanko silti?");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM maksut WHERE varaus=44"), QStringList{"0"});
    // A deposit by card: the balance left; the place's border takes the deposit colour.
    Retype(window->EditMaksuSumma, "40,50");
    User::Choose(window->ComboBoxMaksutapa, window->ComboBoxMaksutapa->findText("kortti"));
    const QDate yesterday = QDate::currentDate().addDays(-1);
    TypeDate(window->DateEditMaksuPaiva, yesterday, false); // Enter here would enter the payment
    User::Click(window->ButtonKirjaaMaksu);
    EXPECT_EQ(Rows("SELECT CONCAT_WS('|',varaus,summa,tapa,paiva) FROM maksut WHERE varaus=44"),
              QStringList{"44|40.50|kortti|" + SqlDate(yesterday)});
    EXPECT_EQ(Rows("SELECT maksettu FROM varaukset WHERE id=44"), QStringList{"False"});
    EXPECT_EQ(window->LabelSaldo->text(),
              "Hinta: 120,00 €   Maksettu yhteensä 40,50 €   Avoin saldo 79,50 €");
    EXPECT_EQ(window->ListMaksut->topLevelItemCount(), 1);
    EXPECT_TRUE(place->PartlyPaid);
    EXPECT_FALSE(place->Paid);
    // In the list its paid cell takes the deposit colour.
    auto paidCell = [&] {
        TDBGrid* grid = list->DBGridVaraukset;
        const QRect cell = grid->CellRect(RowOf("44"), "Maksettu");
        return grid->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(2, 2));
    };
    EXPECT_EQ(paidCell(), QColor(160, 50, 200));
    // The rest, as proposed: paid; the border is the paid one.
    EXPECT_EQ(window->EditMaksuSumma->text(), "79,50");
    User::Click(window->ButtonKirjaaMaksu);
    EXPECT_EQ(Rows("SELECT maksettu FROM varaukset WHERE id=44"), QStringList{"True"});
    EXPECT_TRUE(place->Paid);
    EXPECT_FALSE(place->PartlyPaid);
    EXPECT_NE(paidCell(), QColor(160, 50, 200));
    // Ctrl+Z in the management window takes the last payment back.
    const QPointer<TFormMaksut> closing = window;
    User::Click(window->ButtonSulje);
    EXPECT_FALSE(closing && closing->isVisible());
    sql->activateWindow();
    User::Key(sql, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Kumottu: Maksu Varaus nro. 44");
    // The books keep both: the payment and its reversal.
    EXPECT_EQ(Rows("SELECT summa FROM maksut WHERE varaus=44 ORDER BY id"),
              (QStringList{"40.50", "79.50", "-79.50"}));
    EXPECT_EQ(Rows("SELECT maksettu FROM varaukset WHERE id=44"), QStringList{"False"});
    EXPECT_TRUE(place->PartlyPaid);
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(List, TheUnpaidListsEveryBalanceOldestFirstWithTotals) {
    // 42 has a deposit of 0,50; 43 and 45 are paid; 41 and 44 have nothing paid.
    TReservations(dir.Db()).AddPayment(42, 50, QDate(2026, 5, 1), "kortti", 0);
    User::Click(list->ButtonMaksamattomat);
    auto* window = sql->findChild<TFormMaksamattomat*>("FormMaksamattomat");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto rows = [&] {
        QStringList lines;
        for (int i = 0; i < window->ListMaksamattomat->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = window->ListMaksamattomat->topLevelItem(i);
            lines << QStringList{item->text(0), item->text(1), item->text(5), item->text(6), item->text(7)}
                         .join('|');
        }
        return lines;
    };
    const QString threeDaysAgo = QDate::currentDate().addDays(-3).toString("d.M.yyyy");
    EXPECT_EQ(rows(), QStringList({"41|20.4.2026|1,00|0,00|1,00", "42|31.5.2026|2,00|0,50|1,50",
                                   "44|" + threeDaysAgo + "|4,00|0,00|4,00"}));
    EXPECT_EQ(window->LabelYhteensa->text(),
              "Yhteensä 3 varausta, Hinta: 7,00 €, Maksettu yhteensä 0,50 €, Avoin saldo 6,50 €");
    // A double click opens the payments; the rest of 42 paid there leaves the list.
    QTreeWidgetItem* second = window->ListMaksamattomat->topLevelItem(1);
    const QPoint at = window->ListMaksamattomat->visualItemRect(second).center();
    User::Click(window->ListMaksamattomat->viewport(), Qt::LeftButton, {}, at);
    User::DoubleClick(window->ListMaksamattomat->viewport(), at);
    auto* payments = sql->findChild<TFormMaksut*>("FormMaksut");
    ASSERT_NE(payments, nullptr);
    EXPECT_EQ(payments->Reservation(), 42);
    EXPECT_EQ(payments->EditMaksuSumma->text(), "1,50");
    User::Click(payments->ButtonKirjaaMaksu);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(window->LabelYhteensa->text(),
              "Yhteensä 2 varausta, Hinta: 5,00 €, Maksettu yhteensä 0,00 €, Avoin saldo 5,00 €");
    // Printed (to a PDF here) with its totals, and written as a workbook the desktop opens.
    QTemporaryDir out;
    const QString pdf = out.filePath("maksamattomat.pdf");
    dialogs->answers.push_back(pdf);
    User::Click(window->TulostaMaksamattomat);
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    text.waitForFinished(30000);
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Yhteensä 2 varausta")) << printed.toStdString();
    std::vector<QUrl> opened;
    const DesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    User::Click(window->ImageMaksamattomatExceliin);
    SetDesktopOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());
    const QPointer<TFormMaksamattomat> closing = window;
    User::Click(window->ButtonSulje);
    EXPECT_FALSE(closing && closing->isVisible());
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

// Money owed back is listed under "Palautettavat" and given back with "Kirjaa palautus", the way it
// came in; a reservation deleted with payments asks whether they are given back.
TEST_F(List, MoneyOwedBackIsListedAndRefundedAndADeleteAsksAboutPayments) {
    // 45 (5 €, paid) paid 10 € more by card: 10 € owed back.
    TReservations(dir.Db()).AddPayment(45, 1000, QDate(2026, 5, 2), "kortti", 0, true);
    User::Click(list->ButtonMaksamattomat);
    auto* window = sql->findChild<TFormMaksamattomat*>("FormMaksamattomat");
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->ListPalautettavat->topLevelItemCount(), 1);
    const QTreeWidgetItem* owed = window->ListPalautettavat->topLevelItem(0);
    EXPECT_EQ((QStringList{owed->text(0), owed->text(7)}), (QStringList{"45", "-10,00"}));
    ASSERT_TRUE(window->ButtonKirjaaPalautus->isEnabled());
    dialogs->answers.push_back(true);
    User::Click(window->ButtonKirjaaPalautus);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Kirjataanko palautus 10,00 € (kortti)? Varaus nro. 45");
    EXPECT_EQ(Rows("SELECT summa,tapa FROM maksut WHERE varaus=45 ORDER BY id DESC LIMIT 1"),
              QStringList{"-10.00|kortti"});
    EXPECT_EQ(window->ListPalautettavat->topLevelItemCount(), 0);
    EXPECT_FALSE(window->ButtonKirjaaPalautus->isEnabled());
    window->close();
    // 43 (3 € paid) deleted: asked about its payments; Yes gives them back, the payments stay.
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("43"), "Yritys");
    dialogs->answers.push_back(true); // the delete
    dialogs->answers.push_back(true); // the refund
    User::Click(list->ButtonPoistaVaraus);
    EXPECT_TRUE(dialogs->Texts().contains("Varauksella on maksuja 3,00 €. Kirjataanko palautus?"));
    EXPECT_EQ(Rows("SELECT summa FROM maksut WHERE varaus=43 ORDER BY id"), (QStringList{"3.00", "-3.00"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM varaukset WHERE id=43"), QStringList{"0"});
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

TEST_F(List, APaymentsReceiptNamesTheSiteTheNightsThePaymentsAndItsTaxAndIsWrittenAsPdf) {
    // The site's details for receipts, from Asetukset → Kuitin tiedot; a rate that is no number refused.
    User::ChooseMenu(main->menuBar(), {main->Menu("menuAsetukset")}, main->MenuItem("menuKuitti"));
    auto* details = main->findChild<TFormKuitti*>("FormKuitti");
    ASSERT_NE(details, nullptr);
    Retype(details->EditKuittiNimi, "Leirintäalue Kirkasjärvi");
    Retype(details->EditKuittiOsoite, "Rantatie 1, 12345 Järvelä");
    Retype(details->EditKuittiAlv, "neljätoista");
    User::Click(details->ButtonTallennaKuitti);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Anna verokanta prosentteina, esimerkiksi 14");
    Retype(details->EditKuittiAlv, "14");
    Retype(details->EditKuittiYtunnus, "1234567-8"); // its check digit is 1
    User::Click(details->ButtonTallennaKuitti);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Anna Y-tunnus muodossa 1234567-8");
    Retype(details->EditKuittiYtunnus, "1234567-1");
    User::Click(details->ButtonTallennaKuitti);
    EXPECT_EQ(IniFile::Read("asetukset.ini", "Kuitti", "Alv"), "14");
    EXPECT_EQ(IniFile::Read("asetukset.ini", "Kuitti", "Ytunnus"), "1234567-1");
    // 44: three nights by the night at 30 €, a deposit of 40,50 by card.
    dir.Db().Execute(Statement("INSERT INTO alue(id,nimi,hinta,x,yoittain) VALUES (9,'Yö','30','0','1')"));
    dir.Db().Execute(Statement("UPDATE varaukset SET alue=9,hinta='90' WHERE id=44"));
    const int payment =
        TReservations(dir.Db()).AddPayment(44, 4050, QDate::currentDate(), "kortti", 0).payment;
    ASSERT_GT(payment, 0);
    sql->activateWindow();
    TFormMaksut* window = OpenPayments("44");
    ASSERT_NE(window, nullptr);
    QTemporaryDir out;
    auto pdfText = [](const QString& pdf) {
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    };
    const QString today = QDate::currentDate().toString("d.M.yyyy");
    // As a PDF file: owner-only, its text read back.
    const QString pdf = out.filePath("kuitti.pdf");
    dialogs->answers.push_back(pdf);
    User::Click(window->ButtonKuittiPdf);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Kuitti tallennettiin tiedostoon: " + pdf);
    EXPECT_EQ(QFileInfo(pdf).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const QString text = pdfText(pdf);
    for (const QString& part :
         {"Kuitti nro. " + QString::number(payment), QString("Leirintäalue Kirkasjärvi"),
          QString("Rantatie 1, 12345 Järvelä"), QString("Y-tunnus 1234567-1"), "Päivä " + today, QString("Varaus nro. 44, Paikka"),
          QString("3 yötä × 30,00 € (perushinta) = 90,00 €"), QString("Hinta: 90,00 €"), QString("kortti"),
          QString("40,50 €"), QString("Maksettu yhteensä 40,50 €"), QString("Avoin saldo 49,50 €"),
          QString("Tämä maksu 40,50 €, josta arvonlisäveroa 14 %: 4,97 €")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("KOPIO"));
    // Through the print dialog, printed to a PDF there: given once already, it is a copy.
    const QString printed = out.filePath("tulostettu.pdf");
    dialogs->answers.push_back(printed);
    User::Click(window->ButtonTulostaKuitti);
    const QString copy = pdfText(printed);
    EXPECT_TRUE(copy.contains("Kuitti nro. " + QString::number(payment)));
    EXPECT_TRUE(copy.contains("KOPIO")) << copy.toStdString();
    // The rest paid; then the stay made longer and dearer, and the tax rate changed.
    User::Click(window->ButtonKirjaaMaksu);
    ASSERT_EQ(window->ListMaksut->topLevelItemCount(), 2);
    ASSERT_TRUE(TReservations(dir.Db()).Change(44, {"1", "9", "2", "2", QDate(2026, 6, 1), QDate(2026, 6, 8), 0, "210", "", ""}).done);
    WriteReceiptSettings({"Leirintäalue Kirkasjärvi", "Rantatie 1, 12345 Järvelä", "10", "1234567-1"});
    // The first receipt printed again says what it said when it was given, as a copy.
    QTreeWidgetItem* first = window->ListMaksut->topLevelItem(0);
    User::Click(window->ListMaksut->viewport(), Qt::LeftButton, {},
                window->ListMaksut->visualItemRect(first).center());
    const QString again = out.filePath("uudelleen.pdf");
    dialogs->answers.push_back(again);
    User::Click(window->ButtonKuittiPdf);
    const QString reprint = pdfText(again);
    for (const char* part : {"KOPIO", "3 yötä × 30,00 € (perushinta) = 90,00 €", "Hinta: 90,00 €",
                             "Avoin saldo 49,50 €", "Tämä maksu 40,50 €, josta arvonlisäveroa 14 %: 4,97 €"})
        EXPECT_TRUE(reprint.contains(QString::fromUtf8(part))) << part << "\n" << reprint.toStdString();
    EXPECT_FALSE(reprint.contains("210,00")) << reprint.toStdString();
    // The second payment's receipt, never given before, is made now and is no copy.
    const int second = window->ListMaksut->topLevelItem(1)->text(0).toInt();
    ASSERT_GT(second, payment);
    // The reservation deleted: both receipts can still be printed, the new one as it was deleted.
    ASSERT_TRUE(TReservations(dir.Db()).Delete(44, 0));
    const ResultSet kept = dir.Db().Execute(Statement("SELECT COUNT(*) FROM kuitit"));
    EXPECT_EQ(kept.rows[0].Text(0), "1");
    dialogs->answers.push_back(out.filePath("poistettu.pdf"));
    SaveReceiptPdf(dir.Db(), second, window);
    const QString removed = pdfText(out.filePath("poistettu.pdf"));
    for (const char* part : {"Varaus nro. 44", "1.6.2026 - 8.6.2026, 7 yötä", "Hinta: 210,00 €",
                             "Maksettu yhteensä 90,00 €", "Avoin saldo 120,00 €"})
        EXPECT_TRUE(removed.contains(QString::fromUtf8(part))) << part << "\n" << removed.toStdString();
    EXPECT_FALSE(removed.contains("KOPIO"));
    dialogs->answers.push_back(out.filePath("poistettu-1.pdf"));
    SaveReceiptPdf(dir.Db(), payment, window);
    EXPECT_TRUE(pdfText(out.filePath("poistettu-1.pdf")).contains("Hinta: 90,00 €"));
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

// No receipt without its seller: the first one asks for the site's details; left without them,
// none is given.
TEST_F(List, TheFirstReceiptAsksForTheSellersDetails) {
    const int payment = TReservations(dir.Db()).AddPayment(44, 400, QDate::currentDate(), "kortti", 0).payment;
    ASSERT_GT(payment, 0);
    sql->activateWindow();
    TFormMaksut* window = OpenPayments("44");
    ASSERT_NE(window, nullptr);
    QTemporaryDir out;
    // Closed without the details: nothing given.
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([](QWidget* w) {
        w->close();
        return 0;
    }));
    User::Click(window->ButtonKuittiPdf);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Kuittia ei annettu: kuitin tiedot puuttuvat");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM kuitit"), QStringList{"0"});
    // Filled in when asked: the receipt is given with them.
    dialogs->answers.push_back(ScriptedDialogs::WindowScript([this](QWidget* w) {
        auto* form = qobject_cast<TFormKuitti*>(w);
        if (!form) return 0;
        EXPECT_EQ(form->LabelKuittiOhje->text(),
                  "Kuittiin tarvitaan myyjän nimi, osoite, Y-tunnus ja arvonlisäverokanta.");
        Retype(form->EditKuittiNimi, "Satama Oy");
        Retype(form->EditKuittiOsoite, "Laituri 2, 00100 Helsinki");
        Retype(form->EditKuittiYtunnus, "1234567-1");
        Retype(form->EditKuittiAlv, "14");
        User::Click(form->ButtonTallennaKuitti);
        return 0;
    }));
    dialogs->answers.push_back(out.filePath("kuitti.pdf"));
    User::Click(window->ButtonKuittiPdf);
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Kuitti tallennettiin tiedostoon: " + out.filePath("kuitti.pdf"));
    const std::optional<QStringList> issued = IssuedReceipt(dir.Db(), payment);
    ASSERT_TRUE(issued.has_value());
    EXPECT_EQ(issued->mid(1, 3), (QStringList{"Satama Oy", "Laituri 2, 00100 Helsinki", "Y-tunnus 1234567-1"}));
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

// A business ID's form and check digit.
TEST(Receipt, ABusinessIdIsSevenDigitsADashAndTheCheckDigit) {
    for (const char* good : {"1234567-1", "0737546-2", "2096186-1"})
        EXPECT_TRUE(ValidBusinessId(good)) << good;
    for (const char* bad : {"1234567-8", "1234567", "123456-1", "12345678-1", "abcdefg-1", ""})
        EXPECT_FALSE(ValidBusinessId(bad)) << bad;
}

TEST_F(List, ChangesPaymentsAndNotesSaveOnlyOverWhatTheyReadAndSayWhoChangedWhat) {
    TReservations otherDesk(dir.Db()); // the other desk's own connection, as its admin (1)
    auto last = [this] { return dialogs->Texts().value(dialogs->Texts().size() - 1); };
    // "Muuta" opened here; meanwhile the other desk moves the reservation onto "Ranta".
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("41"), "Yritys");
    User::Click(list->ButtonMuutaVaraus);
    ASSERT_EQ(sql->PageAsiakkaat->currentWidget(), tab);
    ASSERT_TRUE(otherDesk.Move(41, 5, 1).done);
    TypeDate(tab->DateTimePickerLoppupvm, QDate(2026, 5, 5));
    User::Click(tab->ButtonTallennaVaraus);
    EXPECT_EQ(last(), "Varausta nro 41 on muutettu toisella työpisteellä (Pääkäyttäjä): siirretty paikalle "
                      "Ranta. Tiedot luetaan uudelleen.");
    // Nothing was written over the move, and the form shows the reservation as it now is.
    EXPECT_EQ(Stored(*this, 41), "5|2026-04-20|2026-05-02");
    EXPECT_EQ(tab->Labelvarauksennro->text(), "5");
    EXPECT_EQ(tab->ComboBoxPaikka->currentData().toString(), "5");
    EXPECT_EQ(tab->DateTimePickerLoppupvm->date(), QDate(2026, 5, 2));
    // Saved again, over what it now shows: stored.
    TypeDate(tab->DateTimePickerLoppupvm, QDate(2026, 5, 5));
    User::Click(tab->ButtonTallennaVaraus);
    EXPECT_EQ(Stored(*this, 41), "5|2026-04-20|2026-05-05");

    // The payments window open; the other desk enters a payment first.
    TFormMaksut* window = OpenPayments("44");
    ASSERT_NE(window, nullptr);
    ASSERT_GT(otherDesk.AddPayment(44, 100, QDate::currentDate(), "kortti", 1).payment, 0);
    Retype(window->EditMaksuSumma, "4,00");
    User::Click(window->ButtonKirjaaMaksu);
    EXPECT_EQ(last(), "Varausta nro 44 on muutettu toisella työpisteellä (Pääkäyttäjä): maksu kirjattu. "
                      "Tiedot luetaan uudelleen.");
    EXPECT_EQ(Rows("SELECT summa FROM maksut WHERE varaus=44"), QStringList{"1.00"});
    EXPECT_EQ(window->LabelSaldo->text(), "Hinta: 4,00 €   Maksettu yhteensä 1,00 €   Avoin saldo 3,00 €");
    User::Click(window->ButtonKirjaaMaksu); // the balance now proposed, over what the window shows
    EXPECT_EQ(Rows("SELECT summa FROM maksut WHERE varaus=44 ORDER BY id"), (QStringList{"1.00", "3.00"}));
    window->close();

    // A note typed here while the other desk saved its own.
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("43"), "Yritys");
    User::Click(list->DBMemoVarauksenLisatiedot);
    User::Type(list->DBMemoVarauksenLisatiedot, "täältä");
    ASSERT_EQ(otherDesk.SetNote(43, "toiselta", 1), TReservations::TSaveResult::Saved);
    User::Click(list->ButtonTallennaLisatieto);
    EXPECT_EQ(last(), "Varausta nro 43 on muutettu toisella työpisteellä (Pääkäyttäjä): lisätieto muutettu. "
                      "Tiedot luetaan uudelleen.");
    EXPECT_EQ(Rows("SELECT lisatieto1 FROM varaukset WHERE id=43"), QStringList{"toiselta"});
    EXPECT_EQ(list->DBMemoVarauksenLisatiedot->toPlainText(), "toiselta");
    // A reservation deleted elsewhere while its change is open: said so, nothing stored.
    ClickCell(RowOf("43"), "Yritys");
    User::Click(list->ButtonMuutaVaraus);
    ASSERT_TRUE(otherDesk.Delete(43, 1));
    User::Click(tab->ButtonTallennaVaraus);
    EXPECT_EQ(last(), "Varaus nro. 43 on jo poistettu");
    EXPECT_EQ(Stored(*this, 43), "");
    EXPECT_EQ(ErrorWindows(*dialogs), 0);
}

// Days freed by a delete are offered at once to the waiting list, those that fit in queue order;
// "Varaa" books the place for the one chosen, with the entry's state, and "Ohita" leaves one waiting.
TEST_F(List, ADeleteOffersTheFreedDaysToTheQueueAndVaraaBooksThem) {
    dir.Db().Execute(Statement(
        "INSERT INTO jonotus(id,asiakas,paikka,alkaa,loppuu,yot,liittynyt,lisatieto) VALUES "
        "(1,2,5,'2026-04-01','2026-05-31',NULL,'2025-12-01 09:00:00',''),"       // wants Ranta only
        "(2,3,NULL,'2026-04-01','2026-05-31',3,'2026-01-01 10:00:00','sähkö'),"  // three nights in spring
        "(3,1,NULL,'2026-04-25','2026-04-28',NULL,'2026-02-01 10:00:00',''),"    // these days
        "(4,2,NULL,'2026-04-10','2026-04-12',NULL,'2026-01-05 10:00:00','')"));  // before the freed days
    User::Click(list->ButtonkaikkiVaraukset);
    ClickCell(RowOf("41"), "Yritys");
    dialogs->answers.push_back(true);
    User::Click(list->ButtonPoistaVaraus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->FormVapautunut && main->FormVapautunut->isVisible(); }, 5000));
    TFormVapautunut* w = main->FormVapautunut;
    EXPECT_EQ(w->LabelOtsikko->text(), "2 jonossa sopii vapautuneelle paikalle 1 (20.4.\u20132.5.)");
    auto column = [w](int c) {
        QStringList out;
        for (int i = 0; i < w->ListSopivat->topLevelItemCount(); ++i)
            out << w->ListSopivat->topLevelItem(i)->text(c);
        return out;
    };
    EXPECT_EQ(column(1), (QStringList{"Matti Meikäläinen", "Oy X Liisa Virta"}));
    EXPECT_EQ(column(2), (QStringList{"20.4.2026", "25.4.2026"}));
    EXPECT_EQ(column(3), (QStringList{"23.4.2026", "28.4.2026"}));
    // The first one skipped: still waiting, and the next one is chosen.
    User::Click(w->ButtonOhita);
    EXPECT_EQ(column(1), QStringList{"Oy X Liisa Virta"});
    User::Click(w->ButtonVaraa);
    const QStringList made = Rows("SELECT id,asiakas,paikka,pvm,loppupvm,hinta FROM varaukset WHERE pvm='2026-04-25'");
    ASSERT_EQ(made.size(), 1);
    const QString id = made[0].section(u'|', 0, 0);
    EXPECT_EQ(made[0].section(u'|', 1), "1|1|2026-04-25|2026-04-28|350");
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1),
              "Varaus nro " + id + " tallennettiin: Oy X Liisa Virta, 1 25.4.\u201328.4.");
    EXPECT_EQ(Rows("SELECT id,tila,COALESCE(varaus,'') FROM jonotus ORDER BY id"),
              (QStringList{"1|odottaa|", "2|odottaa|", "3|varattu|" + id, "4|odottaa|"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT toimenpide FROM varaushistoria WHERE varaus=") + id), QStringList{"lisays"});
    EXPECT_FALSE(w->isVisible());
    // The booking is on the map and in the list at once.
    EXPECT_TRUE(RowOf(id) >= 0);
    // Ctrl+Z takes the booking back: the entry waits again.
    User::ChooseMenu(main->menuBar(), {main->Menu("menuKaytto")}, main->MenuItem("menuKumoa"));
    EXPECT_EQ(dialogs->Texts().value(dialogs->Texts().size() - 1), "Kumottu: Varattu jonosta Varaus nro. " + id);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM varaukset WHERE id=") + id), QStringList{"0"});
    EXPECT_EQ(Rows("SELECT tila,COALESCE(varaus,'') FROM jonotus WHERE id=3"), QStringList{"odottaa|"});
    // The days the undo freed are offered again; closed, the queue stays as it is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isVisible(); }, 5000));
    EXPECT_EQ(w->LabelOtsikko->text(), "2 jonossa sopii vapautuneelle paikalle 1 (25.4.\u201328.4.)");
    User::Click(w->ButtonSulje);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM jonotus WHERE tila='odottaa'"), QStringList{"4"});
}
