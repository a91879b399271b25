#include "base/Numbers.h"

#include "base/Exceptions.h"

#include <QLocale>

std::optional<double> ReadDecimal(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(t, &ok);
    if (!ok) value = QLocale::c().toDouble(QString(t).replace(u',', u'.'), &ok);
    if (!ok) return std::nullopt;
    return value;
}

double DecimalValue(const QString& text) {
    const std::optional<double> value = ReadDecimal(text);
    if (!value) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *value;
}
