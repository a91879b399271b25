// Questions asked of a whole site at once: which places of a map are free over a period, and who
// arrives and who leaves on a day. Each is one statement with its values bound.
#pragma once

#include "data/db/ResultSet.h"
#include "data/db/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

using TRowsLookup = std::function<ResultSet(const Statement&)>;

// A place free over the whole period.
struct TFreePlace {
    int Id = 0;
    QString Name;
    QString TypeName;
    QString AreaText;           // as measured ("25,00 m²"), empty when the place has no outline
    std::optional<double> Area; // its number
    QString Price;              // from the first price category, as a booking would fill it in
};

struct TFreePlaceFilter {
    QDate First, Last;             // both days included
    int TypeId = 0;                // 0: any space type
    std::optional<double> MinArea; // none: any size; else places with an area of at least this
};

// The places of the map free on every day from First to Last: no reservation begins on or before
// the last day and ends on or after the first (the booking's overlap rule). Drawn areas are not
// places to book and are left out. By place number.
Statement FreePlacesStatement(int mapId, const TFreePlaceFilter& filter);
std::vector<TFreePlace> FreePlaces(const TRowsLookup& lookup, int mapId, const TFreePlaceFilter& filter);
// The map's places of the filter's type and least area, whatever their reservations.
std::vector<TFreePlace> MatchingPlaces(const TRowsLookup& lookup, int mapId, const TFreePlaceFilter& filter);

// A reservation arriving or leaving on a day, with what the desk asks for.
struct TMovement {
    int ReservationId = 0;
    int PlaceId = 0;
    QString PlaceName;
    QString Customer; // company, or last and first name
    QString Phone;
    QString GroupSize;
    bool Paid = false;
    QString Note; // the reservation's extra information
    QDate First, Last;
    QDateTime Arrived, Departed, NoShow; // the desk's marks (invalid: none)
};

struct TMovements {
    std::vector<TMovement> Arriving; // first day is the day
    std::vector<TMovement> Leaving;  // last day is the day
    // Stays whose first day has passed (within NotArrivedDays) without an arrival, not over by the
    // day and not marked a no-show or left: by first day, then place.
    std::vector<TMovement> NotArrived;
};
inline constexpr int NotArrivedDays = 14;

// The day's arrivals and departures, each list by place number; a one-day stay is in both.
TMovements DayMovements(const TRowsLookup& lookup, const QDate& day);

// The payments of a day by method: how many and their sum in cents (money paid back counts below
// zero). In the order of the methods, those without payments left out.
struct TTaking {
    QString method;
    int count = 0;
    qint64 cents = 0;
};
std::vector<TTaking> DayTakings(const TRowsLookup& lookup, const QDate& day);
