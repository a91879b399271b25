/*
 * The booking form of the management window: it builds its controls in one grid, binds three
 * lookup combos to the customer, type and category queries held by Sql, and keeps an availability
 * label and the price fields current as the dates, place or category change. StartBooking fills
 * the form for a new reservation of one place and period. StartChange loads a stored reservation
 * into the same form and records it in changing_ and was_, and EndChange returns the form to
 * new-booking state. ButtonTallennaVarausClick validates the inputs, then inserts directly or goes
 * through SaveChange; both paths run through SaveAskingOverlaps, so collisions are asked about
 * before anything is stored. changing_ (the reservation id, 0 when none) and was_ (its terms as
 * read) are shared by CheckPeriod, ShowNightPrice and SaveChange.
 */
#include "data/booking/BookingTab.h"
#include "data/db/DayRule.h"

#include "data/booking/ChangeQuestions.h"
#include "data/booking/ChangedElsewhere.h"

#include "base/Exceptions.h"
#include "base/Numbers.h"
#include "data/booking/CustomerEditTab.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginRecord.h"
#include "data/booking/Receipt.h"
#include "data/booking/ReservationsTab.h"
#include "data/db/Prices.h"
#include "data/db/ReservationRows.h"
#include "data/site/CategoriesTab.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/DateEdit.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <cmath>

namespace {
// Availability colours: green for a free period, red for a reserved or reversed one.
const QColor green(0, 128, 0), red(255, 0, 0);

// Bolds the label's own font and returns the label, so it can wrap a construction call.
QLabel* Bold(QLabel* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A QLabel draws its text in the palette's WindowText colour, so setting that role recolours the
// text.
void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// Every control gets an object name through Named or NewLabel/NewButton/NewEdit. Both date pickers
// start at today's date with a popup calendar and a d.M.yyyy display.
TBookingTab::TBookingTab(TFormSQL* sql) : TManagementTab(sql, "TabSheetTeeVaraus") {
    auto combo = [this](const char* name) { return Named(new TDBLookupComboBox(this), name); };
    auto picker = [this](const char* name) {
        auto* p = Named(new TDateEdit(QDate::currentDate(), this), name);
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        return p;
    };

    Label7 = Bold(NewLabel(this, "Label7", QStringLiteral("Varaus paikalle nro.  ")));
    Labelvarauksennro = Bold(NewLabel(this, "Labelvarauksennro", QString()));
    ComboBoxPaikka = Named(new QComboBox(this), "ComboBoxPaikka");
    // Stays hidden while a new booking is made; StartChange fills and shows it, and EndChange
    // hides it again.
    ComboBoxPaikka->hide();
    LabelAS = NewLabel(this, "LabelAS", QStringLiteral("Asiakas"));
    DBLookupComboBoxAsiakkaat = combo("DBLookupComboBoxAsiakkaat");
    ButtonLisaaUusiAsiakas = NewButton(this, "ButtonLisaaUusiAsiakas", QStringLiteral("Lisää uusi asiakas"));
    ButtonLisaaUusiTila = NewButton(this, "ButtonLisaaUusiTila", QStringLiteral("Lisää uusi tila"));
    ButtonLisaaUusiHintaKategoria =
        NewButton(this, "ButtonLisaaUusiHintaKategoria", QStringLiteral("Lisää uusi hintakategoria"));
    Labelalkupvm = NewLabel(this, "Labelalkupvm", QStringLiteral("Alkaa"));
    DateTimePickerAlkuPvm = picker("DateTimePickerAlkuPvm");
    LabelLoppupvm = NewLabel(this, "LabelLoppupvm", QStringLiteral("Loppuu"));
    DateTimePickerLoppupvm = picker("DateTimePickerLoppupvm");
    LabelOnkoVapaa = Bold(NewLabel(this, "LabelOnkoVapaa", QString()));
    // The hand cursor marks the label as clickable; eventFilter turns a click into a switch to the
    // reservations list.
    LabelOnkoVapaa->setCursor(Qt::PointingHandCursor);
    LabelTY = NewLabel(this, "LabelTY", QStringLiteral("Tila"));
    DBLookupComboBoxTilat = combo("DBLookupComboBoxTilat");
    Label11 = NewLabel(this, "Label11", QStringLiteral("Ryhmän koko"));
    EditRK = NewEdit(this, "EditRK");
    Label12 = NewLabel(this, "Label12", QStringLiteral("Henk."));
    LabelLisatiedot = NewLabel(this, "LabelLisatiedot", QStringLiteral("Lisätietoja"));
    MemoLisatiedot = Named(new QTextEdit(this), "MemoLisatiedot");
    // Only plain text is accepted, matching the toPlainText that the save reads.
    MemoLisatiedot->setAcceptRichText(false);
    LabelAL = NewLabel(this, "LabelAL", QStringLiteral("Hintakategoria"));
    DBLookupComboBoxAlue = combo("DBLookupComboBoxAlue");
    LabelHinta = NewLabel(this, "LabelHinta", QStringLiteral("Hinta"));
    EditHinta = NewEdit(this, "EditHinta");
    Label10 = NewLabel(this, "Label10", QStringLiteral("EUR"));
    // The square-metre controls sit in their own margin-less horizontal layout, so the whole row
    // takes one grid row spanning all four columns.
    GroupNelio = Named(new QWidget(this), "GroupNelio");
    LabelNelio = Bold(Named(new QLabel(QStringLiteral("Neliöhinnoittelu"), GroupNelio), "LabelNelio"));
    Labelm2 = Named(new QLabel(QStringLiteral("Neliöt"), GroupNelio), "Labelm2");
    EditNeliot = Named(new QLineEdit(GroupNelio), "EditNeliot");
    Labelm2x = Named(new QLabel(QStringLiteral("M2"), GroupNelio), "Labelm2x");
    Labelx = Named(new QLabel(QStringLiteral("x"), GroupNelio), "Labelx");
    Labelneliohinta = Named(new QLabel(QStringLiteral("Neliöhinta"), GroupNelio), "Labelneliohinta");
    EditEurPerNelio = Named(new QLineEdit(GroupNelio), "EditEurPerNelio");
    Labeleurpernelio = Named(new QLabel(QStringLiteral("EUR/Neliö"), GroupNelio), "Labeleurpernelio");
    auto* squareMetres = new QHBoxLayout(GroupNelio);
    squareMetres->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelNelio, Labelm2, EditNeliot, Labelm2x, Labelx,
                                                      Labelneliohinta, EditEurPerNelio, Labeleurpernelio})
        squareMetres->addWidget(w);
    squareMetres->addStretch(1);
    // Hidden at start: only a category whose x field is "1" shows these controls, in AreaChosen.
    SetSquareMetreGroupVisible(false);
    ButtonTallennaVaraus = NewButton(this, "ButtonTallennaVaraus", QStringLiteral("Tallenna Varaus"));
    LabelHintaErittely = NewLabel(this, "LabelHintaErittely", QString());
    // Shown only by ShowNightPrice, and only for a category priced by the night.
    LabelHintaErittely->hide();

