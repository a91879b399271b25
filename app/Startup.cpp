#include "app/Startup.h"

#include "app/FormAloitus.h"
#include "i18n/Lng.h"
#include <QDialog>
#include <QDir>

#include "app/Application.h"
#include "app/Forms.h"
#include "app/Main.h"
#include "base/AppInfo.h"
#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "base/Handover.h"
#include "data/db/MariaDbApi.h"
#include "i18n/MessageTable.h"

#include <QScreen>
#include <QTimer>

bool FirstStart(const QString& programFolder) {
    // A new program folder: the first-run window makes its site, in the user's language.
    if (!SiteDatabaseMissing(programFolder)) return true;
    const TLng language;
    TFormAloitus first(programFolder);
    return Dialogs().ExecWindow(&first) == QDialog::Accepted;
}

QString FolderInUseMessage(const EFolderInUse& e) {
    const QString folder = QDir::toNativeSeparators(e.Folder);
    return e.ByBackup
               ? Translate(QStringLiteral("juBackUp varmuuskopioi tai palauttaa kansiota %1. Käynnistä "
                                          "Tontora uudelleen, kun se on valmis."))
                     .arg(folder)
               : Translate(
                     QStringLiteral("Kansion %1 tietokanta on toisen Tontoran käytössä. Sulje se ensin."))
                     .arg(folder);
}

namespace {
// A request that comes while the windows are still being made waits for them.
void HandOverWhenReady() {
    if (Forms().main)
        Forms().main->HandOverFolder();
    else
        QTimer::singleShot(250, &HandOverWhenReady);
}
} // namespace

int RunTontora(int argc, char** argv) {
    TApplication app(argc, argv);
    // The launcher's own refusal, started from a menu where nobody reads the standard error: the
    // reason in a window.
    if (argc == 3 && QByteArray(argv[1]) == "--launcher-message") {
        Dialogs().Message(nullptr, ApplicationTitle, QString::fromLocal8Bit(argv[2]),
                          DialogSeam::Icon::Error);
        return 1;
    }
    int result = 1;
    // Listening before the folder is taken: juBackUp asks only a program that holds it.
    ListenForHandover(HandOverWhenReady);
    try {
        if (!FirstStart(QDir::currentPath())) {
            MariaDbApi::EndEmbedded();
            return 0;
        }
        CreateForms();
        // Cover the screen first: without a window manager nothing acts on the maximised state.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            Forms().main->setGeometry(screen->availableGeometry());
        Forms().main->showMaximized();
        result = app.exec();
    } catch (const EFolderInUse& e) {
        Dialogs().Message(nullptr, ApplicationTitle, FolderInUseMessage(e), DialogSeam::Icon::Error);
    } catch (...) {
        // Only start-up errors get here (no database, say): they end the start with a plain error box.
        QString kind, message;
        DescribeCurrentException(kind, message);
        Dialogs().Message(nullptr, ApplicationTitle, kind + QStringLiteral(" : ") + message,
                          DialogSeam::Icon::Error);
    }
    DestroyForms();
    MariaDbApi::EndEmbedded();
    return result;
}
