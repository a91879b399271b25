// The "Tee Varaus" page of the management window: one place booked for one customer over a range of
// days, with its space type, price category, price, group size and note. It tells whether the
// chosen period is free and computes square-metre prices.
#pragma once

#include "data/booking/ManagementTab.h"
#include "data/db/Reservations.h"
#include "data/db/Statement.h"

#include <QDate>
#include <optional>

class QDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class TDBLookupComboBox;

class TBookingTab : public TManagementTab {
    Q_OBJECT
public:
    explicit TBookingTab(TFormSQL* sql);

    // The page shown: the lists read again, the customers newest first.
    void PageShow() override;

    QLabel* Label7;
    QLabel* Labelvarauksennro; // the current place number
    QLabel* LabelAS;
    TDBLookupComboBox* DBLookupComboBoxAsiakkaat;
    QPushButton* ButtonLisaaUusiAsiakas;
    QPushButton* ButtonLisaaUusiTila;
    QPushButton* ButtonLisaaUusiHintaKategoria;
    QLabel* Labelalkupvm;
    QDateEdit* DateTimePickerAlkuPvm;
    QLabel* LabelLoppupvm;
    QDateEdit* DateTimePickerLoppupvm;
    QLabel* LabelOnkoVapaa;
    QLabel* LabelTY;
    TDBLookupComboBox* DBLookupComboBoxTilat;
    QLabel* Label11;
    QLineEdit* EditRK;
    QLabel* Label12;
    QLabel* LabelLisatiedot;
    QTextEdit* MemoLisatiedot;
    QLabel* LabelAL;
    TDBLookupComboBox* DBLookupComboBoxAlue;
    QLabel* LabelHinta;
    QLineEdit* EditHinta;
    QLabel* Label10;
    QWidget* GroupNelio; // the square-metre group
    QLabel* LabelNelio;
    QLabel* Labelm2;
    QLineEdit* EditNeliot;
    QLabel* Labelm2x;
    QLabel* Labelx;
    QLabel* Labelneliohinta;
    QLineEdit* EditEurPerNelio;
    QLabel* Labeleurpernelio;
    // A category priced by the night: the stay's nights at each price, and their sum.
    QLabel* LabelHintaErittely;
    QPushButton* ButtonTallennaVaraus;

    // Opens the booking of a place on a day (the window's StartBooking), or over a period.
    void StartBooking(int placeId, const QDate& day);
    void StartBooking(int placeId, const QDate& first, const QDate& last);
    // Reads the tab's lists again (the customers with the clause) and chooses in each combo.
    void PrepareBookingTab(const Statement& customerClause);
    // Fills the reservation list with the place's reservations on the day; whether it has any.
    bool PlaceReservationsOn(int placeId, const QDate& day);
    // The same for a period: the reservations that share a day with it.
    bool PlaceReservationsInPeriod(int placeId, const QDate& first, const QDate& last);
    // Whether the chosen period is free, told by LabelOnkoVapaa; true when it collides.
    bool CheckPeriod();
    // A price category chosen: fixed or square-metre price.
    void AreaChosen();
    // The square metres or the square-metre price changed: the price follows.
    void RecalculatePrice();
    // For a category priced by the night: the breakdown shown and its sum proposed as the price
    // (while a change keeps its reservation's terms, its stored price stays). False for other
    // categories, which price as before.
    bool ShowNightPrice();
    void ButtonTallennaVarausClick();
    // Opens the tab in change mode on a stored reservation ("Muutetaan varausta nro N"): its
    // customer, place, days, type, category, group size, price and note filled in; the save then
    // changes that reservation. False (and said) when it is not stored any more.
    bool StartChange(int reservation);
    int ChangedReservation() const { return changing_; }
    // Another place for the reservation being changed (change mode only).
    QComboBox* ComboBoxPaikka;

    // The question before a booking that shares days with stored ones, naming each of them.
    static QString CollisionQuestion(const std::vector<TReservationCollision>& collisions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowAvailability(bool collides);
    void SetSquareMetreGroupVisible(bool visible);
    // Back to booking new reservations.
    void EndChange();
    void SaveChange(const TNewReservation& row);

    // The reservation being changed (0: a new booking) and what it was.
    int changing_ = 0;
    QString bookingHeading_; // the heading's text for a new booking, in the program's language
    struct {
        QString price, category;
        int place = 0;
        QDate first, last;
        QString row; // the row as read, with its version: the save goes only over it
    } was_;
};
