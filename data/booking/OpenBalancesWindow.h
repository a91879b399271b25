// "Maksamattomat": the reservations with a balance left, oldest first, with their totals; printed
// and written as a spreadsheet like the other lists. A double click opens the reservation's payments.
// Below them "Palautettavat": those paid beyond their price, the money owed back to the customer;
// "Kirjaa palautus" enters its refund.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TFormSQL;

class TFormMaksamattomat : public QDialog {
    Q_OBJECT
public:
    explicit TFormMaksamattomat(TFormSQL* sql);

    // The list and its totals as stored now.
    void Fill();

    QTreeWidget* ListMaksamattomat;
    QLabel* LabelYhteensa;
    QLabel* LabelPalautettavat;
    QTreeWidget* ListPalautettavat;
    QPushButton* ButtonKirjaaPalautus;
    QToolButton* TulostaMaksamattomat;
    QToolButton* ImageMaksamattomatExceliin;
    QPushButton* ButtonSulje;

private:
    QStringList Printout() const;
    void Refund();

    TFormSQL* Sql;
};
