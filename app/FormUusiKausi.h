// The season's cycle at the desk. "Uusi kausi": the season holders of a season booked again for a
// later year, shown first as a preview that names what will happen to each (renewed, the place
// taken and by whom, the place gone, renewed already); the renewals are stored together as offers.
// "Tarjoukset": the offers with their answer-by days, confirmed, released one by one or all those
// past their day at once, written out as letters (PDF, a page for each customer) or a spreadsheet.
#pragma once

#include "data/db/Connection.h"
#include "data/db/Renewals.h"

#include <QDate>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TDateEdit;
struct TReceiptSettings;

class TFormUusiKausi : public QWidget {
    Q_OBJECT
public:
    explicit TFormUusiKausi(QWidget* owner);

    std::function<TConnection*()> Connection;
    std::function<int()> MapId;
    // After renewals were stored: the map and the lists read again.
    std::function<void()> Changed;
    // A step of this desk that Ctrl+Z undoes: its reservations and what it is called.
    std::function<void(const std::vector<int>& reservations, const QString& what)> RememberUndo;

    // Opens on the latest season of the shown map (1.5.–30.9.) renewed into the year after it.
    void Open(const QDate& today);
    void Preview();
    const std::vector<TRenewal>& Shown() const { return preview_; }

    QLabel* LabelKausi;
    TDateEdit* DateEditAlkaa;
    TDateEdit* DateEditLoppuu;
    QLabel* LabelVuosi;
    QSpinBox* SpinVuosi;
    QLabel* LabelOsuus;
    QSpinBox* SpinOsuus;
    QLabel* LabelVastattava;
    TDateEdit* DateEditVastattava;
    QLabel* LabelAlueet;
    QListWidget* ListAlueet;
    QPushButton* ButtonEsikatsele;
    QTreeWidget* ListUusinnat;
    QLabel* LabelYhteenveto;
    QPushButton* ButtonUusi;
    QPushButton* ButtonSulje;

private:
    void Renew();
    TRenewalChoice Choice() const;
    std::vector<TRenewal> preview_;
};

class TFormTarjoukset : public QWidget {
    Q_OBJECT
public:
    explicit TFormTarjoukset(QWidget* owner);

    std::function<TConnection*()> Connection;
    std::function<void()> Changed;
    std::function<void(int placeId)> ShowPlace;
    std::function<void(const std::vector<int>& reservations, const QString& what)> RememberUndo;

    void Open();
    void ReadAgain();
    const std::vector<TRenewals::TOffer>& Shown() const { return offers_; }

    QTreeWidget* ListTarjoukset;
    QLabel* LabelYhteenveto;
    QPushButton* ButtonVahvista;
    QPushButton* ButtonVapauta;
    QPushButton* ButtonVapautaVastaamattomat;
    QPushButton* ButtonKirjeet;
    QPushButton* ButtonExcel;
    QPushButton* ButtonSulje;

private:
    int Current() const;
    void Confirm();
    void Release();
    void ReleaseUnanswered();
    void Letters();
    std::vector<TRenewals::TOffer> offers_;
};

// The offer letters: a page for each customer (pages apart by a "\f" line), from the site's details.
QStringList OfferLetterLines(const std::vector<TRenewals::TOffer>& offers, const TReceiptSettings& site);
