// A reservation's payments: its price, what was paid and when, the balance left, and a new payment
// entered (amount, day, method). Opened from the reservation list's "Maksut".
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TFormSQL;

class TFormMaksut : public QDialog {
    Q_OBJECT
public:
    TFormMaksut(TFormSQL* sql, int reservation);

    int Reservation() const { return reservation_; }
    // The payments and the balance as stored now.
    void Fill();

    QLabel* LabelMaksuVaraus;
    QLabel* LabelSaldo;
    QTreeWidget* ListMaksut;
    QLineEdit* EditMaksuSumma;
    QDateEdit* DateEditMaksuPaiva;
    QComboBox* ComboBoxMaksutapa;
    QPushButton* ButtonKirjaaMaksu;
    QPushButton* ButtonTulostaKuitti; // the chosen payment's receipt (the last one when none is chosen)
    QPushButton* ButtonKuittiPdf;
    QPushButton* ButtonSulje;

    // After a payment is stored (the list and the map follow).
    std::function<void()> OnPaid;

private:
    void Pay();
    int ChosenPayment() const;

    TFormSQL* Sql;
    int reservation_;
    QString read_; // the reservation as the window last read it, with its version
};
