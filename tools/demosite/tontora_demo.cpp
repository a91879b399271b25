// tontora-demo: draws the demo site's maps into a program folder and fills its database.
//
//   tontora-demo --folder=DIR [--maps-only]
//   tontora-demo --background=FILE
#include "data/db/MariaDbApi.h"
#include "data/site/DemoSite.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    // Drawing needs fonts but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
