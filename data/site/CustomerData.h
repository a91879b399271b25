// Everything stored about one customer, for the customer's right to it under the privacy law:
// handed over as one archive a person can open, or erased while the reservations stay for the books.
#pragma once

#include "data/db/Connection.h"

#include <QString>
#include <QStringList>

// Writes the archive: "asiakas.txt" (the customer row, its groups, its reservations each with its
// history, its receipts and its waiting-list entries) and the customer's attached files under "liitteet/". Throws EInOutError when it cannot
// be written. The archive is readable by its owner only.
void ExportCustomerData(TConnection& db, int customer, const QString& attachmentFolder,
                        const QString& archive);

// Empties the customer's names, addresses, phone, e-mail and notes (the last name reads
// "(poistettu asiakas)"), the notes of its reservations and those notes in their history, the notes
// of its waiting-list entries, and
// removes its attached files' rows, in one transaction; then deletes the files themselves. The
// reservations stay. Returns the files that could not be deleted.
QStringList EraseCustomerData(TConnection& db, int customer, const QString& attachmentFolder);
