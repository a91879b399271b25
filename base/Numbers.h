// Decimal numbers typed by users or stored as text. Either "," or "." is the decimal separator,
// whatever the machine's language, and nothing groups the thousands: "1,250" is one and a quarter
// on every machine, and a value written on one machine reads the same on another.
#pragma once

#include <QString>
#include <optional>

// The number in the text (blanks around it allowed); none when it is not one.
std::optional<double> ReadDecimal(const QString& text);
// The same, or a conversion error naming the text.
double DecimalValue(const QString& text);
// The number with the machine's decimal separator and without thousands separators: as few
// digits as read back the same value, or the given number of decimals.
QString DecimalText(double value);
QString DecimalText(double value, int decimals);
// The number a text begins with ("123,45 m²" gives 123.45); none when it begins with none.
std::optional<double> LeadingDecimal(const QString& text);
// The price of the square metres at the unit price, in whole euros; the unit price alone when the
// square metres are no number; none when the unit price is no number.
std::optional<QString> SquareMetrePrice(const QString& squareMetres, const QString& unitPrice);
