// tontora-demo: draws the demo site's maps into a program folder and fills its database.
//
//   tontora-demo --folder=DIR [--maps-only]
//   tontora-demo --background=FILE
//
// What it says of a fault is in the program folder's language. Run on an embedded folder, it first
// undoes structure work that was cut off, as a start of Tontora does (Tontora, which starts it with
// the folder's lock handed down, has done so already).
#include "base/DialogSeam.h"
#include "base/IniFile.h"
#include "data/db/DataFolder.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/MariaDbApi.h"
#include "data/site/DemoSite.h"
#include "i18n/Lng.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <exception>

namespace {
// No one answers a window here: whatever would be shown goes to the standard error.
class ConsoleDialogs : public DialogSeam {
public:
    void Message(QWidget*, const QString&, const QString& text, Icon) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    bool Question(QWidget*, const QString&, const QString&) override { return false; }
    int ExecWindow(QWidget*) override { return 0; }
    QString OpenFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString Folder(QWidget*, const QString&, const QString&) override { return {}; }
    QColor Colour(QWidget*, const QColor&) override { return {}; }
    bool Print(QWidget*, QPrinter&) override { return false; }
};
} // namespace

int main(int argc, char** argv) {
    // Drawing needs fonts but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallDialogs(std::make_unique<ConsoleDialogs>());
    QString folder = QStringLiteral(".");
    bool mapsOnly = false;
    QString background;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg.startsWith(QLatin1String("--folder=")))
            folder = arg.mid(9);
        else if (arg == QLatin1String("--maps-only"))
            mapsOnly = true;
        else if (arg.startsWith(QLatin1String("--background=")))
            background = arg.mid(13);
        else {
            std::fprintf(stderr, "usage: tontora-demo --folder=DIR [--maps-only]\n");
            return 2;
        }
    }
    try {
        if (!background.isEmpty()) {
            DrawDemoBackground(background);
            return 0;
        }
        folder = QDir(folder).absolutePath();
        std::unique_ptr<TLng> language;
        if (QDir::setCurrent(folder) && QFileInfo::exists(QStringLiteral("lang.lcf")))
            language = std::make_unique<TLng>();
        const IniFile ini(QDir(folder).filePath(QStringLiteral("tietokanta.ini")));
        if (!mapsOnly && ini.Exists() && !UsesServer(ini) && qEnvironmentVariableIsEmpty("TONTORA_FOLDER_LOCK")) {
            const TDataFolder data = TDataFolder::Of(ReadConnectionSettings(ini, folder));
            LockDataFolder(data.Path());
            data.RecoverCutOffWork();
        }
        const int places = MakeDemoSite(folder, nullptr, mapsOnly);
        if (places > 0) std::printf("Demo site: 3 maps, %d places\n", places);
        MariaDbApi::EndEmbedded();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tontora-demo: %s\n", e.what());
        MariaDbApi::EndEmbedded(); // a refusal too leaves the data folder shut down cleanly
        return 1;
    }
}
