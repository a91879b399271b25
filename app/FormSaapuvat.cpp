#include "app/FormSaapuvat.h"

#include "data/site/Reports.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "ui/controls/NamedControls.h"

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
    ButtonTulosta = NewButton(this, "ButtonTulosta", QStringLiteral("Tulosta"));
    ButtonExcel = NewButton(this, "ButtonExcel", QStringLiteral("Excel"));
    ButtonSulje = NewButton(this, "ButtonSulje", QStringLiteral("Sulje"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelPaiva);
    layout->addWidget(LabelSaapuvat);
    layout->addWidget(ListSaapuvat, 1);
    layout->addWidget(LabelLahtevat);
    layout->addWidget(ListLahtevat, 1);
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
    for (QTreeWidget* l : {ListSaapuvat, ListLahtevat})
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
