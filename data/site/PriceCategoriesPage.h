// The inner page "Hinnat" of the categories tab: the price categories, each a name, a price in
// whole euros and whether the price is per square metre. New or edit mode as on "Tilat".
#pragma once

#include "data/booking/ManagementTab.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGrid;

class TPriceCategoriesPage : public TManagementTab {
    Q_OBJECT
public:
    explicit TPriceCategoriesPage(TFormSQL* sql);

    // The list afresh and the panel in new mode ("Tyhjennä" does the same).
    void PageShow() override;

    TDBGrid* DBGridAlueet;
    QLabel* Label2;
    QLineEdit* EditAlueenNimi;
    QLineEdit* EditAlueenHinta;
    QLabel* LabelEUR;
    QCheckBox* CheckBoxNelio;
    QPushButton* ButtonTallennaUusiAlue;
    QPushButton* ButtonTallennaAlueenMuokkaus;
    QPushButton* buttonPoistaAlue;
    QPushButton* AdvGlowButtonuusihinta;
    QToolButton* ImageAlueetExceliin;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CategoryPicked();
    void EditMode(bool edit);
    void SaveNew();
    void SaveEdit();
    void Delete();
    QString CurrentId() const;
    // Whether the price is a whole number; says so when it is not.
    bool PriceIsWhole();

    QString pickedId_; // the category being edited
};
