/*
 * Draws one map's figures for a period as three charts on tabs, and turns the chart in view into a
 * table or a PNG picture. Open sets both dates while filling_ is raised, so the period row's
 * change callback does not search; it then calls Search once. Search reads the map's name and the
 * figures through Lookup, and Draw empties each chart and fills it again. Each later edit of a
 * date searches through the same callback. DayAt and eventFilter turn a click on the day chart
 * back into a date for ShowDay. Table picks its columns by the current tab's index, so the tabs'
 * order matters.
 */
#include "app/FormTilastot.h"

#include "base/DialogSeam.h"
#include "data/db/Prices.h"
#include "data/site/Reports.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/PeriodRow.h"
#include "ui/controls/WindowPlace.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QValueAxis>

namespace {
// A day's place on the day chart's time axis: its noon, so that a click rounds to the day.
qreal DayX(const QDate& day) {
    // The noon's milliseconds since the epoch, in local time. Placing each point at mid-day keeps
    // it well inside its day's span on the axis, which Draw runs from the first day's midnight to
    // the last day's 23:59.
    return qreal(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch());
}

// Translation keys, read by index alongside arrivalsPerWeekday in both Draw and Table, so entry 0
// labels the figures' first weekday count.
const char* const Weekdays[] = {"ma", "ti", "ke", "to", "pe", "la", "su"};

// A type's or category's name as the charts and the spreadsheet give it.
QString TypeName(const TSeasonFigures::Type& t) {
    // An empty name gets a translated placeholder, so no legend entry or spreadsheet header is
    // blank.
    return t.name.isEmpty() ? Translate(QStringLiteral("(ei tyyppiä)")) : t.name;
}
QString CategoryName(const TSeasonFigures::Category& c) {
    return c.name.isEmpty() ? Translate(QStringLiteral("(ei hintaluokkaa)")) : c.name;
}

// Bars under named columns, counted from 0 to the highest in round steps.
void AddBars(QChart* chart, QBarSeries* bars, const QStringList& columns, double top, const QString& format) {
    chart->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->append(columns);
    auto* y = new QValueAxis;
    y->setRange(0, top > 0 ? top : 1);
    y->applyNiceNumbers();
    y->setLabelFormat(format);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
}

// Month number without padding, a slash, then the year: month 5 gives "5/" followed by the
// four-digit year.
QString MonthText(const QDate& month) {
    return QStringLiteral("%1/%2").arg(month.month()).arg(month.year());
}

// The view gets a fresh chart of its own, and its legend goes below the plot.
QChartView* NewChartView(QWidget* owner, const char* name) {
    auto* view = Named(new QChartView(new QChart, owner), name);
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    return view;
}

// Replaces the chart's series and axes.
QChart* Emptied(QChartView* view, const QString& title) {
    QChart* chart = view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(title);
    return chart;
}
} // namespace

