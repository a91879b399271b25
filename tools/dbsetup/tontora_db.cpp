// tontora-db: the database of a program folder, embedded or on the server that its tietokanta.ini
// names.
//
//   tontora-db --folder=DIR create --admin=LOGIN [--name="Full Name"] [--prefill]
//   tontora-db --folder=DIR exists
//   tontora-db --folder=DIR upgrade          the tables of an earlier version brought up to date
//   tontora-db --folder=DIR repair           an embedded data folder that no longer opens
//   tontora-db --folder=DIR sql [STATEMENT]  runs the statements (or those on standard input) and
//                                            prints their rows, a line each, the values tab-separated
//
// The administrator's password is read from the environment variable TONTORA_ADMIN_PASSWORD or,
// without it, from the first line of standard input. --prefill also writes it into the login
// window's pre-filled password (asetukset.ini), for a demo folder.
//
// Work that changes the structure of an embedded database (create, upgrade) first copies the data
// folder at rest beside it; cut off, it is undone by the next start of Tontora or of this tool.
// Started by Tontora with the folder's lock handed down, the tool leaves that to Tontora.
#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "data/db/DataFolder.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/MariaDbApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <signal.h>

namespace {
int Usage() {
    std::fprintf(stderr, "usage: tontora-db --folder=DIR create --admin=LOGIN [--name=NAME] [--prefill]\n"
                         "       tontora-db --folder=DIR exists|upgrade|repair\n"
                         "       tontora-db --folder=DIR sql [STATEMENT]\n");
    return 2;
}

// The embedded server is shut down on every way out, a refusal included: cut off, it would leave
// its data folder to a recovery.
struct EndServer {
    TConnection& connection;
    ~EndServer() {
        connection.Disconnect();
        MariaDbApi::EndEmbedded();
    }
};

// Structure work on an embedded folder, kept undoable unless Tontora, which started this tool with
// its lock, keeps it so itself.
class Guard {
public:
    Guard(const ConnectionSettings& settings, bool embedded, TDataFolder::TWork work)
        : folder_(TDataFolder::Of(settings)) {
        if (!embedded || !qEnvironmentVariableIsEmpty("TONTORA_FOLDER_LOCK")) return;
        LockDataFolder(folder_.Path());
        folder_.RecoverCutOffWork();
        folder_.Begin(work);
        active_ = true;
    }
    // Called with the server ended.
    void Done() {
        if (active_) folder_.Done();
        active_ = false;
    }
    void Undo() {
        if (active_) folder_.Undo();
        active_ = false;
    }

private:
    TDataFolder folder_;
    bool active_ = false;
};

// The standalone server recovers a folder that the embedded one cannot open: started on it without
// networking and ended cleanly as soon as it is ready.
void RecoverWithStandaloneServer(const ConnectionSettings& settings) {
    const QString server =
        QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {"/usr/sbin", "/usr/bin", "/usr/libexec"});
    if (server.isEmpty())
        throw Exception(QStringLiteral("The database server program mariadbd is not installed (Debian package "
                                       "mariadb-server-core)"));
    QTemporaryDir work(QDir::temp().filePath(QStringLiteral("tontora-repair-XXXXXX")));
    const QString log = work.filePath(QStringLiteral("server.log"));
    QStringList arguments = TConnection::EmbeddedServerArguments(settings); // --no-defaults first
    arguments << QStringLiteral("--skip-grant-tables") << QStringLiteral("--skip-networking")
              << QStringLiteral("--socket=") + work.filePath(QStringLiteral("sock"))
              << QStringLiteral("--pid-file=") + work.filePath(QStringLiteral("pid"))
              << QStringLiteral("--log-error=") + log;
#ifdef __linux__
    if (::geteuid() == 0) arguments << QStringLiteral("--user=root");
#endif
    QProcess process;
    process.start(server, arguments);
    if (!process.waitForStarted(30000)) throw Exception(QStringLiteral("mariadbd did not start: ") + process.errorString());
    auto logText = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    };
    QElapsedTimer waited;
    waited.start();
    bool ready = false;
    while (!ready && process.state() == QProcess::Running && waited.elapsed() < 600000) {
        process.waitForFinished(200);
        ready = logText().contains(QStringLiteral("ready for connections"));
    }
    if (ready) {
        ::kill(pid_t(process.processId()), SIGTERM);
        process.waitForFinished(600000);
    }
    const QString text = logText();
    if (!ready || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (process.state() != QProcess::NotRunning) process.kill();
        QStringList last = text.split(u'\n', Qt::SkipEmptyParts);
        last = last.mid(std::max<qsizetype>(0, last.size() - 12));
        throw Exception(QStringLiteral("The standalone server could not recover the data folder:\n") +
                        last.join(u'\n'));
    }
}

// Statements separated by ";" outside quotes.
QStringList SplitStatements(const QString& script) {
    QStringList statements;
    QString current;
    QChar quote;
    for (const QChar c : script) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u';') {
            if (!current.trimmed().isEmpty()) statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty()) statements << current.trimmed();
    return statements;
}

