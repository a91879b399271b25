// How full the site was: each place's share of the days of a period it was reserved, and the runs
// of free days long enough for a stay of so many nights somewhere inside a wider window.
#pragma once

#include "data/db/SiteQueries.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

// A place's days reserved in a period: a reservation's days count from its first to its last day
// both included, as the map counts them (reserved on its last day); days two reservations share
// count once. Its takings are the payments of its reservations entered on days of the period.
struct TOccupancy {
    int place = 0;
    int daysReserved = 0;
    int days = 0; // of the period
    qint64 takingsCents = 0;
    // The share in whole percent, halves up.
    int Percent() const { return days > 0 ? int((200LL * daysReserved + days) / (2LL * days)) : 0; }
};

// Every place of the map (drawn areas left out), by place number; one look at the reservations.
std::vector<TOccupancy> Occupancy(const TRowsLookup& lookup, int mapId, const QDate& first,
                                  const QDate& last);
// The same asked place by place (what it would take without the one look).
std::vector<TOccupancy> OccupancyPlaceByPlace(const TRowsLookup& lookup, int mapId, const QDate& first,
                                              const QDate& last);

// A place with room for a stay of so many nights inside a window: the stay's first day s and last
// day s + nights lie in the window and meet no reservation (the booking's overlap rule).
struct TFreeRun {
    int place = 0;
    QDate earliest; // the earliest first day
    int starts = 0; // how many first days there are
};
// The places of the map (drawn areas left out) with such room, by place number.
std::vector<TFreeRun> FreeRuns(const TRowsLookup& lookup, int mapId, int nights, const QDate& first,
                               const QDate& last);
// The same asked start day by start day with the free-places statement.
std::vector<TFreeRun> FreeRunsStartByStart(const TRowsLookup& lookup, int mapId, int nights,
                                           const QDate& first, const QDate& last);

// A period in figures for the charts, over the map's places (drawn areas left out).
struct TSeasonFigures {
    QDate first, last;
    int places = 0;
    std::vector<int> reservedPerDay; // places reserved on each day of the period, first to last
    struct Type {
        QString name;
        int places = 0;
        std::vector<int> reservedPerDay;
    };
    std::vector<Type> types;   // the space types with places on the map, by name
    std::vector<QDate> months; // the first day of each month the period touches
    struct Category {
        QString name;
        std::vector<qint64> cents; // taken in each month, payments entered on days of the period
    };
    std::vector<Category> categories; // the price categories with takings, by name
    // Reservations beginning on a day of the period, by the weekday of their first day (Monday
    // first).
    std::array<int, 7> arrivalsPerWeekday{};
    // A day's share of the places reserved, in percent (all places, or a type's).
    static double Share(int reserved, int places) { return places > 0 ? 100.0 * reserved / places : 0; }
};
TSeasonFigures SeasonFigures(const TRowsLookup& lookup, int mapId, const QDate& first, const QDate& last);
