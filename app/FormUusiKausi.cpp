/*
 * Two tool windows for season reservations. TFormUusiKausi gathers a season period, a target year,
 * a minimum share and the chosen price categories into a TRenewalChoice. TRenewals previews which
 * season reservations would become offers, and Renew stores exactly the preview_ of the last
 * Preview, with an answer-by date and the current user. TFormTarjoukset lists the stored offers.
 * It confirms or releases the chosen one, releases every offer whose answer date has passed, and
 * writes the letters, grouped by customer, into a PDF. Each window reaches the database through
 * its Connection callback and runs every database step inside Saying, stopping when that returns
 * false. After a change it calls RememberUndo and Changed.
 */
#include "app/FormUusiKausi.h"

#include "app/SeasonWindowParts.h"
#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "data/booking/LoginRecord.h"
#include "data/booking/Receipt.h"
#include "data/db/Prices.h"
#include "data/db/Reservations.h"
#include "data/site/Reports.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DateEdit.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/WindowPlace.h"

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

using season::Day;
using season::NewDate;
using season::NewList;
using season::Saying;

namespace {
// A stored price that ParseCents reads is shown through CentsDisplay; text it cannot read is shown
// as it was stored.
QString Money(const QString& stored) {
    const std::optional<qint64> cents = ParseCents(stored);
    return cents ? CentsDisplay(*cents) : stored;
}

// Copies the header and the top-level rows' visible texts, so the spreadsheet gets the list's
// formatted money and dates rather than the stored values.
ResultSet TableOf(const QTreeWidget* list) {
    ResultSet table;
    table.hasRows = true;
    for (int c = 0; c < list->columnCount(); ++c)
        table.columns << list->headerItem()->text(c);
    table.rows.SetColumnCount(int(table.columns.size()));
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        std::vector<QVariant> cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells.emplace_back(list->topLevelItem(r)->text(c));
        table.rows.AddRow(cells);
    }
    return table;
}
} // namespace

