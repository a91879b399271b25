-- The tables of a Tontora database. Text is utf8mb4 in Finnish order; the tables are InnoDB, so that
-- changes that belong together are stored all or nothing, and each has a primary key. Every column
-- that a lookup or a join uses has an index.

CREATE TABLE asiakkaat (
  id INT NOT NULL AUTO_INCREMENT,
  yritys TEXT NULL,
  etunimi TEXT NULL,
  sukunimi TEXT NULL,
  postiosoite TEXT NULL,
  postinumero TEXT NULL,
  katuosoite TEXT NULL,
  laskutusosoite TEXT NULL,
  puh TEXT NULL,
  email TEXT NULL,
  kansalaisuus TEXT NULL,
  lisatietoja TEXT NULL,
  tallentaja INT NULL,
  ytunnus TEXT NULL,
  asiakasryhmat TEXT NULL,
  maksanut VARCHAR(50) NULL,
  versio INT NOT NULL DEFAULT 0 INVISIBLE,
  muuttaja INT NULL INVISIBLE,
  PRIMARY KEY (id),
  KEY asiakkaat_yritys (yritys(100)),
  KEY asiakkaat_sukunimi (sukunimi(100)),
  KEY asiakkaat_etunimi (etunimi(100))
) ENGINE=InnoDB;

