#include "i18n/LanguageFile.h"

// Language files are not read yet: every request behaves as with no lang.lcf.
int OpenLanguage(const QString& fileName, int languageId) {
    Q_UNUSED(fileName);
    Q_UNUSED(languageId);
    return -1;
}

bool ApplyLanguage(QWidget* window) {
    Q_UNUSED(window);
    return false;
}
