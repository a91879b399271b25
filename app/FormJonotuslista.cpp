/*
 * Keeps a waiting list of customers who want a place. TFormJonotuslista lists the entries filtered
 * by search text and opens TFormJonottaja to add or edit one. TFormVapautunut offers a freed place
 * and period to the matching queued entries and books the chosen one. The two tool windows reach
 * the database through their Connection callback and do nothing when it is unset or returns null;
 * TFormJonottaja holds its connection by reference. Database work runs inside Saying, and callers
 * stop when it returns false. Changes made at another desk come back as Gone, ChangedSince or
 * entryChanged results, which are answered by reading again rather than overwriting.
 */
#include "app/FormJonotuslista.h"

#include "app/SeasonWindowParts.h"
#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "data/booking/LoginRecord.h"
#include "data/db/Prices.h"
#include "data/db/Renewals.h"
#include "data/db/Reservations.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DateEdit.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/WindowPlace.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

using season::Day;
using season::NewDate;
using season::NewList;
using season::Saying;

namespace {
// The area is stored in hundredths of a square metre and goes through the same hundredths
// formatter as money, followed by the unit. No value gives an empty cell.
QString Area(const std::optional<qint64>& hundredths) {
    if (!hundredths) return {};
    return CentsDisplay(*hundredths) + QStringLiteral(" m\u00b2");
}
} // namespace

// The stored state stays untranslated in the database and in the combo's item data. Only the
// display text depends on the language.
QString WaitingStateText(const QString& stored) {
    return Translate(stored);
}

TFormJonottaja::TFormJonottaja(QWidget* owner, TConnection& db) : QDialog(owner), db_(db) {
    setObjectName(QStringLiteral("FormJonottaja"));
    setWindowTitle(QStringLiteral("Jonottaja"));
    LabelAsiakas = NewLabel(this, "LabelAsiakas", QStringLiteral("Asiakas"));
    ComboAsiakas = Named(new QComboBox(this), "ComboAsiakas");
    // Editable so the user can type to search. NoInsert stops typed text from becoming a new item,
    // and the completer matches anywhere inside a name.
    ComboAsiakas->setEditable(true);
    ComboAsiakas->setInsertPolicy(QComboBox::NoInsert);
    ComboAsiakas->completer()->setFilterMode(Qt::MatchContains);
    ComboAsiakas->completer()->setCompletionMode(QCompleter::PopupCompletion);
    LabelTyyppi = NewLabel(this, "LabelTyyppi", QStringLiteral("Paikkatyyppi"));
    ComboTyyppi = Named(new QComboBox(this), "ComboTyyppi");
    LabelAla = NewLabel(this, "LabelAla", QStringLiteral("Ala vähintään (m²)"));
    EditAla = NewEdit(this, "EditAla");
    LabelPaikka = NewLabel(this, "LabelPaikka", QStringLiteral("Paikka"));
    ComboPaikka = Named(new QComboBox(this), "ComboPaikka");
    LabelJakso = NewLabel(this, "LabelJakso", QStringLiteral("Jakso"));
    DateEditAlkaa = NewDate(this, "DateEditAlkaa");
    DateEditLoppuu = NewDate(this, "DateEditLoppuu");
    LabelYot = NewLabel(this, "LabelYot", QStringLiteral("Öitä jakson sisällä"));
    SpinYot = Named(new QSpinBox(this), "SpinYot");
    // 0 shows the special text and means the whole period, with no night count.
    SpinYot->setRange(0, 366);
    SpinYot->setSpecialValueText(Translate(QStringLiteral("koko aika")));
    LabelLisatieto = NewLabel(this, "LabelLisatieto", QStringLiteral("Lisätieto"));
    EditLisatieto = NewEdit(this, "EditLisatieto");
    LabelTila = NewLabel(this, "LabelTila", QStringLiteral("Tila"));
    ComboTila = Named(new QComboBox(this), "ComboTila");
    for (const QString& state : WaitingStates())
        ComboTila->addItem(WaitingStateText(state), state);
    ButtonTallenna = NewButton(this, "ButtonTallenna", QStringLiteral("Tallenna"));
    ButtonPeruuta = NewButton(this, "ButtonPeruuta", QStringLiteral("Peruuta"));
    ButtonTallenna->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(LabelAsiakas, ComboAsiakas);
    form->addRow(LabelTyyppi, ComboTyyppi);
    form->addRow(LabelAla, EditAla);
    form->addRow(LabelPaikka, ComboPaikka);
    auto* period = new QHBoxLayout;
    period->addWidget(DateEditAlkaa);
    period->addWidget(new QLabel(QStringLiteral("\u2013"), this));
    period->addWidget(DateEditLoppuu);
    form->addRow(LabelJakso, period);
    form->addRow(LabelYot, SpinYot);
    form->addRow(LabelLisatieto, EditLisatieto);
    form->addRow(LabelTila, ComboTila);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonTallenna);
    buttons->addWidget(ButtonPeruuta);
    layout->addLayout(buttons);
    connect(ButtonTallenna, &QPushButton::clicked, this, &TFormJonottaja::Save);
    connect(ButtonPeruuta, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguage(this);
}

