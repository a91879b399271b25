/*
 * Lists reservations with an open balance and, below them, those owing money back, with totals,
 * printing, spreadsheet export and refund entry. Fill reloads both lists from OpenBalances() and
 * OpenBalances(true) and rewrites the totals label. It runs at construction, after a refund, and
 * after a payment stored in a payments window opened by a double click. Each stored change also
 * calls the owner's OnReservationsChanged when one is set. Printout works from the list's shown
 * texts, so it prints what the last Fill loaded.
 */
#include "data/booking/OpenBalancesWindow.h"

#include "data/booking/FormSQL.h"
#include "data/booking/LoginRecord.h"
#include "data/booking/PaymentsWindow.h"
#include "data/db/Prices.h"
#include "data/site/Reports.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/PaintedIcons.h"
#include "ui/controls/WindowPlace.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

namespace {
// The columns of the list: nro, alkupvm, loppupvm, asiakas, paikka, hinta, maksettu, saldo.
const char* const titles[] = {"Nro",    "Alkaa", "Loppuu",            "Asiakas",
                              "Paikka", "Hinta", "Maksettu yhteensä", "Avoin saldo"};
// Columns 5, 6 and 7 (price, paid, open balance) are amounts, parsed, summed and right-aligned in
// that order.
constexpr int amountColumns = 3; // the last three

// Takes the yyyy-MM-dd part of an ISO date or date-time text and shows it as d.M.yyyy; text that
// doesn't parse gives an invalid date, whose text is empty.
QString DayText(const QString& iso) {
    return QDate::fromString(iso.left(10), Qt::ISODate).toString(QStringLiteral("d.M.yyyy"));
}
} // namespace

// Parented to the management window and deleted when closed.
TFormMaksamattomat::TFormMaksamattomat(TFormSQL* sql) : QDialog(sql), Sql(sql) {
    KeepWindowPlace(this); // on the owner's screen, where the user left it
    setObjectName(QStringLiteral("FormMaksamattomat"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate(QStringLiteral("Maksamattomat")));
    ListMaksamattomat = Named(new QTreeWidget(this), "ListMaksamattomat");
    ListMaksamattomat->setRootIsDecorated(false);
    ListMaksamattomat->setAllColumnsShowFocus(true);
    // The same translated headers serve both lists, so their columns line up and FillBalances can
    // treat both alike.
    QStringList headers;
    for (const char* t : titles)
        headers << Translate(QString::fromUtf8(t));
    ListMaksamattomat->setHeaderLabels(headers);
    LabelYhteensa = NewLabel(this, "LabelYhteensa", QString());
    QFont bold = LabelYhteensa->font();
    bold.setBold(true);
    LabelYhteensa->setFont(bold);
    TulostaMaksamattomat =
        NewImageButton(this, "TulostaMaksamattomat", QString(), Translate(QStringLiteral("Tulosta")));
    TulostaMaksamattomat->setIcon(PrinterIcon());
    ImageMaksamattomatExceliin = NewImageButton(this, "ImageMaksamattomatExceliin", QStringLiteral("XLS"),
                                                Translate(QStringLiteral("Vie Exceliin")));
    ButtonSulje = NewButton(this, "ButtonSulje", Translate(QStringLiteral("Sulje")));
    LabelPalautettavat = NewLabel(this, "LabelPalautettavat", Translate(QStringLiteral("Palautettavat")));
    LabelPalautettavat->setFont(bold);
    ListPalautettavat = Named(new QTreeWidget(this), "ListPalautettavat");
    ListPalautettavat->setRootIsDecorated(false);
    ListPalautettavat->setAllColumnsShowFocus(true);
    ListPalautettavat->setHeaderLabels(headers);
    ButtonKirjaaPalautus = NewButton(this, "ButtonKirjaaPalautus", Translate(QStringLiteral("Kirjaa palautus")));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    tools->addWidget(LabelYhteensa, 1);
    tools->addWidget(TulostaMaksamattomat);
    tools->addWidget(ImageMaksamattomatExceliin);
    layout->addLayout(tools);
    layout->addWidget(ListMaksamattomat, 3);
    layout->addWidget(LabelPalautettavat);
    layout->addWidget(ListPalautettavat, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonKirjaaPalautus);
    buttons->addStretch(1);
    buttons->addWidget(ButtonSulje);
    layout->addLayout(buttons);
    connect(ButtonKirjaaPalautus, &QPushButton::clicked, this, &TFormMaksamattomat::Refund);
    connect(ButtonSulje, &QPushButton::clicked, this, &QDialog::close);
    // Prints the rows as last filled, not a fresh query.
    connect(TulostaMaksamattomat, &QToolButton::clicked, this,
            [this] { PrintOnChosenPrinter(Printout(), this); });
    // The export queries the store again, so it may hold changes made since the list was filled.
    connect(ImageMaksamattomatExceliin, &QToolButton::clicked, this, [this] {
        ExportToSpreadsheet(Sql->Reservations().OpenBalances(), Translate(QStringLiteral("Maksamattomat")),
                            this);
    });
    // Column 0 holds the reservation number. After each stored payment the owner's lists and this
    // window reload, so a reservation that is paid up leaves the list.
    connect(ListMaksamattomat, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        auto* payments = new TFormMaksut(Sql, item->text(0).toInt());
        payments->OnPaid = [this] {
            if (Sql->OnReservationsChanged) Sql->OnReservationsChanged();
            Fill();
        };
        payments->show();
    });
    resize(820, 420);
    Fill();
}

