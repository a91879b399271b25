#include "data/site/FormTiedosto.h"

#include "i18n/TranslateWindow.h"

TFormTiedosto::TFormTiedosto(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormTiedosto"));
    setWindowTitle(QStringLiteral("Tiedosto"));
    TranslateWindow(this);
}
