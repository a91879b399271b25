SELECT * FROM asiakasryhmat
