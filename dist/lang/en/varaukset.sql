SELECT 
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
