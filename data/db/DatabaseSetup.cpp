#include "data/db/DatabaseSetup.h"

#include "data/db/Prices.h"
#include "data/db/ReservationRows.h"
#include "data/db/Reservations.h"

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
                                   QStringLiteral("ServerArgument5=--innodb-log-file-size=4M"),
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
    connection.SelectDatabase(database);
    connection.ExecuteScript(SchemaScript());
    connection.Execute(Statement("INSERT INTO skeemaversio(id,versio) VALUES (1,") + Value(CurrentSchemaVersion) +
                       ")");
    connection.Execute(
        Statement("INSERT INTO tyontekijat(tunnus,salasana,nimi,aktiivinen,kirjoitus,admin) VALUES (") +
        Value(admin.login.trimmed()) + "," + Value(HashPassword(admin.password)) + "," +
        Value(admin.name.isEmpty() ? admin.login.trimmed() : admin.name) + ",\"1\",\"1\",\"1\")");
}

namespace {
bool HasColumn(TConnection& connection, const char* table, const char* column) {
    return !connection
                .Execute(
                    Statement("SELECT 1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                              "TABLE_NAME=") +
                    Value(table) + " AND COLUMN_NAME=" + Value(column))
                .rows.empty();
}

void UpgradeCustomerTexts(TConnection& connection) {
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

// Tables of an earlier version were Aria, without transactions; two had no primary key.
void UpgradeToTransactions(TConnection& connection) {
    if (!HasColumn(connection, "piirto", "rivi"))
        connection.Execute(
            Statement("ALTER TABLE piirto ADD COLUMN rivi INT NOT NULL AUTO_INCREMENT INVISIBLE FIRST, "
                      "ADD PRIMARY KEY (rivi)"));
    if (!HasColumn(connection, "tiedostot", "rivi"))
        connection.Execute(
            Statement("ALTER TABLE tiedostot ADD COLUMN rivi INT NOT NULL AUTO_INCREMENT INVISIBLE FIRST, "
                      "ADD PRIMARY KEY (rivi)"));
    if (!HasColumn(connection, "paikka", "varausversio"))
        connection.Execute(
            Statement("ALTER TABLE paikka ADD COLUMN varausversio INT NOT NULL DEFAULT 0 INVISIBLE"));
    connection.Execute(
        Statement("CREATE TABLE IF NOT EXISTS varaushistoria (id INT NOT NULL AUTO_INCREMENT, "
                  "varaus INT NULL, paikka INT NULL, toimenpide VARCHAR(20) NULL, tallentaja INT "
                  "NULL, aika TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP, vanha TEXT NULL, uusi TEXT "
                  "NULL, PRIMARY KEY (id), KEY varaushistoria_varaus (varaus), KEY "
                  "varaushistoria_paikka (paikka)) ENGINE=InnoDB"));
    const ResultSet tables = connection.Execute(
        Statement("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND "
                  "TABLE_TYPE='BASE TABLE' AND ENGINE<>'InnoDB' ORDER BY TABLE_NAME"));
    for (const auto& row : tables.rows) {
        const QString table = row[0].toString();
        static const QRegularExpression plain(QStringLiteral("^[a-z_]+$"));
        if (!plain.match(table).hasMatch()) continue; // not one of the program's own tables
        connection.Execute(Statement(QStringLiteral("ALTER TABLE %1 ENGINE=InnoDB").arg(table)));
    }
}

// Prices by night and by season.
void UpgradePrices(TConnection& connection) {
    if (!HasColumn(connection, "alue", "yoittain"))
        connection.Execute(Statement("ALTER TABLE alue ADD COLUMN yoittain VARCHAR(10) NULL, ADD COLUMN "
                                     "viikonloppuhinta DECIMAL(12,2) NULL"));
    connection.Execute(Statement(
        "CREATE TABLE IF NOT EXISTS kaudet (id INT NOT NULL AUTO_INCREMENT, alue INT NOT NULL, nimi "
        "VARCHAR(255) NULL, alkaa DATE NOT NULL, loppuu DATE NOT NULL, hinta DECIMAL(12,2) NOT NULL, "
        "viikonloppuhinta DECIMAL(12,2) NULL, PRIMARY KEY (id), KEY kaudet_alue (alue, alkaa)) "
        "ENGINE=InnoDB"));
}

// Payments of reservations, and the payment a history row recorded (undone with it).
void UpgradePayments(TConnection& connection) {
    if (!HasColumn(connection, "varaushistoria", "maksu"))
        connection.Execute(Statement("ALTER TABLE varaushistoria ADD COLUMN maksu INT NULL"));
    connection.Execute(Statement(
        "CREATE TABLE IF NOT EXISTS maksut (id INT NOT NULL AUTO_INCREMENT, varaus INT NOT NULL, summa "
        "DECIMAL(12,2) NOT NULL, paiva DATE NOT NULL, tapa VARCHAR(20) NOT NULL, tallentaja INT NULL, "
        "tallennettu TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP, PRIMARY KEY (id), KEY maksut_varaus "
        "(varaus), KEY maksut_paiva (paiva)) ENGINE=InnoDB"));
}
} // namespace

namespace {
bool HasIndex(TConnection& connection, const char* table, const char* index) {
    return !connection
                .Execute(Statement("SELECT 1 FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() "
                                   "AND TABLE_NAME=") +
                         Value(table) + " AND INDEX_NAME=" + Value(index))
                .rows.empty();
}

// Rows that two desks may edit at once carry a version, counted up by every save, and the employee
// who saved last (a category's seasons count as the category's): a save over a version other than
// the one the form read is refused.
void UpgradeRowVersions(TConnection& connection) {
    for (const char* table : {"asiakkaat", "tyyppi", "alue"})
        if (!HasColumn(connection, table, "versio"))
            connection.Execute(Statement(QStringLiteral("ALTER TABLE %1 ADD COLUMN versio INT NOT NULL DEFAULT 0 "
                                                        "INVISIBLE, ADD COLUMN muuttaja INT NULL INVISIBLE")
                                             .arg(QLatin1String(table))));
    // A reservation's own; who changed it the history tells.
    if (!HasColumn(connection, "varaukset", "versio"))
        connection.Execute(Statement("ALTER TABLE varaukset ADD COLUMN versio INT NOT NULL DEFAULT 0 INVISIBLE"));
    // The collision read of a booking goes by this index.
    if (!HasIndex(connection, "varaukset", "varaukset_paikka_pvm"))
        connection.Execute(
            Statement("ALTER TABLE varaukset ADD KEY varaukset_paikka_pvm (paikka, pvm, loppupvm)"));
}
} // namespace

namespace {
// The books: every reservation's balance is its price less its payments. A reservation an earlier
// version marked paid without a payment gets the payment its mark stood for (dated its save, by the
// method "aiempi merkintä"), with its history row; receipts as they were issued get their table.
// Prices that are no amount are listed, not changed.
TUpgradeNotes UpgradeBooks(TConnection& connection) {
    connection.Execute(Statement("CREATE TABLE IF NOT EXISTS kuitit (maksu INT NOT NULL, annettu TIMESTAMP NULL "
                                 "DEFAULT CURRENT_TIMESTAMP, tallentaja INT NULL, sisalto MEDIUMTEXT NOT NULL, "
                                 "PRIMARY KEY (maksu)) ENGINE=InnoDB"));
    const QString amount = PriceAmountSql(QStringLiteral("v.hinta"));
    TUpgradeNotes notes;
    // A price the program reads as an amount but the server did not ("1 250", "35 "): written the
    // one way, the same amount. Any other is listed for the user and left as it is.
    for (const auto& row : connection
                               .Execute(Statement(QStringLiteral("SELECT v.id,v.hinta FROM varaukset v WHERE %1 IS "
                                                                 "NULL AND COALESCE(v.hinta,'')<>'' ORDER BY v.id")
                                                      .arg(amount)))
                               .rows) {
        if (const std::optional<qint64> cents = ParseCents(row.Text(1)))
            connection.Execute(Statement("UPDATE varaukset SET hinta=") + Value(CentsText(*cents)) +
                               " WHERE id=" + Value(row.Text(0)));
        else
            notes.unreadablePrices << QStringLiteral("%1: \"%2\"").arg(row.Text(0), row.Text(1));
    }
    const ResultSet unbacked = connection.Execute(
        Statement(QStringLiteral("SELECT v.id,%1,DATE(COALESCE(v.tallennettu,CURRENT_TIMESTAMP())) FROM varaukset v "
                                 "WHERE v.maksettu='True' AND %1 > 0 AND NOT EXISTS (SELECT 1 FROM maksut m WHERE "
                                 "m.varaus=v.id) ORDER BY v.id")
                      .arg(amount)));
    for (const auto& row : unbacked.rows) {
        const qint64 payment =
            connection
                .Execute(Statement("INSERT INTO maksut (varaus,summa,paiva,tapa) VALUES (") + Value(row.Text(0)) + "," +
                         Value(row.Text(1)) + "," + Value(row.Text(2)) + "," + Value(TReservations::OpeningMethod()) +
                         ")")
                .insertId;
        // The row is as it was before and after: the entry changes nothing of it.
        connection.Execute(
            Statement("INSERT INTO varaushistoria (varaus,paikka,toimenpide,maksu,vanha,uusi) SELECT id,paikka,'maksu',") +
            Value(payment) +
            QStringLiteral(",%1,%1 FROM varaukset WHERE id=").arg(QLatin1String(ReservationRowJson)) +
            Value(row.Text(0)));
    }
    return notes;
}
} // namespace

namespace {
// The season's cycle: renewals linked to what they renew, offers with their answer-by day, and the
// waiting list.
void UpgradeSeasonCycle(TConnection& connection) {
    if (!HasColumn(connection, "varaukset", "uusii"))
        connection.Execute(Statement("ALTER TABLE varaukset ADD COLUMN uusii INT NULL INVISIBLE, ADD COLUMN tarjous "
                                     "DATE NULL INVISIBLE, ADD KEY varaukset_uusii (uusii), ADD KEY "
                                     "varaukset_tarjous (tarjous)"));
    connection.Execute(Statement(
        "CREATE TABLE IF NOT EXISTS jonotus (id INT NOT NULL AUTO_INCREMENT, asiakas INT NOT NULL, tyyppi INT "
        "NULL, ala DECIMAL(10,2) NULL, paikka INT NULL, alkaa DATE NULL, loppuu DATE NULL, yot INT NULL, lisatieto "
        "TEXT NULL, liittynyt DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP, tila VARCHAR(20) NOT NULL DEFAULT "
        "'odottaa', varaus INT NULL, tallentaja INT NULL, versio INT NOT NULL DEFAULT 0, muuttaja INT NULL, "
        "PRIMARY KEY (id), KEY jonotus_tila (tila, liittynyt), KEY jonotus_asiakas (asiakas)) ENGINE=InnoDB"));
}

// The desk's day: arrivals and departures, no-shows, stays from booking channels, and the site's
// settings shared by every desk.
void UpgradeDesksDay(TConnection& connection) {
    if (!HasColumn(connection, "varaukset", "saapui"))
        connection.Execute(Statement(
            "ALTER TABLE varaukset ADD COLUMN saapui DATETIME NULL INVISIBLE, ADD COLUMN saapuja INT NULL INVISIBLE, "
            "ADD COLUMN lahti DATETIME NULL INVISIBLE, ADD COLUMN lahtija INT NULL INVISIBLE, ADD COLUMN eisaapunut "
            "DATETIME NULL INVISIBLE, ADD COLUMN kanava INT NULL INVISIBLE, ADD COLUMN kanavauid VARCHAR(255) NULL "
            "INVISIBLE, ADD KEY varaukset_kanava (kanava, kanavauid(100))"));
    connection.Execute(Statement("CREATE TABLE IF NOT EXISTS asetukset (nimi VARCHAR(64) NOT NULL, arvo TEXT NULL, "
                                 "PRIMARY KEY (nimi)) ENGINE=InnoDB"));
    connection.Execute(Statement(
        "CREATE TABLE IF NOT EXISTS kanavat (id INT NOT NULL AUTO_INCREMENT, paikka INT NOT NULL, nimi VARCHAR(100) "
        "NOT NULL, osoite TEXT NOT NULL, asiakas INT NOT NULL, luettu DATETIME NULL, PRIMARY KEY (id), KEY "
        "kanavat_paikka (paikka)) ENGINE=InnoDB"));
}
} // namespace

int StoredSchemaVersion(TConnection& connection) {
    try {
        const ResultSet r = connection.Execute(Statement("SELECT MAX(versio) FROM skeemaversio"));
        return r.rows.empty() ? 0 : r.rows[0].Text(0).toInt();
    } catch (const EDatabaseError& e) {
        if (e.Code() == 1146) return 0; // no such table: made before versions were recorded
        throw;
    }
}

TUpgradeNotes UpgradeSchema(TConnection& connection) {
    const int stored = StoredSchemaVersion(connection);
    if (stored >= CurrentSchemaVersion) return {};
    if (stored < 1) {
        // The drawn-outline kind is found by its name "Vektori"; earlier databases named it otherwise.
        connection.Execute(Statement("UPDATE muodot SET nimi='Vektori' WHERE id=4 AND nimi='Monikulmio'"));
        UpgradeCustomerTexts(connection);
        UpgradeToTransactions(connection);
        UpgradePrices(connection);
        UpgradePayments(connection);
    }
    if (stored < 2) UpgradeRowVersions(connection);
    // Before the books: the history rows written there carry the new columns.
    if (stored < 4) UpgradeSeasonCycle(connection);
    if (stored < 5) UpgradeDesksDay(connection);
    TUpgradeNotes notes;
    if (stored < 3) notes = UpgradeBooks(connection);
    // The version last: a run cut off before it is run again.
    connection.Execute(Statement("CREATE TABLE IF NOT EXISTS skeemaversio (id INT NOT NULL, versio INT NOT "
                                 "NULL, PRIMARY KEY (id)) ENGINE=InnoDB"));
    connection.Execute(Statement("INSERT INTO skeemaversio(id,versio) VALUES (1,") + Value(CurrentSchemaVersion) +
                       ") ON DUPLICATE KEY UPDATE versio=GREATEST(versio,VALUES(versio))");
    return notes;
}

TUpgradeNotes UpgradeSchemaOnServer(TConnection& connection) {
    if (StoredSchemaVersion(connection) >= CurrentSchemaVersion) return {};
    // A named lock where the server has them (a cluster has none: there a site is upgraded on one
    // server before it moves, and each step looks at what is there).
    bool locked = false;
    try {
        locked = connection.Execute(Statement("SELECT GET_LOCK(CONCAT('tontora_upgrade_',DATABASE()),120)"))
                     .rows[0]
                     .Text(0) == QLatin1String("1");
    } catch (const EDatabaseError&) {
    }
    TUpgradeNotes notes;
    try {
        notes = UpgradeSchema(connection);
    } catch (...) {
        if (locked) connection.Execute(Statement("SELECT RELEASE_LOCK(CONCAT('tontora_upgrade_',DATABASE()))"));
        throw;
    }
    if (locked) connection.Execute(Statement("SELECT RELEASE_LOCK(CONCAT('tontora_upgrade_',DATABASE()))"));
    return notes;
}
