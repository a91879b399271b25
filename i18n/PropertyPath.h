// Sets a text of a window by the path a language file names it with: a component name, "-", and a
// property path such as "Caption", "Hint", "Items.Strings(2)", "Columns<1>.Title.Caption" or
// "Panels<0>.Text". The names of the language file are mapped onto the Qt widgets here.
#pragma once

#include <QString>

class QWidget;

// False when the component, a property or an index is not found (the text is then not applied).
bool ApplyPropertyPath(QWidget* window, const QString& path, const QString& text);