    // Column 0 holds labels, columns 1–2 the inputs and column 3 the add buttons. Column 2
    // stretches, and the empty row after the last one takes any extra height, so the fields stay
    // packed at the top.
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto* heading = new QHBoxLayout;
    heading->addWidget(Label7);
    heading->addWidget(Labelvarauksennro);
    heading->addWidget(ComboBoxPaikka);
    heading->addStretch(1);
    grid->addLayout(heading, row++, 0, 1, 4);
    grid->addWidget(LabelAS, row, 0);
    grid->addWidget(DBLookupComboBoxAsiakkaat, row, 1, 1, 2);
    grid->addWidget(ButtonLisaaUusiAsiakas, row++, 3);
    grid->addWidget(Labelalkupvm, row, 0);
    grid->addWidget(DateTimePickerAlkuPvm, row++, 1);
    grid->addWidget(LabelLoppupvm, row, 0);
    grid->addWidget(DateTimePickerLoppupvm, row, 1);
    grid->addWidget(LabelOnkoVapaa, row++, 2, 1, 2);
    grid->addWidget(LabelTY, row, 0);
    grid->addWidget(DBLookupComboBoxTilat, row, 1, 1, 2);
    grid->addWidget(ButtonLisaaUusiTila, row++, 3);
    grid->addWidget(Label11, row, 0);
    grid->addWidget(EditRK, row, 1);
    grid->addWidget(Label12, row++, 2);
    grid->addWidget(LabelAL, row, 0);
    grid->addWidget(DBLookupComboBoxAlue, row, 1, 1, 2);
    grid->addWidget(ButtonLisaaUusiHintaKategoria, row++, 3);
    grid->addWidget(GroupNelio, row++, 0, 1, 4);
    grid->addWidget(LabelHinta, row, 0);
    grid->addWidget(EditHinta, row, 1);
    grid->addWidget(Label10, row++, 2);
    grid->addWidget(LabelHintaErittely, row++, 1, 1, 3);
    grid->addWidget(LabelLisatiedot, row, 0, Qt::AlignTop);
    grid->addWidget(MemoLisatiedot, row++, 1, 1, 3);
    grid->addWidget(ButtonTallennaVaraus, row++, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row, 1);

