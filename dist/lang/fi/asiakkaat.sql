SELECT 
asiakkaat.*,CONCAT(yritys,' | ',etunimi,' | ',sukunimi) AS kokonimi
FROM asiakkaat
