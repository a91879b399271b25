// The "Tyontekijat" page of the management window: administrators add, edit and delete the
// employees who may log in, and give them their rights.
#pragma once

#include "data/booking/ManagementTab.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBLookupComboBox;

class TEmployeesTab : public TManagementTab {
    Q_OBJECT
public:
    explicit TEmployeesTab(TFormSQL* sql);

    // New mode: the list read again, the edits empty, "Lisää uusi" shown.
    void PageShow() override;

    QLabel* LabelTTTOP;
    QLabel* LabelTT;
    TDBLookupComboBox* DBLookupComboBoxTT;
    QLabel* LabelTTtunnus;
    QLineEdit* EditTTtunnus;
    QLabel* LabelTTsalasana;
    QLineEdit* EditTTsalasana;
    QLineEdit* EditPassu;
    QLabel* LabelPassu;
    QLabel* LabelTTnimi;
    QLineEdit* EditTTnimi;
    QLabel* LabelTThallinta;
    QCheckBox* CheckBoxTTadmin;
    QLabel* LabelTTpaikat;
    QCheckBox* CheckBoxTTpaikat;
    QLabel* LabelTTaktiivinen;
    QCheckBox* CheckBoxTTakt;
    QPushButton* ButtonTTtallenna;
    QPushButton* ButtonTTpoista;
    QPushButton* ButtonTTlisaauusi;
    QLabel* LabelTTuusi;

    // Edit mode: the chosen employee in the edits.
    void DBLookupComboBoxTTClick();
    void ButtonTTlisaauusiClick();
    void ButtonTTtallennaClick();
    void ButtonTTpoistaClick();
    // Asks, then deletes the employee and chooses the first one left.
    void DeleteEmployee(const QString& id, const QString& name);

private:
    bool ValidateEmployee(bool passwordRequired);
    void ClearEmployeeEdits();
};
