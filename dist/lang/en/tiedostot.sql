SELECT * FROM tiedostot