TFormTilastot::TFormTilastot(QWidget* owner) : QWidget(owner, Qt::Window) {
    KeepWindowPlace(this); // on the owner's screen, where the user left it
    setObjectName(QStringLiteral("FormTilastot"));
    setWindowTitle(QStringLiteral("Tilastot"));
    // The period first: the keyboard reaches it first.
    auto* grid = new QGridLayout(this);
    // Any edit of either date reads and draws again, except while Open is setting both dates
    // itself.
    auto changed = [this] {
        if (!filling_) Search();
    };
    // Fills this window's TPeriodRow base, the period widgets in grid row 0. It must happen before
    // Open or Search touches DateEditAlku or DateEditLoppu.
    static_cast<TPeriodRow&>(*this) = NewPeriodRow(this, grid, 0, changed);
    PageControlTilastot = Named(new QTabWidget(this), "PageControlTilastot");
    ChartKayttoaste = NewChartView(this, "ChartKayttoaste");
    ChartTulot = NewChartView(this, "ChartTulot");
    ChartSaapuvat = NewChartView(this, "ChartSaapuvat");
    PageControlTilastot->addTab(ChartKayttoaste, Translate(QStringLiteral("Käyttöaste päivittäin")));
    PageControlTilastot->addTab(ChartTulot, Translate(QStringLiteral("Tulot kuukausittain")));
    PageControlTilastot->addTab(ChartSaapuvat, Translate(QStringLiteral("Saapumiset viikonpäivittäin")));
    // Mouse events of a chart view reach its viewport, not the view, so the filter watches the
    // viewport.
    ChartKayttoaste->viewport()->installEventFilter(this);
    ChartKayttoaste->setToolTip(Translate(QStringLiteral("Napsauta päivää nähdäksesi sen kartalla")));
    ButtonKuva = NewButton(this, "ButtonKuva", QStringLiteral("Tallenna &kuva"));
    ButtonKuva->setToolTip(QStringLiteral("Tallentaa näkyvän kaavion PNG-kuvaksi"));
    ButtonExcel = NewButton(this, "ButtonExcel", QStringLiteral("&Excel"));
    ButtonExcel->setToolTip(QStringLiteral("Vie näkyvän kaavion luvut taulukkoon"));
    ButtonSulje = NewButton(this, "ButtonSulje", QStringLiteral("Sulje"));

    // The last of the five columns takes the spare width, and the tabs and buttons span all five.
    grid->setColumnStretch(4, 1);
    grid->addWidget(PageControlTilastot, 1, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonKuva);
    buttons->addWidget(ButtonExcel);
    buttons->addWidget(ButtonSulje);
    grid->addLayout(buttons, 2, 0, 1, 5);
    resize(820, 560);

    connect(ButtonKuva, &QPushButton::clicked, this, &TFormTilastot::SavePicture);
    connect(ButtonExcel, &QPushButton::clicked, this, [this] {
        // The sheet is named after the visible tab's text, and Table gives that tab's numbers.
        ExportToSpreadsheet(Table(), PageControlTilastot->tabText(PageControlTilastot->currentIndex()), this);
    });
    connect(ButtonSulje, &QPushButton::clicked, this, &QWidget::hide);
    ApplyLanguage(this);
}

void TFormTilastot::Open(const QDate& first, const QDate& last) {
    // Without the flag, each setDate would fire the change callback and search once more.
    filling_ = true;
    DateEditAlku->setDate(first);
    DateEditLoppu->setDate(last);
    filling_ = false;
    show();
    raise();
    activateWindow();
    Search();
}

void TFormTilastot::Search() {
    // Without a lookup or a map source, nothing is read and the charts keep what they showed.
    if (!Lookup || !MapId) return;
    mapId_ = MapId();
    const ResultSet map = Lookup(Statement("SELECT nimi FROM kartat WHERE id=") + Value(mapId_));
    // When no map row matches, the name stays empty and the titles end with the period alone.
    mapName_ = map.rows.empty() ? QString() : map.rows.Text(0, 0);
    figures_ = SeasonFigures(Lookup, mapId_, DateEditAlku->date(), DateEditLoppu->date());
    Draw();
}

