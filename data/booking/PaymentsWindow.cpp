/*
 * Builds a reservation's payments window, the small dialog that asks how and when a sum was paid,
 * and the reading and writing of this desk's last payment method in asetukset.ini. In TFormMaksut,
 * Fill reads the reservation row with its version, the summary, the payments and the balance. Pay
 * stores a new payment against that version, then refills and calls OnPaid. The store's answer
 * steers Pay: an over-balance result is asked about and retried, a change since the last Fill is
 * reported without storing, and a deleted reservation is only reported. The receipt buttons hand
 * the chosen payment's number to the receipt printing and PDF functions.
 */
#include "data/booking/PaymentsWindow.h"

#include "data/booking/ChangedElsewhere.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginRecord.h"
#include "data/booking/Receipt.h"
#include "base/IniFile.h"
#include "data/db/Prices.h"
#include "data/db/Reservations.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DateEdit.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/WindowPlace.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Appended after every amount this window shows.
const QString euro = QStringLiteral(" €");
} // namespace

// Parented to the management window and deleted when closed.
TFormMaksut::TFormMaksut(TFormSQL* sql, int reservation) : QDialog(sql), Sql(sql), reservation_(reservation) {
    KeepWindowPlace(this); // on the owner's screen, where the user left it
    setObjectName(QStringLiteral("FormMaksut"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate(QStringLiteral("Maksut")) + u' ' + Translate(QStringLiteral("Varaus nro. ")) +
                   QString::number(reservation));
    LabelMaksuVaraus = NewLabel(this, "LabelMaksuVaraus", QString());
    LabelSaldo = NewLabel(this, "LabelSaldo", QString());
    QFont bold = LabelSaldo->font();
    bold.setBold(true);
    LabelSaldo->setFont(bold);
    ListMaksut = Named(new QTreeWidget(this), "ListMaksut");
    ListMaksut->setRootIsDecorated(false);
    ListMaksut->setAllColumnsShowFocus(true);
    ListMaksut->setHeaderLabels({Translate(QStringLiteral("Kuitti nro.")), Translate(QStringLiteral("Päivä")),
                                 Translate(QStringLiteral("Summa")), Translate(QStringLiteral("Maksutapa")),
                                 Translate(QStringLiteral("Työntekijä"))});
    EditMaksuSumma = NewEdit(this, "EditMaksuSumma");
    DateEditMaksuPaiva = Named(new TDateEdit(QDate::currentDate(), this), "DateEditMaksuPaiva");
    DateEditMaksuPaiva->setCalendarPopup(true);
    DateEditMaksuPaiva->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    ComboBoxMaksutapa = Named(new QComboBox(this), "ComboBoxMaksutapa");
    // Each entry shows the translated method and keeps the untranslated one as its data, and that
    // data is what gets stored.
    for (const QString& method : TReservations::PaymentMethods())
        ComboBoxMaksutapa->addItem(Translate(method), method);
    ButtonKirjaaMaksu = NewButton(this, "ButtonKirjaaMaksu", Translate(QStringLiteral("Kirjaa maksu")));
    // As the dialog's default button, Enter in the amount field stores the payment.
    ButtonKirjaaMaksu->setDefault(true);
    ButtonSulje = NewButton(this, "ButtonSulje", Translate(QStringLiteral("Sulje")));
    ButtonTulostaKuitti = NewButton(this, "ButtonTulostaKuitti", Translate(QStringLiteral("Tulosta kuitti")));
    ButtonKuittiPdf = NewButton(this, "ButtonKuittiPdf", Translate(QStringLiteral("Kuitti PDF:ksi")));

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelMaksuVaraus, 0, 0, 1, 4);
    grid->addWidget(ListMaksut, 1, 0, 1, 4);
    grid->addWidget(LabelSaldo, 2, 0, 1, 4);
    grid->addWidget(NewLabel(this, "LabelMaksuSumma", Translate(QStringLiteral("Summa"))), 3, 0);
    auto* amount = new QHBoxLayout;
    amount->addWidget(EditMaksuSumma);
    amount->addWidget(NewLabel(this, "LabelMaksuEUR", QStringLiteral("EUR")));
    grid->addLayout(amount, 3, 1);
    grid->addWidget(NewLabel(this, "LabelMaksuPaiva", Translate(QStringLiteral("Päivä"))), 4, 0);
    grid->addWidget(DateEditMaksuPaiva, 4, 1);
    grid->addWidget(NewLabel(this, "LabelMaksutapa", Translate(QStringLiteral("Maksutapa"))), 5, 0);
    grid->addWidget(ComboBoxMaksutapa, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonKirjaaMaksu);
    buttons->addStretch(1);
    buttons->addWidget(ButtonTulostaKuitti);
    buttons->addWidget(ButtonKuittiPdf);
    buttons->addWidget(ButtonSulje);
    grid->addLayout(buttons, 6, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    connect(ButtonKirjaaMaksu, &QPushButton::clicked, this, &TFormMaksut::Pay);
    connect(ButtonSulje, &QPushButton::clicked, this, &QDialog::close);
    // The receipt functions get a way to ask the management window for a place's area.
    auto area = [this](int place) { return Sql->PlaceArea(place); };
    connect(ButtonTulostaKuitti, &QPushButton::clicked, this, [this, area] {
        // ChosenPayment gives 0 on an empty list, so nothing is printed then; Fill also turns both
        // receipt buttons off in that case.
        if (const int payment = ChosenPayment(); payment > 0)
            PrintReceipt(Sql->Connection(), payment, this, area, CurrentLogin().CurrentUserId);
    });
    connect(ButtonKuittiPdf, &QPushButton::clicked, this, [this, area] {
        if (const int payment = ChosenPayment(); payment > 0)
            SaveReceiptPdf(Sql->Connection(), payment, this, area, CurrentLogin().CurrentUserId);
    });
    resize(620, 380);
    // Filling here records the version that the first payment is checked against.
    Fill();
}

void TFormMaksut::Fill() {
    // The version first: a payment is entered only over what the window shows from here on.
    read_ = Sql->Reservations().Row(reservation_);
    // Without a summary the heading keeps its previous text, which is empty on the first fill; an
    // empty customer text shows as removed.
    const std::optional<TReservationSummary> summary = Sql->Reservations().Summary(reservation_);
    if (summary) {
        const QString format = QStringLiteral("d.M.yyyy");
        LabelMaksuVaraus->setText(
            Translate(QStringLiteral("Varaus nro. ")) + QString::number(reservation_) + QStringLiteral(": ") +
            (summary->customer.isEmpty() ? Translate(QStringLiteral("(poistettu)")) : summary->customer) +
            QStringLiteral(", ") + Translate(QStringLiteral("Paikka")) + u' ' + summary->place +
            QStringLiteral(", ") + summary->first.toString(format) + QStringLiteral(" – ") +
            summary->last.toString(format));
    }
    // Rebuilt from the store on every fill; each row's column 0 is the receipt number that
    // ChosenPayment reads back.
    ListMaksut->clear();
    for (const TReservations::TPayment& p : Sql->Reservations().Payments(reservation_))
        ListMaksut->addTopLevelItem(
            new QTreeWidgetItem({QString::number(p.id), p.day.toString(QStringLiteral("d.M.yyyy")),
                                 CentsDisplay(p.cents) + euro, Translate(p.method), p.employee}));
    for (int c = 0; c < ListMaksut->columnCount(); ++c)
        ListMaksut->resizeColumnToContents(c);
    ButtonTulostaKuitti->setEnabled(ListMaksut->topLevelItemCount() > 0);
    ButtonKuittiPdf->setEnabled(ListMaksut->topLevelItemCount() > 0);
    // The paid total is derived, not read: a price of 30000 and a balance of 10000 cents show
    // 20000 as paid.
    const TReservations::TBalance b = Sql->Reservations().Balance(reservation_);
    LabelSaldo->setText(Translate(QStringLiteral("Hinta:")) + u' ' + CentsDisplay(b.price) + euro +
                        QStringLiteral("   ") + Translate(QStringLiteral("Maksettu yhteensä")) + u' ' +
                        CentsDisplay(b.price - b.balance) + euro + QStringLiteral("   ") +
                        Translate(QStringLiteral("Avoin saldo")) + u' ' + CentsDisplay(b.balance) + euro);
    // The next payment proposed: what is left.
    EditMaksuSumma->setText(b.balance > 0 ? CentsDisplay(b.balance) : QString());
}

// Returns the receipt number of the current row, or of the bottom row when none is current, and 0
// when the list is empty or the text isn't a number.
int TFormMaksut::ChosenPayment() const {
    const QTreeWidgetItem* item = ListMaksut->currentItem();
    if (!item && ListMaksut->topLevelItemCount() > 0)
        item = ListMaksut->topLevelItem(ListMaksut->topLevelItemCount() - 1);
    return item ? item->text(0).toInt() : 0;
}

void TFormMaksut::Pay() {
    // Text that doesn't parse gets the format message; a zero or negative sum gets its own
    // message, so no negative payment is entered here.
    const std::optional<qint64> cents = ParseCents(EditMaksuSumma->text());
    if (!cents) {
        ShowMessage(Translate(QStringLiteral("Anna summa muodossa 1 250,50")));
        return;
    }
    if (*cents <= 0) {
        ShowMessage(
            Translate(QStringLiteral("Maksun pitää olla positiivinen summa, enintään kaksi desimaalia")));
        return;
    }
    // The untranslated method key from the entry's data.
    const QString method = ComboBoxMaksutapa->currentData().toString();
    // One version serves both attempts below, so a change made elsewhere while the question is
    // open is still caught.
    const qint64 version = TReservations::VersionIn(read_);
    // The first attempt passes false; an over-balance sum comes back as overBalance with the
    // balance left, and is stored only by the second call.
    TReservations::TPaid paid = Sql->Reservations().AddPayment(
        reservation_, *cents, DateEditMaksuPaiva->date(), method, CurrentLogin().CurrentUserId, false, version);
    // With a balance of 5000 cents and 6000 entered, the question shows 5000; yes repeats the call
    // with true, and no leaves everything as it was.
    if (paid.overBalance) {
        if (!AskYesNo(Translate(QStringLiteral("Maksu on suurempi kuin avoin saldo")) + u' ' +
                      CentsDisplay(paid.balance) + euro + QStringLiteral(". ") +
                      Translate(QStringLiteral("Kirjataanko silti?"))))
            return;
        paid = Sql->Reservations().AddPayment(reservation_, *cents, DateEditMaksuPaiva->date(), method,
                                              CurrentLogin().CurrentUserId, true, version);
    }
    if (paid.changedSince) {
        // Nothing stored: what the other desk did is told, and the window shows the reservation's
        // price, payments and balance as they now are.
        ShowMessage(ReservationChangedElsewhere(reservation_, Sql->Reservations().ChangedSince(reservation_, read_)));
        Fill();
        // OnPaid runs although nothing was stored, so the owner's lists pick up the other desk's
        // change as well.
        if (OnPaid) OnPaid();
        return;
    }
    // A deleted reservation gets no refill and no OnPaid.
    if (paid.gone) {
        ShowMessage(Translate(QStringLiteral("Varaus nro. ")) + QString::number(reservation_) +
                    Translate(QStringLiteral(" on jo poistettu")));
        return;
    }
    // No payment number means nothing was stored: no undo entry and no refill.
    if (paid.payment <= 0) return;
    // The undo entry is taken before the refill and before the owner is told.
    Sql->RememberUndo(reservation_, Translate(QStringLiteral("Maksu")));
    Fill();
    if (OnPaid) OnPaid();
}

// Parented to the owner without delete-on-close, so its choices stay readable after it closes. The
// proposed method is picked by its data; when it isn't among the methods, findData gives -1 and
// std::max picks the first method.
TFormKirjaaMaksu::TFormKirjaaMaksu(QWidget* owner, const QString& what, const QString& method) : QDialog(owner) {
    setObjectName(QStringLiteral("FormKirjaaMaksu"));
    setWindowTitle(Translate(QStringLiteral("Maksutieto")));
    LabelKirjattava = NewLabel(this, "LabelKirjattava", what);
    ComboBoxMaksutapa = Named(new QComboBox(this), "ComboBoxMaksutapa");
    for (const QString& each : TReservations::PaymentMethods())
        ComboBoxMaksutapa->addItem(Translate(each), each);
    ComboBoxMaksutapa->setCurrentIndex(std::max(0, ComboBoxMaksutapa->findData(method)));
    DateEditMaksuPaiva = Named(new TDateEdit(QDate::currentDate(), this), "DateEditMaksuPaiva");
    DateEditMaksuPaiva->setCalendarPopup(true);
    DateEditMaksuPaiva->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    ButtonKirjaa = NewButton(this, "ButtonKirjaa", Translate(QStringLiteral("Kirjaa")));
    ButtonKirjaa->setDefault(true);
    ButtonPeruuta = NewButton(this, "ButtonPeruuta", Translate(QStringLiteral("Peruuta")));
    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelKirjattava, 0, 0, 1, 2);
    grid->addWidget(NewLabel(this, "LabelKirjaaTapa", Translate(QStringLiteral("Maksutapa"))), 1, 0);
    grid->addWidget(ComboBoxMaksutapa, 1, 1);
    grid->addWidget(NewLabel(this, "LabelKirjaaPaiva", Translate(QStringLiteral("Päivä"))), 2, 0);
    grid->addWidget(DateEditMaksuPaiva, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonKirjaa);
    buttons->addWidget(ButtonPeruuta);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // Kirjaa accepts and Peruuta rejects; nothing here stores anything.
    connect(ButtonKirjaa, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonPeruuta, &QPushButton::clicked, this, &QDialog::reject);
}

// The stored form of the method, not its translation.
QString TFormKirjaaMaksu::Method() const {
    return ComboBoxMaksutapa->currentData().toString();
}

// A value that isn't one of the methods, a missing or empty one included, falls back to the first
// method in PaymentMethods().
QString LastUsedPaymentMethod() {
    const QString method = IniFile::Read(QStringLiteral("asetukset.ini"), QStringLiteral("Maksu"), QStringLiteral("Tapa"));
    return TReservations::PaymentMethods().contains(method) ? method : TReservations::PaymentMethods()[0];
}

// Written as given; the reading side checks it against the methods.
void RememberPaymentMethod(const QString& method) {
    IniFile(QStringLiteral("asetukset.ini")).WriteString(QStringLiteral("Maksu"), QStringLiteral("Tapa"), method);
}