// The three lists are filled again on every call, so customers and places added elsewhere appear.
// entry_ keeps the shown entry, including its id, for Save.
void TFormJonottaja::Show(const TWaitingEntry& entry) {
    entry_ = entry;
    ComboAsiakas->clear();
    ComboTyyppi->clear();
    ComboPaikka->clear();
    // Item data 0 means "any". choose falls back to index 0 for an id it cannot find, so a deleted
    // type or place turns into "any".
    ComboTyyppi->addItem(Translate(QStringLiteral("Mikä tahansa")), 0);
    ComboPaikka->addItem(Translate(QStringLiteral("Mikä tahansa")), 0);
    Saying([&] {
        for (const auto& row : db_.Execute(Statement("SELECT id,yritys,sukunimi,etunimi FROM asiakkaat ORDER BY "
                                                     "sukunimi,etunimi,yritys,id"))
                                   .rows) {
            // Builds "surname first-name", adds the company in parentheses, or uses the company
            // alone when there is no name. Example: the row (7, "Acme", "Smith", "Ann") gives
            // "Smith Ann (Acme)" with data 7.
            QStringList names;
            for (std::size_t c : {2u, 3u})
                if (!row.Text(c).trimmed().isEmpty()) names << row.Text(c).trimmed();
            QString text = names.join(u' ');
            if (!row.Text(1).trimmed().isEmpty())
                text = text.isEmpty() ? row.Text(1).trimmed() : text + QStringLiteral(" (%1)").arg(row.Text(1).trimmed());
            ComboAsiakas->addItem(text, row.Text(0).toInt());
        }
        // The types a place can be of (the drawn area's own left out).
        for (const auto& row : db_.Execute(Statement("SELECT id,nimi FROM tyyppi WHERE id<>1 ORDER BY nimi,id")).rows)
            ComboTyyppi->addItem(row.Text(1), row.Text(0).toInt());
        // LEFT JOIN keeps places that have no map; they show empty parentheses.
        for (const auto& row :
             db_.Execute(Statement("SELECT p.id,p.nimi,k.nimi FROM paikka p LEFT JOIN kartat k ON k.id=p.kartta WHERE "
                                   "COALESCE(p.tyyppi,0)<>1 ORDER BY k.nimi,p.nimi,p.id"))
                 .rows)
            ComboPaikka->addItem(QStringLiteral("%1 (%2)").arg(row.Text(1), row.Text(2)), row.Text(0).toInt());
    });
    auto choose = [](QComboBox* combo, int id) {
        const int at = combo->findData(id);
        combo->setCurrentIndex(at >= 0 ? at : 0);
    };
    // A new entry starts with no customer selected, so Save refuses it until one is chosen.
    if (entry.customer > 0)
        choose(ComboAsiakas, entry.customer);
    else
        ComboAsiakas->setCurrentIndex(-1);
    choose(ComboTyyppi, entry.spaceType);
    choose(ComboPaikka, entry.place);
    EditAla->setText(entry.leastArea ? CentsDisplay(*entry.leastArea) : QString());
    const QDate today = QDate::currentDate();
    // Invalid dates default to a period from today to a week from today.
    DateEditAlkaa->setDate(entry.first.isValid() ? entry.first : today);
    DateEditLoppuu->setDate(entry.last.isValid() ? entry.last : today.addDays(7));
    SpinYot->setValue(entry.nights);
    EditLisatieto->setText(entry.note);
    // An unknown state falls back to the first state in the list.
    ComboTila->setCurrentIndex(std::max(0, ComboTila->findData(entry.state)));
    setWindowTitle(Translate(entry.id > 0 ? QStringLiteral("Jonottaja nro %1") : QStringLiteral("Uusi jonottaja"))
                       .arg(entry.id));
}

