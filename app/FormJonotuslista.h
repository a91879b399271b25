// "Jonotuslista": customers waiting for a place, oldest first, with what each wants; added, changed,
// removed and searched as the customer list is. When days of a place free up, "Vapautunut paikka"
// tells which waiting entries now fit there, in queue order: "Varaa" books the place for the chosen
// one (the reservation and the entry's state together), "Ohita" leaves it waiting.
#pragma once

#include "data/db/Connection.h"
#include "data/db/WaitingList.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TDateEdit;

// A state as the window shows it ("odottaa" in the program's language).
QString WaitingStateText(const QString& stored);

class TFormJonottaja : public QDialog {
    Q_OBJECT
public:
    TFormJonottaja(QWidget* owner, TConnection& db);

    // Shows the entry (a new one: id 0) for editing; accepted with the entry as typed.
    void Show(const TWaitingEntry& entry);
    TWaitingEntry Entry() const { return entry_; }

    QLabel* LabelAsiakas;
    QComboBox* ComboAsiakas;
    QLabel* LabelTyyppi;
    QComboBox* ComboTyyppi;
    QLabel* LabelAla;
    QLineEdit* EditAla;
    QLabel* LabelPaikka;
    QComboBox* ComboPaikka;
    QLabel* LabelJakso;
    TDateEdit* DateEditAlkaa;
    TDateEdit* DateEditLoppuu;
    QLabel* LabelYot;
    QSpinBox* SpinYot;
    QLabel* LabelLisatieto;
    QLineEdit* EditLisatieto;
    QLabel* LabelTila;
    QComboBox* ComboTila;
    QPushButton* ButtonTallenna;
    QPushButton* ButtonPeruuta;

private:
    void Save();
    TConnection& db_;
    TWaitingEntry entry_;
};

class TFormJonotuslista : public QWidget {
    Q_OBJECT
public:
    explicit TFormJonotuslista(QWidget* owner);

    std::function<TConnection*()> Connection;

    void Open();
    void ReadAgain();
    const std::vector<TWaitingEntry>& Shown() const { return entries_; }

    QLabel* LabelHaku;
    QLineEdit* EditHaku;
    QTreeWidget* ListJono;
    QPushButton* ButtonLisaa;
    QPushButton* ButtonMuuta;
    QPushButton* ButtonPoista;
    QPushButton* ButtonSulje;

private:
    int Current() const;
    void Edit(int id);
    void Remove();
    std::vector<TWaitingEntry> entries_;
};

class TFormVapautunut : public QWidget {
    Q_OBJECT
public:
    explicit TFormVapautunut(QWidget* owner);

    std::function<TConnection*()> Connection;
    // After a booking from the queue: the map and lists read again.
    std::function<void()> Changed;
    // Nothing left to offer here: the next freed days, if any.
    std::function<void()> Done;
    std::function<void(const std::vector<int>& reservations, const QString& what)> RememberUndo;

    // The entries that fit days freed on the place; false when none does (nothing shown).
    bool Offer(int place, const QDate& first, const QDate& last);
    const std::vector<TQueueFit>& Shown() const { return fits_; }

    QLabel* LabelOtsikko;
    QTreeWidget* ListSopivat;
    QPushButton* ButtonVaraa;
    QPushButton* ButtonOhita;
    QPushButton* ButtonSulje;

private:
    void Fill();
    void Book();
    void Skip();
    void Finish();
    int place_ = 0;
    QString placeName_;
    QDate first_, last_;
    std::vector<TQueueFit> fits_;
};
