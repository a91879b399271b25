#include "data/booking/FormSQL.h"

#include "i18n/TranslateWindow.h"

TFormSQL::TFormSQL(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormSQL"));
    setWindowTitle(QStringLiteral("Hallinta"));
    TranslateWindow(this);
}
