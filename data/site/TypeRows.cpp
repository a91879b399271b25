// The management window's operations on space types, shape kinds and price categories.
#include "data/booking/FormSQL.h"

#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"

namespace {
// Counts by fetching the rows the statement returns, which is why PlacesOfType selects ids rather
// than COUNT(*).
int Count(TFormSQL* sql, const Statement& statement) {
    return int(sql->Lookup(statement).rows.size());
}
} // namespace

QString TFormSQL::ShapeIdByName(const QString& name) {
    const ResultSet r = Lookup(Statement("SELECT id FROM muodot WHERE nimi =") + Value(name));
    // An unknown name gives "0", so a save with a kind name that matches nothing stores shape 0.
    return r.rows.empty() ? QStringLiteral("0") : r.rows[0][0].toString();
}

QString TFormSQL::ShapeNameById(const QString& id) {
    const ResultSet r = Lookup(Statement("SELECT nimi FROM muodot WHERE id =") + Value(id));
    return r.rows.empty() ? QString() : r.rows[0][0].toString();
}

int TFormSQL::PlacesOfType(const QString& id) {
    return Count(this, Statement("SELECT id from paikka WHERE tyyppi=") + Value(id));
}

int TFormSQL::ReservationsOfType(const QString& id) {
    const ResultSet r = Lookup(Statement("SELECT COUNT(*) FROM varaukset WHERE tyyppi=") + Value(id));
    // Zero when the count query returns no row.
    return r.rows.empty() ? 0 : r.rows[0][0].toInt();
}

int TFormSQL::ReservationsOfCategory(const QString& id) {
    const ResultSet r = Lookup(Statement("SELECT COUNT(*) FROM varaukset WHERE alue=") + Value(id));
    return r.rows.empty() ? 0 : r.rows[0][0].toInt();
}

// Refused, with the number of places, while any place uses the type. Otherwise the user is asked,
// with the count of reservations that use the type added to the question; answering no deletes
// nothing.
void TFormSQL::DeleteSpaceType(const QString& id) {
    const int places = PlacesOfType(id);
    if (places > 0) {
        ShowMessage(
            Translate(QStringLiteral("Poistettavalle tilalle löytyi ")) + QString::number(places) +
            Translate(QStringLiteral(" paikkaa. Tilan poisto ei sallittu, paikat pitää poistaa ensin")));
        return;
    }
    QString question = Translate(QStringLiteral("Haluatko poistaa tilan nro.")) + u' ' + id;
    if (const int reservations = ReservationsOfType(id); reservations > 0)
        question += u'\n' + Translate(QStringLiteral("Varauksia, jotka käyttävät tätä: ")) +
                    QString::number(reservations);
    if (!AskYesNo(question)) return;
    RunQuery(ZQueryTilat, 0, false, Statement("DELETE from tyyppi WHERE id=") + Value(id));
    // The next new type never takes an id that a reservation still names.
    const ResultSet next = Lookup(Statement("SELECT GREATEST(IFNULL((SELECT max(id) FROM tyyppi),0),"
                                            "IFNULL((SELECT max(tyyppi) FROM varaukset),0))+1 as maximus"));
    // The counter is set one past the larger of the highest type id and the highest type any
    // reservation names: with 5 and 9 it becomes 10, and with both tables empty it becomes 1. It
    // is skipped only when the lookup returned no row.
    const int maximus = next.rows.empty() ? 0 : next.rows.back()[0].toInt();
    if (maximus > 0) {
        RunQuery(ZQueryTilat, 0, false,
                 Statement(QStringLiteral("ALTER TABLE tyyppi AUTO_INCREMENT =%1").arg(maximus)));
        Connection().WriteChangedPages(); // a change of structure, in this program's own server
    }
}
