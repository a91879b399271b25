/*
 * The day's desk view: stays arriving, leaving and not yet arrived, each in its own list, plus the
 * day's takings by payment method, all read through Lookup by Read. Clicking a row makes its list
 * chosenList_, clears the other lists' selections and enables the mark buttons to suit the chosen
 * stay. The buttons pass its reservation id to the CheckIn, CheckOut or NoShow callbacks. Each row
 * finds its stay by an index stored in column 1's user data, so Chosen relies on movements_ still
 * matching the lists as last filled. Printout and Table hand the arriving and leaving stays to the
 * printing and spreadsheet helpers, and Printout adds the takings.
 */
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
    // The place cell joins the number and the name, for example "12 " followed by the place's
    // name.
    return {QString::number(m.PlaceId) + u' ' + m.PlaceName,
            m.Customer,
            m.Phone,
            m.GroupSize,
            m.Paid ? Translate(QStringLiteral("Kyllä")) : Translate(QStringLiteral("Ei")),
            m.Note};
}

// Where the stay stands at the desk: arrived at, left at, or not come.
QString DeskState(const TMovement& m) {
    const QString time = QStringLiteral("d.M. HH:mm");
    // Departure is checked first, so a stay that both arrived and left shows only its departure.
    // "Ei saapunut" appears only when there is neither.
    if (m.Departed.isValid()) return Translate(QStringLiteral("Lähtenyt")) + u' ' + m.Departed.toString(time);
    if (m.Arrived.isValid()) return Translate(QStringLiteral("Saapunut")) + u' ' + m.Arrived.toString(time);
    if (m.NoShow.isValid()) return Translate(QStringLiteral("Ei saapunut"));
    return {};
}

// The day's takings as rows: each method, then the total.
std::vector<QStringList> TakingRows(const std::vector<TTaking>& takings) {
    // The total row is always added, so with no takings the list still has one row, with a count
    // of 0.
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
    for (std::size_t i = 0; i < movements.size(); ++i) {
        const TMovement& m = movements[i];
        QStringList cells = Cells(m);
        // The not-arrived list, told apart by its object name, shows the stay's first day in the
        // last column; the other two lists show the desk state.
        if (list->objectName() == QLatin1String("ListSaapumatta"))
            cells << m.First.toString(QStringLiteral("d.M.yyyy"));
        else
            cells << DeskState(m);
        auto* item = new QTreeWidgetItem(cells);
        // Column 0 holds the place id for ShowPlace. Column 1 holds the index into the vector the
        // list was filled from, which Chosen reads back.
        item->setData(0, Qt::UserRole, m.PlaceId);
        item->setData(1, Qt::UserRole, qulonglong(i));
        items << item;
    }
    list->addTopLevelItems(items);
}
} // namespace

