// The inner page "Asiakasryhmät" of the customers' tab: the customer groups listed, added,
// renamed and deleted.
#pragma once

#include "data/booking/ManagementTab.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;

class TCustomerGroupsPage : public TManagementTab {
    Q_OBJECT
public:
    explicit TCustomerGroupsPage(TFormSQL* sql);

    // New mode: the list read again, the edit empty, "Tallenna uusi" shown.
    void PageShow() override { NewMode(); }

    TDBGrid* DBGridASRyhmat;
    QLabel* LabelAsRyhma;
    QLabel* Label14;
    QLineEdit* EditAsRyhma;
    QPushButton* TallennaUusiAsRyhma;
    QPushButton* TallennaAsRyhmaMuokkaus;
    QPushButton* AdvGlowButtonPoistaAsRyhma;
    QPushButton* AdvGlowButton3;

private:
    void NewMode();
    void GroupPicked();
    void SaveNew();
    void SaveEdit();
    void Delete();
    // The id of the list's current row, empty when it has none.
    QString CurrentId() const;
};
