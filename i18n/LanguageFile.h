// The language file lang.lcf: texts of every window, of the message table and of the built-in
// strings in another language.
#pragma once

#include <QString>

class QWidget;

// Closes any language file open so far and opens this one for the language identifier:
// -1 when it is no usable language file, 0 when it lacks the language, 1 when it is open.
int OpenLanguage(const QString& fileName, int languageId);
// Translates the window from the open language file; whether the window's table was found.
bool ApplyLanguage(QWidget* window);
