#include "map/tools/FormPoly.h"

// The only window that keeps its design texts: it is not translated.
TFormPoly::TFormPoly(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormPoly"));
    setWindowTitle(QStringLiteral("Piirto"));
}