void TFormTilastot::Draw() {
    const TSeasonFigures& f = figures_;
    // Each title ends with the period and the map.
    const QString period = f.first.toString(u"d.M.yyyy") + QStringLiteral(" - ") +
                           f.last.toString(u"d.M.yyyy") +
                           (mapName_.isEmpty() ? QString() : QStringLiteral(", ") + mapName_);
    {
        QChart* chart = Emptied(ChartKayttoaste, Translate(QStringLiteral("Varattujen paikkojen osuus")) +
                                                     QStringLiteral(", ") + period);
        // One point per day, counting from f.first, with the Share of reserved places as its
        // value. It is plotted against the 0–100 axis set below.
        auto addLine = [&](const QString& name, const std::vector<int>& reserved, int places) {
            auto* line = new QLineSeries;
            line->setName(name);
            for (std::size_t d = 0; d < reserved.size(); ++d)
                line->append(DayX(f.first.addDays(qint64(d))), TSeasonFigures::Share(reserved[d], places));
            chart->addSeries(line);
            return line;
        };
        // The line for all places is added first, so it is series 0. Its pen, with the colour the
        // chart gave it, is widened to 3 to stand out from the type lines.
        QPen pen = addLine(Translate(QStringLiteral("Kaikki paikat")), f.reservedPerDay, f.places)->pen();
        for (const TSeasonFigures::Type& t : f.types)
            addLine(TypeName(t), t.reservedPerDay, t.places);
        if (auto* all = qobject_cast<QLineSeries*>(chart->series().value(0))) {
            pen.setWidth(3);
            all->setPen(pen);
        }
        auto* x = new QDateTimeAxis;
        x->setFormat(QStringLiteral("d.M."));
        // With an invalid or reversed period the axis keeps its default range.
        if (f.first.isValid() && f.last >= f.first)
            x->setRange(QDateTime(f.first, QTime(0, 0)), QDateTime(f.last, QTime(23, 59)));
        auto* y = new QValueAxis;
        y->setRange(0, 100);
        y->setLabelFormat(QStringLiteral("%d %"));
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        // Every line shares both axes, which DayAt relies on when it maps a click against the
        // first series only.
        for (QAbstractSeries* s : chart->series()) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
    }
    {
        QChart* chart = Emptied(ChartTulot, Translate(QStringLiteral("Tulot hintaluokittain, €")) +
                                                QStringLiteral(", ") + period);
        auto* bars = new QBarSeries;
        double top = 0;
        // One bar set per category, with one bar per month. Cents become euros, so 12345 cents is
        // drawn as 123.45. top is the highest single bar over all sets.
        for (const TSeasonFigures::Category& c : f.categories) {
            auto* set = new QBarSet(CategoryName(c));
            for (qint64 cents : c.cents) {
                *set << double(cents) / 100.0;
                top = std::max(top, double(cents) / 100.0);
            }
            bars->append(set);
        }
        QStringList months;
        for (const QDate& m : f.months)
            months << MonthText(m);
        AddBars(chart, bars, months, top, QStringLiteral("%.0f"));
    }
    {
        QChart* chart = Emptied(ChartSaapuvat, Translate(QStringLiteral("Saapumiset viikonpäivittäin")) +
                                                   QStringLiteral(", ") + period);
        auto* bars = new QBarSeries;
        auto* set = new QBarSet(Translate(QStringLiteral("Saapuvia varauksia")));
        int top = 0;
        // top is the largest weekday count and sets the y axis's upper end.
        for (int n : f.arrivalsPerWeekday) {
            *set << n;
            top = std::max(top, n);
        }
        bars->append(set);
        QStringList days;
        for (const char* day : Weekdays)
            days << Translate(QString::fromLatin1(day));
        AddBars(chart, bars, days, top, QStringLiteral("%d"));
    }
}

// Follows view point to scene to chart coordinates. Points outside the plot area, or when nothing
// is drawn, give an invalid date. The x value is milliseconds, turned into a local date and then
// held to the period.
QDate TFormTilastot::DayAt(QPoint viewPoint) const {
    QChart* chart = ChartKayttoaste->chart();
    if (chart->series().isEmpty()) return {};
    const QPointF scene = ChartKayttoaste->mapToScene(viewPoint);
    const QPointF inChart = chart->mapFromScene(scene);
    if (!chart->plotArea().contains(inChart)) return {};
    const QPointF value = chart->mapToValue(inChart, chart->series().first());
    // The days lie at their noons: the nearest noon is that of the day the point falls in.
    const QDate day = QDateTime::fromMSecsSinceEpoch(qint64(value.x())).date();
    if (day < figures_.first || day > figures_.last) return {};
    return day;
}

