#include "data/db/ReservationRows.h"

Statement ReservationInsert(const QString& customer, const QString& priceCategory, const QString& place,
                            const QString& spaceType, const QDate& first, const QDate& last, int employee,
                            const QString& price, const QString& groupSize, const QString& note) {
    return ReservationInsertHead() + ReservationValues(customer, priceCategory, place, spaceType, first, last,
                                                       employee, price, groupSize, note);
}

Statement ReservationInsertHead() {
    return Statement(
        "INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,tallentaja,maksettu,hinta,"
        "tallennettu,ryhmankoko,lisatieto1) VALUES ");
}

Statement ReservationValues(const QString& customer, const QString& priceCategory, const QString& place,
                            const QString& spaceType, const QDate& first, const QDate& last, int employee,
                            const QString& price, const QString& groupSize, const QString& note) {
    return Statement("(") + Value(customer) + "," + Value(priceCategory) + "," + Value(place) + "," +
           Value(spaceType) + "," + Value(SqlDate(first)) + "," + Value(SqlDate(last)) + "," +
           Value(employee) + ",\"False\"," + Value(price) + ",CURRENT_TIMESTAMP()," + Value(groupSize) + "," +
           Value(note) + ")";
}
