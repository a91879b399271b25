SELECT * FROM muodot
