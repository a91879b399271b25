// Map details: name, size and scale of the maps.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBLookupComboBox;
class TFormSQL;

class TFormKartanTiedot : public QDialog {
    Q_OBJECT
public:
    explicit TFormKartanTiedot(QWidget* parent = nullptr);

    // The management window whose map list this window edits.
    TFormSQL* Sql = nullptr;
    // After closing: the main window loads its current map again and re-reads its settings.
    std::function<void()> OnClosed;

    TDBLookupComboBox* DBLookupComboBoxKartta = nullptr;
    QLineEdit* DBEditNimi = nullptr;
    QLineEdit* DBEditPituuus = nullptr;
    QLineEdit* DBEditLeveys = nullptr;
    QLineEdit* DBEditMittakaava = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* AdvGlowButtonTallenna = nullptr;
    QLabel* LabelTallennettu = nullptr;

    void FormShow();
    void DBLookupComboBoxKarttaCloseUp();
    void AdvGlowButtonTallennaClick();
    void Label6Click();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCurrentRow();
    QString CurrentFile() const;
};
