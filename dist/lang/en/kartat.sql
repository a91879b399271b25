SELECT * FROM kartat
