// Decimal numbers typed by users or stored as text: the machine's own number format first, then
// either separator ("," or ".") so that a value written on another machine reads the same.
#pragma once

#include <QString>
#include <optional>

// The number in the text (blanks around it allowed); none when it is not one.
std::optional<double> ReadDecimal(const QString& text);
// The same, or a conversion error naming the text.
double DecimalValue(const QString& text);
