SELECT alue.id,alue.nimi AS name,alue.hinta AS price,alue.x FROM alue 
