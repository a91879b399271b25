#include "app/Startup.h"

#include "app/Application.h"
#include "app/Forms.h"
#include "app/Main.h"
#include "base/Exceptions.h"

#include <QScreen>

int RunTontora(int argc, char** argv) {
    TApplication app(argc, argv);
    int result = 1;
    try {
        CreateForms();
        // Cover the screen first: without a window manager nothing acts on the maximised state.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            Forms().main->setGeometry(screen->availableGeometry());
        Forms().main->showMaximized();
        result = app.exec();
    } catch (...) {
        // Only start-up errors get here: later ones are caught on their way out of an event handler.
        QString kind, message;
        DescribeCurrentException(kind, message);
        TApplication::HandleUnhandledError(kind, message);
    }
    DestroyForms();
    return result;
}
