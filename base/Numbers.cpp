/*
 * Turns user text into doubles with the C locale, after mapping ',' to '.'. Turns doubles back
 * into text with the machine's locale and thousands grouping turned off. LeadingDecimal cuts a
 * number off the front of a text with a pattern, and SquareMetrePrice multiplies two such numbers
 * into a rounded price.
 */
#include "base/Numbers.h"

#include <QRegularExpression>
#include <cmath>

#include "base/Exceptions.h"

#include <QLocale>
#include <cmath>

std::optional<double> ReadDecimal(const QString& text) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    // After the swap, "1.234,5" has two dots and is refused, while "1,234" has one dot and reads
    // as 1.234.
    if (t.count(u'.') > 1) return std::nullopt; // 1.234,5 and the like: separators that group
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(t, &ok);
    // Texts such as inf or nan convert, but they are not finite, so they are refused.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

double DecimalValue(const QString& text) {
    const std::optional<double> value = ReadDecimal(text);
    if (!value) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *value;
}

namespace {
QLocale Plain() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}
} // namespace

QString DecimalText(double value) {
    return Plain().toString(value, 'g', QLocale::FloatingPointShortest);
}

QString DecimalText(double value, int decimals) {
    return Plain().toString(value, 'f', decimals);
}

std::optional<double> LeadingDecimal(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*(-?[0-9]+(?:[.,][0-9]+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? ReadDecimal(m.captured(1)) : std::nullopt;
}

std::optional<QString> SquareMetrePrice(const QString& squareMetres, const QString& unitPrice) {
    const std::optional<double> unit = LeadingDecimal(unitPrice);
    if (!unit) return std::nullopt;
    const std::optional<double> area = LeadingDecimal(squareMetres);
    if (!area) return unitPrice; // no area (no scale, no outline): the unit price alone
    // Rounded half away from zero: 12,5 m² at 4 gives 50, and 12,4 m² at 3 gives 37.2, which
    // rounds to 37.
    return QString::number(std::llround(*area * *unit));
}
