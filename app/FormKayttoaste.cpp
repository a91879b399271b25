/*
 * Shows how much of a period each place of the map was reserved. A period row of two date edits,
 * defaulting to the season from SeasonOf, drives Search. Search reads occupancy through Lookup for
 * the map from MapId, keeps each place's figures in shares_ for Of, shows the whole map's share
 * and takings, and passes (place, percent) pairs to ColourPlaces. Hiding the window empties
 * shares_ and calls ColourPlaces with null to bring back the day colours. filling_ keeps the date
 * edits' change callback from searching while Open sets both dates.
 */
#include "app/FormKayttoaste.h"

#include "data/db/Prices.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/PeriodRow.h"
#include "ui/controls/WindowPlace.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TFormKayttoaste::TFormKayttoaste(QWidget* owner) : QWidget(owner, Qt::Tool) {
    KeepWindowPlace(this); // on the owner's screen, where the user left it
    setObjectName(QStringLiteral("FormKayttoaste"));
    setWindowTitle(QStringLiteral("Käyttöaste"));
    // The period first: the keyboard reaches it first.
    auto* grid = new QGridLayout(this);
    // The callback for any period change; it searches unless Open is setting the dates itself.
    auto changed = [this] {
        if (!filling_) Search();
    };
    // Assigns the period row's labels and date edits from NewPeriodRow into this object's
    // TPeriodRow base, placed in grid row 0.
    static_cast<TPeriodRow&>(*this) = NewPeriodRow(this, grid, 0, changed);
    LabelKaikki = Named(new QLabel(this), "LabelKaikki");
    LabelKaikki->setWordWrap(true);
    ButtonTilastot = NewButton(this, "ButtonTilastot", QStringLiteral("&Tilastot"));
    ButtonTilastot->setToolTip(QStringLiteral("Käyttöaste, tulot ja saapumiset kaavioina"));
    ButtonSulje = NewButton(this, "ButtonSulje", QStringLiteral("Sulje"));

    grid->addWidget(LabelKaikki, 1, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonTilastot);
    buttons->addWidget(ButtonSulje);
    grid->addLayout(buttons, 2, 0, 1, 4);

    connect(ButtonTilastot, &QPushButton::clicked, this, [this] {
        if (OpenCharts) OpenCharts(First(), Last());
    });
    connect(ButtonSulje, &QPushButton::clicked, this, &QWidget::hide);
    ApplyLanguage(this);
}

void TFormKayttoaste::Open(const QDate& day) {
    shownDay_ = day;
    const auto [first, last] = SeasonOf(day);
    // With filling_ set, the two setDate calls run no searches; the single Search at the end
    // covers both.
    filling_ = true;
    DateEditAlku->setDate(first);
    DateEditLoppu->setDate(last);
    filling_ = false;
    // Placed only on the first open; later opens keep wherever the user moved the window.
    if (!placed_ && parentWidget()) {
        // Beside the map's top right corner, clear of the toolbar.
        const QWidget* owner = parentWidget();
        adjustSize();
        // The x position is clamped to 0 when the window is wider than the owner less the 24-pixel
        // margin.
        move(owner->mapToGlobal(QPoint(std::max(0, owner->width() - frameGeometry().width() - 24), 100)));
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
    Search();
}

QDate TFormKayttoaste::First() const {
    return DateEditAlku->date();
}
QDate TFormKayttoaste::Last() const {
    return DateEditLoppu->date();
}

std::pair<QDate, QDate> TFormKayttoaste::SeasonOf(const QDate& day) {
    // A day before 1 May belongs to the previous year's season; any later day in the year, October
    // included, belongs to that year's season.
    const int year = day < QDate(day.year(), 5, 1) ? day.year() - 1 : day.year();
    return {QDate(year, 5, 1), QDate(year, 9, 30)};
}

const TOccupancy* TFormKayttoaste::Of(int placeId) const {
    // While the window is hidden there is no share, so the info panel shows none.
    if (!isVisible()) return nullptr;
    const auto it = shares_.find(placeId);
    return it == shares_.end() ? nullptr : &it->second;
}

void TFormKayttoaste::Search() {
    // Nothing happens until both Lookup and MapId are set.
    if (!Lookup || !MapId) return;
    shares_.clear();
    // With a reversed period, shares_ stays empty, the label says so and the map returns to its
    // day colours.
    if (Last() < First()) {
        LabelKaikki->setText(Translate(QStringLiteral("Loppu on ennen alkua")));
        if (ColourPlaces) ColourPlaces(nullptr, QString());
        return;
    }
    std::vector<std::pair<int, int>> shares;
    qint64 reserved = 0, days = 0, takings = 0;
    for (const TOccupancy& o : Occupancy(Lookup, MapId(), First(), Last())) {
        shares_[o.place] = o;
        shares.emplace_back(o.place, o.Percent());
        reserved += o.daysReserved;
        days += o.days;
        takings += o.takingsCents;
    }
    // The whole map's percent, rounded half up: (200r + d) / (2d). For example, 1 of 3 days gives
    // 203 / 6 = 33, and 2 of 3 gives 403 / 6 = 67. With no days the percent is 0.
    const int percent = days > 0 ? int((200 * reserved + days) / (2 * days)) : 0;
    LabelKaikki->setText(Translate(QStringLiteral("Koko kartta: %1 %, tulot %2"))
                             .arg(percent)
                             .arg(CentsDisplay(takings) + QStringLiteral(" €")));
    // The legend's title names the period, so the colours can be read against it.
    const QString title = Translate(QStringLiteral("Käyttöaste")) + u' ' + First().toString(u"d.M.yyyy") +
                          QStringLiteral(" - ") + Last().toString(u"d.M.yyyy");
    if (ColourPlaces) ColourPlaces(&shares, title);
}

void TFormKayttoaste::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Cleared here as well as refused in Of, so a later Open starts from a fresh Search.
    shares_.clear();
    if (ColourPlaces) ColourPlaces(nullptr, QString());
}

QStringList OccupancyRows(const TOccupancy& o) {
    // Eight strings in caption, value pairs; the last pair is empty.
    return {Translate(QStringLiteral("Osuus")),
            QStringLiteral("%1 %").arg(o.Percent()),
            Translate(QStringLiteral("Varattu")),
            Translate(QStringLiteral("%1 / %2 päivää")).arg(o.daysReserved).arg(o.days),
            Translate(QStringLiteral("Tulot")),
            CentsDisplay(o.takingsCents) + QStringLiteral(" €"),
            QString(),
            QString()};
}
