#include "i18n/TranslateWindow.h"

#include "base/AppInfo.h"
#include "base/DialogSeam.h"
#include "base/IniFile.h"
#include "i18n/LanguageFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QApplication>
#include <QWidget>
#include <QLocale>
#include <QTranslator>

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

void FollowProgramLanguage(int languageId) {
    // Qt's own texts (its dialogs' buttons and captions), the calendars' month and day names and the
    // decimal separator speak the program's language, not the desktop's.
    static int followed = 0;
    static QTranslator* qtTexts = nullptr;
    if (!QCoreApplication::instance()) return;
    QString name;
    switch (languageId & 0x3FF) {
    case 11:
        name = QStringLiteral("fi_FI");
        break;
    case 9:
        name = QStringLiteral("en_US");
        break;
    case 29:
        name = QStringLiteral("sv_SE");
        break;
    default:
        return; // a language of its own: the desktop's conventions stay
    }
    if (QLocale() != QLocale(name)) QLocale::setDefault(QLocale(name));
    // Windows made before the language was read (the main window's day picker, its calendar) take
    // it too: a widget keeps the locale it was made with.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->locale() != QLocale(name)) window->setLocale(QLocale(name));
    if (languageId == followed) return;
    followed = languageId;
    if (qtTexts) {
        QCoreApplication::removeTranslator(qtTexts);
        delete qtTexts;
        qtTexts = nullptr;
    }
    auto* translator = new QTranslator;
    if (translator->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        qtTexts = translator;
    } else {
        delete translator; // English needs none
    }
}

void TranslateWindow(QWidget* window) {
    const LanguageChoice choice = ReadLanguageChoice();
    mainLanguage = choice.mainLanguage;
    FollowProgramLanguage(choice.languageId);
    if (OpenLanguage(QStringLiteral("lang.lcf"), choice.languageId) == 1)
        ApplyLanguage(window);
    else
        PlainMessage(QStringLiteral("Not loading translations..."));
}

const QString& MainLanguage() {
    return mainLanguage;
}