    // The combos list the customers, space types and price categories by name and keep each
    // row's id: two of one name, or two categories of one price, are told apart.
    DBLookupComboBoxAsiakkaat->SetListSource(Sql->ZQueryAsiakkaat, QStringLiteral("kokonimi"),
                                             QStringLiteral("id"));
    DBLookupComboBoxTilat->SetListSource(Sql->ZQueryTilat, QStringLiteral("nimi"), QStringLiteral("id"));
    DBLookupComboBoxAlue->SetListSource(Sql->ZQueryAlueet, QStringLiteral("nimi"), QStringLiteral("id"));
    // Choosing an entry moves the matching query to that row, so later FieldByName reads return
    // it. Choosing a category also runs AreaChosen to refill the price fields.
    connect(DBLookupComboBoxAsiakkaat, &TDBLookupComboBox::RowChosen, this,
            [this](int row) { Sql->ZQueryAsiakkaat->MoveTo(row); });
    connect(DBLookupComboBoxTilat, &TDBLookupComboBox::RowChosen, this,
            [this](int row) { Sql->ZQueryTilat->MoveTo(row); });
    connect(DBLookupComboBoxAlue, &TDBLookupComboBox::RowChosen, this, [this](int row) {
        Sql->ZQueryAlueet->MoveTo(row);
        AreaChosen();
    });
    // A change to either date rechecks availability and the night-price breakdown. StartBooking
    // and StartChange block these signals while they set both dates, so the check runs once with
    // the final pair.
    connect(DateTimePickerAlkuPvm, &QDateEdit::dateChanged, this, [this] {
        CheckPeriod();
        ShowNightPrice();
    });
    connect(DateTimePickerLoppupvm, &QDateEdit::dateChanged, this, [this] {
        CheckPeriod();
        ShowNightPrice();
    });
    // textEdited fires only on user edits, not on setText, so the code's own writes to these
    // fields do not trigger a recalculation.
    connect(EditNeliot, &QLineEdit::textEdited, this, &TBookingTab::RecalculatePrice);
    connect(EditEurPerNelio, &QLineEdit::textEdited, this, &TBookingTab::RecalculatePrice);
    // These two event filters route mouse releases to eventFilter.
    EditNeliot->installEventFilter(this);
    LabelOnkoVapaa->installEventFilter(this);
    connect(ButtonTallennaVaraus, &QPushButton::clicked, this, &TBookingTab::ButtonTallennaVarausClick);
    // Another place for the reservation being changed: its days are checked there.
    connect(ComboBoxPaikka, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // Each item's data is a place id as text. Labelvarauksennro holds the place id that
        // CheckPeriod and the save later parse.
        Labelvarauksennro->setText(ComboBoxPaikka->itemData(index).toString());
        // The area is refetched for the new place only while the square-metre controls are shown.
        if (EditNeliot->isVisible()) {
            EditNeliot->setText(Sql->PlaceArea(Labelvarauksennro->text().toInt()));
            RecalculatePrice();
        }
        CheckPeriod();
        ShowNightPrice();
    });
    connect(ButtonLisaaUusiAsiakas, &QPushButton::clicked, this,
            [this] { Sql->LisaaAsiakas->StartNewCustomer(); });
    connect(ButtonLisaaUusiTila, &QPushButton::clicked, this, [this] { Sql->TabSheetTilat->OpenTypes(); });
    connect(ButtonLisaaUusiHintaKategoria, &QPushButton::clicked, this,
            [this] { Sql->TabSheetTilat->OpenPrices(); });
}

// On a mouse release, a click on the availability label opens the reservations tab, and a click in
// the square-metre field recomputes the price. Every event still goes to the base filter, so
// normal handling continues.
bool TBookingTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == LabelOnkoVapaa) Sql->PageAsiakkaat->setCurrentWidget(Sql->TabVaraukset);
        if (watched == EditNeliot) RecalculatePrice();
    }
    return TManagementTab::eventFilter(watched, event);
}

// The group widget itself is always left shown; only its child controls follow the flag.
void TBookingTab::SetSquareMetreGroupVisible(bool visible) {
    GroupNelio->setVisible(true);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelNelio, Labelm2, EditNeliot, Labelm2x, Labelx,
                                                      Labelneliohinta, EditEurPerNelio, Labeleurpernelio})
        w->setVisible(visible);
}

// Each show of the page reloads the lists, with the customers ordered newest id first.
void TBookingTab::PageShow() {
    PrepareBookingTab(Statement(" ORDER BY asiakkaat.id DESC"));
}

// A single-day booking is a period whose first and last days are the same.
void TBookingTab::StartBooking(int placeId, const QDate& day) {
    StartBooking(placeId, day, day);
}