void TFormJonottaja::Save() {
    // The customer as chosen from the list, or typed whole.
    int customer = 0;
    // Matches the combo's whole current text without regard to case (Qt::MatchFixedString). A
    // partial name finds nothing. If two customers show the same text, the first one is taken.
    const int typed = ComboAsiakas->findText(ComboAsiakas->currentText().trimmed(), Qt::MatchFixedString);
    if (typed >= 0) customer = ComboAsiakas->itemData(typed).toInt();
    if (customer <= 0) {
        ShowMessage(Translate(QStringLiteral("Valitse asiakas luettelosta.")));
        ComboAsiakas->setFocus();
        return;
    }
    std::optional<qint64> area;
    if (!EditAla->text().trimmed().isEmpty()) {
        area = ParseAreaHundredths(EditAla->text());
        // Rejects text that cannot be parsed and negative areas alike.
        if (!area || *area < 0) {
            ShowMessage(Translate(QStringLiteral("Ala ei ole neliömäärä.")));
            EditAla->setFocus();
            return;
        }
    }
    if (DateEditLoppuu->date() < DateEditAlkaa->date()) {
        ShowMessage(Translate(QStringLiteral("Jakson loppu on ennen sen alkua.")));
        DateEditLoppuu->setFocus();
        return;
    }
    // daysTo counts nights. Example: 1.6–5.6 holds 4 nights, so a value of 5 is rejected and 4 is
    // accepted.
    if (SpinYot->value() > 0 && DateEditAlkaa->date().daysTo(DateEditLoppuu->date()) < SpinYot->value()) {
        ShowMessage(Translate(QStringLiteral("Jaksoon ei mahdu niin monta yötä.")));
        SpinYot->setFocus();
        return;
    }
    entry_.customer = customer;
    entry_.spaceType = ComboTyyppi->currentData().toInt();
    entry_.leastArea = area;
    entry_.place = ComboPaikka->currentData().toInt();
    entry_.first = DateEditAlkaa->date();
    entry_.last = DateEditLoppuu->date();
    entry_.nights = SpinYot->value();
    entry_.note = EditLisatieto->text();
    entry_.state = ComboTila->currentData().toString();
    TWaitingList list(db_);
    bool saved = false;
    Saying([&] {
        // A new entry gets its id from Add, which is later used to select it in the list. Change
        // can also report a conflict.
        if (entry_.id <= 0) {
            entry_.id = list.Add(entry_, CurrentLogin().CurrentUserId);
            saved = true;
            return;
        }
        switch (list.Change(entry_, CurrentLogin().CurrentUserId)) {
        case TWaitingList::TSaved::Saved:
            saved = true;
            break;
        case TWaitingList::TSaved::Gone:
            ShowMessage(Translate(QStringLiteral("Jonottaja on poistettu toisella työpisteellä.")));
            // The entry was deleted elsewhere, so the dialog closes. Edit in the list window reads
            // the list again after a reject.
            reject();
            break;
        case TWaitingList::TSaved::ChangedSince:
            ShowMessage(Translate(QStringLiteral("Jonottajan tietoja on muutettu toisella työpisteellä. Tiedot "
                                                 "luetaan uudelleen.")));
            // The stored values replace what the user typed, and the dialog stays open for another
            // Save. If the entry has vanished meanwhile, the typed values are left as they are.
            if (const auto fresh = list.Entry(entry_.id)) Show(*fresh);
            break;
        }
    });
    // An exception caught by Saying leaves saved false, so the dialog stays open.
    if (saved) accept();
}

