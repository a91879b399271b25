SELECT paikka.*,tyyppi.nimi AS tyypin_nimi,tyyppi.muoto AS tyypin_muoto,tyyppi.poly AS tyypin_poly FROM paikka LEFT JOIN tyyppi on tyyppi.id=paikka.tyyppi
