// "Saapuvat ja lähtevät": the reservations that begin and those that end on the shown day, in two
// lists (a one-day stay is in both), and the day's payments by method with their total. A click on a row
// shows its place on the map; both lists print in the printout's columns and go to a spreadsheet together.
// The desk marks the chosen stay arrived, left or a no-show; "Saapumatta" lists the stays whose first
// day has passed without an arrival.
#pragma once

#include "data/db/SiteQueries.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

class TFormSaapuvat : public QWidget {
    Q_OBJECT
public:
    explicit TFormSaapuvat(QWidget* owner);

    TRowsLookup Lookup;
    std::function<void(int placeId)> ShowPlace;
    // The desk's marks of a reservation, on the shown day; the lists are read again after each.
    std::function<void(int reservation)> CheckIn, NoShow;
    std::function<void(int reservation, const QDate& day)> CheckOut;

    // Reads and shows the day's arrivals and departures.
    void Open(const QDate& day);
    // The shown day's lists read again after a change, when the window is open.
    void ReadAgain();
    // The printout's lines: the arrivals, then the departures.
    QStringList Printout() const;
    // Both lists as one table, a first column telling which list a row is from.
    ResultSet Table() const;

    QLabel* LabelPaiva;
    QLabel* LabelSaapuvat;
    QTreeWidget* ListSaapuvat;
    QLabel* LabelLahtevat;
    QTreeWidget* ListLahtevat;
    QLabel* LabelSaapumatta;
    QTreeWidget* ListSaapumatta;
    QPushButton* ButtonSaapunut;
    QPushButton* ButtonLahtenyt;
    QPushButton* ButtonEiSaapunut;
    QLabel* LabelMaksut;
    QTreeWidget* ListMaksut; // the day's takings by method, the total last
    QPushButton* ButtonTulosta;
    QPushButton* ButtonExcel;
    QPushButton* ButtonSulje;

private:
    void Read(const QDate& day);
    // The reservation chosen in the list clicked last; 0: none.
    const TMovement* Chosen() const;
    void ShowChoice();
    QTreeWidget* chosenList_ = nullptr;
    QDate day_;
    TMovements movements_;
    std::vector<TTaking> takings_;
};
