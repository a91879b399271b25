#include "app/Startup.h"

#include "app/FormAloitus.h"
#include "base/IniFile.h"
#include "data/booking/FormSQL.h"
#include "data/db/DataFolder.h"
#include "data/db/DatabaseSetup.h"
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
#include "base/Process.h"
#include "data/db/MariaDbApi.h"
#include "i18n/MessageTable.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {
// Set for a start that is to repair the data folder before anything else.
const char* const repairVariable = "TONTORA_REPAIR";

void Tell(const QString& text, DialogSeam::Icon icon = DialogSeam::Icon::Information) {
    Dialogs().Message(nullptr, ApplicationTitle, text, icon);
}

// A helper's run with the wait cursor.
THelperRun RunHelperBusy(const QString& program, const QStringList& arguments) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    THelperRun run = RunHelper(program, arguments);
    QGuiApplication::restoreOverrideCursor();
    return run;
}
} // namespace

QString RepairCommand(const QString& programFolder) {
    return QStringLiteral("tontora-db --folder=\"%1\" repair").arg(QDir::toNativeSeparators(programFolder));
}

bool FirstStart(const QString& programFolder) {
    // The server's password and the login's prefill are their owner's alone, however the files came.
    KeepSecretsOwnerOnly(programFolder);
    const IniFile ini(QDir(programFolder).filePath(QStringLiteral("tietokanta.ini")));
    if (!ini.Exists() || UsesServer(ini)) return true;
    const ConnectionSettings settings = TFormSQL::SiteSettings(programFolder);
    if (!TConnection::IsEmbeddedProtocol(settings.protocol)) return true;
    // The folder is taken before anything looks at it, and work on its structure that a kill cut
    // off is undone before a server opens it.
    const TDataFolder data = TDataFolder::Of(settings);
    LockDataFolder(data.Path());
    const TLng language;
    switch (data.RecoverCutOffWork()) {
    case TDataFolder::TWork::Creation:
        Tell(Translate(QStringLiteral("Tietokannan teko keskeytyi edellisellä kerralla, ja sen keskeneräiset "
                                      "tiedostot poistettiin. Tietokanta tehdään nyt alusta.")));
        break;
    case TDataFolder::TWork::Upgrade:
        Tell(Translate(QStringLiteral("Tietokannan päivitys keskeytyi edellisellä kerralla. Tietokanta "
                                      "palautettiin päivitystä edeltäneeseen tilaan, ja päivitys tehdään "
                                      "uudelleen.")));
        break;
    case TDataFolder::TWork::None:
        break;
    }
    if (!qEnvironmentVariableIsEmpty(repairVariable)) {
        qunsetenv(repairVariable);
        const THelperRun run =
            RunHelperBusy(QStringLiteral("tontora-db"), {QStringLiteral("--folder=") + programFolder,
                                                         QStringLiteral("repair")});
        if (run.exitCode != 0) {
            Tell(Translate(QStringLiteral("Tietokantakansion korjaus ei onnistunut:")) + u'\n' + run.errors,
                 DialogSeam::Icon::Error);
            return false;
        }
        Tell(Translate(QStringLiteral("Tietokantakansio korjattiin.")));
    }
    // A new program folder: the first-run window makes its site, in the user's language.
    if (data.DatabaseExists()) return true;
    TFormAloitus first(programFolder);
    return Dialogs().ExecWindow(&first) == QDialog::Accepted;
}

bool UpgradeEmbeddedSite(const QString& programFolder) {
    const TLng language;
    Tell(Translate(QStringLiteral("Tietokanta on tehty Tontoran aiemmalla versiolla, ja se päivitetään nyt. "
                                  "Tietokannasta otetaan ensin kopio. Tontora käynnistyy päivityksen jälkeen "
                                  "uudelleen.")));
    const TDataFolder data = TDataFolder::Of(TFormSQL::SiteSettings(programFolder));
    THelperRun run;
    try {
        data.Begin(TDataFolder::TWork::Upgrade);
        run = RunHelperBusy(QStringLiteral("tontora-db"),
                            {QStringLiteral("--folder=") + programFolder, QStringLiteral("upgrade")});
        if (run.exitCode == 0) data.Done();
    } catch (const std::exception& e) {
        run.exitCode = -1;
        run.errors = QString::fromUtf8(e.what());
    }
    if (run.exitCode == 0) {
        QStringList prices;
        for (const QString& line : run.output.split(u'\n'))
            if (line.startsWith(QLatin1String("price-no-amount "))) prices << line.mid(16);
        TellUpgradeNotes(prices);
        return true;
    }
    try {
        data.Undo();
    } catch (const std::exception&) {
        // the mark stays: the next start undoes it
    }
    Tell(Translate(QStringLiteral("Tietokannan päivitys ei onnistunut, ja tietokanta on ennallaan:")) + u'\n' +
             run.errors,
         DialogSeam::Icon::Error);
    return false;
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
    } catch (const ESchemaUpgradeNeeded& e) {
        // The program's own server ends first: a helper upgrades the folder, then a new start opens it.
        DestroyForms();
        MariaDbApi::EndEmbedded();
        if (UpgradeEmbeddedSite(e.ProgramFolder)) StartOwnExecutable();
        result = 0;
    } catch (const EEmbeddedServerFailed& e) {
        const QString folder = QFileInfo(e.DataFolder).absolutePath();
        if (Dialogs().Question(
                nullptr, ApplicationTitle,
                Translate(QStringLiteral("Tietokantapalvelin ei käynnistynyt kansiossa %1. Jos Tontora "
                                         "pysähtyi kesken tietokannan rakenteen muutoksen, kansion voi korjata "
                                         "komennolla:"))
                        .arg(QDir::toNativeSeparators(e.DataFolder)) +
                    u'\n' + RepairCommand(folder) + u'\n' +
                    Translate(QStringLiteral("Korjataanko kansio nyt? Tontora käynnistyy sen jälkeen uudelleen."))))
            StartOwnExecutable({QString::fromLatin1(repairVariable) + QStringLiteral("=1")});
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