namespace {
// The rows of a balance list into its view; the totals of its amounts.
std::array<qint64, 3> FillBalances(QTreeWidget* view, const ResultSet& r) {
    // Rebuilds the view from scratch: columns 0 to 4 are text with the days reformatted, and
    // columns 5 to 7 are amounts; an amount that doesn't parse counts and shows as 0. If a row's
    // amounts parse as 12000, 4000 and 8000 cents, the returned sums grow by exactly those three.
    view->clear();
    std::array<qint64, 3> sums{};
    QList<QTreeWidgetItem*> items;
    for (const auto& row : r.rows) {
        QStringList values{row.Text(0), DayText(row.Text(1)), DayText(row.Text(2)), row.Text(3), row.Text(4)};
        for (int a = 0; a < amountColumns; ++a) {
            const qint64 cents = ParseCents(row.Text(5 + a)).value_or(0);
            sums[std::size_t(a)] += cents;
            values << CentsDisplay(cents);
        }
        auto* item = new QTreeWidgetItem(values);
        for (int a = 0; a < amountColumns; ++a)
            item->setTextAlignment(5 + a, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    // All rows go in with one call, then every column is sized to its widest text.
    view->addTopLevelItems(items);
    for (int c = 0; c < view->columnCount(); ++c)
        view->resizeColumnToContents(c);
    return sums;
}
} // namespace

void TFormMaksamattomat::Fill() {
    // Only the first list's totals reach the label; the refund list's sums are dropped.
    const std::array<qint64, 3> sums = FillBalances(ListMaksamattomat, Sql->Reservations().OpenBalances());
    FillBalances(ListPalautettavat, Sql->Reservations().OpenBalances(true));
    // A refund needs a row to act on, so the button is off while the list is empty.
    ButtonKirjaaPalautus->setEnabled(ListPalautettavat->topLevelItemCount() > 0);
    const int count = ListMaksamattomat->topLevelItemCount();
    LabelYhteensa->setText(Translate(QStringLiteral("Yhteensä")) + u' ' + QString::number(count) +
                           u' ' + Translate(QStringLiteral("varausta")) + QStringLiteral(", ") +
                           Translate(QStringLiteral("Hinta:")) + u' ' + CentsDisplay(sums[0]) +
                           QStringLiteral(" €, ") + Translate(QStringLiteral("Maksettu yhteensä")) + u' ' +
                           CentsDisplay(sums[1]) + QStringLiteral(" €, ") +
                           Translate(QStringLiteral("Avoin saldo")) + u' ' + CentsDisplay(sums[2]) +
                           QStringLiteral(" €"));
}

// Eight widths, one for each title, lay out the columns; the totals label's text follows a blank
// line at the end.
QStringList TFormMaksamattomat::Printout() const {
    QStringList headers;
    for (const char* t : titles)
        headers << Translate(QString::fromUtf8(t));
    std::vector<QStringList> rows;
    for (int i = 0; i < ListMaksamattomat->topLevelItemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < ListMaksamattomat->columnCount(); ++c)
            row << ListMaksamattomat->topLevelItem(i)->text(c);
        rows.push_back(row);
    }
    QStringList lines = ListPrintout(Translate(QStringLiteral("Maksamattomat")) + QStringLiteral(" ") +
                                         QDate::currentDate().toString(QStringLiteral("d.M.yyyy")),
                                     headers, {6, 10, 10, 28, 10, 10, 12, 12}, rows);
    lines << QString() << LabelYhteensa->text();
    return lines;
}

// Acts on the chosen refund row, or on the first row when none is chosen. The balance is read
// again from the store rather than from the list; if it is no longer negative, the lists are only
// refreshed. A balance of -2500 cents asks about 2500 and stores a payment of -2500, by the method
// of the reservation's last payment and with the flag Pay passes once an over-balance payment is
// confirmed.
void TFormMaksamattomat::Refund() {
    const QTreeWidgetItem* item = ListPalautettavat->currentItem();
    if (!item && ListPalautettavat->topLevelItemCount() > 0) item = ListPalautettavat->topLevelItem(0);
    if (!item) return;
    const int id = item->text(0).toInt();
    const TReservations::TBalance balance = Sql->Reservations().Balance(id);
    if (balance.balance >= 0) {
        Fill();
        return;
    }
    // The money owed back, by the method it came with.
    const QString method = Sql->Reservations().LastMethodOf(id);
    if (!AskYesNo(Translate(QStringLiteral("Kirjataanko palautus")) + u' ' + CentsDisplay(-balance.balance) +
                  QStringLiteral(" € (") + Translate(method) + QStringLiteral(")? ") +
                  Translate(QStringLiteral("Varaus nro. ")) + QString::number(id)))
        return;
    const TReservations::TPaid paid = Sql->Reservations().AddPayment(
        id, balance.balance, QDate::currentDate(), method, CurrentLogin().CurrentUserId, true);
    // Undo is remembered only when the store returned a payment number.
    if (paid.payment > 0) Sql->RememberUndo(id, Translate(QStringLiteral("Palautus")));
    if (Sql->OnReservationsChanged) Sql->OnReservationsChanged();
    Fill();
}
