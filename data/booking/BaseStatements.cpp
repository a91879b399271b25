// The reservation list's base statements as this version ships them, and the ones earlier versions
// shipped: a program folder whose file is still an earlier one gets the new one, a file the site
// has changed stays as it is.
#include "data/booking/BaseStatements.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
// Earlier versions joined every table with an inner join: a reservation whose customer, category,
// place or type had been deleted dropped out of every list. The Finnish statement as they shipped
// it; the English one differs in three column names.
const char* const earlierFi = R"(SELECT 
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
)";

QStringList EarlierStatements(bool english) {
    QString grouped = QString::fromUtf8(earlierFi);
    if (english)
        grouped.replace(QStringLiteral("varaukset.id AS nro,"), QStringLiteral("varaukset.id AS Nr,"))
            .replace(QStringLiteral("asiakkaat.yritys AS Yritys,"),
                     QStringLiteral("asiakkaat.yritys AS Company,"))
            .replace(QStringLiteral("paikka.nimi as Paikka,"), QStringLiteral("paikka.nimi as Place,"));
    // The first version listed the joined tables without the brackets.
    QString plain = grouped;
    plain.replace(QStringLiteral("FROM (varaukset,asiakkaat,alue,paikka,tyyppi)"),
                  QStringLiteral("FROM varaukset,asiakkaat,alue,paikka,tyyppi"));
    return {grouped, plain};
}

// The text with each line's ends trimmed and empty lines left out: how a statement is compared.
QString Normalised(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines.join(u'\n');
}
} // namespace

static void InitStatementResources() {
    Q_INIT_RESOURCE(statements);
}

const QString& ReservationBaseStatement(bool english) {
    // The files this version ships, built into the program.
    auto read = [](const char* name) {
        InitStatementResources();
        QFile file(QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    static const QString fi = read(":/tontora/lang/fi/varaukset.sql");
    static const QString en = read(":/tontora/lang/en/varaukset.sql");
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
        for (const QString& old : EarlierStatements(english))
            earlier = earlier || text == Normalised(old);
        if (!earlier) continue;
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly)) continue;
        out.write(ReservationBaseStatement(english).toUtf8());
        if (out.commit()) ++upgraded;
    }
    return upgraded;
}
