// tontora-db: creates the database of a program folder, embedded or on the server that its
// tietokanta.ini names, with the tables and a first administrator.
//
//   tontora-db --folder=DIR create --admin=LOGIN [--name="Full Name"] [--prefill]
//
// The administrator's password is read from the environment variable TONTORA_ADMIN_PASSWORD or,
// without it, from the first line of standard input. --prefill also writes it into the login
// window's pre-filled password (asetukset.ini), for a demo folder.
#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/MariaDbApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

namespace {
int Usage() {
    std::fprintf(stderr, "usage: tontora-db --folder=DIR create --admin=LOGIN [--name=NAME] [--prefill]\n"
                         "       tontora-db --folder=DIR exists\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString folder = QStringLiteral("."), command, admin, name;
    bool prefill = false;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg.startsWith(QLatin1String("--folder=")))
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
    if (command != QLatin1String("create") && command != QLatin1String("exists")) return Usage();
    try {
        folder = QDir(folder).absolutePath();
        const IniFile ini(QDir(folder).filePath(QStringLiteral("tietokanta.ini")));
        if (!ini.Exists()) throw Exception(QStringLiteral("No tietokanta.ini in ") + folder);
        ConnectionSettings settings = ReadConnectionSettings(ini, folder);
        const QString database = settings.database;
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
        TConnection connection;
        // The embedded server is shut down on every way out, a refusal included: cut off, it would
        // leave its data folder to a recovery.
        struct EndServer {
            TConnection& connection;
            ~EndServer() {
                connection.Disconnect();
                MariaDbApi::EndEmbedded();
            }
        } endServer{connection};
        connection.Connect(settings);
        const bool exists = DatabaseExists(connection, database);
        if (command == QLatin1String("exists")) {
            std::printf("%s\n", exists ? "yes" : "no");
            return exists ? 0 : 1;
        }
        if (exists) throw Exception(QStringLiteral("The database \"%1\" exists already").arg(database));
        CreateDatabase(connection, database, {admin, name, password});
        if (prefill)
            IniFile(QDir(folder).filePath(QStringLiteral("asetukset.ini")))
                .WriteString(QStringLiteral("Kirjautuminen"), QStringLiteral("Oletussalasana"), password);
        std::printf("Created the database \"%s\" with the administrator \"%s\".\n", qPrintable(database),
                    qPrintable(admin));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tontora-db: %s\n", e.what());
        return 1;
    }
}
