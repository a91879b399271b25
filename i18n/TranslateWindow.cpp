#include "i18n/TranslateWindow.h"

#include "base/AppInfo.h"
#include "base/DialogSeam.h"
#include "base/IniFile.h"
#include "i18n/LanguageFile.h"

#include <QFileInfo>

namespace {
QString mainLanguage = QStringLiteral("9");

void PlainMessage(const QString& text) {
    Dialogs().Message(nullptr, ApplicationTitle, text, DialogSeam::Icon::Information);
}
} // namespace

LanguageChoice ReadLanguageChoice() {
    LanguageChoice choice;
    const QString fileName = QStringLiteral("kielet.ini");
    if (!QFileInfo::exists(fileName)) {
        PlainMessage(QStringLiteral("File not found: kielet.ini"));
        choice.mainLanguage = QStringLiteral("9");
        choice.languageId = 9 + 1024 * 1;
        return choice;
    }
    IniFile ini(fileName);
    choice.mainLanguage = ini.ReadString(QStringLiteral("Kieli"), QStringLiteral("Paakieli"));
    bool primaryOk = false, subOk = false;
    int primary = choice.mainLanguage.trimmed().toInt(&primaryOk);
    int sub = ini.ReadString(QStringLiteral("Kieli"), QStringLiteral("Alikieli")).trimmed().toInt(&subOk);
    // A value that is no whole number counts as missing: English, United States.
    if (!primaryOk) {
        primary = 9;
        choice.mainLanguage = QStringLiteral("9");
    }
    if (!subOk) sub = 1;
    choice.languageId = primary + 1024 * sub;
    return choice;
}

void TranslateWindow(QWidget* window) {
    const LanguageChoice choice = ReadLanguageChoice();
    mainLanguage = choice.mainLanguage;
    if (OpenLanguage(QStringLiteral("lang.lcf"), choice.languageId) == 1)
        ApplyLanguage(window);
    else
        PlainMessage(QStringLiteral("Not loading translations..."));
}

const QString& MainLanguage() {
    return mainLanguage;
}
