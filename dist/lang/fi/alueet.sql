SELECT * FROM alue 
