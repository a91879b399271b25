// The demo site: maps drawn into a program folder, and a database filled with a campground, a
// marina and a market square whose reservations lie around today.
#pragma once

#include <QString>

class TConnection;

// Draws the maps and icons into the folder; unless mapsOnly, fills the database (the folder's own,
// or the connected one) when it has no maps yet, and names the first map in kuva.ini. Gives the
// number of places made (0 when the database had maps). Throws on a file or database fault.
int MakeDemoSite(const QString& programFolder, TConnection* connected = nullptr, bool mapsOnly = false);
// The map shown while a site has none ("maps/varaaja.jpg"), when the folder lacks it.
void DrawPlaceholderMap(const QString& programFolder);
// The calm tiled background around a map, as a JPEG.
void DrawDemoBackground(const QString& file);
