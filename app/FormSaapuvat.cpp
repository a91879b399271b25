#include "app/FormSaapuvat.h"

#include "data/db/Prices.h"
#include "data/site/Reports.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/WindowPlace.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A reservation's cells, as the lists, the printout and the workbook show them.
QStringList Cells(const TMovement& m) {
    return {QString::number(m.PlaceId) + u' ' + m.PlaceName,
            m.Customer,
            m.Phone,
            m.GroupSize,
            m.Paid ? Translate(QStringLiteral("Kyllä")) : Translate(QStringLiteral("Ei")),
            m.Note};
}

// The day's takings as rows: each method, then the total.
std::vector<QStringList> TakingRows(const std::vector<TTaking>& takings) {
    std::vector<QStringList> rows;
    int count = 0;
    qint64 cents = 0;
    for (const TTaking& t : takings) {
        rows.push_back(
            {Translate(t.method), QString::number(t.count), CentsDisplay(t.cents) + QStringLiteral(" €")});
        count += t.count;
        cents += t.cents;
    }
    rows.push_back({Translate(QStringLiteral("Yhteensä")), QString::number(count),
                    CentsDisplay(cents) + QStringLiteral(" €")});
    return rows;
}

QStringList Titles() {
    return {Translate(QStringLiteral("Paikka")),       Translate(QStringLiteral("Asiakas")),
            Translate(QStringLiteral("Puhelin")),      Translate(QStringLiteral("Henkilöitä")),
            Translate(QStringLiteral("Maksutilanne")), Translate(QStringLiteral("Lisätiedot"))};
}

void Fill(QTreeWidget* list, const std::vector<TMovement>& movements) {
    list->clear();
    QList<QTreeWidgetItem*> items;
    for (const TMovement& m : movements) {
        auto* item = new QTreeWidgetItem(Cells(m));
        item->setData(0, Qt::UserRole, m.PlaceId);
        items << item;
    }
    list->addTopLevelItems(items);
}
} // namespace

TFormSaapuvat::TFormSaapuvat(QWidget* owner) : QWidget(owner, Qt::Tool) {
    KeepWindowPlace(this); // on the owner's screen, where the user left it
    setObjectName(QStringLiteral("FormSaapuvat"));
    setWindowTitle(QStringLiteral("Saapuvat ja lähtevät"));
    auto list = [this](const char* name) {
        auto* l = Named(new QTreeWidget(this), name);
        l->setRootIsDecorated(false);
        l->setAllColumnsShowFocus(true);
        l->setHeaderLabels(Titles());
        return l;
    };
    LabelPaiva = Named(new QLabel(this), "LabelPaiva");
    QFont big = LabelPaiva->font();
    big.setBold(true);
    LabelPaiva->setFont(big);
    LabelSaapuvat = NewLabel(this, "LabelSaapuvat", QStringLiteral("Saapuvat"));
    ListSaapuvat = list("ListSaapuvat");
    LabelLahtevat = NewLabel(this, "LabelLahtevat", QStringLiteral("Lähtevät"));
    ListLahtevat = list("ListLahtevat");
    LabelMaksut = NewLabel(this, "LabelMaksut", QStringLiteral("Päivän maksut"));
    ListMaksut = Named(new QTreeWidget(this), "ListMaksut");
    ListMaksut->setRootIsDecorated(false);
    ListMaksut->setHeaderLabels({Translate(QStringLiteral("Maksutapa")), Translate(QStringLiteral("Maksuja")),
                                 Translate(QStringLiteral("Summa"))});
    ButtonTulosta = NewButton(this, "ButtonTulosta", QStringLiteral("Tulosta"));
    ButtonExcel = NewButton(this, "ButtonExcel", QStringLiteral("Excel"));
    ButtonSulje = NewButton(this, "ButtonSulje", QStringLiteral("Sulje"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelPaiva);
    layout->addWidget(LabelSaapuvat);
    layout->addWidget(ListSaapuvat, 1);
    layout->addWidget(LabelLahtevat);
    layout->addWidget(ListLahtevat, 1);
    layout->addWidget(LabelMaksut);
    layout->addWidget(ListMaksut);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonTulosta);
    buttons->addWidget(ButtonExcel);
    buttons->addWidget(ButtonSulje);
    layout->addLayout(buttons);
    resize(640, 480);

    for (QTreeWidget* l : {ListSaapuvat, ListLahtevat})
        connect(l, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
            if (ShowPlace) ShowPlace(item->data(0, Qt::UserRole).toInt());
        });
    connect(ButtonTulosta, &QPushButton::clicked, this, [this] { PrintOnChosenPrinter(Printout(), this); });
    connect(ButtonExcel, &QPushButton::clicked, this,
            [this] { ExportToSpreadsheet(Table(), QStringLiteral("saapuvat ja lähtevät"), this); });
    connect(ButtonSulje, &QPushButton::clicked, this, &QWidget::hide);
    ApplyLanguage(this);
}