// Any change in progress is ended first. The price and x flag are read from the category query's
// current row after a refresh, the place's area and the dates are filled in, the lists are
// reloaded, and the window is raised on the reservations tab when the place is reserved, otherwise
// on this tab.
void TBookingTab::StartBooking(int placeId, const QDate& first, const QDate& last) {
    EndChange(); // a new booking
    Sql->RefreshAreas();
    TQuery* areas = Sql->ZQueryAlueet;
    // With no categories, price and x are empty, so the flat-price branch runs and leaves
    // EditHinta empty.
    const bool any = areas->RecordCount() > 0;
    const QString price = any ? areas->FieldByName(Translate(QStringLiteral("hinta"))).AsString() : QString();
    const QString x = any ? areas->FieldByName(QStringLiteral("x")).AsString() : QString();
    // The square metres are always the place's own: a category chosen later prices by them.
    EditNeliot->setText(Sql->PlaceArea(placeId));
    // An x of "1" marks square-metre pricing: the category's price goes into EditEurPerNelio, and
    // the total comes from SquareMetrePrice of the area and that price. When the area is empty or
    // the product cannot be computed, the raw price is used instead.
    if (x != QLatin1String("1")) {
        LabelNelio->hide();
        EditHinta->setText(price);
    } else {
        LabelNelio->show();
        EditEurPerNelio->setText(price);
        EditHinta->setText(EditNeliot->text().isEmpty()
                               ? price
                               : ::SquareMetrePrice(EditNeliot->text(), price).value_or(price));
    }
    Labelvarauksennro->setText(QString::number(placeId));
    {
        // The period is told below, once.
        const QSignalBlocker quietFirst(DateTimePickerAlkuPvm), quietLast(DateTimePickerLoppupvm);
        // The signals are blocked, so neither setDate runs CheckPeriod with only one end of the
        // period set.
        DateTimePickerAlkuPvm->setDate(first);
        DateTimePickerLoppupvm->setDate(last);
    }
    PrepareBookingTab(Statement());
    ShowNightPrice();
    // A single day uses the one-day query, and a longer period uses the overlap query. Both also
    // filter the reservations list to this place.
    const bool reserved =
        last == first ? PlaceReservationsOn(placeId, first) : PlaceReservationsInPeriod(placeId, first, last);
    ShowAvailability(reserved);
    Sql->PageAsiakkaat->setCurrentWidget(reserved ? static_cast<QWidget*>(Sql->TabVaraukset) : this);
    Sql->show();
    Sql->raise();
    Sql->activateWindow();
}

void TBookingTab::PrepareBookingTab(const Statement& customerClause) {
    ButtonTallennaVaraus->setText(Translate(QStringLiteral("Tallenna Varaus")));
    ButtonTallennaVaraus->setEnabled(true);
    EditRK->clear();
    // When KeepCustomerFilter is set, the customer list keeps the filter it already has, and
    // customerClause is not applied.
    if (!Sql->KeepCustomerFilter) Sql->RefreshCustomers(customerClause);
    Sql->RefreshTypes();
    Sql->RefreshAreas(Statement(" ORDER by nimi ASC"));
    Sql->RefreshReservations();
    // Each combo keeps the entry it had when the list still holds it, else takes the first.
    DBLookupComboBoxAsiakkaat->ChooseKeptOrFirst();
    DBLookupComboBoxAlue->ChooseKeptOrFirst();
    DBLookupComboBoxTilat->ChooseKeptOrFirst();
}

// Filters the reservations list to this place's reservations that cover the day (pvm on or before
// it, loppupvm on or after it), plus DayRule::Extra's condition for that day. The list heading
// names the place.
bool TBookingTab::PlaceReservationsOn(int placeId, const QDate& day) {
    const QString d = SqlDate(day);
    Sql->RefreshReservations(Statement(" AND paikka =") + Value(placeId) +
                             " AND varaukset.pvm <= " + Value(d) + " AND varaukset.loppupvm >= " + Value(d) +
                             DayRule::Extra(QStringLiteral("varaukset."), day));
    Sql->TabVaraukset->SetHeading(Translate(QStringLiteral("Varaukset paikalle nro.")) + u' ' +
                                  QString::number(placeId));
    // Told by the stored reservations themselves, whatever the list shows of them.
    return !Sql->ZQueryVaraukset->IsEmpty() || !Sql->Reservations().Collisions(placeId, day, day).empty();
}

