// The large site of the reservation benchmarks: 5,000 places on one map, 20,000 customers and
// 200,000 reservations over three years, the same rows on every run.
#pragma once

#include "data/db/Connection.h"
#include "data/db/SiteQueries.h"

#include <QTemporaryDir>

#include <QString>

namespace bench {
constexpr int Places = 5000;
constexpr int Reservations = 200000;
constexpr int Customers = 20000;

// The Finnish reservation base statement as the program reads it from its file (without the
// closing line end).
QString ReservationBaseStatement();
// Fills the price categories, space types, places, customers and reservations of a new database.
void FillLargeSite(TConnection& db, int places = Places);

// The large site in an embedded database of its own, in a temporary program folder.
struct EmbeddedSite {
    QTemporaryDir folder;
    TConnection db;
    TRowsLookup lookup = [this](const Statement& s) { return db.Execute(s); };
    EmbeddedSite(const QString& database, int places);
};
} // namespace bench
