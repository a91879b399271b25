// "Vapaat paikat": the places of the shown map that are free over a period, with a space type and
// a least area to narrow them. The map lights the free places and dims the others while the window
// is open; the list tells their number, name, type, area and price. A click on a row shows the
// place, a double click books it for the period. With a number of nights the period is a window
// to search: the places with that many free nights in a row anywhere inside it, each with its
// earliest first day and how many first days it has; a double click books the earliest.
#pragma once

#include "data/db/SiteQueries.h"

#include "ui/controls/PeriodRow.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// The period asked about: LabelAlku, DateEditAlku, LabelLoppu, DateEditLoppu.
class TFormVapaat : public QWidget, public TPeriodRow {
    Q_OBJECT
public:
    explicit TFormVapaat(QWidget* owner);

    // What the window needs from the program: the database, the shown map, and what a chosen place
    // leads to.
    TRowsLookup Lookup;
    std::function<int()> MapId;
    std::function<void(const std::vector<int>* lit)> LightPlaces; // null: the day colours again
    // The map is to show this day: the period's first, while its free places are lit.
    std::function<void(const QDate& day)> ShowDay;
    std::function<void(int placeId)> ShowPlace;
    std::function<void(int placeId, const QDate& first, const QDate& last)> BookPlace;

    // Opens on the shown day and the next, every type, any size.
    void Open(const QDate& day);
    // Finds the free places again (after a save, say) and lights them.
    void Search();
    // Whether the place is among those lit now.
    bool IsLit(int placeId) const;
    QDate First() const;
    QDate Last() const;
    // The nights asked for; 0: the whole period.
    int Nights() const;
    // The days a lit place would be booked for: the period, or with nights its earliest run.
    std::pair<QDate, QDate> StayOf(int placeId) const;
    // The day the map shows for the window: the period's first.
    QDate ShownDay() const { return shownDay_; }

    QLabel* LabelTyyppi;
    QComboBox* ComboBoxTyyppi;
    QLabel* LabelAla;
    QLineEdit* EditAla;
    QLabel* LabelOita;
    QSpinBox* SpinEditOita;
    QTreeWidget* ListVapaat;
    QLabel* LabelMaara;
    QPushButton* ButtonMuokkaa;
    QPushButton* ButtonSulje;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void FillTypes();
    void BookSelected();

    QDate shownDay_;
    bool searching_ = false;
    std::vector<int> lit_;
    std::map<int, QDate> earliest_; // with nights: each lit place's earliest first day
    bool filling_ = false;
};
