// The "Varaukset" page of the management window: reservations listed by place, activity, paid
// state or period, sorted by any column, marked paid or unpaid with a click on the paid cell,
// given a note and deleted.
#pragma once

#include <functional>

#include "data/booking/ManagementTab.h"
#include "ui/controls/DBGrid.h"

#include <QColor>
#include <QDate>
#include <QSet>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;
class TDBGrid;
class TDBLookupComboBox;

// The paid box of a reservation: ticked when paid, half ticked on the deposit colour when a
// deposit is paid and a balance left.
class TPaidCellDelegate : public TCheckBoxDelegate {
    Q_OBJECT
public:
    explicit TPaidCellDelegate(QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    std::function<bool(int row)> partlyPaid;
    QColor colour = QColor(160, 50, 200);
};

class TReservationsTab : public TManagementTab {
    Q_OBJECT
public:
    explicit TReservationsTab(TFormSQL* sql);

    // The paid cell of a reservation with a deposit and a balance left: this colour, the box half
    // ticked (the map's border colour for it, set by the program).
    void SetDepositColour(const QColor& colour);

    // The current place's reservations; the period pickers on the main window's day.
    void PageShow() override;
    // The next show of the tab lists the active reservations (nobody chose a place), or the current
    // place's.
    void ListActiveWhenShown(bool active) { listActive_ = active; }

    QLabel* LabelVaraukset;
    QCheckBox* CheckBoxMaksanutHaku;
    QLabel* LabelNVPN;
    TDBLookupComboBox* DBLookupComboBoxPaikka;
    TDBGrid* DBGridVaraukset;
    QPushButton* ButtonkaikkiVaraukset;
    QPushButton* ButtonNaytaKaikkiAkt;
    QPushButton* ButtonNaytaKaikkiMenneet;
    QLabel* LabelNaytaAikavalille;
    QLabel* LabelAlkaa;
    QDateEdit* DateTimePickerNaytaAlku;
    QLabel* LabelLoppuu;
    QDateEdit* DateTimePickerNaytaLoppu;
    QLabel* LabelVarauksenLisatiedot;
    QTextEdit* DBMemoVarauksenLisatiedot;
    QPushButton* ButtonTallennaLisatieto;
    QLabel* DBTextTallennettu;
    QLabel* DBTextTallentaja;
    QPushButton* ButtonPoistaVaraus;
    QPushButton* ButtonMuutaVaraus;
    QPushButton* ButtonHistoria;
    QPushButton* ButtonMaksut; // the chosen reservation's payments
    QPushButton* ButtonMaksamattomat; // every reservation with a balance left
    // The season's windows: renewals, offers, the waiting list.
    QPushButton* ButtonUusiKausi;
    QPushButton* ButtonTarjoukset;
    QPushButton* ButtonJonotuslista;
    QPushButton* ButtonJaaVaraus;
    QPushButton* ButtonVaihdaVaraus;
    // "Jaa": the chosen reservation split at a day asked for, the price divided by days (editable).
    void SplitChosen();
    // "Vaihda paikka": the chosen reservation and the one whose number is asked for swap places.
    void SwapChosen();
    QToolButton* TulostaVaraukset;
    QToolButton* ImageExeliinVaraukset;
    QToolButton* ImageVaraukselleTiedosto;

    // The heading that names the view, made visible.
    void SetHeading(const QString& text);
    // Filters: each replaces the list's clause.
    void ButtonkaikkiVarauksetClick();
    void ButtonNaytaKaikkiAktClick();
    void ButtonNaytaKaikkiMenneetClick();
    void CheckBoxMaksanutHakuClick();
    void DBLookupComboBoxPaikkaClick();
    // The reservations that share a day with the period; whether there are any.
    bool ReservationsInPeriod(const QDate& first, const QDate& last);
    // A click on a cell: in the paid column it turns the reservation paid or unpaid.
    void DBGridVarauksetCellClick(const QString& field);
    void ButtonTallennaLisatietoClick();
    void ButtonPoistaVarausClick();
    // The list showing one reservation.
    void ShowReservation(int reservationId);
    // The list read again as it was asked for, its row kept (another desk changed reservations); a
    // note being written is never replaced.
    void ReadAgain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool listActive_ = false;
    std::function<void()> onEnter_;
    TPaidCellDelegate* paidCells_ = nullptr;
    QSet<int> deposits_; // reservations with a deposit and a balance left
    bool depositsRead_ = false;
    void ReadDeposits();
    void showEvent(QShowEvent* event) override;
    // The delete and note buttons act on a row the user picked.
    void ArmRowButtons(bool armed);
    // Another desk deleted the reservation: said, and the list read again.
    void ReportGone(int n);
    // The current row's reservation number; 0 without one.
    int CurrentNumber() const;
    void ShowCurrentRow();
    void PeriodChanged(QLabel* beside);
    // A note typed and not saved is never replaced silently: kept while its reservation stays
    // current, otherwise the user is asked whether to save it first.
    void KeepOrAskNote();
    // Whether the note fits its column; says so when it does not.
    bool NoteFits(const QString& note);

    int noteOwner_ = 0; // the reservation whose note the box shows

    QString noteRead_; // its row as the memo was filled, with its version: the note saves only over it
    bool askingNote_ = false;
};
