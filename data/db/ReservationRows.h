// The reservation row as a booking writes it: one place for one customer from a first day to a
// last day, stamped with the saving employee and the server's time, unpaid.
#pragma once

#include "data/db/Statement.h"

#include <QDate>

Statement ReservationInsert(const QString& customer, const QString& priceCategory, const QString& place,
                            const QString& spaceType, const QDate& first, const QDate& last, int employee,
                            const QString& price, const QString& groupSize, const QString& note);
// The INSERT up to its values, and one row's values in parentheses: several rows' values after the
// head make one INSERT.
Statement ReservationInsertHead();
Statement ReservationValues(const QString& customer, const QString& priceCategory, const QString& place,
                            const QString& spaceType, const QDate& first, const QDate& last, int employee,
                            const QString& price, const QString& groupSize, const QString& note);

// A price as it is stored: an amount written one way ("1250.00", whatever way it was typed), so
// that the server reads it as the program does; a text that is no amount as it is.
Value PriceValue(const QString& price);

// A reservation row of `varaukset` as the history keeps it: a JSON_OBJECT of its columns.
extern const char* const ReservationRowJson;
// A stored price as an amount on the server, read as the program reads amounts (stored prices are
// written one way: digits, a point and two decimals); NULL for a text that is no amount. The
// column is `varaukset.hinta`, or another spelling of it (`v.hinta`).
QString PriceAmountSql(const QString& column = QStringLiteral("varaukset.hinta"));