TFormJonotuslista::TFormJonotuslista(QWidget* owner) : QWidget(owner, Qt::Tool) {
    KeepWindowPlace(this);
    setObjectName(QStringLiteral("FormJonotuslista"));
    setWindowTitle(QStringLiteral("Jonotuslista"));
    LabelHaku = NewLabel(this, "LabelHaku", QStringLiteral("Hae"));
    EditHaku = NewEdit(this, "EditHaku");
    ListJono = NewList(this, "ListJono",
                       {QStringLiteral("Jonossa"), QStringLiteral("Asiakas"), QStringLiteral("Paikkatyyppi"),
                        QStringLiteral("Ala vähintään"), QStringLiteral("Paikka"), QStringLiteral("Alkaa"),
                        QStringLiteral("Loppuu"), QStringLiteral("Öitä"), QStringLiteral("Lisätieto"),
                        QStringLiteral("Liittynyt"), QStringLiteral("Tila")});
    ButtonLisaa = NewButton(this, "ButtonLisaa", QStringLiteral("Lisää"));
    ButtonMuuta = NewButton(this, "ButtonMuuta", QStringLiteral("Muuta"));
    ButtonPoista = NewButton(this, "ButtonPoista", QStringLiteral("Poista"));
    ButtonSulje = NewButton(this, "ButtonSulje", QStringLiteral("Sulje"));
    auto* layout = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    search->addWidget(LabelHaku);
    search->addWidget(EditHaku, 1);
    layout->addLayout(search);
    layout->addWidget(ListJono, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonLisaa, ButtonMuuta, ButtonPoista})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ButtonSulje);
    layout->addLayout(buttons);
    resize(900, 440);
    // Every keystroke reads the list again from the database with the new search text.
    connect(EditHaku, &QLineEdit::textChanged, this, &TFormJonotuslista::ReadAgain);
    connect(ButtonLisaa, &QPushButton::clicked, this, [this] { Edit(0); });
    connect(ButtonMuuta, &QPushButton::clicked, this, [this] {
        if (Current() > 0) Edit(Current());
    });
    connect(ListJono, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Current() > 0) Edit(Current());
    });
    connect(ButtonPoista, &QPushButton::clicked, this, &TFormJonotuslista::Remove);
    connect(ButtonSulje, &QPushButton::clicked, this, &QWidget::hide);
    ApplyLanguage(this);
}

void TFormJonotuslista::Open() {
    ReadAgain();
    show();
    raise();
    activateWindow();
}

void TFormJonotuslista::ReadAgain() {
    TConnection* db = Connection ? Connection() : nullptr;
    if (!db) return;
    const int current = Current();
    // If the read fails, entries_ keeps its previous content and the list is rebuilt from it.
    Saying([&] { entries_ = TWaitingList(*db).Entries(EditHaku->text()); });
    ListJono->clear();
    QList<QTreeWidgetItem*> items;
    for (const TWaitingEntry& e : entries_) {
        // The cell order must match the column headers given to NewList in the constructor.
        auto* item = new QTreeWidgetItem(QStringList{
            e.position > 0 ? QString::number(e.position) : QString(), e.customerName,
            e.spaceType > 0 ? e.spaceTypeName : Translate(QStringLiteral("Mikä tahansa")), Area(e.leastArea),
            e.place > 0 ? e.placeName : Translate(QStringLiteral("Mikä tahansa")), Day(e.first), Day(e.last),
            e.nights > 0 ? QString::number(e.nights) : Translate(QStringLiteral("koko aika")), e.note,
            e.joined.toString(QStringLiteral("d.M.yyyy")), WaitingStateText(e.state)});
        item->setData(0, Qt::UserRole, e.id);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        // Entries with position 0 are not queued. Their position cell stays blank and their state
        // is greyed.
        if (e.position == 0) item->setForeground(10, QColor(Qt::darkGray));
        items << item;
    }
    ListJono->addTopLevelItems(items);
    // Restores the selection by id across the rebuild.
    for (QTreeWidgetItem* item : items)
        if (item->data(0, Qt::UserRole).toInt() == current) ListJono->setCurrentItem(item);
    for (int c = 0; c < ListJono->columnCount(); ++c)
        ListJono->resizeColumnToContents(c);
}