TFormUusiKausi::TFormUusiKausi(QWidget* owner) : QWidget(owner, Qt::Tool) {
    KeepWindowPlace(this);
    setObjectName(QStringLiteral("FormUusiKausi"));
    setWindowTitle(QStringLiteral("Uusi kausi"));
    LabelKausi = NewLabel(this, "LabelKausi", QStringLiteral("Uusittava kausi"));
    DateEditAlkaa = NewDate(this, "DateEditAlkaa");
    DateEditLoppuu = NewDate(this, "DateEditLoppuu");
    LabelVuosi = NewLabel(this, "LabelVuosi", QStringLiteral("Uusitaan vuodelle"));
    SpinVuosi = Named(new QSpinBox(this), "SpinVuosi");
    // The target year is held between 2000 and 2200.
    SpinVuosi->setRange(2000, 2200);
    LabelOsuus = NewLabel(this, "LabelOsuus", QStringLiteral("Kausivaraus kattaa kaudesta vähintään"));
    SpinOsuus = Named(new QSpinBox(this), "SpinOsuus");
    SpinOsuus->setRange(1, 100);
    SpinOsuus->setSuffix(QStringLiteral(" %"));
    // The share of the season that a reservation must cover starts at 80 % and can be set from 1
    // to 100.
    SpinOsuus->setValue(80);
    LabelVastattava = NewLabel(this, "LabelVastattava", QStringLiteral("Vastattava viimeistään"));
    DateEditVastattava = NewDate(this, "DateEditVastattava");
    LabelAlueet = NewLabel(this, "LabelAlueet", QStringLiteral("Hintaluokat (ei valintaa: kaikki)"));
    ListAlueet = Named(new QListWidget(this), "ListAlueet");
    ListAlueet->setMaximumHeight(90);
    ButtonEsikatsele = NewButton(this, "ButtonEsikatsele", QStringLiteral("Esikatsele"));
    // Preview writes the price into column 5 and colours the action in column 6 by index, so this
    // column order must stay.
    ListUusinnat = NewList(this, "ListUusinnat",
                           {QStringLiteral("Nro"), QStringLiteral("Asiakas"), QStringLiteral("Paikka"),
                            QStringLiteral("Nykyiset päivät"), QStringLiteral("Uudet päivät"),
                            QStringLiteral("Uusi hinta"), QStringLiteral("Toimenpide")});
    LabelYhteenveto = Named(new QLabel(this), "LabelYhteenveto");
    ButtonUusi = NewButton(this, "ButtonUusi", QStringLiteral("Uusi tarjouksiksi"));
    ButtonSulje = NewButton(this, "ButtonSulje", QStringLiteral("Sulje"));

    auto* form = new QFormLayout;
    auto* period = new QHBoxLayout;
    period->addWidget(DateEditAlkaa);
    period->addWidget(new QLabel(QStringLiteral("\u2013"), this));
    period->addWidget(DateEditLoppuu);
    period->addStretch(1);
    form->addRow(LabelKausi, period);
    form->addRow(LabelVuosi, SpinVuosi);
    form->addRow(LabelOsuus, SpinOsuus);
    form->addRow(LabelVastattava, DateEditVastattava);
    form->addRow(LabelAlueet, ListAlueet);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(ButtonEsikatsele);
    previewRow->addWidget(LabelYhteenveto, 1);
    layout->addLayout(previewRow);
    layout->addWidget(ListUusinnat, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonUusi);
    buttons->addWidget(ButtonSulje);
    layout->addLayout(buttons);
    ListUusinnat->header()->setStretchLastSection(true);
    resize(1000, 560);

    connect(ButtonEsikatsele, &QPushButton::clicked, this, &TFormUusiKausi::Preview);
    connect(ButtonUusi, &QPushButton::clicked, this, &TFormUusiKausi::Renew);
    connect(ButtonSulje, &QPushButton::clicked, this, &QWidget::hide);
    // The season's first day moves the year renewed into with it.
    connect(DateEditAlkaa, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        // The target year moves only when it is not already after the new first day's year. If the
        // spin shows Y and the start moves into year Y, it becomes Y+1; a spin already at Y+3 is
        // left alone.
        if (SpinVuosi->value() <= day.year()) SpinVuosi->setValue(day.year() + 1);
    });
    ApplyLanguage(this);
}

