#include "data/db/DatabaseSetup.h"

#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "data/db/PasswordHash.h"

#include <QFile>
#include <QRegularExpression>

bool UsesServer(const IniFile& ini) {
    return ini.ReadString(QStringLiteral("Yhteys"), QStringLiteral("Kaytossa")) == QLatin1String("1");
}

ConnectionSettings ReadConnectionSettings(const IniFile& ini, const QString& programFolder) {
    ConnectionSettings s;
    s.programFolder = programFolder;
    if (UsesServer(ini)) {
        const QString section = QStringLiteral("Yhteys");
        s.database = ini.ReadString(section, QStringLiteral("Tietokanta"));
        s.host = ini.ReadString(section, QStringLiteral("Palvelin"));
        s.password = ini.ReadString(section, QStringLiteral("Salasana"));
        s.protocol = ini.ReadString(section, QStringLiteral("Protokolla"));
        s.user = ini.ReadString(section, QStringLiteral("Tunnus"));
        // A server on another port than the usual one.
        s.port = ini.ReadInteger(section, QStringLiteral("Portti"), 3306);
    } else {
        const QString section = QStringLiteral("paikallinen");
        s.database = ini.ReadString(section, QStringLiteral("Tietokanta"));
        s.protocol = ini.ReadString(section, QStringLiteral("Protokolla"));
        s.properties = QStringList{QStringLiteral("compress=yes"),
                                   QStringLiteral("dbless=no"),
                                   QStringLiteral("useresult=no"),
                                   QStringLiteral("timeout=30"),
                                   QStringLiteral("ServerArgument1=--basedir=./"),
                                   QStringLiteral("ServerArgument2=--datadir=./data"),
                                   QStringLiteral("ServerArgument3=--character-sets-dir=./share/charsets"),
                                   QStringLiteral("ServerArgument4=--language=./share/english"),
                                   QStringLiteral("ServerArgument5=--skip-innodb"),
                                   QStringLiteral("ServerArgument6=--key_buffer_size=32M")};
    }
    return s;
}

static void InitBookingResources() {
    Q_INIT_RESOURCE(db);
}

QString SchemaScript() {
    InitBookingResources();
    QFile file(QStringLiteral(":/tontora/schema.sql"));
    if (!file.open(QIODevice::ReadOnly)) throw EDatabaseError(QStringLiteral("The table script is missing"));
    return QString::fromUtf8(file.readAll());
}

QString DatabaseIdentifier(const QString& database) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_\\-]{1,64}$"));
    if (!plain.match(database).hasMatch())
        throw EDatabaseError(QStringLiteral("Not a usable database name: \"%1\"").arg(database));
    return u'`' + database + u'`';
}

bool DatabaseExists(TConnection& connection, const QString& database) {
    const ResultSet r = connection.Execute(
        Statement("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=") +
        Value(database));
    return !r.rows.empty();
}

void CreateDatabase(TConnection& connection, const QString& database, const FirstAdministrator& admin) {
    if (admin.login.trimmed().size() < 2 || admin.password.size() < 2)
        throw EDatabaseError(QStringLiteral("The first administrator needs a login name and a password"));
    const QString id = DatabaseIdentifier(database);
    connection.Execute(Statement(
        QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_swedish_ci").arg(id)));
    connection.Execute(Statement(QStringLiteral("USE %1").arg(id)));
    connection.ExecuteScript(SchemaScript());
    connection.Execute(
        Statement("INSERT INTO tyontekijat(tunnus,salasana,nimi,aktiivinen,kirjoitus,admin) VALUES (") +
        Value(admin.login.trimmed()) + "," + Value(HashPassword(admin.password)) + "," +
        Value(admin.name.isEmpty() ? admin.login.trimmed() : admin.name) + ",\"1\",\"1\",\"1\")");
}

void UpgradeSchema(TConnection& connection) {
    // The drawn-outline kind is found by its name "Vektori"; earlier databases named it otherwise.
    connection.Execute(Statement("UPDATE muodot SET nimi='Vektori' WHERE id=4 AND nimi='Monikulmio'"));
    const ResultSet type = connection.Execute(
        Statement("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                  "TABLE_NAME='asiakkaat' AND COLUMN_NAME='yritys'"));
    if (type.rows.empty() || type.rows[0][0].toString().compare(QLatin1String("text"), Qt::CaseInsensitive) == 0)
        return;
    connection.Execute(Statement(
        "ALTER TABLE asiakkaat MODIFY yritys TEXT NULL, MODIFY etunimi TEXT NULL, MODIFY sukunimi TEXT NULL, "
        "MODIFY postiosoite TEXT NULL, MODIFY postinumero TEXT NULL, MODIFY katuosoite TEXT NULL, "
        "MODIFY puh TEXT NULL, MODIFY email TEXT NULL, MODIFY kansalaisuus TEXT NULL, MODIFY ytunnus TEXT NULL, "
        "DROP KEY asiakkaat_yritys, DROP KEY asiakkaat_sukunimi, DROP KEY asiakkaat_etunimi, "
        "ADD KEY asiakkaat_yritys (yritys(100)), ADD KEY asiakkaat_sukunimi (sukunimi(100)), "
        "ADD KEY asiakkaat_etunimi (etunimi(100))"));
    connection.Execute(Statement("ALTER TABLE asiakasryhmat MODIFY nimi TEXT NULL"));
}
