// Which days a stay holds. By default a stay holds every day from its first to its last, both ends
// counted. With changeover days on (a site setting every desk shares), its last day is the departure
// morning: the stay holds the nights from its first day to the day before its last (a one-day stay
// its one day), so that the next stay may begin on the day another ends. Every question whether days
// are taken asks through here, so that the booking check, the map, the table, the free places, the
// occupancy and the queue agree.
#pragma once

#include "data/db/Statement.h"

#include <QDate>
#include <QString>

class TConnection;

namespace DayRule {
// The site's setting as last read (off until read).
bool Changeover();
void SetChangeover(bool on);
// Reads the setting from the site's settings table (off where there is none) and keeps it.
bool Read(TConnection& connection);
// Stores the setting for every desk, and keeps it.
void Store(TConnection& connection, bool on);
// How many pairs of stored reservations of one place share a day, one ending and the other
// beginning on it: what turning the setting off would leave behind.
int SharedChangeoverDays(TConnection& connection);
// The settings table's key.
inline constexpr const char* SettingKey = "vaihtopaiva";

// The last day a stay of these days holds: the last one, or with changeover days the day before it
// (never before the first).
QDate LastHeld(const QDate& first, const QDate& last);
// Whether two stays hold a day alike; whether a stay holds the day.
bool Overlap(const QDate& aFirst, const QDate& aLast, const QDate& bFirst, const QDate& bLast);
bool Holds(const QDate& first, const QDate& last, const QDate& day);

// A stored stay's condition, added to "<first> <= LastHeld(...) AND <last> >= first": with changeover
// days, " AND (<last> > first OR <first> >= first)", so that a stay ending on the first day holds none
// of the days asked; nothing otherwise. The columns are named with their table's prefix ("v.").
Statement Extra(const QString& prefix, const QDate& first);
// The whole condition for a stored stay holding any day from firstDay to lastDay (a period's days, both
// ends counted).
Statement HoldsDays(const QString& prefix, const QDate& firstDay, const QDate& lastDay);
// For a single day (the map's day).
inline Statement HoldsDay(const QString& prefix, const QDate& day) { return HoldsDays(prefix, day, day); }
// For any of the days a stay of first..last holds (a booking's check).
inline Statement HoldsStay(const QString& prefix, const QDate& first, const QDate& last) {
    return HoldsDays(prefix, first, LastHeld(first, last));
}
// " ORDER BY", with changeover days followed by the stay holding the day before one leaving on it
// (a place's stay shown on the day, a popup's).
Statement OrderHoldingFirst(const QDate& day);
} // namespace DayRule