// A reservation overlaps the period unless it starts after the bound from DayRule::LastHeld or
// ends before first. For example, with a bound of 7.6., a stored 3.6.–5.6. checked against
// 5.6.–7.6. has a pvm that is not after 7.6. and a loppupvm that is not before 5.6., so it counts.
bool TBookingTab::PlaceReservationsInPeriod(int placeId, const QDate& first, const QDate& last) {
    Sql->RefreshReservations(Statement("AND paikka =") + Value(placeId) + " AND not (varaukset.pvm > " +
                             Value(SqlDate(DayRule::LastHeld(first, last))) + " OR varaukset.loppupvm < " +
                             Value(SqlDate(first)) + ")" + DayRule::Extra(QStringLiteral("varaukset."), first));
    Sql->TabVaraukset->SetHeading(Translate(QStringLiteral("Varaukset paikalle nro.")) + u' ' +
                                  QString::number(placeId));
    return !Sql->ZQueryVaraukset->IsEmpty() || !Sql->Reservations().Collisions(placeId, first, last).empty();
}

// The label's text and its colour both follow the same flag.
void TBookingTab::ShowAvailability(bool collides) {
    LabelOnkoVapaa->setText(collides ? Translate(QStringLiteral("Valitulla aikavälillä on varaus"))
                                     : Translate(QStringLiteral("Valittu aikaväli on vapaana")));
    SetTextColour(LabelOnkoVapaa, collides ? red : green);
}

// Returns true when the period cannot be booked: the dates are reversed, or the place has a
// collision. An EConvertError is thrown when the place label does not hold an integer, which
// includes an empty label.
bool TBookingTab::CheckPeriod() {
    bool ok = false;
    const int place = Labelvarauksennro->text().toInt(&ok);
    if (!ok)
        throw EConvertError(
            QStringLiteral("'%1' is not a valid integer value").arg(Labelvarauksennro->text()));
    const QDate first = DateTimePickerAlkuPvm->date(), last = DateTimePickerLoppupvm->date();
    if (last < first) {
        // No period at all: nothing is free in it.
        LabelOnkoVapaa->setText(Translate(QStringLiteral("Loppupvm. pitää olla suurempi kuin Alkupvm.")));
        SetTextColour(LabelOnkoVapaa, red);
        return true;
    }
    // During a change, the collisions are read directly and the list filter is left alone. Entries
    // whose id equals changing_ are skipped, so changing reservation 12 whose only collision is
    // itself shows green and returns false.
    if (changing_ > 0) {
        // The reservation being changed does not collide with itself.
        bool collides = false;
        for (const TReservationCollision& c : Sql->Reservations().Collisions(place, first, last))
            collides = collides || c.id != changing_;
        ShowAvailability(collides);
        return collides;
    }
    const bool collides = PlaceReservationsInPeriod(place, first, last);
    ShowAvailability(collides);
    return collides;
}

// Runs when a category is chosen, and from StartChange after the query is moved with Locate. An
// empty query or a position past its end leaves the form unchanged.
void TBookingTab::AreaChosen() {
    TQuery* areas = Sql->ZQueryAlueet;
    if (areas->RecordCount() == 0 || areas->Eof()) return;
    const QString price = areas->FieldByName(Translate(QStringLiteral("hinta"))).AsString();
    if (areas->FieldByName(QStringLiteral("x")).AsString() != QLatin1String("1")) {
        SetSquareMetreGroupVisible(false);
        EditHinta->setText(price);
        // A category priced by the night prices the days already chosen at once.
        ShowNightPrice();
        return;
    }
    SetSquareMetreGroupVisible(true);
    EditEurPerNelio->setText(price);
    // Square metres not yet known: the place's drawn area, when it has one.
    if (EditNeliot->text().isEmpty()) {
        bool ok = false;
        const int place = Labelvarauksennro->text().toInt(&ok);
        if (ok && place > 0) EditNeliot->setText(Sql->PlaceArea(place));
    }
    EditHinta->setText(
        EditNeliot->text().isEmpty() ? price : ::SquareMetrePrice(EditNeliot->text(), price).value_or(price));
    ShowNightPrice();
}