// Finds the latest year in which a reservation on the shown map, not an offer, began on or before
// today. With no such row, or a failed query, today's year is used. Without MapId the query asks
// for map 0.
void TFormUusiKausi::Open(const QDate& today) {
    TConnection* db = Connection ? Connection() : nullptr;
    if (!db) return;
    int year = today.year();
    Saying([&] {
        // The latest season of the shown map that has begun.
        const ResultSet r = db->Execute(
            Statement("SELECT MAX(YEAR(v.pvm)) FROM varaukset v JOIN paikka p ON p.id=v.paikka WHERE p.kartta=") +
            Value(MapId ? MapId() : 0) + " AND v.tarjous IS NULL AND v.pvm <= " + Value(SqlDate(today)));
        if (!r.rows.empty() && !r.rows[0].IsNull(0)) year = r.rows[0].Text(0).toInt();
        // The categories are listed again each time, with their id in UserRole and all unchecked,
        // so an empty choice is the default.
        ListAlueet->clear();
        for (const auto& row : db->Execute(Statement("SELECT id,nimi FROM alue ORDER BY id")).rows) {
            auto* item = new QListWidgetItem(row.Text(1), ListAlueet);
            item->setData(Qt::UserRole, row.Text(0).toInt());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
    // The period proposed is 1 May to 30 September of the year found. Setting the first day fires
    // the year-moving handler, and the explicit setValue below makes the target year the next one
    // in any case.
    DateEditAlkaa->setDate(QDate(year, 5, 1));
    DateEditLoppuu->setDate(QDate(year, 9, 30));
    SpinVuosi->setValue(year + 1);
    // The answer-by date is proposed 30 days after today, and a preview is built before the window
    // shows.
    DateEditVastattava->setDate(today.addDays(30));
    Preview();
    show();
    raise();
    activateWindow();
}

// years is the target year minus the first day's year: a season starting in year Y renewed for Y+1
// gives 1. Checked categories give their ids, and none checked leaves the list empty.
TRenewalChoice TFormUusiKausi::Choice() const {
    TRenewalChoice choice;
    choice.first = DateEditAlkaa->date();
    choice.last = DateEditLoppuu->date();
    choice.years = SpinVuosi->value() - choice.first.year();
    choice.sharePercent = SpinOsuus->value();
    for (int i = 0; i < ListAlueet->count(); ++i)
        if (ListAlueet->item(i)->checkState() == Qt::Checked)
            choice.categories.push_back(ListAlueet->item(i)->data(Qt::UserRole).toInt());
    return choice;
}

void TFormUusiKausi::Preview() {
    TConnection* db = Connection ? Connection() : nullptr;
    if (!db) return;
    const TRenewalChoice choice = Choice();
    ListUusinnat->clear();
    preview_.clear();
    // The list and preview_ are cleared before the checks, so after an invalid choice Renew finds
    // nothing to store.
    if (choice.last < choice.first) {
        LabelYhteenveto->setText(Translate(QStringLiteral("Kauden loppu on ennen sen alkua.")));
        return;
    }
    if (choice.years < 1) {
        LabelYhteenveto->setText(Translate(QStringLiteral("Uusittava vuosi on kauden jälkeen.")));
        return;
    }
    // If the preview fails, the list stays empty and the summary keeps its old text.
    if (!Saying([&] { preview_ = TRenewals(*db).Preview(choice); })) return;
    const auto translate = [](const QString& key) { return Translate(key); };
    QList<QTreeWidgetItem*> items;
    int renewed = 0;
    for (const TRenewal& r : preview_) {
        auto* item = new QTreeWidgetItem(QStringList{
            QString::number(r.from), r.customer, r.placeName, Day(r.oldFirst) + QStringLiteral("\u2013") + Day(r.oldLast),
            Day(r.first) + QStringLiteral("\u2013") + Day(r.last), Money(r.price), r.ActionText(translate)});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        // Only rows whose action is Renew are counted. Taken rows get a red action text, and every
        // other row dark gray.
        if (r.action == TRenewal::TAction::Renew)
            ++renewed;
        else
            item->setForeground(6, QColor(r.action == TRenewal::TAction::Taken ? Qt::red : Qt::darkGray));
        items << item;
    }
    ListUusinnat->addTopLevelItems(items);
    for (int c = 0; c < ListUusinnat->columnCount(); ++c)
        ListUusinnat->resizeColumnToContents(c);
    LabelYhteenveto->setText(Translate(QStringLiteral("Kausivarauksia %1, uusitaan %2, muut eivät uusiudu."))
                                 .arg(preview_.size())
                                 .arg(renewed));
    // Storing is offered only when at least one row would renew.
    ButtonUusi->setEnabled(renewed > 0);
}

// Stores the last preview, not a fresh one, after the user confirms the count and the answer date.
// When Store reports changed, nothing was saved and the preview is read again for the user to
// check. Otherwise the stored ids become one undo step, the owner is told, and Preview shows the
// new state.
void TFormUusiKausi::Renew() {
    TConnection* db = Connection ? Connection() : nullptr;
    if (!db || preview_.empty()) return;
    const int renewable = int(std::count_if(preview_.begin(), preview_.end(), [](const TRenewal& r) {
        return r.action == TRenewal::TAction::Renew;
    }));
    if (renewable == 0) return;
    if (!AskYesNo(Translate(QStringLiteral("Uusitaanko %1 varausta tarjouksiksi, vastattava viimeistään %2?"))
                      .arg(renewable)
                      .arg(Day(DateEditVastattava->date()))))
        return;
    TRenewals::TStored stored;
    if (!Saying([&] { stored = TRenewals(*db).Store(preview_, DateEditVastattava->date(), CurrentLogin().CurrentUserId); }))
        return;
    if (stored.changed) {
        ShowMessage(Translate(QStringLiteral(
            "Varauksia on muutettu esikatselun jälkeen, eikä mitään tallennettu. Esikatselu luetaan uudelleen.")));
        Preview();
        return;
    }
    // The undo step takes the ids that Store returned, not the ids in the preview.
    if (RememberUndo) RememberUndo(stored.ids, Translate(QStringLiteral("Uusittu")));
    if (Changed) Changed();
    ShowMessage(Translate(QStringLiteral("%1 varausta uusittiin tarjouksiksi.")).arg(stored.stored));
    Preview();
}

// The Excel export catches EInOutError and shows its message, so a failed write does not escape
// the click handler.
TFormTarjoukset::TFormTarjoukset(QWidget* owner) : QWidget(owner, Qt::Tool) {
    KeepWindowPlace(this);
    setObjectName(QStringLiteral("FormTarjoukset"));
    setWindowTitle(QStringLiteral("Tarjoukset"));
    ListTarjoukset = NewList(this, "ListTarjoukset",
                             {QStringLiteral("Nro"), QStringLiteral("Asiakas"), QStringLiteral("Paikka"),
                              QStringLiteral("Alkaa"), QStringLiteral("Loppuu"), QStringLiteral("Hinta"),
                              QStringLiteral("Vastattava")});
    LabelYhteenveto = Named(new QLabel(this), "LabelYhteenveto");
    ButtonVahvista = NewButton(this, "ButtonVahvista", QStringLiteral("Vahvista"));
    ButtonVapauta = NewButton(this, "ButtonVapauta", QStringLiteral("Vapauta"));
    ButtonVapautaVastaamattomat =
        NewButton(this, "ButtonVapautaVastaamattomat", QStringLiteral("Vapauta vastaamattomat"));
    ButtonKirjeet = NewButton(this, "ButtonKirjeet", QStringLiteral("Tarjouskirjeet..."));
    ButtonExcel = NewButton(this, "ButtonExcel", QStringLiteral("Excel"));
    ButtonSulje = NewButton(this, "ButtonSulje", QStringLiteral("Sulje"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListTarjoukset, 1);
    layout->addWidget(LabelYhteenveto);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonVahvista, ButtonVapauta, ButtonVapautaVastaamattomat})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {ButtonKirjeet, ButtonExcel, ButtonSulje})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(760, 460);
    connect(ButtonVahvista, &QPushButton::clicked, this, &TFormTarjoukset::Confirm);
    connect(ButtonVapauta, &QPushButton::clicked, this, &TFormTarjoukset::Release);
    connect(ButtonVapautaVastaamattomat, &QPushButton::clicked, this, &TFormTarjoukset::ReleaseUnanswered);
    connect(ButtonKirjeet, &QPushButton::clicked, this, &TFormTarjoukset::Letters);
    connect(ButtonExcel, &QPushButton::clicked, this, [this] {
        try {
            ExportToSpreadsheet(TableOf(ListTarjoukset), QStringLiteral("tarjoukset"), this);
        } catch (const EInOutError& e) {
            ShowError(e.Message());
        }
    });
    connect(ButtonSulje, &QPushButton::clicked, this, &QWidget::hide);
    // A click shows the offer's place, whose id is kept in column 2's UserRole.
    connect(ListTarjoukset, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (ShowPlace) ShowPlace(item->data(2, Qt::UserRole).toInt());
    });
    ApplyLanguage(this);
}

