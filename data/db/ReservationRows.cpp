/*
 * Builds the SQL text for `varaukset` reservation rows. It provides a one-row INSERT made of a
 * fixed head and one parenthesized values group, and a price normalizer that rewrites typed
 * amounts into one stored form. It also holds the column list of the JSON_OBJECT that history rows
 * keep, and a server-side expression that reads a stored price back as a DECIMAL. PriceValue
 * writes amounts in the form that PriceAmountSql's pattern accepts, so the server reads stored
 * prices as the program parses them.
 */
#include "data/db/ReservationRows.h"

#include "data/db/Prices.h"

Statement ReservationInsert(const QString& customer, const QString& priceCategory, const QString& place,
                            const QString& spaceType, const QDate& first, const QDate& last, int employee,
                            const QString& price, const QString& groupSize, const QString& note) {
    // The same text a batch builds by placing several values groups after the head, so single and
    // batch inserts write identical columns in identical order.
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
    // Values follow the head's column list one for one. `maksettu` is always the literal "False"
    // and `tallennettu` the server's CURRENT_TIMESTAMP(), so neither comes from the caller.
    // Columns outside the list, such as uusii, tarjous and kanava, are not set here; Insert and
    // InsertMany set them by later UPDATEs.
    return Statement("(") + Value(customer) + "," + Value(priceCategory) + "," + Value(place) + "," +
           Value(spaceType) + "," + Value(SqlDate(first)) + "," + Value(SqlDate(last)) + "," +
           Value(employee) + ",\"False\"," + PriceValue(price) + ",CURRENT_TIMESTAMP()," + Value(groupSize) + "," +
           Value(note) + ")";
}

Value PriceValue(const QString& price) {
    // Text that ParseCents accepts is rewritten from its cents, so differently typed amounts are
    // stored alike. Any other text is stored unchanged rather than refused.
    if (const std::optional<qint64> cents = ParseCents(price)) return Value(CentsText(*cents));
    return Value(price);
}

// Adds versio and the renewal, offer, arrival, departure and channel columns to the insert's own
// list. History rows therefore keep them, and Undo restores them by these same key names.
const char* const ReservationRowJson =
    "JSON_OBJECT('asiakas',asiakas,'alue',alue,'paikka',paikka,'tyyppi',tyyppi,'pvm',pvm,'loppupvm',"
    "loppupvm,'tallentaja',tallentaja,'maksettu',maksettu,'hinta',hinta,'tallennettu',tallennettu,"
    "'ryhmankoko',ryhmankoko,'lisatieto1',lisatieto1,'versio',versio,'uusii',uusii,'tarjous',tarjous,"
    "'saapui',saapui,'saapuja',saapuja,'lahti',lahti,'lahtija',lahtija,'eisaapunut',eisaapunut,'kanava',kanava,"
    "'kanavauid',kanavauid)";

QString PriceAmountSql(const QString& column) {
    // Text with an optional minus, digits and one or two decimals after a point or comma is cast
    // with its comma made a point: '12,5' becomes 12.50. Any other text gives NULL instead of a
    // cast to zero.
    return QStringLiteral("CAST(IF(%1 REGEXP '^-?[0-9]+([.,][0-9]{1,2})?$',REPLACE(%1,',','.'),NULL) AS "
                          "DECIMAL(14,2))")
        .arg(column);
}

