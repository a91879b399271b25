// The reservation list's base statements as this version ships them, and the ones earlier versions
// shipped: a program folder whose file is still an earlier one gets the new one, a file the site
// has changed stays as it is.
#include "data/booking/BaseStatements.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
// Earlier versions joined every table with an inner join: a reservation whose customer, category,
// place or type had been deleted dropped out of every list.
const char* const earlierFi[] = {
    R"(SELECT 
varaukset.id AS nro, 
varaukset.pvm as alkupvm, 
varaukset.loppupvm as loppupvm, 
varaukset.maksettu AS Maksettu,
varaukset.hinta AS Hinta, 
varaukset.ryhmankoko AS ryhmankoko, 
varaukset.lisatieto1 AS lisatieto, 
asiakkaat.yritys AS Yritys, 
asiakkaat.etunimi AS Etunimi, 
asiakkaat.sukunimi AS Sukunimi, 
alue.nimi AS Alue, 
paikka.nimi as Paikka, 
tyyppi.nimi as Tila, 
varaukset.tallennettu AS Tallennettu, 
tyontekijat.nimi AS Tyontekija
FROM (varaukset,asiakkaat,alue,paikka,tyyppi) 
LEFT JOIN tyontekijat ON tyontekijat.id=varaukset.tallentaja 
WHERE varaukset.asiakas=asiakkaat.id 
AND varaukset.alue=alue.id 
AND varaukset.paikka=paikka.id 
AND varaukset.tyyppi=tyyppi.id 
)",
    R"(SELECT 
varaukset.id AS nro, 
varaukset.pvm as alkupvm, 
varaukset.loppupvm as loppupvm, 
varaukset.maksettu AS Maksettu,
varaukset.hinta AS Hinta, 
varaukset.ryhmankoko AS ryhmankoko, 
varaukset.lisatieto1 AS lisatieto, 
asiakkaat.yritys AS Yritys, 
asiakkaat.etunimi AS Etunimi, 
asiakkaat.sukunimi AS Sukunimi, 
alue.nimi AS Alue, 
paikka.nimi as Paikka, 
tyyppi.nimi as Tila, 
varaukset.tallennettu AS Tallennettu, 
tyontekijat.nimi AS Tyontekija
FROM varaukset,asiakkaat,alue,paikka,tyyppi 
LEFT JOIN tyontekijat ON tyontekijat.id=varaukset.tallentaja 
WHERE varaukset.asiakas=asiakkaat.id 
AND varaukset.alue=alue.id 
AND varaukset.paikka=paikka.id 
AND varaukset.tyyppi=tyyppi.id 
)",
};
const char* const earlierEn[] = {
    R"(SELECT 
varaukset.id AS Nr, 
varaukset.pvm as alkupvm, 
varaukset.loppupvm as loppupvm, 
varaukset.maksettu AS Maksettu,
varaukset.hinta AS Hinta, 
varaukset.ryhmankoko AS ryhmankoko, 
varaukset.lisatieto1 AS lisatieto, 
asiakkaat.yritys AS Company, 
asiakkaat.etunimi AS Etunimi, 
asiakkaat.sukunimi AS Sukunimi, 
alue.nimi AS Alue, 
paikka.nimi as Place, 
tyyppi.nimi as Tila, 
varaukset.tallennettu AS Tallennettu, 
tyontekijat.nimi AS Tyontekija
FROM (varaukset,asiakkaat,alue,paikka,tyyppi) 
LEFT JOIN tyontekijat ON tyontekijat.id=varaukset.tallentaja 
WHERE varaukset.asiakas=asiakkaat.id 
AND varaukset.alue=alue.id 
AND varaukset.paikka=paikka.id 
AND varaukset.tyyppi=tyyppi.id 
)",
    R"(SELECT 
varaukset.id AS Nr, 
varaukset.pvm as alkupvm, 
varaukset.loppupvm as loppupvm, 
varaukset.maksettu AS Maksettu,
varaukset.hinta AS Hinta, 
varaukset.ryhmankoko AS ryhmankoko, 
varaukset.lisatieto1 AS lisatieto, 
asiakkaat.yritys AS Company, 
asiakkaat.etunimi AS Etunimi, 
asiakkaat.sukunimi AS Sukunimi, 
alue.nimi AS Alue, 
paikka.nimi as Place, 
tyyppi.nimi as Tila, 
varaukset.tallennettu AS Tallennettu, 
tyontekijat.nimi AS Tyontekija
FROM varaukset,asiakkaat,alue,paikka,tyyppi 
LEFT JOIN tyontekijat ON tyontekijat.id=varaukset.tallentaja 
WHERE varaukset.asiakas=asiakkaat.id 
AND varaukset.alue=alue.id 
AND varaukset.paikka=paikka.id 
AND varaukset.tyyppi=tyyppi.id 
)",
};

