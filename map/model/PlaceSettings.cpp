/*
 * Reads the place settings from the [Asetukset] section of ./paikat.ini and converts colour text
 * to and from the packed red + green * 256 + blue * 65536 form. Numbers go through ToInteger, so
 * missing or malformed text throws EConvertError instead of reading as zero. Only the deposit,
 * offer and arrived colours fall back to defaults when empty.
 */
#include "map/model/PlaceSettings.h"

#include "base/Exceptions.h"
#include "base/IniFile.h"

#include <QRegularExpression>

namespace {
int ToInteger(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

QString Setting(const QString& key) {
    return IniFile::Read(PlaceSettingsFile(), QStringLiteral("Asetukset"), key);
}
} // namespace

QString PlaceSettingsFile() {
    return QStringLiteral("./paikat.ini");
}

QString PlaceColourKey(PlaceColour c) {
    static const char* keys[] = {"Varattu", "Vapaa", "Maksettu", "Maksamaton",
                                 "Valittu", "Alue",  "Reuna",    "Osamaksu", "Tarjous", "Saapunut"};
    // Indexed by the enum's value, so this order must match PlaceColour's declaration order.
    return QString::fromLatin1(keys[int(c)]);
}

int32_t ParseColourSetting(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[, ]"));
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    if (parts.size() < 3) throw EConvertError(QStringLiteral("'%1' is not a valid colour").arg(text));
    // Example: "255, 128,0" packs to 255 + 128 * 256 = 33023, and a part of 300 keeps only its low
    // bits, 44.
    const int r = ToInteger(parts[0]) & 255, g = ToInteger(parts[1]) & 255, b = ToInteger(parts[2]) & 255;
    return r + g * 256 + b * 65536;
}

QColor ToQColor(int32_t colour) {
    // Unpacks the same layout ParseColourSetting builds.
    return QColor(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
}

QString ColourSettingText(const QColor& colour) {
    return QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

int32_t ReadPlaceColour(PlaceColour c) {
    const QString text = Setting(PlaceColourKey(c));
    if (c == PlaceColour::Osamaksu && text.trimmed().isEmpty()) return DefaultDepositColour;
    if (c == PlaceColour::Tarjous && text.trimmed().isEmpty()) return DefaultOfferColour;
    if (c == PlaceColour::Saapunut && text.trimmed().isEmpty()) return DefaultArrivedColour;
    return ParseColourSetting(text);
}

int32_t ReadMarkerSize() {
    return ToInteger(Setting(QStringLiteral("Koko")));
}

bool ReadShowNames() {
    return ToInteger(Setting(QStringLiteral("Nayta"))) != 0;
}
