// "Tilastot": a period of the shown map in charts. The share of places reserved on each day (all
// places and each space type) as lines, the takings of each month by price category as bars, and
// the arrivals by weekday. A click on a day of the lines shows that day on the map; the chart in
// view is saved as a PNG picture or its numbers go to a spreadsheet.
#pragma once

#include "data/db/Occupancy.h"

#include "ui/controls/PeriodRow.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QTabWidget;

// The period asked about: LabelAlku, DateEditAlku, LabelLoppu, DateEditLoppu.
class TFormTilastot : public QWidget, public TPeriodRow {
    Q_OBJECT
public:
    explicit TFormTilastot(QWidget* owner);

    TRowsLookup Lookup;
    std::function<int()> MapId;
    std::function<void(const QDate& day)> ShowDay;

    void Open(const QDate& first, const QDate& last);
    // Reads the figures of the shown map's period again and draws the charts.
    void Search();
    // The map the charts are of.
    int MapShown() const { return mapId_; }
    const TSeasonFigures& Figures() const { return figures_; }
    // The numbers of the chart in view, as the spreadsheet gets them.
    ResultSet Table() const;
    // The day under a point of the day chart's view; invalid beside its plot.
    QDate DayAt(QPoint viewPoint) const;

    QTabWidget* PageControlTilastot;
    QChartView* ChartKayttoaste; // per day
    QChartView* ChartTulot;      // per month and category
    QChartView* ChartSaapuvat;   // per weekday
    QPushButton* ButtonKuva;
    QPushButton* ButtonExcel;
    QPushButton* ButtonSulje;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Draw();
    void SavePicture();

    TSeasonFigures figures_;
    int mapId_ = 0;
    QString mapName_;
    bool filling_ = false;
};
