/*
 * Builds one SELECT over a map's places and reads its rows into priced places. For free places it
 * left-joins the places that have a reservation overlapping the filter's days and keeps only those
 * with no match. Prices come from the price category row with the lowest id, per square metre when
 * that row's flag column says so. DayMovements runs one reservation SELECT three times with
 * different conditions, and DayTakings orders a day's grouped payments by the program's method
 * list.
 */
#include "data/db/SiteQueries.h"

#include "data/db/DayRule.h"
#include "data/db/Prices.h"
#include "data/db/Reservations.h"

#include "base/Numbers.h"

#include <charconv>

namespace {
// The map's places of the filter's type (drawn areas left out), by place number; only those free
// over the filter's days when asked.
Statement PlacesStatement(int mapId, const TFreePlaceFilter& filter, bool onlyFree) {
    // The places busy in the period are found once, from an index over the reservations' days,
    // and the map's places are matched against them: one look for the whole map, not a look into
    // each place's reservations.
    Statement s =
        Statement("SELECT paikka.id, paikka.nimi, tyyppi.nimi AS tyyppinimi, piirto.ala FROM paikka "
                  "LEFT JOIN tyyppi ON tyyppi.id = paikka.tyyppi "
                  "LEFT JOIN piirto ON piirto.paikan_id = paikka.id ");
    // A reservation blocks the period when it ends on or after First and begins on or before the
    // period's last held day, with DayRule's extra condition added.
    if (onlyFree)
        s += Statement("LEFT JOIN (SELECT DISTINCT paikka FROM varaukset WHERE loppupvm >= ") +
             Value(SqlDate(filter.First)) + " AND pvm <= " +
             Value(SqlDate(DayRule::LastHeld(filter.First, filter.Last))) + DayRule::Extra({}, filter.First) +
             ") AS varatut ON varatut.paikka = paikka.id ";
    // The IS NULL test keeps untyped places, which a bare <> 1 would drop because a comparison
    // with NULL is never true.
    s += Statement("WHERE paikka.kartta = ") + Value(mapId) +
         " AND (paikka.tyyppi IS NULL OR paikka.tyyppi <> 1)";
    if (onlyFree) s += Statement(" AND varatut.paikka IS NULL");
    if (filter.TypeId > 0) s += Statement(" AND paikka.tyyppi = ") + Value(filter.TypeId);
    // Ordering by place id puts the rows of a place with two outlines next to each other, which
    // the duplicate check in ReadPlaces depends on.
    return s + " ORDER BY paikka.id";
}

std::vector<TFreePlace> ReadPlaces(const TRowsLookup& lookup, const Statement& statement,
                                   const TFreePlaceFilter& filter) {
    std::vector<TFreePlace> free;
    // With no category row the price stays empty; column x equal to "1" makes the price per square
    // metre.
    const ResultSet categories = lookup(Statement("SELECT hinta, x FROM alue ORDER BY id LIMIT 1"));
    const QString unitPrice = categories.rows.empty() ? QString() : categories.rows.Text(0, 0);
    const bool perSquareMetre = !categories.rows.empty() && categories.rows.Text(0, 1) == QLatin1String("1");
    const ResultSet r = lookup(statement);
    free.reserve(r.rows.size());
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        TFreePlace place;
        const std::string_view id = r.rows.Utf8(i, 0);
        std::from_chars(id.data(), id.data() + id.size(), place.Id);
        // A place with two outlines comes twice: once is enough.
        if (!free.empty() && free.back().Id == place.Id) continue;
        place.Name = r.rows.Text(i, 1);
        place.TypeName = r.rows.Text(i, 2);
        place.AreaText = r.rows.Text(i, 3);
        if (!place.AreaText.isEmpty()) place.Area = LeadingDecimal(place.AreaText);
        // With a minimum area, a place with no area, or a smaller one, is dropped: MinArea 30
        // keeps an area of 30 and drops 25.
        if (filter.MinArea && (!place.Area || *place.Area < *filter.MinArea)) continue;
        // When the square-metre price cannot be worked out, the plain unit price is used.
        place.Price = perSquareMetre && !place.AreaText.isEmpty()
                          ? SquareMetrePrice(place.AreaText, unitPrice).value_or(unitPrice)
                          : unitPrice;
        free.push_back(std::move(place));
    }
    return free;
}
} // namespace

Statement FreePlacesStatement(int mapId, const TFreePlaceFilter& filter) {
    return PlacesStatement(mapId, filter, true);
}

std::vector<TFreePlace> FreePlaces(const TRowsLookup& lookup, int mapId, const TFreePlaceFilter& filter) {
    // An invalid or reversed period returns no places without any query.
    if (!filter.First.isValid() || !filter.Last.isValid() || filter.Last < filter.First) return {};
    return ReadPlaces(lookup, FreePlacesStatement(mapId, filter), filter);
}

