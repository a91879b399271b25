// The season renewed: the season holders of one year booked again for the next, as offers that the
// customers confirm or that are released. A preview tells what will happen to each before anything
// is stored; the renewals are stored all together or not at all, each naming the booking it renews,
// so that running it again renews none twice.
#pragma once

#include "data/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

struct TRenewalChoice {
    QDate first, last;         // the season renewed from, both days included
    int years = 1;             // how many years later
    int sharePercent = 80;     // a season booking covers at least this share of the season's days
    std::vector<int> categories; // only these price categories; empty: all
};

struct TRenewal {
    enum class TAction { Renew, Taken, PlaceGone, Renewed };
    int from = 0; // the reservation renewed
    QString customerId, customer, categoryId, spaceTypeId, groupSize, note;
    int place = 0;
    QString placeName;
    QDate oldFirst, oldLast, first, last;
    QString oldPrice, price; // the new price at the new days' prices
    TAction action = TAction::Renew;
    // Taken: the reservation that holds the days; Renewed: the renewal made before.
    int other = 0;
    QString otherCustomer;
    QDate otherFirst, otherLast;

    // "uusitaan", "paikka varattu: nro 512, Virtanen 1.6.–30.6.", "paikka poistettu", "jo uusittu:
    // nro 733", in the program's language through `translate`.
    QString ActionText(const std::function<QString(const QString&)>& translate) const;
};

// A period written as the lists write one: "1.6.–30.6." within a year.
QString ShortPeriod(const QDate& first, const QDate& last);

class TRenewals {
public:
    explicit TRenewals(TConnection& connection) : db_(connection) {}

    // The season bookings of the choice and what renewing them would do, by place name and day.
    std::vector<TRenewal> Preview(const TRenewalChoice& choice);

    struct TStored {
        int stored = 0;
        bool changed = false; // what the preview showed no longer holds: nothing stored
        std::vector<int> ids; // the renewals stored
    };
    // The renewable ones of a preview stored as offers answered by the day: all or none.
    TStored Store(const std::vector<TRenewal>& preview, const QDate& answerBy, int employee);

    // The offers there are, earliest answer-by day first.
    struct TOffer {
        int id = 0;
        int customerId = 0, placeId = 0;
        QString customer, address, postalCode, city, email, place;
        QDate first, last, answerBy;
        QString price;
    };
    std::vector<TOffer> Offers();

private:
    TConnection& db_;
};
