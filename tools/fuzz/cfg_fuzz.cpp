// libFuzzer target: any bytes as varaaja.cfg, applied to a settings menu with checkable items,
// items that are not checkable and a sub-menu; then the choices are written back and read again.
#include "FuzzFile.h"
#include "app/ViewStates.h"

#include <QApplication>
#include <QMenu>

namespace {
QMenu* menu = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    menu = new QMenu;
    for (const char* name : {"Kaannos1", "NaytaNimet", "Tasainen", "Bilineaarinen"}) {
        QAction* a = menu->addAction(QString::fromLatin1(name));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
    }
    menu->addAction(QStringLiteral("Tallenna"))->setObjectName(QStringLiteral("Tallenna"));
    QMenu* sub = menu->addMenu(QStringLiteral("Lisaa"));
    QAction* a = sub->addAction(QStringLiteral("Syvalla"));
    a->setObjectName(QStringLiteral("Syvalla"));
    a->setCheckable(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = QString::fromStdString(WriteFuzzFile("varaaja.cfg", data, size));
    ReloadMenuChoices(menu, path);
    SaveMenuChoices(menu, path);
    ReloadMenuChoices(menu, path);
    return 0;
}