TFormSaapuvat::TFormSaapuvat(QWidget* owner) : QWidget(owner, Qt::Tool) {
    KeepWindowPlace(this); // on the owner's screen, where the user left it
    setObjectName(QStringLiteral("FormSaapuvat"));
    setWindowTitle(QStringLiteral("Saapuvat ja lähtevät"));
    // Builds one stay list: the six shared titles plus a last column named by the caller.
    auto list = [this](const char* name, const QString& last) {
        auto* l = Named(new QTreeWidget(this), name);
        l->setRootIsDecorated(false);
        l->setAllColumnsShowFocus(true);
        l->setHeaderLabels(Titles() << Translate(last));
        l->setMinimumHeight(48); // three lists in a window of a small screen
        return l;
    };
    LabelPaiva = Named(new QLabel(this), "LabelPaiva");
    QFont big = LabelPaiva->font();
    big.setBold(true);
    LabelPaiva->setFont(big);
    LabelSaapuvat = NewLabel(this, "LabelSaapuvat", QStringLiteral("Saapuvat"));
    ListSaapuvat = list("ListSaapuvat", QStringLiteral("Tilanne"));
    LabelLahtevat = NewLabel(this, "LabelLahtevat", QStringLiteral("Lähtevät"));
    ListLahtevat = list("ListLahtevat", QStringLiteral("Tilanne"));
    LabelSaapumatta = NewLabel(this, "LabelSaapumatta", QStringLiteral("Saapumatta"));
    ListSaapumatta = list("ListSaapumatta", QStringLiteral("Alkoi"));
    ButtonSaapunut = NewButton(this, "ButtonSaapunut", QStringLiteral("Kirjaa saapuneeksi"));
    ButtonLahtenyt = NewButton(this, "ButtonLahtenyt", QStringLiteral("Kirjaa lähteneeksi"));
    ButtonEiSaapunut = NewButton(this, "ButtonEiSaapunut", QStringLiteral("Ei saapunut"));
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
    layout->addWidget(LabelSaapumatta);
    layout->addWidget(ListSaapumatta, 1);

    layout->addWidget(LabelMaksut);
    layout->addWidget(ListMaksut);
    auto* marks = new QHBoxLayout;
    marks->addWidget(ButtonSaapunut);
    marks->addWidget(ButtonLahtenyt);
    marks->addWidget(ButtonEiSaapunut);
    marks->addStretch(1);
    // The mark buttons go right after the not-arrived list, between the stay lists and the
    // takings, which are already in the layout.
    layout->insertLayout(layout->indexOf(ListSaapumatta) + 1, marks);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonTulosta);
    buttons->addWidget(ButtonExcel);
    buttons->addWidget(ButtonSulje);
    layout->addLayout(buttons);
    resize(720, 640);

    for (QTreeWidget* l : {ListSaapuvat, ListLahtevat, ListSaapumatta}) {
        // Only one list at a time holds a selection, so Chosen and the buttons always refer to the
        // row clicked last.
        connect(l, &QTreeWidget::itemClicked, this, [this, l](QTreeWidgetItem* item) {
            chosenList_ = l;
            for (QTreeWidget* other : {ListSaapuvat, ListLahtevat, ListSaapumatta})
                if (other != l) other->clearSelection();
            ShowChoice();
            if (ShowPlace) ShowPlace(item->data(0, Qt::UserRole).toInt());
        });
    }
    // Does nothing when no stay is chosen and selected.
    auto mark = [this](auto&& act) {
        const TMovement* m = Chosen();
        if (!m) return;
        act(m->ReservationId); // the main window reads the lists again after the change
    };
    connect(ButtonSaapunut, &QPushButton::clicked, this, [this, mark] {
        mark([this](int id) {
            if (CheckIn) CheckIn(id);
        });
    });
    connect(ButtonLahtenyt, &QPushButton::clicked, this, [this, mark] {
        mark([this](int id) {
            // The check-out is recorded on the day the window shows, passed as day_.
            if (CheckOut) CheckOut(id, day_);
        });
    });
    connect(ButtonEiSaapunut, &QPushButton::clicked, this, [this, mark] {
        mark([this](int id) {
            if (NoShow) NoShow(id);
        });
    });
    connect(ButtonTulosta, &QPushButton::clicked, this, [this] { PrintOnChosenPrinter(Printout(), this); });
    connect(ButtonExcel, &QPushButton::clicked, this,
            [this] { ExportToSpreadsheet(Table(), QStringLiteral("saapuvat ja lähtevät"), this); });
    connect(ButtonSulje, &QPushButton::clicked, this, &QWidget::hide);
    ApplyLanguage(this);
}

void TFormSaapuvat::ReadAgain() {
    // A hidden window is not read; the next Open reads it instead.
    if (!isVisible()) return;
    // The chosen row stays chosen where it still is.
    QTreeWidget* list = chosenList_;
    // The choice is kept by row position, not by reservation. If rows shift after the change, the
    // stay now at that position becomes current.
    const int row = list && list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    Read(day_);
    // Read resets chosenList_ and disables the buttons; both are restored only if that row still
    // exists.
    if (list && row >= 0 && row < list->topLevelItemCount()) {
        list->setCurrentItem(list->topLevelItem(row));
        chosenList_ = list;
        ShowChoice();
    }
}

void TFormSaapuvat::Open(const QDate& day) {
    Read(day);
    show();
    raise();
    activateWindow();
}

