/*
 * Builds and runs the free-places window, where a period row plus type, least area and nights
 * filter the places of the map that MapId names. Any change to those controls runs Search again,
 * except while Open is still filling them. Search fills the list, keeps the listed ids in lit_
 * and, with nights, each place's earliest first day in earliest_, then asks the map to show the
 * period's first day and light those ids. StayOf turns a chosen row into the stay that BookPlace
 * gets. Hiding the window clears both and gives the map its day colours back.
 */
#include "app/FormVapaat.h"

#include "base/Numbers.h"
#include "data/db/Occupancy.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/PeriodRow.h"
#include "ui/controls/WindowPlace.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <algorithm>

TFormVapaat::TFormVapaat(QWidget* owner) : QWidget(owner, Qt::Tool) {
    KeepWindowPlace(this); // on the owner's screen, where the user left it
    setObjectName(QStringLiteral("FormVapaat"));
    setWindowTitle(QStringLiteral("Vapaat paikat"));
    // The period first: the keyboard reaches it first.
    auto* grid = new QGridLayout(this);
    // One handler serves every filter control; filling_ stops Open's own setDate and setValue
    // calls from each starting a search on half-set controls, and Open searches once at its end
    // instead.
    auto changed = [this] {
        if (!filling_) Search();
    };
    // The window is also a TPeriodRow, so assigning to that base part sets DateEditAlku,
    // DateEditLoppu and their labels, placed on grid row 0 and wired to the same handler.
    static_cast<TPeriodRow&>(*this) = NewPeriodRow(this, grid, 0, changed);
    LabelTyyppi = NewLabel(this, "LabelTyyppi", QStringLiteral("Tilatyyppi"));
    ComboBoxTyyppi = Named(new QComboBox(this), "ComboBoxTyyppi");
    LabelAla = NewLabel(this, "LabelAla", QStringLiteral("Vähintään m²"));
    EditAla = NewEdit(this, "EditAla");
    LabelOita = NewLabel(this, "LabelOita", QStringLiteral("Öitä"));
    SpinEditOita = Named(new QSpinBox(this), "SpinEditOita");
    // 0 shows the special text and means no nights were asked for: Search then lists only places
    // free over the whole period.
    SpinEditOita->setRange(0, 366);
    SpinEditOita->setSpecialValueText(Translate(QStringLiteral("koko aika")));
    SpinEditOita->setToolTip(QStringLiteral("Vapaiden öiden määrä jossakin kohtaa aikaväliä; koko aika: "
                                            "vapaana koko aikavälin"));
    ListVapaat = Named(new QTreeWidget(this), "ListVapaat");
    ListVapaat->setRootIsDecorated(false);
    ListVapaat->setUniformRowHeights(true);
    ListVapaat->setAllColumnsShowFocus(true);
    LabelMaara = Named(new QLabel(this), "LabelMaara");
    ButtonMuokkaa = NewButton(this, "ButtonMuokkaa", QStringLiteral("&Muokkaa"));
    ButtonMuokkaa->setToolTip(QStringLiteral("Varaa valittu paikka valitulle ajalle"));
    ButtonSulje = NewButton(this, "ButtonSulje", QStringLiteral("Sulje"));

    grid->addWidget(LabelTyyppi, 1, 0);
    grid->addWidget(ComboBoxTyyppi, 1, 1);
    grid->addWidget(LabelAla, 1, 2);
    grid->addWidget(EditAla, 1, 3);
    grid->addWidget(LabelOita, 2, 0);
    grid->addWidget(SpinEditOita, 2, 1);
    grid->addWidget(ListVapaat, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabelMaara, 1);
    buttons->addWidget(ButtonMuokkaa);
    buttons->addWidget(ButtonSulje);
    grid->addLayout(buttons, 4, 0, 1, 4);
    resize(560, 440);

    connect(ComboBoxTyyppi, &QComboBox::currentIndexChanged, this, changed);
    connect(EditAla, &QLineEdit::textChanged, this, changed);
    connect(SpinEditOita, &QSpinBox::valueChanged, this, changed);
    // The place id comes from column 0's UserRole data, which Search sets on every row.
    connect(ListVapaat, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (ShowPlace) ShowPlace(item->data(0, Qt::UserRole).toInt());
    });
    connect(ListVapaat, &QTreeWidget::itemDoubleClicked, this, [this] { BookSelected(); });
    connect(ButtonMuokkaa, &QPushButton::clicked, this, &TFormVapaat::BookSelected);
    connect(ButtonSulje, &QPushButton::clicked, this, &QWidget::hide);
    ApplyLanguage(this);
}

void TFormVapaat::Open(const QDate& day) {
    shownDay_ = day;
    filling_ = true;
    DateEditAlku->setDate(day);
    // The period opens one night long: a shown day of 3.6. gives 3.6.–4.6.
    DateEditLoppu->setDate(day.addDays(1));
    FillTypes();
    EditAla->clear();
    SpinEditOita->setValue(0);
    filling_ = false;
    show();
    raise();
    activateWindow();
    Search();
}

void TFormVapaat::FillTypes() {
    ComboBoxTyyppi->clear();
    // The first entry carries type id 0, which Search passes on as the filter's type; without
    // Lookup it is the only entry.
    ComboBoxTyyppi->addItem(Translate(QStringLiteral("Kaikki")), 0);
    if (!Lookup) return;
    // Type id 1 is never offered; types with the same name keep id order.
    const ResultSet types = Lookup(Statement("SELECT id, nimi FROM tyyppi WHERE id <> 1 ORDER BY nimi, id"));
    for (std::size_t i = 0; i < types.rows.size(); ++i)
        ComboBoxTyyppi->addItem(types.rows.Text(i, 1), types.rows.Text(i, 0).toInt());
}