// The text with each line's ends trimmed and empty lines left out: how a statement is compared.
QString Normalised(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines.join(u'\n');
}
} // namespace

const QString& ReservationBaseStatement(bool english) {
    static const QString fi = QString::fromUtf8(R"(SELECT 
varaukset.id AS nro, 
varaukset.pvm as alkupvm, 
varaukset.loppupvm as loppupvm, 
varaukset.maksettu AS Maksettu,
varaukset.hinta AS Hinta, 
varaukset.ryhmankoko AS ryhmankoko, 
varaukset.lisatieto1 AS lisatieto, 
asiakkaat.yritys AS Yritys, 
asiakkaat.etunimi AS Etunimi, 
IF(asiakkaat.id IS NULL,'(poistettu)',asiakkaat.sukunimi) AS Sukunimi, 
IFNULL(alue.nimi,'(poistettu)') AS Alue, 
IFNULL(paikka.nimi,'(poistettu)') as Paikka, 
IFNULL(tyyppi.nimi,'(poistettu)') as Tila, 
varaukset.tallennettu AS Tallennettu, 
tyontekijat.nimi AS Tyontekija
FROM varaukset 
LEFT JOIN asiakkaat ON asiakkaat.id=varaukset.asiakas 
LEFT JOIN alue ON alue.id=varaukset.alue 
LEFT JOIN paikka ON paikka.id=varaukset.paikka 
LEFT JOIN tyyppi ON tyyppi.id=varaukset.tyyppi 
LEFT JOIN tyontekijat ON tyontekijat.id=varaukset.tallentaja 
WHERE varaukset.id IS NOT NULL 
)");
    static const QString en = QString::fromUtf8(R"(SELECT 
varaukset.id AS Nr, 
varaukset.pvm as alkupvm, 
varaukset.loppupvm as loppupvm, 
varaukset.maksettu AS Maksettu,
varaukset.hinta AS Hinta, 
varaukset.ryhmankoko AS ryhmankoko, 
varaukset.lisatieto1 AS lisatieto, 
asiakkaat.yritys AS Company, 
asiakkaat.etunimi AS Etunimi, 
IF(asiakkaat.id IS NULL,'(deleted)',asiakkaat.sukunimi) AS Sukunimi, 
IFNULL(alue.nimi,'(deleted)') AS Alue, 
IFNULL(paikka.nimi,'(deleted)') as Place, 
IFNULL(tyyppi.nimi,'(deleted)') as Tila, 
varaukset.tallennettu AS Tallennettu, 
tyontekijat.nimi AS Tyontekija
FROM varaukset 
LEFT JOIN asiakkaat ON asiakkaat.id=varaukset.asiakas 
LEFT JOIN alue ON alue.id=varaukset.alue 
LEFT JOIN paikka ON paikka.id=varaukset.paikka 
LEFT JOIN tyyppi ON tyyppi.id=varaukset.tyyppi 
LEFT JOIN tyontekijat ON tyontekijat.id=varaukset.tallentaja 
WHERE varaukset.id IS NOT NULL 
)");
    return english ? en : fi;
}

int UpgradeBaseStatementFiles(const QString& programFolder) {
    int upgraded = 0;
    for (const bool english : {false, true}) {
        const QString path = QDir(programFolder)
                                 .filePath(english ? QStringLiteral("lang/en/varaukset.sql")
                                                   : QStringLiteral("lang/fi/varaukset.sql"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = Normalised(QString::fromUtf8(file.readAll()));
        file.close();
        bool earlier = false;
        for (const char* old : english ? earlierEn : earlierFi)
            earlier = earlier || text == Normalised(QString::fromUtf8(old));
        if (!earlier) continue;
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly)) continue;
        out.write(ReservationBaseStatement(english).toUtf8());
        if (out.commit()) ++upgraded;
    }
    return upgraded;
}
