// Every text a person can read in a window: captions, hints, status texts, tab titles, menu
// titles and combo items, each with the path of the control it belongs to.
#pragma once

#include <QMap>
#include <QString>

class QWidget;

// "object path/property" -> text, for the window and everything it owns (hidden controls, menus
// and actions included). Empty texts are left out.
QMap<QString, QString> DesignTexts(QWidget* window);
