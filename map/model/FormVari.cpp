#include "map/model/FormVari.h"

#include "i18n/TranslateWindow.h"

TFormVari::TFormVari(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormVari"));
    setWindowTitle(QStringLiteral("Värin valinta"));
    TranslateWindow(this);
}
