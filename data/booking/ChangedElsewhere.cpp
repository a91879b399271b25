/*
 * Builds the one-line messages shown when another desk changed or deleted a row after the form
 * read it. Each message has a heading naming the row's number, then the employee in parentheses
 * when known, then the list of changes, and it ends with a closing sentence. Reservations get one
 * entry for each field reported as changed. Customers, space types and price categories get only a
 * changed or deleted heading.
 */
#include "data/booking/ChangedElsewhere.h"

#include "i18n/MessageTable.h"

#include <QStringList>

namespace {
// Example: with an empty employee and two changes "a" and "b", the result is head + ": a, b. " +
// the closing sentence. With no employee and no changes it is only head + ". " + the closing
// sentence.
QString Tell(const QString& head, const QString& employee, const QStringList& what) {
    QString text = head;
    if (!employee.isEmpty()) text += QStringLiteral(" (") + employee + u')';
    if (!what.isEmpty()) text += QStringLiteral(": ") + what.join(QStringLiteral(", "));
    return text + QStringLiteral(". ") + Translate(QStringLiteral("Tiedot luetaan uudelleen."));
}
} // namespace

QString ReservationChangedElsewhere(int id, const TReservations::TChangedElsewhere& what) {
    const QString number = QString::number(id);
    // A deleted reservation lists no changes, even when other fields of what are set.
    if (what.deleted)
        return Tell(Translate(QStringLiteral("Varaus nro %1 on poistettu toisella työpisteellä")).arg(number),
                    what.employee, {});
    QStringList changes;
    if (!what.place.isEmpty()) changes << Translate(QStringLiteral("siirretty paikalle %1")).arg(what.place);
    // Only first's validity is checked, and last is written with it: first without its year and
    // last with it, as d.M.–d.M.yyyy.
    if (what.first.isValid())
        changes << Translate(QStringLiteral("päivät %1")).arg(what.first.toString(QStringLiteral("d.M.")) +
                                                              QStringLiteral("–") +
                                                              what.last.toString(QStringLiteral("d.M.yyyy")));
    // isNull, not isEmpty: an empty but non-null price still adds an entry.
    if (!what.price.isNull()) changes << Translate(QStringLiteral("hinta %1")).arg(what.price);
    if (what.customer) changes << Translate(QStringLiteral("asiakas vaihdettu"));
    if (what.category) changes << Translate(QStringLiteral("hintakategoria vaihdettu"));
    if (what.spaceType) changes << Translate(QStringLiteral("tila vaihdettu"));
    if (what.groupSize) changes << Translate(QStringLiteral("ryhmän koko muutettu"));
    if (what.note) changes << Translate(QStringLiteral("lisätieto muutettu"));
    if (what.payment) changes << Translate(QStringLiteral("maksu kirjattu"));
    // paid is compared with 1 and 0 in turn, so any other value adds neither line.
    if (what.paid == 1) changes << Translate(QStringLiteral("merkitty maksetuksi"));
    if (what.paid == 0) changes << Translate(QStringLiteral("merkitty maksamattomaksi"));
    return Tell(Translate(QStringLiteral("Varausta nro %1 on muutettu toisella työpisteellä")).arg(number),
                what.employee, changes);
}

QString RowChangedElsewhere(TEditedRow kind, const QString& id, const TRowState& now) {
    static const char* const changed[] = {"Asiakkaan nro %1 tietoja on muutettu toisella työpisteellä",
                                          "Tilaa nro %1 on muutettu toisella työpisteellä",
                                          "Hintakategoriaa nro %1 on muutettu toisella työpisteellä"};
    static const char* const deleted[] = {"Asiakas nro %1 on poistettu toisella työpisteellä",
                                          "Tila nro %1 on poistettu toisella työpisteellä",
                                          "Hintakategoria nro %1 on poistettu toisella työpisteellä"};
    // The enum's order (Customer, SpaceType, PriceCategory) indexes both arrays. A new enumerator
    // needs an entry at the same place in each array, or the index runs past the three entries.
    const int k = int(kind);
    // fromUtf8 keeps the literals' non-ASCII letters intact before Translate looks them up.
    return Tell(Translate(QString::fromUtf8(now.Gone() ? deleted[k] : changed[k])).arg(id), now.employee, {});
}
