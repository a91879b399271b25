// The colour settings window ("Värin valinta"): edits paikat.ini; closing it reloads the map.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormVari : public QWidget {
    Q_OBJECT
public:
    explicit TFormVari(QWidget* parent = nullptr);

    // What the main window does when this window closes (load the map again, re-apply settings).
    std::function<void()> OnClosed;

    QLabel* Labelvarit;
    QPushButton* AdvGlowButtonVarattu;
    QPushButton* AdvGlowButtonVapaa;
    QPushButton* AdvGlowButtonMaksettu;
    QPushButton* AdvGlowButtonMaksamaton;
    QPushButton* AdvGlowButtonOsamaksu; // a deposit paid, a balance left
    QPushButton* AdvGlowButtonTarjous;  // an offer not yet confirmed
    QPushButton* AdvGlowButtonSaapunut; // the mark of a stay whose guests have arrived
    QPushButton* AdvGlowButtonValittu;
    QPushButton* AdvGlowButtonAlue;
    QPushButton* AdvGlowButtonAlueenReuna;
    QGroupBox* RadioGroup1;
    QRadioButton* RadioButtonID;
    QRadioButton* RadioButtonNimi;
    QLabel* LabelKoko;
    QLineEdit* EditKoko;
    QPushButton* AdvGlowButtonTallenna;

    void FormShow();
    void AdvGlowButtonTallennaClick();
    // The colour a button shows.
    static QColor ButtonColour(const QPushButton* button);
    static void SetButtonColour(QPushButton* button, const QColor& colour);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PickColour(QPushButton* button);
    QColor lastChosen_ = Qt::white;
};
