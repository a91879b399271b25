// Creating a Tontora database: the tables, the area type, the shape kinds and a first administrator.
#pragma once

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
// Brings a database made by an earlier version up to the schema: customer texts and group names of
// any length, the drawn-outline kind named "Vektori", InnoDB tables each with a primary key, the
// reservation history. Does nothing to a database that has it.
void UpgradeSchema(TConnection& connection);
// Quoted identifier for a database name; throws for names that are not plain letters, digits, "_", "-".
QString DatabaseIdentifier(const QString& database);
