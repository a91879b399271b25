// "Käyttöaste": the map coloured by the share of a period each place was reserved, with the scale's
// legend and each place's percentage; resting on a place shows its days reserved and its takings.
// The period is the season by default: 1 May to 30 September of the shown day's year, or of the
// year before while that year's season has not begun. Closing
// the window, or another day chosen on the map, gives the day colours back.
#pragma once

#include "data/db/Occupancy.h"

#include "ui/controls/PeriodRow.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class QLabel;
class QPushButton;

// The period asked about: LabelAlku, DateEditAlku, LabelLoppu, DateEditLoppu.
class TFormKayttoaste : public QWidget, public TPeriodRow {
    Q_OBJECT
public:
    explicit TFormKayttoaste(QWidget* owner);

    TRowsLookup Lookup;
    std::function<int()> MapId;
    // Colours the map by the shares (null: the day colours again), the legend titled so.
    std::function<void(const std::vector<std::pair<int, int>>* shares, const QString& title)> ColourPlaces;
    std::function<void(const QDate& first, const QDate& last)> OpenCharts;

    // Opens on the season of the day's year and colours the map.
    void Open(const QDate& day);
    // Reads the shares again (another map, a save) and colours the map.
    void Search();
    // The place's share while the window is open; null when it has none.
    const TOccupancy* Of(int placeId) const;
    QDate ShownDay() const { return shownDay_; }
    // The map shows another day while the window stays open (a day clicked in a chart).
    void FollowDay(const QDate& day) { shownDay_ = day; }
    QDate First() const;
    QDate Last() const;
    // The season a day looks back on or is in: 1 May to 30 September of its year, or of the year
    // before until 1 May.
    static std::pair<QDate, QDate> SeasonOf(const QDate& day);

    QLabel* LabelKaikki; // the whole map's share and takings
    QPushButton* ButtonTilastot;
    QPushButton* ButtonSulje;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QDate shownDay_;
    std::map<int, TOccupancy> shares_;
    bool filling_ = false;
    bool placed_ = false;
};

// The info panel's rows for a place's share, caption then value: its percentage, its days reserved
// of the period's, its takings.
QStringList OccupancyRows(const TOccupancy& o);