void TFormTarjoukset::Open() {
    ReadAgain();
    show();
    raise();
    activateWindow();
}

// Remembers the chosen offer's id, reads the offers again, rebuilds the list and chooses the same
// id again if it is still there.
void TFormTarjoukset::ReadAgain() {
    TConnection* db = Connection ? Connection() : nullptr;
    if (!db) return;
    const int current = Current();
    Saying([&] { offers_ = TRenewals(*db).Offers(); });
    ListTarjoukset->clear();
    const QDate today = QDate::currentDate();
    int late = 0;
    for (const TRenewals::TOffer& o : offers_) {
        auto* item = new QTreeWidgetItem(ListTarjoukset, QStringList{QString::number(o.id), o.customer, o.place,
                                                                     Day(o.first), Day(o.last), Money(o.price),
                                                                     Day(o.answerBy)});
        item->setData(0, Qt::UserRole, o.id);
        item->setData(2, Qt::UserRole, o.placeId);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        // An offer is late only when its answer date is before today; an offer due today is not
        // late. Late offers get a red answer date.
        if (o.answerBy < today) {
            ++late;
            item->setForeground(6, QColor(Qt::red));
        }
        if (o.id == current) ListTarjoukset->setCurrentItem(item);
    }
    for (int c = 0; c < ListTarjoukset->columnCount(); ++c)
        ListTarjoukset->resizeColumnToContents(c);
    LabelYhteenveto->setText(
        Translate(QStringLiteral("Tarjouksia %1, vastausaika mennyt %2.")).arg(offers_.size()).arg(late));
}

