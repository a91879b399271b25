// "Kalenterit": the folder where each place's and map's calendar is kept up to date for booking
// channels (with the customer's name or the reservation's number only), how often the channels'
// calendars are read, and the places' links to channels: added, removed and read on demand. A read
// stores each new event as a stay of the channel's customer, moves those whose days changed, asks
// before it releases those whose event vanished, and names every event that meets an own booking.
#pragma once

#include "data/db/Calendars.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class TFormKalenterit : public QWidget {
    Q_OBJECT
public:
    TFormKalenterit(QWidget* owner, TConnection& db);

    // After the settings are saved, and after a read stored anything.
    std::function<void(const TCalendarSettings&)> SettingsSaved;
    std::function<void()> ReservationsChanged;
    int Employee = 0;

    void Open();
    // Reads every channel's calendar (on demand, or by the timer: then quietly unless something is
    // to be asked or told). What was done, as the window tells it.
    QString ReadChannels(bool quiet);

    QLabel* LabelKansio;
    QLineEdit* EditKansio;
    QPushButton* ButtonSelaa;
    QCheckBox* CheckNimet;
    QLabel* LabelMinuutit;
    QSpinBox* SpinMinuutit;
    QPushButton* ButtonTallenna;
    QPushButton* ButtonKirjoita;
    QLabel* LabelKanavat;
    QTreeWidget* ListKanavat;
    QLabel* LabelPaikka;
    QLineEdit* EditPaikka;
    QLabel* LabelNimi;
    QLineEdit* EditNimi;
    QLabel* LabelOsoite;
    QLineEdit* EditOsoite;
    QPushButton* ButtonLisaa;
    QPushButton* ButtonPoista;
    QPushButton* ButtonLue;
    QPushButton* ButtonSulje;

private:
    void ShowChannels();
    void Save();
    void WriteNow();
    void AddChannel();
    TConnection& db_;
    bool reading_ = false;
};
