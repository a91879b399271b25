// Windows where the user is: a window of the program opens wholly on the screen its owner is on,
// where the user last left it (kept in asetukset.ini [Ikkunat] by its name, between starts too),
// and is moved back onto that screen where any part of it, its frame included, would be off it.
#pragma once

#include <QRect>
#include <QString>

class QWidget;

// Watches the window from now on: its place is restored at its first show and kept when it hides.
void KeepWindowPlace(QWidget* window);
// The rectangle moved (and shrunk where it must be) to lie wholly inside the screen's area, the
// frame's extra size around it counted.
QRect InsideScreen(const QRect& geometry, const QRect& screen, const QMargins& frame);