int TFormJonotuslista::Current() const {
    const QTreeWidgetItem* item = ListJono->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// id 0 opens a new entry with defaults. An existing entry is read fresh first, so the form starts
// from stored values rather than the list row, which may be out of date.
void TFormJonotuslista::Edit(int id) {
    TConnection* db = Connection ? Connection() : nullptr;
    if (!db) return;
    TWaitingEntry entry;
    if (id > 0) {
        std::optional<TWaitingEntry> read;
        if (!Saying([&] { read = TWaitingList(*db).Entry(id); })) return;
        if (!read) {
            ShowMessage(Translate(QStringLiteral("Jonottaja on poistettu toisella työpisteellä.")));
            ReadAgain();
            return;
        }
        entry = *read;
    }
    TFormJonottaja form(this, *db);
    form.Show(entry);
    // The list is read again even on cancel, because Save may have rejected after finding the
    // entry gone.
    if (Dialogs().ExecWindow(&form) != QDialog::Accepted) {
        ReadAgain();
        return;
    }
    ReadAgain();
    // Selects the saved entry by id; after an Add, form.Entry() holds the new id.
    for (int i = 0; i < ListJono->topLevelItemCount(); ++i)
        if (ListJono->topLevelItem(i)->data(0, Qt::UserRole).toInt() == form.Entry().id)
            ListJono->setCurrentItem(ListJono->topLevelItem(i));
}

void TFormJonotuslista::Remove() {
    TConnection* db = Connection ? Connection() : nullptr;
    const int id = Current();
    if (!db || id <= 0) return;
    // The name comes from the customer column, for the confirmation question only.
    const QString name = ListJono->currentItem()->text(1);
    if (!AskYesNo(Translate(QStringLiteral("Poistetaanko %1 jonotuslistalta?")).arg(name))) return;
    Saying([&] { TWaitingList(*db).Remove(id); });
    ReadAgain();
}

TFormVapautunut::TFormVapautunut(QWidget* owner) : QWidget(owner, Qt::Tool) {
    KeepWindowPlace(this);
    setObjectName(QStringLiteral("FormVapautunut"));
    setWindowTitle(QStringLiteral("Vapautunut paikka"));
    LabelOtsikko = Named(new QLabel(this), "LabelOtsikko");
    QFont bold = LabelOtsikko->font();
    bold.setBold(true);
    LabelOtsikko->setFont(bold);
    ListSopivat = NewList(this, "ListSopivat",
                          {QStringLiteral("Jonossa"), QStringLiteral("Asiakas"), QStringLiteral("Alkaa"),
                           QStringLiteral("Loppuu"), QStringLiteral("Lisätieto"), QStringLiteral("Liittynyt")});
    ButtonVaraa = NewButton(this, "ButtonVaraa", QStringLiteral("Varaa"));
    ButtonOhita = NewButton(this, "ButtonOhita", QStringLiteral("Ohita"));
    ButtonSulje = NewButton(this, "ButtonSulje", QStringLiteral("Sulje"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelOtsikko);
    layout->addWidget(ListSopivat, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonVaraa);
    buttons->addWidget(ButtonOhita);
    buttons->addStretch(1);
    buttons->addWidget(ButtonSulje);
    layout->addLayout(buttons);
    resize(640, 300);
    connect(ButtonVaraa, &QPushButton::clicked, this, &TFormVapautunut::Book);
    connect(ButtonOhita, &QPushButton::clicked, this, &TFormVapautunut::Skip);
    connect(ButtonSulje, &QPushButton::clicked, this, &TFormVapautunut::Finish);
    ApplyLanguage(this);
}

// Returns false, without touching the window or its state, when the read fails or nothing fits.
// Book relies on this: a failed re-offer leaves the old fits in place and the window is finished.
bool TFormVapautunut::Offer(int place, const QDate& first, const QDate& last) {
    TConnection* db = Connection ? Connection() : nullptr;
    if (!db) return false;
    std::vector<TQueueFit> fits;
    QString name;
    if (!Saying([&] {
            TWaitingList list(*db);
            fits = list.Fits(place, first, last);
            if (!fits.empty()) name = list.Place(place).name;
        }))
        return false;
    if (fits.empty()) return false;
    place_ = place;
    placeName_ = name;
    first_ = first;
    last_ = last;
    fits_ = std::move(fits);
    Fill();
    show();
    raise();
    return true;
}

// Rows are numbered from 1 in the order of fits_. Book and Skip map a row index straight to fits_,
// so the two must stay in step.
void TFormVapautunut::Fill() {
    LabelOtsikko->setText(Translate(QStringLiteral("%1 jonossa sopii vapautuneelle paikalle %2 (%3)"))
                              .arg(fits_.size())
                              .arg(placeName_, ShortPeriod(first_, last_)));
    ListSopivat->clear();
    int n = 0;
    for (const TQueueFit& f : fits_) {
        auto* item = new QTreeWidgetItem(ListSopivat, QStringList{QString::number(++n), f.entry.customerName,
                                                                  Day(f.first), Day(f.last), f.entry.note,
                                                                  f.entry.joined.toString(QStringLiteral("d.M.yyyy"))});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (ListSopivat->topLevelItemCount() > 0) ListSopivat->setCurrentItem(ListSopivat->topLevelItem(0));
    for (int c = 0; c < ListSopivat->columnCount(); ++c)
        ListSopivat->resizeColumnToContents(c);
}

void TFormVapautunut::Book() {
    TConnection* db = Connection ? Connection() : nullptr;
    const int row = ListSopivat->indexOfTopLevelItem(ListSopivat->currentItem());
    if (!db || row < 0 || row >= int(fits_.size())) return;
    // Copied because the later call to Offer replaces fits_.
    const TQueueFit fit = fits_[std::size_t(row)];
    TReservations::TQueueBooked booked;
    if (!Saying([&] {
            // Priced by the category of the place's latest booking (a season berth's season price),
            // else as a new booking fills it in: the first category.
            const ResultSet facts = db->Execute(
                Statement("SELECT COALESCE((SELECT v.alue FROM varaukset v WHERE v.paikka=p.id AND v.alue IN (SELECT id "
                          "FROM alue) ORDER BY v.pvm DESC,v.id DESC LIMIT 1),(SELECT MIN(id) FROM alue)),p.tyyppi FROM "
                          "paikka p WHERE p.id=") +
                Value(place_));
            const QString category = facts.rows.empty() ? QString() : facts.rows[0].Text(0);
            const QString type = facts.rows.empty() ? QString() : facts.rows[0].Text(1);
            // With no price found, the reservation is saved with an empty price text.
            const auto price = TPrices(*db).PriceFor(category.toInt(), place_, fit.first, fit.last);
            const TNewReservation reservation{QString::number(fit.entry.customer),
                                              category,
                                              QString::number(place_),
                                              type,
                                              fit.first,
                                              fit.last,
                                              CurrentLogin().CurrentUserId,
                                              price ? CentsText(price->cents) : QString(),
                                              QString(),
                                              fit.entry.note};
            // The entry's version goes with the booking, so an entry changed at another desk comes
            // back as entryChanged instead of being booked.
            booked = TReservations(*db).InsertFromQueue(reservation, fit.entry.id, fit.entry.version);
        }))
        return;
    // Each failure message is followed by a fresh offer for the same place and period, since the
    // candidates may have changed.
    if (booked.entryChanged) {
        ShowMessage(Translate(QStringLiteral("Jonottajan tietoja on muutettu toisella työpisteellä. Tiedot "
                                             "luetaan uudelleen.")));
    } else if (booked.saved.placeMissing) {
        ShowMessage(Translate(QStringLiteral("Paikka on poistettu.")));
    } else if (!booked.saved.collisions.empty()) {
        const TReservationCollision& c = booked.saved.collisions.front();
        ShowMessage(Translate(QStringLiteral("Päivät on jo varattu: nro %1, %2 %3")).arg(c.id).arg(c.customer,
                                                                                                  ShortPeriod(c.first, c.last)));
    } else {
        // Both callbacks are optional.
        if (RememberUndo) RememberUndo({booked.saved.id}, Translate(QStringLiteral("Varattu jonosta")));
        if (Changed) Changed();
        ShowMessage(Translate(QStringLiteral("Varaus nro %1 tallennettiin: %2, %3 %4"))
                        .arg(booked.saved.id)
                        .arg(fit.entry.customerName, placeName_, ShortPeriod(fit.first, fit.last)));
        Finish();
        return;
    }
    // What fits now.
    if (!Offer(place_, first_, last_)) Finish();
}

// Removes the candidate from this offer only; the waiting list in the database is not touched.
// Skipping the last candidate closes the window.
void TFormVapautunut::Skip() {
    const int row = ListSopivat->indexOfTopLevelItem(ListSopivat->currentItem());
    if (row < 0 || row >= int(fits_.size())) return;
    fits_.erase(fits_.begin() + row);
    if (fits_.empty()) {
        Finish();
        return;
    }
    Fill();
}

// Shared by the close button, a successful booking and an emptied list. Done is told on every
// path.
void TFormVapautunut::Finish() {
    hide();
    fits_.clear();
    if (Done) Done();
}