// Returns true when the chosen category is priced by the night, and then shows the breakdown.
// False lets RecalculatePrice fall back to square-metre arithmetic. The category is read again
// from TPrices on each call, using the combo's key.
bool TBookingTab::ShowNightPrice() {
    const QString id = DBLookupComboBoxAlue->KeyValue();
    const std::optional<TPriceCategory> category =
        id.isEmpty() ? std::nullopt : TPrices(Sql->Connection()).Category(id.toInt());
    if (!category || !category->ByNight()) {
        LabelHintaErittely->hide();
        return false;
    }
    LabelHintaErittely->show();
    const QDate first = DateTimePickerAlkuPvm->date(), last = DateTimePickerLoppupvm->date();
    const std::optional<TStayPrice> stay = PriceStay(*category, first, last, EditNeliot->text());
    // When no stay price can be computed, reversed dates leave the breakdown blank; any other
    // failure shows the notice about the place's square metres. Either way the category counts as
    // by-night and true is returned.
    if (!stay) {
        LabelHintaErittely->setText(
            last < first ? QString()
                         : Translate(QStringLiteral("Hintaa ei voi laskea: paikan neliöt puuttuvat")));
        return true;
    }
    // The breakdown is one text line per price line, then a total line formatted by CentsDisplay,
    // all joined by newlines.
    QStringList lines;
    for (const TPriceLine& line : stay->lines)
        lines << PriceLineText(line);
    lines << Translate(QStringLiteral("Yhteensä")) + u' ' + CentsDisplay(stay->cents) + QStringLiteral(" €");
    LabelHintaErittely->setText(lines.join(u'\n'));
    // A change keeps its agreed price until its days, place or category change.
    const bool sameTerms = changing_ && Labelvarauksennro->text().toInt() == was_.place &&
                           first == was_.first && last == was_.last && id == was_.category;
    // Otherwise the computed total, written by CentsText, replaces whatever price was typed.
    if (!sameTerms) EditHinta->setText(CentsText(stay->cents));
    return true;
}

// Night pricing takes precedence. Square-metre pricing needs both the area and the per-metre
// price, and if SquareMetrePrice fails, EditHinta keeps its current text.
void TBookingTab::RecalculatePrice() {
    if (ShowNightPrice()) return;
    if (EditNeliot->text().isEmpty() || EditEurPerNelio->text().isEmpty()) return;
    if (const std::optional<QString> price = SquareMetrePrice(EditNeliot->text(), EditEurPerNelio->text()))
        EditHinta->setText(*price);
}

// The checks run in this order: period, choices, place, price, group size. The first failure shows
// one message and returns without storing anything.
void TBookingTab::ButtonTallennaVarausClick() {
    const QString customer = DBLookupComboBoxAsiakkaat->KeyValue();
    const QString area = DBLookupComboBoxAlue->KeyValue();
    const QString type = DBLookupComboBoxTilat->KeyValue();
    const QDate first = DateTimePickerAlkuPvm->date(), last = DateTimePickerLoppupvm->date();
    if (first > last) {
        ShowMessage(Translate(QStringLiteral("Loppupvm. pitää olla suurempi kuin Alkupvm.")));
        return;
    }
    // A row that no list would show is not stored: every choice must be made.
    const QString missing = customer.isEmpty() ? Translate(QStringLiteral("Valitse asiakas"))
                            : type.isEmpty()   ? Translate(QStringLiteral("Valitse tila"))
                            : area.isEmpty()   ? Translate(QStringLiteral("Valitse alue"))
                                               : QString();
    if (!missing.isEmpty()) {
        ShowMessage(missing);
        return;
    }
    bool ok = false;
    const int place = Labelvarauksennro->text().toInt(&ok);
    // A place id for which PlaceIdIsFree is true is refused with the same message as an unreadable
    // or non-positive id.
    if (!ok || place <= 0 || Sql->PlaceIdIsFree(place)) {
        ShowMessage(Translate(QStringLiteral("Paikkaa ei löydy")));
        return;
    }
    // The price is an amount read as every amount is, and stored one way ("1250.50").
    const std::optional<qint64> price = ParseCents(EditHinta->text());
    // A negative amount is refused; zero is accepted.
    if (!price || *price < 0) {
        ShowMessage(Translate(QStringLiteral("Anna summa muodossa 1 250,50")));
        return;
    }
    // The group size may be blank; anything else must read as a decimal number.
    if (!EditRK->text().trimmed().isEmpty() && !ReadDecimal(EditRK->text())) {
        ShowMessage(Translate(QStringLiteral("Annathan luvun numeroina!")));
        return;
    }
    // The check and the save are one step that holds the place: a booking another desk saved a
    // moment ago is seen here and asked about, never stored over without a question.
    const TNewReservation row{customer,
                              area,
                              QString::number(place),
                              type,
                              first,
                              last,
                              CurrentLogin().CurrentUserId,
                              CentsText(*price),
                              EditRK->text(),
                              MemoLisatiedot->toPlainText()};
    if (changing_ > 0) {
        SaveChange(row);
        return;
    }
    // SaveAskingOverlaps calls the lambda with the collision ids the user has accepted. The lambda
    // passes back whether a row was saved (an id above 0), whether the place was missing, and the
    // collisions that are still open.
    const bool stored = SaveAskingOverlaps([&](const std::vector<int>& accepted) {
        const TReservations::TSaved saved = Sql->Reservations().Insert(row, accepted);
        if (saved.placeMissing) ShowMessage(Translate(QStringLiteral("Paikkaa ei löydy")));
        if (!saved.collisions.empty()) ShowAvailability(true);
        return TSaveTry{saved.id > 0, saved.placeMissing, saved.collisions};
    });
    if (!stored) return;
    // The button is disabled after a save, so a second click cannot insert the same booking again;
    // PrepareBookingTab re-enables it.
    ButtonTallennaVaraus->setText(Translate(QStringLiteral("Tallennettu")));
    ButtonTallennaVaraus->setEnabled(false);
    // After a save, the list is filtered to this place and shown.
    Sql->RefreshReservations(Statement(" AND varaukset.paikka =") + Value(place));
    Sql->PageAsiakkaat->setCurrentWidget(Sql->TabVaraukset);
}

