SELECT *,muodot.nimi AS muodon_nimi FROM tyyppi LEFT JOIN muodot ON muodot.id=tyyppi.muoto 