void TFormSaapuvat::Open(const QDate& day) {
    day_ = day;
    movements_ = Lookup ? DayMovements(Lookup, day) : TMovements{};
    LabelPaiva->setText(day.toString(QStringLiteral("d.M.yyyy")));
    Fill(ListSaapuvat, movements_.Arriving);
    Fill(ListLahtevat, movements_.Leaving);
    takings_ = Lookup ? DayTakings(Lookup, day) : std::vector<TTaking>{};
    ListMaksut->clear();
    for (const QStringList& row : TakingRows(takings_)) {
        auto* item = new QTreeWidgetItem(ListMaksut, row);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    ListMaksut->setMaximumHeight(ListMaksut->header()->height() + 6 +
                                 std::max(1, ListMaksut->topLevelItemCount()) *
                                     ListMaksut->sizeHintForRow(0));
    for (QTreeWidget* l : {ListSaapuvat, ListLahtevat, ListMaksut})
        for (int c = 0; c < l->columnCount(); ++c)
            l->resizeColumnToContents(c);
    show();
    raise();
    activateWindow();
}

QStringList TFormSaapuvat::Printout() const {
    // The printout's widths: place, customer, phone, group, paid and extra information.
    const std::vector<int> widths{16, 24, 14, 10, 12, 28};
    std::vector<QStringList> arriving, leaving;
    for (const TMovement& m : movements_.Arriving)
        arriving.push_back(Cells(m));
    for (const TMovement& m : movements_.Leaving)
        leaving.push_back(Cells(m));
    const QString day = day_.toString(QStringLiteral("d.M.yyyy"));
    QStringList lines =
        ListPrintout(Translate(QStringLiteral("Saapuvat")) + u' ' + day, Titles(), widths, arriving);
    lines << QString();
    lines << ListPrintout(Translate(QStringLiteral("Lähtevät")) + u' ' + day, Titles(), widths, leaving);
    lines << QString();
    lines << ListPrintout(Translate(QStringLiteral("Päivän maksut")) + u' ' + day,
                          {Translate(QStringLiteral("Maksutapa")), Translate(QStringLiteral("Maksuja")),
                           Translate(QStringLiteral("Summa"))},
                          {18, 8, 14}, TakingRows(takings_));
    return lines;
}

ResultSet TFormSaapuvat::Table() const {
    ResultSet table;
    table.hasRows = true;
    table.columns = QStringList{Translate(QStringLiteral("Tapahtuma"))} + Titles();
    table.rows.SetColumnCount(int(table.columns.size()));
    for (auto [list, what] : {std::pair{&movements_.Arriving, "Saapuu"}, {&movements_.Leaving, "Lähtee"}})
        for (const TMovement& m : *list) {
            std::vector<QVariant> cells{Translate(QString::fromUtf8(what))};
            for (const QString& c : Cells(m))
                cells.emplace_back(c);
            table.rows.AddRow(cells);
        }
    return table;
}
