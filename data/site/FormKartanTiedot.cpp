#include "data/site/FormKartanTiedot.h"

#include "i18n/TranslateWindow.h"

TFormKartanTiedot::TFormKartanTiedot(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormKartanTiedot"));
    setWindowTitle(QStringLiteral("Kartan Tiedot"));
    TranslateWindow(this);
}