// Returns false, after a message, when the reservation no longer exists. Numbers in the JSON are
// turned into integer text, so the ids match the combos' keys, and the dates are read from the
// first ten characters as ISO dates.
bool TBookingTab::StartChange(int reservation) {
    // The row with its version, read once: what the form shows is what its save goes over.
    const QString read = Sql->Reservations().Row(reservation);
    if (read.isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Varaus nro. ")) + QString::number(reservation) +
                    Translate(QStringLiteral(" on jo poistettu")));
        return false;
    }
    const QJsonObject json = QJsonDocument::fromJson(read.toUtf8()).object();
    auto text = [&json](const char* key) {
        const QJsonValue v = json.value(QLatin1String(key));
        return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
    };
    const QString customer = text("asiakas"), type = text("tyyppi"), place = text("paikka");
    // The booking heading is saved only when no change is already open, so a change started during
    // another change still restores the booking heading.
    if (!changing_) bookingHeading_ = Label7->text();
    changing_ = reservation;
    was_.row = read;
    was_.category = text("alue");
    was_.place = place.toInt();
    was_.first = QDate::fromString(text("pvm").left(10), Qt::ISODate);
    was_.last = QDate::fromString(text("loppupvm").left(10), Qt::ISODate);
    was_.price = text("hinta");
    // The page's show reads its lists; the reservation's values go in after it.
    if (Sql->PageAsiakkaat->currentWidget() != this)
        Sql->PageAsiakkaat->setCurrentWidget(this);
    else
        PrepareBookingTab(Statement());
    // SetKeyValue returns false when the key is not in the loaded list. The customer list is then
    // narrowed to that one customer, and the key is set again.
    if (!DBLookupComboBoxAsiakkaat->SetKeyValue(customer)) {
        // A customer beyond the list's limit: the list holds that customer.
        Sql->RefreshCustomers(Statement(" WHERE asiakkaat.id=") + Value(customer));
        DBLookupComboBoxAsiakkaat->SetKeyValue(customer);
    }
    DBLookupComboBoxAlue->SetKeyValue(was_.category);
    DBLookupComboBoxTilat->SetKeyValue(type);
    // Every place of every map, the reservation's own chosen.
    ComboBoxPaikka->clear();
    const ResultSet places = Sql->Lookup(Statement(
        "SELECT paikka.id,paikka.nimi,kartat.nimi FROM paikka LEFT JOIN kartat ON kartat.id=paikka.kartta "
        "ORDER BY kartat.id,paikka.id"));
    for (const auto& p : places.rows)
        ComboBoxPaikka->addItem(p.Text(1) + QStringLiteral(" (") + p.Text(2) + u')', p.Text(0));
    // findData returns -1 for a place id not in the list, which leaves the combo with no
    // selection.
    ComboBoxPaikka->setCurrentIndex(ComboBoxPaikka->findData(place));
    ComboBoxPaikka->show();
    Label7->setText(Translate(QStringLiteral("Muutetaan varausta nro")) + u' ' +
                    QString::number(reservation) + QStringLiteral(", ") +
                    Translate(QStringLiteral("Paikka")) + u' ');
    Labelvarauksennro->setText(place);
    {
        const QSignalBlocker quietFirst(DateTimePickerAlkuPvm), quietLast(DateTimePickerLoppupvm);
        DateTimePickerAlkuPvm->setDate(was_.first);
        DateTimePickerLoppupvm->setDate(was_.last);
    }
    EditNeliot->setText(Sql->PlaceArea(was_.place));
    // The category's own fields: those of the reservation's category, not of the list's first row.
    Sql->ZQueryAlueet->Locate(QStringLiteral("id"), was_.category);
    AreaChosen();
    EditHinta->setText(was_.price); // the stored price stands until the user takes another
    EditRK->setText(text("ryhmankoko"));
    MemoLisatiedot->setPlainText(text("lisatieto1"));
    ButtonTallennaVaraus->setText(Translate(QStringLiteral("Tallenna muutokset")));
    ButtonTallennaVaraus->setEnabled(true);
    // The period is checked last, after the place and dates are set and changing_ is set, so the
    // reservation's own row is not counted as a collision.
    CheckPeriod();
    Sql->show();
    Sql->raise();
    Sql->activateWindow();
    return true;
}

