// The reservation list's base statements: the texts this version ships, and the upgrade of a
// program folder's files that are still as an earlier version shipped them.
#pragma once

#include <QString>

// The statement of lang/fi/varaukset.sql, or of lang/en/varaukset.sql.
const QString& ReservationBaseStatement(bool english);
// Rewrites the program folder's reservation statements that an earlier version shipped (the lists
// then show reservations whose customer, category, place or type was deleted); files the site
// changed stay. Returns how many were rewritten.
int UpgradeBaseStatementFiles(const QString& programFolder);
