// What the user is asked when a reservation is stored or changed: the reservations its days meet,
// and the price its new terms give. Every booking, change, move, swap and undo asks through here.
#pragma once

#include "data/db/Prices.h"
#include "data/db/Reservations.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class TConnection;

// One try of a save: stored, or ended without it (the save said why), or the reservations it met.
struct TSaveTry {
    bool stored = false;
    bool ended = false;
    std::vector<TReservationCollision> collisions;
};
// The save runs with the reservations accepted so far; when it meets others the user is asked,
// naming them, and it runs again with those accepted. A place another desk holds too long is said
// as such. True when stored.
bool SaveAskingOverlaps(const std::function<TSaveTry(const std::vector<int>& accepted)>& save);

// The price a reservation stored at `stored` takes on new terms (category, place, days): the stored
// one when the terms price the same or cannot be priced; otherwise the user is asked, with both
// prices and the new one's lines ("Hinta muuttui: 50,00 € → 125,00 €"), and the price chosen is
// given (written as prices are stored). The heading, when given, names the reservation.
QString PriceOnNewTerms(TConnection& db, const QString& stored, int category, int place, const QDate& first,
                        const QDate& last, const QString& heading = {});
// The question's text for a stored price and the new terms' price.
QString PriceQuestion(const QString& stored, const TStayPrice& price, const QString& heading = {});