CREATE TABLE asiakasryhmat (
  id INT NOT NULL AUTO_INCREMENT,
  nimi TEXT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB;

CREATE TABLE varaukset (
  id INT NOT NULL AUTO_INCREMENT,
  asiakas INT NULL,
  alue INT NULL,
  paikka INT NULL,
  tyyppi INT NULL,
  pvm DATE NULL,
  loppupvm DATE NULL,
  tallentaja INT NULL,
  maksettu VARCHAR(10) NULL,
  hinta VARCHAR(50) NULL,
  tallennettu TIMESTAMP NULL DEFAULT NULL,
  ryhmankoko VARCHAR(50) NULL,
  lisatieto1 TEXT NULL,
  lisatieto2 TEXT NULL,
  -- Counted up by every write of the reservation: a form saves only over the version it read.
  versio INT NOT NULL DEFAULT 0 INVISIBLE,
  -- A renewal names the reservation it renews; an offer (a renewal not yet confirmed) has the day
  -- by which the customer is to answer.
  uusii INT NULL INVISIBLE,
  tarjous DATE NULL INVISIBLE,
  -- The desk's day: when the guests arrived and left, and who marked it; a stay whose guests never
  -- came, kept, has the time it was marked so.
  saapui DATETIME NULL INVISIBLE,
  saapuja INT NULL INVISIBLE,
  lahti DATETIME NULL INVISIBLE,
  lahtija INT NULL INVISIBLE,
  eisaapunut DATETIME NULL INVISIBLE,
  -- A stay read from a booking channel's calendar: the channel and the event's UID.
  kanava INT NULL INVISIBLE,
  kanavauid VARCHAR(255) NULL INVISIBLE,
  PRIMARY KEY (id),
  KEY varaukset_kanava (kanava, kanavauid(100)),
  KEY varaukset_asiakas (asiakas),
  KEY varaukset_uusii (uusii),
  KEY varaukset_tarjous (tarjous),
  KEY varaukset_alue (alue),
  KEY varaukset_paikka_pvm (paikka, pvm, loppupvm),
  KEY varaukset_pvm (pvm, loppupvm),
  KEY varaukset_loppupvm (loppupvm),
  KEY varaukset_tyyppi (tyyppi),
  KEY varaukset_tallentaja (tallentaja)
) ENGINE=InnoDB;

CREATE TABLE paikka (
  id INT NOT NULL,
  nimi VARCHAR(255) NULL,
  x INT NULL,
  y INT NULL,
  tyyppi INT NULL,
  kartta INT NULL,
  pituus VARCHAR(50) NULL,
  leveys VARCHAR(50) NULL,
  kulma VARCHAR(50) NULL,
  lisakentta1 TEXT NULL,
  lisakentta2 TEXT NULL,
  kuva VARCHAR(255) NULL,
  -- Counted up by every booking of the place: two desks booking it at once write the same row, so
  -- that one waits for the other, also on a cluster of servers.
  varausversio INT NOT NULL DEFAULT 0 INVISIBLE,
  PRIMARY KEY (id),
  KEY paikka_kartta (kartta),
  KEY paikka_tyyppi (tyyppi)
) ENGINE=InnoDB;

CREATE TABLE piirto (
  rivi INT NOT NULL AUTO_INCREMENT INVISIBLE,
  paikan_id INT NULL,
  pisteet MEDIUMTEXT NULL,
  ala VARCHAR(100) NULL,
  PRIMARY KEY (rivi),
  KEY piirto_paikan_id (paikan_id)
) ENGINE=InnoDB;

CREATE TABLE tyyppi (
  id INT NOT NULL AUTO_INCREMENT,
  nimi VARCHAR(255) NULL,
  kuva VARCHAR(255) NULL,
  poly TEXT NULL,
  muoto INT NULL,
  versio INT NOT NULL DEFAULT 0 INVISIBLE,
  muuttaja INT NULL INVISIBLE,
  PRIMARY KEY (id),
  KEY tyyppi_muoto (muoto)
) ENGINE=InnoDB;

CREATE TABLE muodot (
  id INT NOT NULL AUTO_INCREMENT,
  nimi VARCHAR(255) NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB;

CREATE TABLE alue (
  id INT NOT NULL AUTO_INCREMENT,
  nimi VARCHAR(255) NULL,
  hinta VARCHAR(50) NULL,
  x VARCHAR(10) NULL,
  yoittain VARCHAR(10) NULL,
  viikonloppuhinta DECIMAL(12,2) NULL,
  versio INT NOT NULL DEFAULT 0 INVISIBLE,
  muuttaja INT NULL INVISIBLE,
  PRIMARY KEY (id)
) ENGINE=InnoDB;

-- Seasons of a price category priced by night: each night between alkaa and loppuu (both
-- included) costs hinta, a Friday or Saturday night viikonloppuhinta when it is set.
CREATE TABLE kaudet (
  id INT NOT NULL AUTO_INCREMENT,
  alue INT NOT NULL,
  nimi VARCHAR(255) NULL,
  alkaa DATE NOT NULL,
  loppuu DATE NOT NULL,
  hinta DECIMAL(12,2) NOT NULL,
  viikonloppuhinta DECIMAL(12,2) NULL,
  PRIMARY KEY (id),
  KEY kaudet_alue (alue, alkaa)
) ENGINE=InnoDB;

CREATE TABLE kartat (
  id INT NOT NULL AUTO_INCREMENT,
  nimi VARCHAR(255) NULL,
  tiedosto VARCHAR(255) NULL,
  pituus VARCHAR(50) NULL,
  leveys VARCHAR(50) NULL,
  mittakaava VARCHAR(50) NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB;

CREATE TABLE tyontekijat (
  id INT NOT NULL AUTO_INCREMENT,
  tunnus VARCHAR(255) NULL,
  salasana VARCHAR(255) NULL,
  nimi VARCHAR(255) NULL,
  aktiivinen VARCHAR(10) NULL,
  kirjoitus VARCHAR(10) NULL,
  admin VARCHAR(10) NULL,
  PRIMARY KEY (id),
  KEY tyontekijat_tunnus (tunnus)
) ENGINE=InnoDB;

CREATE TABLE tiedostot (
  rivi INT NOT NULL AUTO_INCREMENT INVISIBLE,
  asiakkaat INT NULL,
  paikka INT NULL,
  varaukset INT NULL,
  tiedosto VARCHAR(255) NULL,
  lisatty TIMESTAMP NULL DEFAULT NULL,
  tallentaja INT NULL,
  kommentti TEXT NULL,
  PRIMARY KEY (rivi),
  KEY tiedostot_asiakkaat (asiakkaat),
  KEY tiedostot_paikka (paikka),
  KEY tiedostot_varaukset (varaukset)
) ENGINE=InnoDB;

-- Every change of a reservation, written in the same transaction as the change: what was done, by
-- whom and when, the row before and after (JSON). Its last id tells other desks that something
-- changed.
CREATE TABLE varaushistoria (
  id INT NOT NULL AUTO_INCREMENT,
  varaus INT NULL,
  paikka INT NULL,
  toimenpide VARCHAR(20) NULL,
  tallentaja INT NULL,
  aika TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP,
  vanha TEXT NULL,
  uusi TEXT NULL,
  maksu INT NULL,
  PRIMARY KEY (id),
  KEY varaushistoria_varaus (varaus),
  KEY varaushistoria_paikka (paikka)
) ENGINE=InnoDB;

-- Payments of reservations: an amount (below zero: paid back), its day and method, who entered it.
-- The id is the receipt's number.
CREATE TABLE maksut (
  id INT NOT NULL AUTO_INCREMENT,
  varaus INT NOT NULL,
  summa DECIMAL(12,2) NOT NULL,
  paiva DATE NOT NULL,
  tapa VARCHAR(20) NOT NULL,
  tallentaja INT NULL,
  tallennettu TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY maksut_varaus (varaus),
  KEY maksut_paiva (paiva)
) ENGINE=InnoDB;

-- A receipt as it was issued: what it showed (the site's details, the VAT rate, the reservation,
-- its price and nights, the payments up to it and the balance then, as JSON), so that a copy printed
-- later shows the same. One per payment, whose id is the receipt's number.
CREATE TABLE kuitit (
  maksu INT NOT NULL,
  annettu TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP,
  tallentaja INT NULL,
  sisalto MEDIUMTEXT NOT NULL,
  PRIMARY KEY (maksu)
) ENGINE=InnoDB;

-- The waiting list: a customer and what they want (a space type, at least so many square metres, a
-- given place or any; a period, or so many nights inside it), when they joined (the queue's order)
-- and where they stand: odottaa, tarjottu, varattu or peruttu. A booking made from the queue is
-- named in varaus.
CREATE TABLE jonotus (
  id INT NOT NULL AUTO_INCREMENT,
  asiakas INT NOT NULL,
  tyyppi INT NULL,
  ala DECIMAL(10,2) NULL,
  paikka INT NULL,
  alkaa DATE NULL,
  loppuu DATE NULL,
  yot INT NULL,
  lisatieto TEXT NULL,
  liittynyt DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  tila VARCHAR(20) NOT NULL DEFAULT 'odottaa',
  varaus INT NULL,
  tallentaja INT NULL,
  versio INT NOT NULL DEFAULT 0,
  muuttaja INT NULL,
  PRIMARY KEY (id),
  KEY jonotus_tila (tila, liittynyt),
  KEY jonotus_asiakas (asiakas)
) ENGINE=InnoDB;

-- The site's own settings, the same for every desk (the changeover days, the calendars' folder).
CREATE TABLE asetukset (
  nimi VARCHAR(64) NOT NULL,
  arvo TEXT NULL,
  PRIMARY KEY (nimi)
) ENGINE=InnoDB;

-- A place's booking channel: its calendar (a file or an http(s) address), read into reservations
-- of the channel's customer.
CREATE TABLE kanavat (
  id INT NOT NULL AUTO_INCREMENT,
  paikka INT NOT NULL,
  nimi VARCHAR(100) NOT NULL,
  osoite TEXT NOT NULL,
  asiakas INT NOT NULL,
  luettu DATETIME NULL,
  PRIMARY KEY (id),
  KEY kanavat_paikka (paikka)
) ENGINE=InnoDB;

-- The version of these tables, for a later program to know what it has to change.
CREATE TABLE skeemaversio (
  id INT NOT NULL,
  versio INT NOT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB;

-- Rows that two desks may edit at once (customers, space types, price categories with their
-- seasons) carry `versio`, counted up by every save, and `muuttaja`, the employee who saved last: a
-- save goes only over the version its form read.

-- The area type and the four shape kinds the map draws; a type of the kind "Vektori" has its own
-- outline, drawn in the polygon editor.
INSERT INTO muodot (id, nimi) VALUES (1, 'Ellipsi'), (2, 'Suorakaide'), (3, 'Pyöristetty suorakaide'), (4, 'Vektori');
INSERT INTO tyyppi (id, nimi, kuva, poly, muoto) VALUES (1, 'Alue', '', '', 1);
