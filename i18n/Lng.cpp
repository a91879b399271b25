/*
 * Builds the never-shown window holding the message table, makes its list the one Translate reads,
 * then lets the language file translate it.
 */
#include "i18n/Lng.h"

#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"
#include "i18n/ValueListEditor.h"

TLng::TLng(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Lng"));
    setWindowTitle(QStringLiteral("Language Editor"));
    resize(744, 626);
    Texts = new TValueListEditor(this);
    Texts->setObjectName(QStringLiteral("Texts"));
    Texts->setGeometry(8, 8, 686, 593);
    Texts->setColumnWidth(0, 225);
    Texts->setColumnWidth(1, 438);
    Texts->SetStrings(DesignMessageLines());
    SetMessageTable(&Texts->Strings());
    TranslateWindow(this);
}

TLng::~TLng() {
    // Cleared here, before the child editor is deleted, so that Translate falls back to the keys.
    SetMessageTable(nullptr);
}