std::vector<TFreePlace> MatchingPlaces(const TRowsLookup& lookup, int mapId, const TFreePlaceFilter& filter) {
    // No date check here, because the statement without the free test never uses the dates.
    return ReadPlaces(lookup, PlacesStatement(mapId, filter, false), filter);
}

namespace {
// Reads one row of DayMovements' SELECT by column position, so the two must keep the same column
// order.
TMovement MovementOf(const TRows& rows, std::size_t i) {
    TMovement m;
    m.ReservationId = rows.Text(i, 0).toInt();
    m.PlaceId = rows.Text(i, 1).toInt();
    m.PlaceName = rows.Text(i, 2);
    const QString company = rows.Text(i, 3), first = rows.Text(i, 4), last = rows.Text(i, 5);
    // A company name wins; otherwise it is the last name, a comma and the first name, or the last
    // name alone when no first name is stored.
    m.Customer = !company.isEmpty() ? company : first.isEmpty() ? last : last + QStringLiteral(", ") + first;
    m.Phone = rows.Text(i, 6);
    m.GroupSize = rows.Text(i, 7);
    // Only the text "true", in any case, counts as paid.
    m.Paid = rows.Text(i, 8).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    m.Note = rows.Text(i, 9);
    m.First = QDate::fromString(rows.Text(i, 10).left(10), Qt::ISODate);
    m.Last = QDate::fromString(rows.Text(i, 11).left(10), Qt::ISODate);
    // An empty cell leaves the QDateTime invalid, meaning no mark; only the first 19 characters
    // are parsed, so fractions of a second are ignored.
    for (auto [field, column] : {std::pair{&m.Arrived, 12}, {&m.Departed, 13}, {&m.NoShow, 14}})
        if (!rows.Text(i, std::size_t(column)).isEmpty())
            *field = QDateTime::fromString(rows.Text(i, std::size_t(column)).left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return m;
}
} // namespace

TMovements DayMovements(const TRowsLookup& lookup, const QDate& day) {
    TMovements out;
    const QString d = SqlDate(day);
    const Statement select(
        "SELECT varaukset.id, varaukset.paikka, paikka.nimi, asiakkaat.yritys, asiakkaat.etunimi, "
        "asiakkaat.sukunimi, "
        "asiakkaat.puh, varaukset.ryhmankoko, varaukset.maksettu, varaukset.lisatieto1, varaukset.pvm, "
        "varaukset.loppupvm, varaukset.saapui, varaukset.lahti, varaukset.eisaapunut FROM varaukset LEFT JOIN "
        "paikka ON paikka.id = varaukset.paikka LEFT JOIN asiakkaat ON asiakkaat.id = varaukset.asiakas WHERE ");
    // The same SELECT runs on the first-day column and then on the last-day column, so a stay
    // whose first and last day are both the day is in both lists.
    for (auto [list, column] :
         {std::pair{&out.Arriving, "varaukset.pvm"}, {&out.Leaving, "varaukset.loppupvm"}}) {
        const ResultSet r =
            lookup(select + column + " = " + Value(d) + " ORDER BY varaukset.paikka, varaukset.id");
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            list->push_back(MovementOf(r.rows, i));
    }
    // Offers are no stays yet. The desk looks back two weeks: by the first days' index, a short look
    // however many stays the site has had.
    const ResultSet late =
        lookup(select + "varaukset.pvm >= " + Value(SqlDate(day.addDays(-NotArrivedDays))) + " AND varaukset.pvm < " +
               Value(d) + " AND varaukset.loppupvm >= " + Value(d) +
               " AND varaukset.saapui IS NULL AND varaukset.lahti IS NULL AND varaukset.eisaapunut IS NULL AND "
               "varaukset.tarjous IS NULL ORDER BY varaukset.pvm, varaukset.paikka, varaukset.id");
    // With NotArrivedDays 14 and the 15th as the day, stays first due from the 1st through the
    // 14th are listed if they end on or after the 15th.
    for (std::size_t i = 0; i < late.rows.size(); ++i)
        out.NotArrived.push_back(MovementOf(late.rows, i));
    return out;
}

std::vector<TTaking> DayTakings(const TRowsLookup& lookup, const QDate& day) {
    // Grouping gives one row per method, so each known method is added at most once, in
    // PaymentMethods order; a sum ParseCents cannot read counts as 0.
    const ResultSet r = lookup(Statement("SELECT tapa,COUNT(*),SUM(summa) FROM maksut WHERE paiva=") +
                               Value(SqlDate(day)) + " GROUP BY tapa");
    std::vector<TTaking> takings;
    for (const QString& method : TReservations::PaymentMethods())
        for (const auto& row : r.rows)
            if (row.Text(0) == method)
                takings.push_back({method, row.Text(1).toInt(), ParseCents(row.Text(2)).value_or(0)});
    // A method of another version's making comes last, as stored.
    for (const auto& row : r.rows)
        if (!TReservations::PaymentMethods().contains(row.Text(0)))
            takings.push_back({row.Text(0), row.Text(1).toInt(), ParseCents(row.Text(2)).value_or(0)});
    return takings;
}
