SELECT tyyppi.id,tyyppi.nimi AS name,tyyppi.kuva,tyyppi.poly,tyyppi.muoto AS shape,muodot.nimi AS muodon_nimi FROM tyyppi LEFT JOIN muodot ON muodot.id=tyyppi.muoto 
