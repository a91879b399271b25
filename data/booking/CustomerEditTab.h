// The tab "Lisaa Asiakas": one customer's contact data and groups, added as a new customer (who
// then goes straight to the booking) or saved over the customer being edited.
#pragma once

#include "data/booking/ManagementTab.h"
#include "data/db/CustomerRows.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class TGroupCheckList;

class TCustomerEditTab : public TManagementTab {
    Q_OBJECT
public:
    explicit TCustomerEditTab(TFormSQL* sql);

    // The group checks filled again: the edited customer's groups checked, none for a new one.
    void PageShow() override;
    // Opens the page in edit mode on a customer (the customer list's "Muokkaa").
    // The customer's row read as it is stored now, with its version; false when it is gone.
    bool EditCustomer(const QString& id);
    bool EditMode() const;
    // "Lisää uusi asiakas": the page on an empty new customer, whatever was left in edit mode.
    void StartNewCustomer();

    QLineEdit* yritys;
    QLineEdit* etunimi;
    QLineEdit* sukunimi;
    QLineEdit* laskutusosoite;
    QLineEdit* postinumero;
    QLineEdit* postiosoite;
    QLineEdit* katuosoite;
    QLineEdit* puh;
    QLineEdit* email;
    QLineEdit* EditKansalaisuus;
    QTextEdit* lisatietoja;
    TGroupCheckList* DBListBoxVA;
    QPushButton* ButtonTallenna;
    QPushButton* TallennaMuutokset;
    QPushButton* AdvGlowButtontyhjenna;
    QLabel* asiakkaan_ID; // hidden: the customer being edited

private:
    TCustomerFields Fields() const;
    void SetFields(const TCustomerFields& fields);
    void ButtonTallennaClick();
    void TallennaMuutoksetClick();
    void AdvGlowButtontyhjennaClick();
    // The groups checked when the page is shown in edit mode.
    QStringList editedGroups_;
    qint64 editedVersion_ = -1; // the version the form read: its save goes only over it
    bool filling_ = false; // the fields are being filled, not changed by the user
};