void TFormSaapuvat::Read(const QDate& day) {
    day_ = day;
    // Without Lookup the lists are empty and the takings list shows only its total row.
    movements_ = Lookup ? DayMovements(Lookup, day) : TMovements{};
    LabelPaiva->setText(day.toString(QStringLiteral("d.M.yyyy")));
    Fill(ListSaapuvat, movements_.Arriving);
    Fill(ListLahtevat, movements_.Leaving);
    Fill(ListSaapumatta, movements_.NotArrived);
    chosenList_ = nullptr;
    ShowChoice();
    takings_ = Lookup ? DayTakings(Lookup, day) : std::vector<TTaking>{};
    ListMaksut->clear();
    for (const QStringList& row : TakingRows(takings_)) {
        auto* item = new QTreeWidgetItem(ListMaksut, row);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The takings list is capped at the header plus 6 pixels plus its rows, at least one, so the
    // three stay lists take the spare height. For example, three methods and the total make four
    // rows.
    ListMaksut->setMaximumHeight(ListMaksut->header()->height() + 6 +
                                 std::max(1, ListMaksut->topLevelItemCount()) *
                                     ListMaksut->sizeHintForRow(0));
    for (QTreeWidget* l : {ListSaapuvat, ListLahtevat, ListSaapumatta, ListMaksut})
        for (int c = 0; c < l->columnCount(); ++c)
            l->resizeColumnToContents(c);
}

const TMovement* TFormSaapuvat::Chosen() const {
    // The row must also be selected, because clearSelection in the other lists leaves their
    // current item set.
    if (!chosenList_ || !chosenList_->currentItem() || !chosenList_->currentItem()->isSelected()) return nullptr;
    const std::vector<TMovement>& list = chosenList_ == ListSaapuvat   ? movements_.Arriving
                                         : chosenList_ == ListLahtevat ? movements_.Leaving
                                                                       : movements_.NotArrived;
    const std::size_t i = std::size_t(chosenList_->currentItem()->data(1, Qt::UserRole).toULongLong());
    // An index beyond the vector, left from an older fill, gives no stay.
    return i < list.size() ? &list[i] : nullptr;
}

void TFormSaapuvat::ShowChoice() {
    const TMovement* m = Chosen();
    // A departed stay allows no mark. Arrival needs no arrival yet, and no-show needs neither an
    // arrival nor an earlier no-show.
    const bool open = m && !m->Departed.isValid();
    ButtonSaapunut->setEnabled(open && !m->Arrived.isValid());
    ButtonLahtenyt->setEnabled(open);
    ButtonEiSaapunut->setEnabled(open && !m->Arrived.isValid() && !m->NoShow.isValid());
}

QStringList TFormSaapuvat::Printout() const {
    // The printout's widths: place, customer, phone, group, paid and extra information.
    const std::vector<int> widths{16, 24, 14, 10, 12, 28};
    // The not-arrived list is not printed, and it is also left out of the workbook.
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
    // The takings get their own three-column table with its own widths.
    lines << ListPrintout(Translate(QStringLiteral("Päivän maksut")) + u' ' + day,
                          {Translate(QStringLiteral("Maksutapa")), Translate(QStringLiteral("Maksuja")),
                           Translate(QStringLiteral("Summa"))},
                          {18, 8, 14}, TakingRows(takings_));
    return lines;
}

ResultSet TFormSaapuvat::Table() const {
    ResultSet table;
    table.hasRows = true;
    // The workbook adds a first column for the event kind and has no desk-state column.
    table.columns = QStringList{Translate(QStringLiteral("Tapahtuma"))} + Titles();
    table.rows.SetColumnCount(int(table.columns.size()));
    for (auto [list, what] : {std::pair{&movements_.Arriving, "Saapuu"}, {&movements_.Leaving, "Lähtee"}})
        for (const TMovement& m : *list) {
            // The kinds are string literals containing ä, hence fromUtf8 before Translate.
            std::vector<QVariant> cells{Translate(QString::fromUtf8(what))};
            for (const QString& c : Cells(m))
                cells.emplace_back(c);
            table.rows.AddRow(cells);
        }
    return table;
}
