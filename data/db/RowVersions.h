// Rows that two desks may edit at once (customers, space types, price categories): a form remembers
// the version of the row it read, and its save goes only over that version, counting it up and
// naming the saving employee. A save that finds another version stores nothing.
#pragma once

#include "data/db/Connection.h"

// The end of such a save's UPDATE: ",versio=versio+1,muuttaja=… WHERE id=… AND versio=…".
Statement VersionedWhere(const QString& id, qint64 version, int employee);

// What a form reads of the row: its version (-1: the row is gone) and who saved it last.
struct TRowState {
    qint64 version = -1;
    QString employee;
    bool Gone() const { return version < 0; }
};
// The table is one of the program's own ("asiakkaat", "tyyppi", "alue").
TRowState RowState(TConnection& connection, const QString& table, const QString& id);
