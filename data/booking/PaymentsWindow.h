// A reservation's payments: its price, what was paid and when, the balance left, and a new payment
// entered (amount, day, method). Opened from the reservation list's "Maksut".
#pragma once

#include <QDialog>
#include <functional>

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

// The paid click's question: how and on which day the balance was paid (or what was paid given
// back). The method proposed is the one this desk used last for a payment, and for a refund the
// way the money came in.
class TFormKirjaaMaksu : public QDialog {
    Q_OBJECT
public:
    TFormKirjaaMaksu(QWidget* owner, const QString& what, const QString& method);
    QLabel* LabelKirjattava;
    QComboBox* ComboBoxMaksutapa;
    QDateEdit* DateEditMaksuPaiva;
    QPushButton* ButtonKirjaa;
    QPushButton* ButtonPeruuta;
    QString Method() const;
};

// The method this desk used last for a payment (cash when none), and remembering one.
QString LastUsedPaymentMethod();
void RememberPaymentMethod(const QString& method);

