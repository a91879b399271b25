#include "data/booking/OpenBalancesWindow.h"

#include "data/booking/FormSQL.h"
#include "data/booking/PaymentsWindow.h"
#include "data/db/Prices.h"
#include "data/site/Reports.h"
#include "i18n/MessageTable.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/PaintedIcons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The columns of the list: nro, alkupvm, loppupvm, asiakas, paikka, hinta, maksettu, saldo.
const char* const titles[] = {"nro",    "alkupvm", "loppupvm",          "Asiakas",
                              "Paikka", "Hinta",   "Maksettu yhteensä", "Avoin saldo"};
constexpr int amountColumns = 3; // the last three

QString DayText(const QString& iso) {
    return QDate::fromString(iso.left(10), Qt::ISODate).toString(QStringLiteral("d.M.yyyy"));
}
} // namespace

TFormMaksamattomat::TFormMaksamattomat(TFormSQL* sql) : QDialog(sql), Sql(sql) {
    setObjectName(QStringLiteral("FormMaksamattomat"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate(QStringLiteral("Maksamattomat")));
    ListMaksamattomat = Named(new QTreeWidget(this), "ListMaksamattomat");
    ListMaksamattomat->setRootIsDecorated(false);
    ListMaksamattomat->setAllColumnsShowFocus(true);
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
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    tools->addWidget(LabelYhteensa, 1);
    tools->addWidget(TulostaMaksamattomat);
    tools->addWidget(ImageMaksamattomatExceliin);
    layout->addLayout(tools);
    layout->addWidget(ListMaksamattomat);
    layout->addWidget(ButtonSulje, 0, Qt::AlignRight);
    connect(ButtonSulje, &QPushButton::clicked, this, &QDialog::close);
    connect(TulostaMaksamattomat, &QToolButton::clicked, this,
            [this] { PrintOnChosenPrinter(Printout(), this); });
    connect(ImageMaksamattomatExceliin, &QToolButton::clicked, this, [this] {
        ExportToSpreadsheet(Sql->Reservations().OpenBalances(), Translate(QStringLiteral("Maksamattomat")),
                            this);
    });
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

void TFormMaksamattomat::Fill() {
    ListMaksamattomat->clear();
    const ResultSet r = Sql->Reservations().OpenBalances();
    qint64 sums[amountColumns] = {};
    QList<QTreeWidgetItem*> items;
    for (const auto& row : r.rows) {
        QStringList values{row.Text(0), DayText(row.Text(1)), DayText(row.Text(2)), row.Text(3), row.Text(4)};
        for (int a = 0; a < amountColumns; ++a) {
            const qint64 cents = ParseCents(row.Text(5 + a)).value_or(0);
            sums[a] += cents;
            values << CentsDisplay(cents);
        }
        auto* item = new QTreeWidgetItem(values);
        for (int a = 0; a < amountColumns; ++a)
            item->setTextAlignment(5 + a, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    ListMaksamattomat->addTopLevelItems(items);
    for (int c = 0; c < ListMaksamattomat->columnCount(); ++c)
        ListMaksamattomat->resizeColumnToContents(c);
    LabelYhteensa->setText(Translate(QStringLiteral("Yhteensä")) + u' ' + QString::number(items.size()) +
                           u' ' + Translate(QStringLiteral("varausta")) + QStringLiteral(", ") +
                           Translate(QStringLiteral("Hinta:")) + u' ' + CentsDisplay(sums[0]) +
                           QStringLiteral(" €, ") + Translate(QStringLiteral("Maksettu yhteensä")) + u' ' +
                           CentsDisplay(sums[1]) + QStringLiteral(" €, ") +
                           Translate(QStringLiteral("Avoin saldo")) + u' ' + CentsDisplay(sums[2]) +
                           QStringLiteral(" €"));
}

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
