// The first step of every window's creation: the user-interface language from kielet.ini and
// the window's texts from lang.lcf.
#pragma once

#include <QString>

class QWidget;

struct LanguageChoice {
    QString mainLanguage;  // kielet.ini [Kieli] Paakieli as read ("9" without the file)
    int languageId = 1033; // Paakieli + 1024 * Alikieli
};

// Reads kielet.ini in the current directory (the missing-file message is shown here).
LanguageChoice ReadLanguageChoice();
void TranslateWindow(QWidget* window);
// kielet.ini [Kieli] Paakieli as last read by TranslateWindow: "9" selects the English texts of the
// management window.
const QString& MainLanguage();
// Qt's own dialogs, the calendars and number formats follow the language (an LCID such as 1035).
void FollowProgramLanguage(int languageId);
