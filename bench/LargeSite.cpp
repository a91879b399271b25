/*
 * Builds the benchmark site with multi-row INSERT statements: three price categories and three
 * space types, then places on a grid, customers, and reservations with random fields. The
 * generator has a fixed seed, so every run inserts the same rows. EmbeddedSite writes a settings
 * file into its temporary folder, connects through it, then creates and fills the database.
 */
#include "LargeSite.h"

#include "base/IniFile.h"
#include "data/db/DatabaseSetup.h"

#include <QDate>
#include <QFile>
#include <random>

namespace bench {
QString ReservationBaseStatement() {
    QFile file(QStringLiteral(TONTORA_SOURCE_DIR "/dist/lang/fi/varaukset.sql"));
    file.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(file.readAll());
    // Only one final line end is removed.
    if (text.endsWith(u'\n')) text.chop(1);
    return text;
}

void FillLargeSite(TConnection& db, int places) {
    std::mt19937 random(7);
    db.Execute(Statement("INSERT INTO alue(nimi,hinta,x) VALUES ('Kausi','350','0'),('Viikko','120','0'),"
                         "('Neliö','4','1')"));
    db.Execute(
        Statement("INSERT INTO tyyppi(nimi,kuva,poly,muoto) VALUES ('Teltta','','',1),('Vaunu','','',2),"
                  "('Mökki','','',3)"));
    auto batches = [&](const char* head, int count, auto row) {
        QString text;
        for (int i = 1; i <= count; ++i) {
            text += (text.isEmpty() ? QString::fromLatin1(head) : QStringLiteral(",")) + row(i);
            // Rows go 2,000 to a statement: for 5,000 places that makes statements of 2,000, 2,000
            // and 1,000 rows.
            if (i % 2000 == 0 || i == count) {
                db.Execute(Statement(text));
                text.clear();
            }
        }
    };
    batches("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES ", places, [](int i) {
        // Place i sits in column i % 100 and row i / 100 of an 80-unit grid. Place 250 is at x
        // 4000 and y 160, with type 2 + 250 % 3 = 3.
        return QStringLiteral("(%1,'%1',%2,%3,%4,1)")
            .arg(i)
            .arg(i % 100 * 80)
            .arg(i / 100 * 80)
            .arg(2 + i % 3);
    });
    batches("INSERT INTO asiakkaat(yritys,etunimi,sukunimi) VALUES ", Customers,
            [](int i) { return QStringLiteral("('Yritys %1 Oy','Etunimi%1','Sukunimi%1')").arg(i); });
    const QDate start(2024, 1, 1);
    // The first day falls 0 to 1095 days after the start, and the end day falls 0 to 13 days after
    // the first.
    std::uniform_int_distribution<int> place(1, places), customer(1, Customers), day(0, 3 * 365),
        length(0, 13);
    batches(
        "INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,tallentaja,maksettu,hinta,tallennettu,"
        "ryhmankoko,lisatieto1) VALUES ",
        Reservations, [&](int) {
            const QDate first = start.addDays(day(random));
            return QStringLiteral("(%1,%2,%3,%4,'%5','%6',1,'%7','%8',CURRENT_TIMESTAMP(),'%9','Sähkö')")
                .arg(customer(random))
                .arg(1 + random() % 3)
                .arg(place(random))
                .arg(2 + random() % 3)
                .arg(first.toString(Qt::ISODate), first.addDays(length(random)).toString(Qt::ISODate))
                .arg(random() % 2 ? "True" : "False")
                .arg(100 + random() % 900)
                .arg(1 + random() % 6);
        });
}

EmbeddedSite::EmbeddedSite(const QString& database, int places) {
    IniFile ini(folder.filePath(QStringLiteral("tietokanta.ini")));
    // The settings file holds only this protocol line when it is read back for the connection.
    ini.WriteString(QStringLiteral("paikallinen"), QStringLiteral("Protokolla"), QStringLiteral("mysqld-5"));
    db.Connect(ReadConnectionSettings(ini, folder.path()));
    CreateDatabase(db, database, {QStringLiteral("admin"), {}, QStringLiteral("bench")});
    FillLargeSite(db, places);
    // ANALYZE TABLE refreshes the server's index statistics after the bulk insert.
    db.Execute(Statement("ANALYZE TABLE varaukset"));
}
} // namespace bench
