// What the user is told when a save finds that another desk changed the row after the form read
// it: what was changed, by whom, and that the form reads the row again.
#pragma once

#include "data/db/Reservations.h"
#include "data/db/RowVersions.h"

#include <QString>

QString ReservationChangedElsewhere(int id, const TReservations::TChangedElsewhere& what);

// The other rows: which kind it is names the message.
enum class TEditedRow { Customer, SpaceType, PriceCategory };
QString RowChangedElsewhere(TEditedRow kind, const QString& id, const TRowState& now);
