// libFuzzer target: any bytes as lang.lcf. Opens them for two languages, applies every window table
// to a window with controls of each kind, and reads every built-in string.
#include "i18n/LanguageFile.h"
#include "i18n/ValueListEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <cstdint>

namespace {
// Made once in LLVMFuzzerInitialize and shared by every input, so each input applies its texts
// over what earlier inputs left on the same controls.
QWidget* window = nullptr;

// One control of each kind a window table can name, under fixed object names that record paths can
// reach; the window is never shown.
QWidget* MakeWindow() {
    auto* w = new QWidget;
    w->setObjectName("TestForm");
    auto name = [](QObject* o, const char* n) {
        o->setObjectName(n);
        return o;
    };
    auto* bar = new QMenuBar(w);
    name(bar->addMenu("&Tiedosto"), "menuTiedosto");
    name(new QLabel("x", w), "Label1");
    name(new QPushButton("x", w), "Button1");
    auto* combo = new QComboBox(w);
    combo->addItems({"a", "b"});
    name(combo, "Combo1");
    auto* memo = new QTextEdit(w);
    memo->setPlainText("a\nb");
    name(memo, "Memo1");
    name(new QTableWidget(1, 2, w), "DBGrid1");
    auto* status = new QStatusBar(w);
    status->addWidget(new QLabel("p", status));
    name(status, "StatusBar1");
    auto* tabs = new QTabWidget(w);
    auto* sheet = new QWidget;
    name(sheet, "TabSheet1");
    tabs->addTab(sheet, "t");
    name(tabs, "PageControl1");
    auto* texts = new TValueListEditor(w);
    texts->SetStrings({"a=b", "c=d"});
    name(texts, "Texts");
    return w;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    window = MakeWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int language : {1033, 1035}) {
        // Any result but 1 skips this language; the lcfdump notes give 1 as an open language.
        if (OpenLanguageBytes(bytes, language) != 1) continue;
        for (const QString& table : LanguageWindowTables())
            for (const LanguageRecord& r : LanguageRecords(table).value_or(std::vector<LanguageRecord>{}))
                ApplyLanguageRecord(window, r.path, r.text);
        ApplyLanguage(window);
        for (int id : LanguageStringNumbers())
            (void)LanguageString(id);
    }
    // Closed after both languages, so no language stays open into the next input.
    CloseLanguage();
    return 0;
}
