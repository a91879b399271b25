SELECT 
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
