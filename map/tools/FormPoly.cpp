#include "map/tools/FormPoly.h"

#include "i18n/LanguageFile.h"

// The one window that does not read kielet.ini itself: it takes its texts from the language file
// the windows before it have opened.
TFormPoly::TFormPoly(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormPoly"));
    setWindowTitle(QStringLiteral("Piirto"));
    ApplyLanguage(this);
}
