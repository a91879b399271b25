#include "data/db/CustomerRows.h"

namespace {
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
    return Statement(" WHERE IFNULL(asiakkaat.yritys,'') LIKE ") + Value(ContainsPattern(company)) +
           " ESCAPE '!' AND IFNULL(asiakkaat.etunimi,'') LIKE " + Value(ContainsPattern(firstName)) +
           " ESCAPE '!' AND IFNULL(asiakkaat.sukunimi,'') LIKE " + Value(ContainsPattern(lastName)) + " ESCAPE '!'";
}

Statement CustomerGroupSearch(const QStringList& groupIds) {
    Statement s;
    for (const QString& id : groupIds) {
        if (id.trimmed().isEmpty()) continue;
        s += s.IsEmpty() ? " WHERE (" : " OR ";
        s += Statement("FIND_IN_SET(") + Value(id.trimmed()) + ",REPLACE(asiakkaat.asiakasryhmat,' ',''))";
    }
    if (!s.IsEmpty()) s += ")";
    return s;
}