// The offer id kept in column 0's UserRole, or 0 when nothing is chosen; callers treat 0 or less
// as no choice.
int TFormTarjoukset::Current() const {
    const QTreeWidgetItem* item = ListTarjoukset->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// A false result means the offer was already confirmed or released. No undo step is kept then, but
// the list is read again and Changed runs either way.
void TFormTarjoukset::Confirm() {
    TConnection* db = Connection ? Connection() : nullptr;
    const int id = Current();
    if (!db || id <= 0) return;
    bool done = false;
    if (!Saying([&] { done = TReservations(*db).ConfirmOffer(id, CurrentLogin().CurrentUserId); })) return;
    if (done && RememberUndo) RememberUndo({id}, Translate(QStringLiteral("Vahvistettu")));
    if (!done) ShowMessage(Translate(QStringLiteral("Tarjous nro %1 on jo vahvistettu tai vapautettu.")).arg(id));
    ReadAgain();
    if (Changed) Changed();
}

void TFormTarjoukset::Release() {
    TConnection* db = Connection ? Connection() : nullptr;
    const int id = Current();
    if (!db || id <= 0) return;
    // Releasing deletes the reservation, so it asks first; the flow after that matches Confirm.
    if (!AskYesNo(Translate(QStringLiteral("Vapautetaanko tarjous nro %1? Varaus poistetaan.")).arg(id))) return;
    bool done = false;
    if (!Saying([&] { done = TReservations(*db).ReleaseOffer(id, CurrentLogin().CurrentUserId); })) return;
    if (done && RememberUndo) RememberUndo({id}, Translate(QStringLiteral("Vapautettu")));
    if (!done) ShowMessage(Translate(QStringLiteral("Tarjous nro %1 on jo vahvistettu tai vapautettu.")).arg(id));
    ReadAgain();
    if (Changed) Changed();
}

// The count in the question comes from offers_ as last read. TReservations then releases by
// today's date, and the final message reports how many it returned, which can differ when the list
// is out of date.
void TFormTarjoukset::ReleaseUnanswered() {
    TConnection* db = Connection ? Connection() : nullptr;
    if (!db) return;
    const QDate today = QDate::currentDate();
    const auto late = std::count_if(offers_.begin(), offers_.end(),
                                    [&](const TRenewals::TOffer& o) { return o.answerBy < today; });
    if (late == 0) {
        ShowMessage(Translate(QStringLiteral("Yhdenkään tarjouksen vastausaika ei ole mennyt.")));
        return;
    }
    if (!AskYesNo(Translate(QStringLiteral("Vapautetaanko %1 tarjousta, joiden vastausaika on mennyt?")).arg(late)))
        return;
    std::vector<int> released;
    if (!Saying([&] { released = TReservations(*db).ReleaseUnanswered(today, CurrentLogin().CurrentUserId); }))
        return;
    if (!released.empty() && RememberUndo) RememberUndo(released, Translate(QStringLiteral("Vapautettu")));
    ReadAgain();
    if (Changed) Changed();
    ShowMessage(Translate(QStringLiteral("%1 tarjousta vapautettiin.")).arg(released.size()));
}

// Groups the offers by customer id, keeping each customer where they first appear: offers A and C
// for customer 7 and B for customer 3, listed A, B, C, give customer 7's letter with A and C, then
// customer 3's with B. Each letter has the sender, the recipient's address from its first offer,
// today's date, one line per offer, and the earliest answer date among that customer's offers.
QStringList OfferLetterLines(const std::vector<TRenewals::TOffer>& offers, const TReceiptSettings& site) {
    // A customer's offers together, customers in the order of the list.
    std::vector<int> order;
    std::map<int, std::vector<const TRenewals::TOffer*>> byCustomer;
    for (const TRenewals::TOffer& o : offers) {
        if (!byCustomer.count(o.customerId)) order.push_back(o.customerId);
        byCustomer[o.customerId].push_back(&o);
    }
    QStringList lines;
    for (int customer : order) {
        const auto& own = byCustomer[customer];
        const TRenewals::TOffer& first = *own.front();
        // From the second letter on, a line holding only a form feed comes before it.
        if (!lines.isEmpty()) lines << QStringLiteral("\f");
        lines << site.name << site.address << QString() << QString();
        lines << first.customer;
        if (!first.address.isEmpty()) lines << first.address;
        const QString town = (first.postalCode + u' ' + first.city).trimmed();
        if (!town.isEmpty()) lines << town;
        lines << QString() << Day(QDate::currentDate()) << QString();
        lines << Translate(QStringLiteral("TARJOUS")) << QString();
        lines << Translate(QStringLiteral("Tarjoamme teille paikkaa myös tulevalle kaudelle:")) << QString();
        QDate answerBy = first.answerBy;
        for (const TRenewals::TOffer* o : own) {
            lines << QStringLiteral("  %1 %2   %3\u2013%4   %5 \u20ac   (%6 %7)")
                         .arg(Translate(QStringLiteral("Paikka")), o->place, Day(o->first), Day(o->last), Money(o->price),
                              Translate(QStringLiteral("nro")))
                         .arg(o->id);
            // One customer's offers can have different answer dates, and the letter asks for the
            // earliest.
            answerBy = std::min(answerBy, o->answerBy);
        }
        lines << QString()
              << Translate(QStringLiteral("Pyydämme vahvistamaan tarjouksen viimeistään %1.")).arg(Day(answerBy))
              << Translate(QStringLiteral("Vahvistamaton tarjous vapautetaan muille."));
        // The business id line appears only when the settings give one.
        if (!site.businessId.isEmpty()) lines << QString() << Translate(QStringLiteral("Y-tunnus")) + u' ' + site.businessId.trimmed();
    }
    return lines;
}

// Needs at least one offer read, then a file name from the save dialog; a cancelled dialog does
// nothing.
void TFormTarjoukset::Letters() {
    if (offers_.empty()) {
        ShowMessage(Translate(QStringLiteral("Tarjouksia ei ole.")));
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file =
        Dialogs().SaveFile(this, Translate(QStringLiteral("Tarjouskirjeet PDF:ksi")),
                           QDir(folder).filePath(QStringLiteral("tarjoukset.pdf")), QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty()) return;
    {
        // Letters name people: the file is its owner's alone from the start.
        QFile create(file);
        // Opening with Truncate creates the file or empties it. A failure is reported and nothing
        // is printed.
        if (!create.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ShowMessage(Translate(QStringLiteral("Tiedostoon ei voi kirjoittaa:")) + u' ' + QDir::toNativeSeparators(file));
            return;
        }
        create.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // The letters are printed at high resolution into a PDF at the chosen path. An EInOutError
    // from printing is shown, and the success message is skipped.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    try {
        PrintLines(printer, OfferLetterLines(offers_, ReadReceiptSettings()));
    } catch (const EInOutError& e) {
        ShowError(e.Message());
        return;
    }
    ShowMessage(Translate(QStringLiteral("Tarjouskirjeet tallennettiin tiedostoon:")) + u' ' +
                QDir::toNativeSeparators(file));
}