// Does nothing when no change is open. It restores the heading, hides the place combo and resets
// the button text; was_ keeps its old values.
void TBookingTab::EndChange() {
    if (!changing_) return;
    changing_ = 0;
    Label7->setText(bookingHeading_);
    ComboBoxPaikka->hide();
    ButtonTallennaVaraus->setText(Translate(QStringLiteral("Tallenna Varaus")));
}

// Saves the open change, asking about a new price when the terms changed and the price moved. It
// stops on deletion, a missing place or a concurrent edit, and reloads the form in the last case.
void TBookingTab::SaveChange(const TNewReservation& asked) {
    TNewReservation row = asked;
    const int id = changing_;
    // A new price for new terms is the user's choice: the old one may have been agreed.
    const bool newTerms = row.place.toInt() != was_.place || row.first != was_.first ||
                          row.last != was_.last || row.priceCategory != was_.category;
    // The question is asked only when the terms differ and the typed price differs from the stored
    // one. The lines from PriceFor are shown when their total equals the typed price; otherwise a
    // bare price of the typed cents is shown. Answering no keeps the stored price, and row.price,
    // made by CentsText from a parsed amount, always parses here.
    if (newTerms && ParseCents(row.price) != ParseCents(was_.price)) {
        // The new price with its lines when it is the new terms' own, else as the user typed it.
        std::optional<TStayPrice> price = TPrices(Sql->Connection())
                                              .PriceFor(row.priceCategory.toInt(), row.place.toInt(), row.first, row.last);
        if (!price || price->cents != ParseCents(row.price)) price = TStayPrice{{}, *ParseCents(row.price), 0};
        if (!AskYesNo(PriceQuestion(was_.price, *price))) row.price = was_.price;
    }
    bool changedSince = false;
    const bool stored = SaveAskingOverlaps([&](const std::vector<int>& accepted) {
        // VersionIn passes the version read at StartChange, so Change can report changedSince
        // instead of writing over a newer row.
        const TReservations::TChanged changed =
            Sql->Reservations().Change(id, row, accepted, TReservations::VersionIn(was_.row));
        if (changed.gone) {
            EndChange();
            ShowMessage(Translate(QStringLiteral("Varaus nro. ")) + QString::number(id) +
                        Translate(QStringLiteral(" on jo poistettu")));
        } else if (changed.placeMissing) {
            ShowMessage(Translate(QStringLiteral("Paikkaa ei löydy")));
        }
        changedSince = changed.changedSince;
        if (!changed.collisions.empty()) ShowAvailability(true);
        // The save stops on a deleted reservation, a missing place or a concurrent change; only
        // collisions lead to a question.
        return TSaveTry{changed.done, changed.gone || changed.placeMissing || changed.changedSince, changed.collisions};
    });
    // The form is reloaded with StartChange, and if the reservation has been deleted since, the
    // change is ended instead. OnReservationsChanged is optional and is called only when set.
    if (changedSince) {
        // Nothing was written: the user is told what the other desk did, and the form shows the
        // reservation as it now is.
        ShowMessage(ReservationChangedElsewhere(id, Sql->Reservations().ChangedSince(id, was_.row)));
        if (!StartChange(id)) EndChange();
        if (Sql->OnReservationsChanged) Sql->OnReservationsChanged();
        return;
    }
    if (!stored) return;
    // The undo entry is recorded with the local id before EndChange clears changing_, and the list
    // then shows the changed reservation.
    Sql->RememberUndo(id, Translate(QStringLiteral("Muutettu")));
    EndChange();
    if (Sql->OnReservationsChanged) Sql->OnReservationsChanged();
    Sql->TabVaraukset->ShowReservation(id);
}

// Builds the overlap question: the reserved-period notice, one line per collision with its number,
// customer and d.M.yyyy days, then the closing question. An empty customer name is shown as the
// deleted-customer marker.
QString TBookingTab::CollisionQuestion(const std::vector<TReservationCollision>& collisions) {
    QString text = Translate(QStringLiteral("Valitulla aikavälillä on varaus"));
    const QString format = QStringLiteral("d.M.yyyy");
    for (const TReservationCollision& c : collisions)
        text +=
            u'\n' + Translate(QStringLiteral("Varaus nro. ")) + QString::number(c.id) + QStringLiteral(": ") +
            (c.customer.isEmpty() ? Translate(QStringLiteral("(poistettu)")) : c.customer) +
            QStringLiteral(", ") + c.first.toString(format) + QStringLiteral(" – ") + c.last.toString(format);
    return text + u'\n' + Translate(QStringLiteral("Tallennetaanko silti?"));
}
