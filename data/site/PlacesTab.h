// The "Paikat" page of the management window: one place at a time, its name, space type, notes,
// photo and number; places are deleted here too.
#pragma once

#include "data/booking/ManagementTab.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;
class TDBGrid;

class TPlacesTab : public TManagementTab {
    Q_OBJECT
public:
    explicit TPlacesTab(TFormSQL* sql);

    // Opens on the current place: its row alone in the grid, the free numbers in the ID combo.
    void PageShow() override;

    TDBGrid* DBGridPaikat = nullptr;
    QLineEdit* EditPaikanNimi = nullptr;
    QComboBox* ComboBoxID = nullptr;
    QComboBox* ComboBoxtyyppi = nullptr;
    QLineEdit* Editwww = nullptr;
    QToolButton* AdvGlowButtonKuva = nullptr;
    QLabel* KameraKuva = nullptr;
    QToolButton* AdvGlowButtonPoistaKuva = nullptr;
    QTextEdit* DBMemoPaikanLisatieto = nullptr;
    QPushButton* ButtonPaikanNimi = nullptr;
    QPushButton* buttonPoistaPaikka = nullptr;
    QToolButton* ImagePaikalleTiedosto = nullptr; // the place's attached files
    QToolButton* ImagePaikatExceliin = nullptr;

    // The grid's current row becomes the place edited.
    void DBGridPaikatCellClick();
    // Saves the grid's current place (renumbering it when a free number is picked).
    void ButtonPaikanNimiClick();
    // Deletes the grid's current place, without a question.
    void buttonPoistaPaikkaClick();
    void AdvGlowButtonPoistaKuvaClick();
    // A photo chosen in the picture dialog: shown now, copied when the place is saved.
    void ChoosePlacePhoto(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillPlaceEdits();
    // The type names of the type list other than the place's own, after it in the type combo.
    void AddOtherTypeNames(bool withAreaType);
    void EnableSave();
    QString chosenPhoto_;
};

// The free place numbers offered beside the current one: the lowest number of each gap in the
// rising ids, never 1, and not a gap that ends right below the current place.
QStringList FreePlaceIds(const std::vector<int>& ascendingIds, int currentPlace);