void PrintRows(const ResultSet& r) {
    for (const auto& row : r.rows) {
        QStringList values;
        for (int c = 0; c < r.columns.size(); ++c)
            values << (row[std::size_t(c)].isNull() ? QStringLiteral("NULL") : row.Text(std::size_t(c)));
        std::printf("%s\n", values.join(u'\t').toUtf8().constData());
    }
    if (!r.hasRows && r.affectedRows > 0) std::printf("%lld rows\n", r.affectedRows);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString folder = QStringLiteral("."), command, admin, name;
    QStringList statements;
    bool prefill = false;
    for (const QString& arg : app.arguments().mid(1)) {
        if (command == QLatin1String("sql"))
            statements << arg;
        else if (arg.startsWith(QLatin1String("--folder=")))
            folder = arg.mid(9);
        else if (arg.startsWith(QLatin1String("--admin=")))
            admin = arg.mid(8);
        else if (arg.startsWith(QLatin1String("--name=")))
            name = arg.mid(7);
        else if (arg == QLatin1String("--prefill"))
            prefill = true;
        else if (!arg.startsWith(QLatin1String("--")) && command.isEmpty())
            command = arg;
        else
            return Usage();
    }
    static const QStringList commands{"create", "exists", "upgrade", "repair", "sql"};
    if (!commands.contains(command)) return Usage();
    try {
        folder = QDir(folder).absolutePath();
        const IniFile ini(QDir(folder).filePath(QStringLiteral("tietokanta.ini")));
        if (!ini.Exists()) throw Exception(QStringLiteral("No tietokanta.ini in ") + folder);
        const ConnectionSettings named = ReadConnectionSettings(ini, folder);
        ConnectionSettings settings = named;
        const QString database = settings.database;
        const bool embedded = TConnection::IsEmbeddedProtocol(settings.protocol);
        settings.database.clear(); // connect to the server itself
        // Everything asked of the user before the server starts: a run that ends early must not
        // leave an embedded server's first files half made.
        QString password;
        if (command == QLatin1String("create")) {
            password = qEnvironmentVariable("TONTORA_ADMIN_PASSWORD");
            if (password.isEmpty()) password = QTextStream(stdin).readLine();
            if (admin.isEmpty() || password.isEmpty())
                throw Exception(QStringLiteral("The first administrator needs a login name and a password"));
        }
        if (command == QLatin1String("sql") && statements.isEmpty())
            statements << QTextStream(stdin).readAll();
        if (command == QLatin1String("repair")) {
            if (!embedded) throw Exception(QStringLiteral("Only an embedded data folder is repaired here"));
            const TDataFolder data = TDataFolder::Of(named);
            LockDataFolder(data.Path());
            data.RecoverCutOffWork();
            RecoverWithStandaloneServer(named);
            // Opened by the embedded server as Tontora opens it.
            TConnection connection;
            EndServer endServer{connection};
            connection.Connect(named);
            connection.Execute(Statement("SELECT COUNT(*) FROM varaukset"));
            std::printf("The data folder %s opens again.\n", qPrintable(data.Path()));
            return 0;
        }
        if (embedded && qEnvironmentVariableIsEmpty("TONTORA_FOLDER_LOCK")) {
            // Work that a start of Tontora would undo first is undone here as well.
            const TDataFolder data = TDataFolder::Of(named);
            LockDataFolder(data.Path());
            data.RecoverCutOffWork();
        }
        const bool creates = command == QLatin1String("create");
        const bool upgrades = command == QLatin1String("upgrade");
        std::unique_ptr<Guard> guard;
        if (upgrades || (creates && !TDataFolder::Of(named).DatabaseExists()))
            guard = std::make_unique<Guard>(named, embedded,
                                            upgrades ? TDataFolder::TWork::Upgrade : TDataFolder::TWork::Creation);
        int upgradedFrom = -1;
        {
            TConnection connection;
            EndServer endServer{connection};
            try {
                connection.Connect(command == QLatin1String("sql") || upgrades ? named : settings);
                if (command == QLatin1String("sql")) {
                    for (const QString& statement : SplitStatements(statements.join(u';')))
                        PrintRows(connection.Execute(Statement(statement)));
                    return 0;
                }
                if (upgrades) {
                    upgradedFrom = StoredSchemaVersion(connection);
                    // What the upgrade left for the user to look at, a line each.
                    for (const QString& price : UpgradeSchema(connection).unreadablePrices)
                        std::printf("price-no-amount %s\n", price.toUtf8().constData());
                } else {
                    const bool exists = DatabaseExists(connection, database);
                    if (command == QLatin1String("exists")) {
                        std::printf("%s\n", exists ? "yes" : "no");
                        return exists ? 0 : 1;
                    }
                    if (exists)
                        throw Exception(QStringLiteral("The database \"%1\" exists already").arg(database));
                    CreateDatabase(connection, database, {admin, name, password});
                }
            } catch (...) {
                connection.Disconnect();
                MariaDbApi::EndEmbedded();
                if (guard) guard->Undo();
                throw;
            }
        }
        if (guard) guard->Done();
        if (creates) {
            if (prefill)
                IniFile(QDir(folder).filePath(QStringLiteral("asetukset.ini")))
                    .WriteString(QStringLiteral("Kirjautuminen"), QStringLiteral("Oletussalasana"), password);
            std::printf("Created the database \"%s\" with the administrator \"%s\".\n", qPrintable(database),
                        qPrintable(admin));
        } else if (upgradedFrom >= 0) {
            if (upgradedFrom < CurrentSchemaVersion)
                std::printf("Upgraded the database \"%s\" from version %d to %d.\n", qPrintable(database),
                            upgradedFrom, CurrentSchemaVersion);
            else
                std::printf("The database \"%s\" is of the current version %d.\n", qPrintable(database),
                            CurrentSchemaVersion);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tontora-db: %s\n", e.what());
        return 1;
    }
}