bool TFormTilastot::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the day chart's viewport asks for a day. The event still goes
    // on to the base filter, so the chart view handles it as usual.
    if (watched == ChartKayttoaste->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QDate day = DayAt(mouse->position().toPoint());
            if (day.isValid() && ShowDay) ShowDay(day);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Every cell is text. Shares get one decimal and a comma as separator, so 37.5 becomes "37,5". Tab
// 0 gives one row per day, tab 1 one row per month, and any other index gives the seven weekdays.
ResultSet TFormTilastot::Table() const {
    const TSeasonFigures& f = figures_;
    ResultSet table;
    table.hasRows = true;
    auto add = [&table](const QStringList& cells) {
        std::vector<QVariant> row;
        for (const QString& c : cells)
            row.emplace_back(c);
        table.rows.AddRow(row);
    };
    auto percent = [](int reserved, int places) {
        return QString::number(TSeasonFigures::Share(reserved, places), 'f', 1).replace(u'.', u',');
    };
    switch (PageControlTilastot->currentIndex()) {
    case 0: {
        table.columns = {Translate(QStringLiteral("Päivä")),
                         Translate(QStringLiteral("Kaikki paikat")) + QStringLiteral(" %")};
        for (const TSeasonFigures::Type& t : f.types)
            table.columns << TypeName(t) + QStringLiteral(" %");
        // The column count is set before any row is added.
        table.rows.SetColumnCount(int(table.columns.size()));
        for (std::size_t d = 0; d < f.reservedPerDay.size(); ++d) {
            QStringList cells{f.first.addDays(qint64(d)).toString(u"d.M.yyyy"),
                              percent(f.reservedPerDay[d], f.places)};
            for (const TSeasonFigures::Type& t : f.types)
                cells << percent(t.reservedPerDay[d], t.places);
            add(cells);
        }
        break;
    }
    case 1: {
        table.columns = {Translate(QStringLiteral("Kuukausi"))};
        for (const TSeasonFigures::Category& c : f.categories)
            table.columns << CategoryName(c) + QStringLiteral(" €");
        table.rows.SetColumnCount(int(table.columns.size()));
        for (std::size_t m = 0; m < f.months.size(); ++m) {
            QStringList cells{MonthText(f.months[m])};
            for (const TSeasonFigures::Category& c : f.categories)
                cells << CentsDisplay(c.cents[m]);
            add(cells);
        }
        break;
    }
    default: {
        table.columns = {Translate(QStringLiteral("Viikonpäivä")),
                         Translate(QStringLiteral("Saapuvia varauksia"))};
        table.rows.SetColumnCount(2);
        for (std::size_t d = 0; d < 7; ++d)
            add({Translate(QString::fromLatin1(Weekdays[d])), QString::number(f.arrivalsPerWeekday[d])});
        break;
    }
    }
    return table;
}

void TFormTilastot::SavePicture() {
    // The current tab's widget is cast to a chart view, and anything else saves nothing.
    QChartView* view = qobject_cast<QChartView*>(PageControlTilastot->currentWidget());
    if (!view) return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = Dialogs().SaveFile(this, Translate(QStringLiteral("Tallenna kuva")),
                                            QDir(folder).filePath(QStringLiteral("tilastot.png")),
                                            QStringLiteral("PNG (*.png)"));
    if (file.isEmpty()) return;
    // grab renders the view at its size on screen. A failed save is reported, and the success
    // message is not shown.
    if (!view->grab().save(file, "PNG")) {
        ShowMessage(Translate(QStringLiteral("Tiedostoon ei voi kirjoittaa:")) + u' ' +
                    QDir::toNativeSeparators(file));
        return;
    }
    ShowMessage(Translate(QStringLiteral("Kuva tallennettiin tiedostoon:")) + u' ' +
                QDir::toNativeSeparators(file));
}