QDate TFormVapaat::First() const {
    return DateEditAlku->date();
}
QDate TFormVapaat::Last() const {
    return DateEditLoppu->date();
}

int TFormVapaat::Nights() const {
    return SpinEditOita->value();
}

std::pair<QDate, QDate> TFormVapaat::StayOf(int placeId) const {
    const auto run = earliest_.find(placeId);
    // With nights and a place found in earliest_, the stay starts on that place's earliest day: 3
    // nights and an earliest day of 10.7. give 10.7.–13.7. Otherwise the stay is the whole period.
    if (Nights() > 0 && run != earliest_.end()) return {run->second, run->second.addDays(Nights())};
    return {First(), Last()};
}

bool TFormVapaat::IsLit(int placeId) const {
    // Answers false whenever the window is hidden, whatever lit_ holds.
    return isVisible() && std::binary_search(lit_.begin(), lit_.end(), placeId);
}

void TFormVapaat::Search() {
    // searching_ stops reentry: ShowDay can refresh the map, which calls Search again, and that
    // nested call returns here at once.
    if (!Lookup || !MapId || searching_) return;
    // The map's day follows (its refresh asks for this search again: that one is this one).
    searching_ = true;
    // Done's destructor clears the flag on every way out of Search, an exception from a query
    // included.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{searching_};
    TFreePlaceFilter filter;
    filter.First = First();
    filter.Last = Last();
    filter.TypeId = ComboBoxTyyppi->currentData().toInt();
    // An area that is no number narrows nothing.
    filter.MinArea = ReadDecimal(EditAla->text());
    const int nights = Nights();
    QStringList titles{Translate(QStringLiteral("Paikan nro")), Translate(QStringLiteral("Paikan nimi")),
                       Translate(QStringLiteral("Tyyppi")), Translate(QStringLiteral("Ala"))};
    std::vector<TFreePlace> places;
    std::map<int, TFreeRun> runs;
    earliest_.clear();
    // With nights, the list joins two queries: FreeRuns gives each place's run (earliest start and
    // number of starts), MatchingPlaces applies type and area, and only places found in both are
    // listed; with no run at all the second query is skipped.
    if (nights > 0) {
        // The places of the type and size with room for the nights somewhere in the window.
        titles << Translate(QStringLiteral("Aikaisin alku")) << Translate(QStringLiteral("Alkupäiviä"));
        for (const TFreeRun& run : FreeRuns(Lookup, MapId(), nights, filter.First, filter.Last))
            runs[run.place] = run;
        if (!runs.empty())
            for (TFreePlace& p : MatchingPlaces(Lookup, MapId(), filter))
                if (runs.count(p.Id)) places.push_back(std::move(p));
    } else {
        titles << Translate(QStringLiteral("Hinta, EUR"));
        // Without nights FreePlaces applies the whole filter itself, and the extra column is the
        // price.
        places = FreePlaces(Lookup, MapId(), filter);
    }
    // The current place id is kept across the clear, so the same place stays current when it is
    // listed again; with no current row it is 0.
    const int chosen =
        ListVapaat->currentItem() ? ListVapaat->currentItem()->data(0, Qt::UserRole).toInt() : 0;
    ListVapaat->clear();
    ListVapaat->setHeaderLabels(titles);
    lit_.clear();
    QList<QTreeWidgetItem*> items;
    for (const TFreePlace& p : places) {
        QStringList cells{QString::number(p.Id), p.Name, p.TypeName, p.AreaText};
        if (nights > 0) {
            // The entry already exists, since only places found in runs were kept.
            const TFreeRun& run = runs[p.Id];
            cells << run.earliest.toString(u"d.M.yyyy") << QString::number(run.starts);
            earliest_[p.Id] = run.earliest;
        } else {
            cells << p.Price;
        }
        auto* item = new QTreeWidgetItem(cells);
        item->setData(0, Qt::UserRole, p.Id);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        // Column 4 holds the price or the earliest start; column 5 holds the count of starts and
        // exists only with nights.
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        if (nights > 0) item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
        lit_.push_back(p.Id);
    }
    ListVapaat->addTopLevelItems(items);
    for (int c = 0; c < ListVapaat->columnCount(); ++c)
        ListVapaat->resizeColumnToContents(c);
    for (QTreeWidgetItem* item : items)
        if (item->data(0, Qt::UserRole).toInt() == chosen) ListVapaat->setCurrentItem(item);
    // A period that ends before it starts shows a message instead of a count.
    LabelMaara->setText(filter.Last < filter.First ? Translate(QStringLiteral("Loppu on ennen alkua"))
                                                   : QString::number(places.size()) + u' ' +
                                                         Translate(QStringLiteral("vapaata paikkaa")));
    // Lit over the period's first day, never over another day's colours.
    shownDay_ = filter.First;
    // ShowDay comes before LightPlaces so the lit ids are drawn over the period's first day; the
    // map gets a pointer to lit_, which the window keeps.
    if (ShowDay) ShowDay(filter.First);
    if (LightPlaces) LightPlaces(&lit_);
}

void TFormVapaat::BookSelected() {
    QTreeWidgetItem* item = ListVapaat->currentItem();
    // With no current row or no BookPlace, nothing happens.
    if (!item || !BookPlace) return;
    const int place = item->data(0, Qt::UserRole).toInt();
    const auto [first, last] = StayOf(place);
    BookPlace(place, first, last);
}

void TFormVapaat::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Emptying both and passing null hands the map back its day colours; an old earliest day can
    // no longer reach StayOf.
    lit_.clear();
    earliest_.clear();
    if (LightPlaces) LightPlaces(nullptr);
}
