/*
 * Builds the statements that store, update and search customers in the asiakkaat table, and reads
 * one customer back into a TCustomerRow. Every value goes in through Value, so user text never
 * becomes part of the SQL text. The insert and both updates name the same eleven fields in the
 * same order that FieldValues and ReadCustomer use, so a column added to one of them must be added
 * to all. The two search builders return only a WHERE clause, which the caller appends to its own
 * SELECT.
 */
#include "data/db/CustomerRows.h"

#include "data/db/Connection.h"
#include "data/db/RowVersions.h"

namespace {
// Joins the eleven values with commas in the column order that CustomerInsert lists; reordering
// this list would store each value in the wrong column.
Statement FieldValues(const TCustomerFields& f) {
    Statement s;
    bool first = true;
    for (const QString* v : {&f.yritys, &f.etunimi, &f.sukunimi, &f.postiosoite, &f.postinumero, &f.katuosoite,
                             &f.laskutusosoite, &f.puh, &f.email, &f.kansalaisuus, &f.lisatietoja}) {
        if (!first) s += ",";
        s += Value(*v);
        first = false;
    }
    return s;
}
} // namespace

Statement CustomerInsert(const TCustomerFields& fields, int employee, const QString& groups) {
    return Statement("INSERT INTO asiakkaat (yritys,etunimi,sukunimi,postiosoite,postinumero,katuosoite,"
                     "laskutusosoite,puh,email,kansalaisuus,lisatietoja,tallentaja,ytunnus,asiakasryhmat) VALUES (") +
           FieldValues(fields) + "," + Value(employee) + "," + Value("") + "," + Value(groups) + ")";
}

Statement CustomerUpdate(const TCustomerFields& f, const QString& groups, const QString& id) {
    return Statement("UPDATE asiakkaat set yritys=") + Value(f.yritys) + ",etunimi=" + Value(f.etunimi) +
           ",sukunimi=" + Value(f.sukunimi) + ",postiosoite=" + Value(f.postiosoite) +
           ",postinumero=" + Value(f.postinumero) + ",katuosoite=" + Value(f.katuosoite) +
           ",laskutusosoite=" + Value(f.laskutusosoite) + ",puh=" + Value(f.puh) + ",email=" + Value(f.email) +
           ",kansalaisuus=" + Value(f.kansalaisuus) + ",lisatietoja=" + Value(f.lisatietoja) +
           ",asiakasryhmat=" + Value(groups) + " WHERE id=" + Value(id);
}

// Same assignments as the update above; only the WHERE part differs, built by VersionedWhere from
// the id, the version and the employee.
Statement CustomerUpdate(const TCustomerFields& f, const QString& groups, const QString& id, qint64 version,
                         int employee) {
    return Statement("UPDATE asiakkaat set yritys=") + Value(f.yritys) + ",etunimi=" + Value(f.etunimi) +
           ",sukunimi=" + Value(f.sukunimi) + ",postiosoite=" + Value(f.postiosoite) +
           ",postinumero=" + Value(f.postinumero) + ",katuosoite=" + Value(f.katuosoite) +
           ",laskutusosoite=" + Value(f.laskutusosoite) + ",puh=" + Value(f.puh) + ",email=" + Value(f.email) +
           ",kansalaisuus=" + Value(f.kansalaisuus) + ",lisatietoja=" + Value(f.lisatietoja) +
           ",asiakasryhmat=" + Value(groups) + VersionedWhere(id, version, employee);
}

std::optional<TCustomerRow> ReadCustomer(TConnection& connection, const QString& id) {
    const ResultSet r = connection.Execute(
        Statement("SELECT yritys,etunimi,sukunimi,postiosoite,postinumero,katuosoite,laskutusosoite,puh,email,"
                  "kansalaisuus,lisatietoja,asiakasryhmat,versio FROM asiakkaat WHERE id=") +
        Value(id));
    // An unknown id gives no row, reported as nullopt rather than as an error.
    if (r.rows.empty()) return std::nullopt;
    const auto row = r.rows[0];
    TCustomerRow c;
    QString* fields[] = {&c.fields.yritys,      &c.fields.etunimi,     &c.fields.sukunimi, &c.fields.postiosoite,
                         &c.fields.postinumero, &c.fields.katuosoite,  &c.fields.laskutusosoite,
                         &c.fields.puh,         &c.fields.email,       &c.fields.kansalaisuus,
                         &c.fields.lisatietoja};
    // Columns 0 to 10 are the eleven fields in TCustomerFields order.
    for (std::size_t i = 0; i < 11; ++i)
        *fields[i] = row.Text(i);
    // The stored group list is split on commas, then each part is trimmed and empty parts are
    // dropped: "3, 5,,7" becomes ["3","5","7"].
    for (const QString& g : row.Text(11).split(u','))
        if (!g.trimmed().isEmpty()) c.groups << g.trimmed();
    // The version is column 12; text that is not a number reads as 0.
    c.version = row.Text(12).toLongLong();
    return c;
}

// Puts "!" before each "!", "%" and "_" so LIKE ... ESCAPE '!' takes them literally, then wraps
// the result in "%": "50%_a!" becomes "%50!%!_a!!%". An empty text becomes "%%", which matches
// every value.
QString ContainsPattern(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_') escaped += u'!';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

Statement CustomerTextSearch(const QString& company, const QString& firstName, const QString& lastName) {
    // IFNULL turns NULL into an empty text, so a missing company still matches an empty search
    // field; the three conditions must all hold.
    return Statement(" WHERE IFNULL(asiakkaat.yritys,'') LIKE ") + Value(ContainsPattern(company)) +
           " ESCAPE '!' AND IFNULL(asiakkaat.etunimi,'') LIKE " + Value(ContainsPattern(firstName)) +
           " ESCAPE '!' AND IFNULL(asiakkaat.sukunimi,'') LIKE " + Value(ContainsPattern(lastName)) + " ESCAPE '!'";
}

Statement CustomerGroupSearch(const QStringList& groupIds) {
    Statement s;
    for (const QString& id : groupIds) {
        // Blank ids are skipped; with no usable id the result stays empty and adds no clause.
        if (id.trimmed().isEmpty()) continue;
        // The first id opens " WHERE (" and each later one adds " OR ", so ["3","5"] gives " WHERE
        // (FIND_IN_SET(3..) OR FIND_IN_SET(5..))".
        s += s.IsEmpty() ? " WHERE (" : " OR ";
        // Spaces are removed from the stored list so that "3, 5" still counts as holding 5;
        // FIND_IN_SET needs a list without spaces.
        s += Statement("FIND_IN_SET(") + Value(id.trimmed()) + ",REPLACE(asiakkaat.asiakasryhmat,' ',''))";
    }
    // Closes the parenthesis opened by the first id, only when one was opened.
    if (!s.IsEmpty()) s += ")";
    return s;
}
