// paikat.ini: how places look on the map. Colours are three decimal numbers, red, green and blue
// ("255,0,0"), kept as red + green * 256 + blue * 65536.
#pragma once

#include <QColor>
#include <QString>

enum class PlaceColour { Varattu, Vapaa, Maksettu, Maksamaton, Valittu, Alue, Reuna, Osamaksu, Tarjous, Saapunut };
// The border of a reservation with a deposit and a balance left, while paikat.ini has none.
constexpr int32_t DefaultDepositColour = 160 + 50 * 256 + 200 * 65536; // purple
// The border of an offer (a renewal not yet confirmed), while paikat.ini has none.
constexpr int32_t DefaultOfferColour = 0 + 200 * 256 + 220 * 65536; // cyan
// The mark of a stay whose guests have arrived, while paikat.ini has none.
constexpr int32_t DefaultArrivedColour = 255 + 140 * 256 + 0 * 65536; // orange

// The key of a colour setting ("Varattu", ...).
QString PlaceColourKey(PlaceColour c);
// Parses a colour value: split at commas and blanks, each number's low eight bits. Throws
// EConvertError for a missing part or one that is no whole number.
int32_t ParseColourSetting(const QString& text);
QColor ToQColor(int32_t colour);
QString ColourSettingText(const QColor& colour);

// Reads ./paikat.ini [Asetukset] (empty defaults: a missing key throws where a number is needed;
// a missing Osamaksu is the default deposit colour).
int32_t ReadPlaceColour(PlaceColour c);
int32_t ReadMarkerSize();    // Koko
bool ReadShowNames();        // Nayta: any whole number but 0
QString PlaceSettingsFile(); // "./paikat.ini"
