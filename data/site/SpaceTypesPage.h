// The inner page "Tilat" of the categories tab: the space types, each with its name, shape kind,
// outline or icon. The page is in new or edit mode; the type edited is the grid's current row.
#pragma once

#include "data/booking/ManagementTab.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGrid;

class TSpaceTypesPage : public TManagementTab {
    Q_OBJECT
public:
    explicit TSpaceTypesPage(TFormSQL* sql);

    // Opens on the type of the current place (the first type when there is none), the grid's
    // current row being that type.
    void PageShow() override;

    TDBGrid* DBGridTilat;
    QLabel* Label3;
    QLineEdit* EditTilanNmi;
    QComboBox* ComboBoxMuoto;
    QLineEdit* EditMuoto;
    QLabel* LabelPoly;
    QLineEdit* EditPoly;
    QPushButton* AdvGlowButtonPoly;
    QToolButton* AdvGlowButtonIcon;
    QLabel* Iconi;
    QToolButton* AdvGlowButtonDELIcon;
    QPushButton* AdvGlowButtonUusiTila;
    QPushButton* ButtonTallennaUusiTila;
    QPushButton* ButtonTallennaTilanMuokkaus;
    QPushButton* buttonPoistaTila;
    QToolButton* ImageTilatExceliin;

    // New mode ("Lisää uusi"): the list afresh, the name empty for a new type.
    void NewMode();

    // A bitmap chosen for the icon: shown now, copied into the icons' folder when the type is saved;
    // false, with a message, when the file is no readable bitmap.
    bool ChooseIcon(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TypePicked();
    void FillFromCurrentRow();
    // The shape combo: the kind first, then every other kind once.
    void FillShapes(const QString& shapeName);
    void ShowOutlineOrIcon();
    void EditMode(bool edit);
    void SaveNew();
    void SaveEdit();
    void Delete();
    QString CurrentId() const;
    QString ChosenShapeName() const;
    // The stored icon name for a save, copying a chosen file in; the number names the copy.
    QString IconFileName(const QString& number);

    QString chosenIcon_;
    QString pickedId_; // the type the edits show and the save writes
    qint64 pickedVersion_ = -1; // its version as the page read it: the save goes only over it
};
