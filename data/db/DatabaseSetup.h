// Creating a Tontora database: the tables, the area type, the shape kinds and a first administrator.
#pragma once

#include "base/Exceptions.h"
#include "data/db/Connection.h"

#include <QString>

class IniFile;

struct FirstAdministrator {
    QString login;
    QString name;
    QString password; // given when the database is created, never built into the program
};

// The connection settings tietokanta.ini gives: the [Yhteys] keys when Kaytossa is "1", else the
// embedded server with the [paikallinen] keys and its fixed properties.
ConnectionSettings ReadConnectionSettings(const IniFile& ini, const QString& programFolder);
bool UsesServer(const IniFile& ini);

// The table script.
QString SchemaScript();
bool DatabaseExists(TConnection& connection, const QString& database);
// Creates the database on the connected server, fills it with the schema and the administrator, and
// makes it the connection's current database. Throws EDatabaseError.
void CreateDatabase(TConnection& connection, const QString& database, const FirstAdministrator& admin);
// The version of the tables this program makes; a database records its own (skeemaversio), so that
// a start on a database that has it changes nothing in the structure.
constexpr int CurrentSchemaVersion = 5;
// The database's recorded version; 0 for one made before versions were recorded.
int StoredSchemaVersion(TConnection& connection);
// Brings a database made by an earlier version up to the schema: customer texts and group names of
// any length, the drawn-outline kind named "Vektori", InnoDB tables each with a primary key, the
// reservation history, prices by night and season, payments, the version marks of the rows two
// desks may edit at once; then records the version. Each step looks at what is there, so a run cut
// off (on a server) is completed by the next one. Does nothing to a database of the current version.
// What an upgrade found that it left as it was, for the user to look at: reservations whose price
// is no amount ("nro: text").
struct TUpgradeNotes {
    QStringList unreadablePrices;
};
TUpgradeNotes UpgradeSchema(TConnection& connection);
// An embedded database of an earlier version: its upgrade runs in a helper process (the program
// ends its own server first), never in the program's own server.
class ESchemaUpgradeNeeded : public EDatabaseError {
public:
    ESchemaUpgradeNeeded(const QString& programFolder, int stored)
        : EDatabaseError(QStringLiteral("The database in %1 is of an earlier version (%2) and must be upgraded")
                             .arg(programFolder)
                             .arg(stored)),
          ProgramFolder(programFolder) {}
    QString ProgramFolder;
};

// The same on a server, where several desks may start at once: one of them upgrades while the
// others wait for it (where the server has named locks).
TUpgradeNotes UpgradeSchemaOnServer(TConnection& connection);
// Quoted identifier for a database name; throws for names that are not plain letters, digits, "_", "-".
QString DatabaseIdentifier(const QString& database);
