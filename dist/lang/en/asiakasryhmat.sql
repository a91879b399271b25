SELECT asiakasryhmat.id,asiakasryhmat.nimi AS name FROM asiakasryhmat
