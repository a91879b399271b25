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
