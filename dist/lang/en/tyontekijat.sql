SELECT * FROM tyontekijat
