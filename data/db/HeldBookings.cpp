/*
 * Holds the reservations of one map that reach into a window of days, by id in stays_ and, per
 * place, in byPlace_ as id lists sorted by first day and then id. Read empties both and loads the
 * window, and ReadAgain refreshes the given reservations within the same window. HoldingDay lists,
 * place by place, the stays holding a day, and Bytes estimates the memory held.
 */
#include "data/db/HeldBookings.h"

#include "data/db/DayRule.h"

#include <algorithm>


// The column order is what Take reads by index, 0 to 16; changing it means moving those indices
// too.
Statement THeldBookings::Select(bool byDays) const {
    // A stay's deposit: payments above nothing while it is not paid in full (asked only of a stay
    // with payments). A window goes by the days' index, changed stays by their numbers.
    return Statement(
        "SELECT v.id,v.paikka,v.pvm,v.loppupvm,v.maksettu,v.tarjous IS NOT NULL,v.saapui IS NOT NULL,DATE(v.lahti),"
        "EXISTS(SELECT 1 FROM maksut m WHERE m.varaus=v.id) AND COALESCE((SELECT SUM(m.summa) FROM maksut m WHERE "
        "m.varaus=v.id),0) > 0,v.asiakas,a.yritys,a.etunimi,a.sukunimi,a.puh,a.email,v.lisatieto1,v.ryhmankoko FROM "
        "varaukset v") +
           (byDays ? " FORCE INDEX (varaukset_pvm)" : "") +
           " JOIN paikka p ON p.id=v.paikka LEFT JOIN asiakkaat a ON a.id=v.asiakas WHERE p.kartta=" +
           Value(map_);
}

void THeldBookings::Take(const ResultSet& r) {
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        THeldStay s;
        s.id = r.rows.Text(i, 0).toInt();
        s.place = r.rows.Text(i, 1).toInt();
        s.first = DateOf(r.rows.Utf8(i, 2));
        s.last = DateOf(r.rows.Utf8(i, 3));
        s.paid = r.rows.Text(i, 4).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        s.offer = r.rows.Utf8(i, 5) == "1";
        s.arrived = r.rows.Utf8(i, 6) == "1";
        s.departed = DateOf(r.rows.Utf8(i, 7));
        s.deposit = r.rows.Utf8(i, 8) == "1";
        s.customer = r.rows.Text(i, 9);
        s.company = r.rows.Text(i, 10);
        s.firstName = r.rows.Text(i, 11);
        s.lastName = r.rows.Text(i, 12);
        s.phone = r.rows.Text(i, 13);
        s.email = r.rows.Text(i, 14);
        s.note = r.rows.Text(i, 15);
        s.groupSize = r.rows.Text(i, 16);
        // A row without a readable first or last day is skipped, and any copy already held stays
        // as it was.
        if (!s.first.isValid() || !s.last.isValid()) continue;
        // Dropping first keeps an id from being listed twice, and takes it out of its old place's
        // list when the place changed.
        Drop(s.id);
        std::vector<int>& own = byPlace_[s.place];
        // Binary search for the first held stay at or after the new one by (first day, id), so
        // inserting there keeps the list sorted.
        const auto at = std::lower_bound(own.begin(), own.end(), s, [this](int id, const THeldStay& stay) {
            const THeldStay& other = stays_.at(id);
            return std::pair(other.first, other.id) < std::pair(stay.first, stay.id);
        });
        own.insert(at, s.id);
        stays_.emplace(s.id, std::move(s));
    }
}

void THeldBookings::Drop(int id) {
    const auto found = stays_.find(id);
    if (found == stays_.end()) return;
    std::vector<int>& own = byPlace_[found->second.place];
    own.erase(std::remove(own.begin(), own.end(), id), own.end());
    stays_.erase(found);
}

void THeldBookings::Read(const TRowsLookup& lookup, int mapId, const QDate& first, const QDate& last) {
    stays_.clear();
    byPlace_.clear();
    map_ = mapId;
    first_ = first;
    last_ = last;
    Take(lookup(Select(true) + " AND v.pvm <= " + Value(SqlDate(last)) + " AND v.loppupvm >= " +
                Value(SqlDate(first))));
}

void THeldBookings::ReadAgain(const TRowsLookup& lookup, const std::vector<int>& reservations) {
    // Before any Read there is no window and nothing to refresh; otherwise the ids are dropped
    // even when the query no longer returns them, as for a stay moved out of the window or off the
    // map.
    if (reservations.empty() || !first_.isValid()) return;
    for (int id : reservations)
        Drop(id);
    Take(lookup(Select(false) + " AND v.id" + InList(reservations) + " AND v.pvm <= " + Value(SqlDate(last_)) +
                " AND v.loppupvm >= " + Value(SqlDate(first_))));
}

std::vector<const THeldStay*> THeldBookings::HoldingDay(const QDate& day) const {
    std::vector<std::pair<int, const std::vector<int>*>> places;
    places.reserve(byPlace_.size());
    for (const auto& [place, ids] : byPlace_)
        places.emplace_back(place, &ids);
    // Sorting gives the output in place-number order; within a place, stays come in first-day
    // order.
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const THeldStay*> out;
    for (const auto& [place, ids] : places)
        for (int id : *ids) {
            const THeldStay& s = stays_.at(id);
            if (s.first > day) break; // by first day: none later holds it
            if (!DayRule::Holds(s.first, s.last, day)) continue;
            // A stay marked departed on or before the day no longer holds it, whatever its dates
            // say.
            if (s.departed.isValid() && s.departed <= day) continue;
            out.push_back(&s);
        }
    return out;
}

std::size_t THeldBookings::Bytes() const {
    // Per stay: the struct, its id in a place list and 32 more bytes; each text adds two bytes per
    // UTF-16 unit of capacity plus 24 if not null, so a lone 10-unit name adds 44.
    std::size_t bytes = stays_.size() * (sizeof(THeldStay) + sizeof(int) + 32);
    for (const auto& [id, s] : stays_)
        for (const QString* text : {&s.customer, &s.company, &s.firstName, &s.lastName, &s.phone, &s.email, &s.note,
                                    &s.groupSize})
            bytes += std::size_t(text->capacity()) * 2 + (text->isNull() ? 0 : 24);
    return bytes;
}
