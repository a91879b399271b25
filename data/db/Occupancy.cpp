/*
 * Works out occupancy, free room for stays and season figures for one map from rows that the
 * caller's TRowsLookup returns. Occupancy, FreeRuns and SeasonFigures share one statement that
 * lists each place with the reservations touching the period. EachPlace turns those rows into each
 * place's reserved spans, clipped to the period and merged. DayRule gives a reservation's last
 * held day and adds its own condition to that statement. The PlaceByPlace and StartByStart
 * variants reach the same answers with one statement per place or per start day. Takings are sums
 * of payments read with ParseCents, and a sum it cannot read counts as zero.
 */
#include "data/db/Occupancy.h"

#include "data/db/DayRule.h"
#include "data/db/Prices.h"

#include <algorithm>
#include <map>

namespace {
QDate Day(const ResultSet& r, std::size_t row, std::size_t column) {
    // Only the first 10 characters are read, so a text holding a time after the date still reads
    // as its date. An empty text gives an invalid date, which EachPlace skips.
    return QDate::fromString(r.rows.Text(row, column).left(10), Qt::ISODate);
}

// The map's places (drawn areas left out) with the reservations that touch the period, by place
// and first day: place, first day, last day (the days empty for a place without any).
Statement PlacesWithReservations(int mapId, const QDate& first, const QDate& last) {
    // The date conditions sit in the join rather than in WHERE, so a place with no reservation in
    // the period still gives one row, with empty days. The order by place and then first day is
    // what EachPlace needs to group and merge the rows.
    return Statement("SELECT paikka.id,varaukset.pvm,varaukset.loppupvm FROM paikka LEFT JOIN varaukset ON "
                     "varaukset.paikka=paikka.id AND varaukset.pvm <= ") +
           Value(SqlDate(last)) + " AND varaukset.loppupvm >= " + Value(SqlDate(first)) +
           DayRule::Extra("varaukset.", first) + " WHERE paikka.kartta=" + Value(mapId) +
           " AND (paikka.tyyppi IS NULL OR paikka.tyyppi <> 1) ORDER BY paikka.id,varaukset.pvm";
}

// Walks the rows place by place: for each, its reserved spans inside the period, merged (sorted by
// first day, overlapping or touching ones joined).
template <typename Place>
void EachPlace(const ResultSet& r, const QDate& first, const QDate& last, Place&& place) {
    // A place's rows are consecutive, so each pass of the outer loop takes all of one place's
    // rows.
    std::size_t i = 0;
    while (i < r.rows.size()) {
        const int id = r.rows.Text(i, 0).toInt();
        std::vector<std::pair<QDate, QDate>> spans;
        for (; i < r.rows.size() && r.rows.Text(i, 0).toInt() == id; ++i) {
            const QDate a = Day(r, i, 1), b = DayRule::LastHeld(a, Day(r, i, 2));
            // A place row without a reservation gives invalid days and is skipped here, so that
            // place is reported with no spans.
            if (!a.isValid() || !b.isValid() || b < a) continue;
            // Clipped to the period: with a period of 1–10 June, a stay of 28 May–3 June is kept
            // as 1–3 June.
            const QDate from = std::max(a, first), to = std::min(b, last);
            // The rows come by first day, so only the last span can meet the new one. Spans of 1–3
            // and 4–6 join into 1–6 (4 ≤ 3+1), while 5–8 after 1–3 starts a new span.
            if (!spans.empty() && from <= spans.back().second.addDays(1))
                spans.back().second = std::max(spans.back().second, to);
            else
                spans.emplace_back(from, to);
        }
        place(id, spans);
    }
}

// Payments entered on days of the period, summed per place of the map. A place without payments
// has no entry.
std::map<int, qint64> TakingsByPlace(const TRowsLookup& lookup, int mapId, const QDate& first,
                                     const QDate& last) {
    const ResultSet r = lookup(
        Statement(
            "SELECT varaukset.paikka,SUM(maksut.summa) FROM maksut JOIN varaukset ON "
            "varaukset.id=maksut.varaus JOIN paikka ON paikka.id=varaukset.paikka WHERE paikka.kartta=") +
        Value(mapId) + " AND maksut.paiva >= " + Value(SqlDate(first)) +
        " AND maksut.paiva <= " + Value(SqlDate(last)) + " GROUP BY varaukset.paikka");
    std::map<int, qint64> takings;
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        takings[r.rows.Text(i, 0).toInt()] = ParseCents(r.rows.Text(i, 1)).value_or(0);
    return takings;
}
} // namespace

std::vector<TOccupancy> Occupancy(const TRowsLookup& lookup, int mapId, const QDate& first,
                                  const QDate& last) {
    std::vector<TOccupancy> out;
    // An invalid or reversed period gives an empty list.
    if (!first.isValid() || !last.isValid() || last < first) return out;
    // Both ends count: 1–30 June gives 30 days.
    const int days = int(first.daysTo(last)) + 1;
    const std::map<int, qint64> takings = TakingsByPlace(lookup, mapId, first, last);
    EachPlace(lookup(PlacesWithReservations(mapId, first, last)), first, last,
              [&](int id, const std::vector<std::pair<QDate, QDate>>& spans) {
                  TOccupancy o{id, 0, days, 0};
                  for (const auto& [a, b] : spans)
                      o.daysReserved += int(a.daysTo(b)) + 1;
                  if (const auto t = takings.find(id); t != takings.end()) o.takingsCents = t->second;
                  out.push_back(o);
              });
    return out;
}

std::vector<TOccupancy> OccupancyPlaceByPlace(const TRowsLookup& lookup, int mapId, const QDate& first,
                                              const QDate& last) {
    std::vector<TOccupancy> out;
    if (!first.isValid() || !last.isValid() || last < first) return out;
    const int days = int(first.daysTo(last)) + 1;
    const ResultSet places = lookup(Statement("SELECT id FROM paikka WHERE kartta=") + Value(mapId) +
                                    " AND (tyyppi IS NULL OR tyyppi <> 1) ORDER BY id");
    for (std::size_t p = 0; p < places.rows.size(); ++p) {
        const int id = places.rows.Text(p, 0).toInt();
        // Each day of the period asked of the place's reservations.
        const ResultSet r =
            lookup(Statement("SELECT pvm,loppupvm FROM varaukset WHERE paikka=") + Value(id) +
                   " AND pvm <= " + Value(SqlDate(last)) + " AND loppupvm >= " + Value(SqlDate(first)));
        int reserved = 0;
        // Each day counts once if any reservation holds it under DayRule::Holds; the break stops
        // further checks for that day.
        for (QDate d = first; d <= last; d = d.addDays(1))
            for (std::size_t i = 0; i < r.rows.size(); ++i)
                if (DayRule::Holds(Day(r, i, 0), Day(r, i, 1), d)) {
                    ++reserved;
                    break;
                }
        const ResultSet t = lookup(
            Statement(
                "SELECT SUM(maksut.summa) FROM maksut JOIN varaukset ON varaukset.id=maksut.varaus WHERE "
                "varaukset.paikka=") +
            Value(id) + " AND maksut.paiva >= " + Value(SqlDate(first)) +
            " AND maksut.paiva <= " + Value(SqlDate(last)));
        out.push_back({id, reserved, days, t.rows.empty() ? 0 : ParseCents(t.rows.Text(0, 0)).value_or(0)});
    }
    return out;
}

std::vector<TFreeRun> FreeRuns(const TRowsLookup& lookup, int mapId, int nights, const QDate& first,
                               const QDate& last) {
    std::vector<TFreeRun> out;
    // A stay of fewer than one night, or an invalid or reversed window, gives no runs.
    if (nights < 1 || !first.isValid() || !last.isValid() || last < first) return out;
    EachPlace(lookup(PlacesWithReservations(mapId, first, last)), first, last,
              [&](int id, const std::vector<std::pair<QDate, QDate>>& spans) {
                  // The free stretches between the reserved spans, the window's ends included: a
                  // stretch of n free days holds n - nights first days.
                  TFreeRun run{id, {}, 0};
                  QDate from = first;
                  // A stay of so many nights from s holds the days s..s + nights (with changeover
                  // days the nights s..s + nights - 1), and ends inside the window.
                  const bool changeover = DayRule::Changeover();
                  // Counts the first days that fit in the free stretch a..b. Without changeover
                  // days, nights=3 and a stretch of 5–10 June give a last start of 7 June, so 3
                  // starts. With changeover days the last start is 8 June (4 starts), unless the
                  // window's end minus nights is earlier.
                  auto stretch = [&](const QDate& a, const QDate& b) {
                      const QDate lastStart =
                          changeover ? std::min(b.addDays(1 - nights), last.addDays(-nights)) : b.addDays(-nights);
                      const int starts = int(a.daysTo(lastStart)) + 1;
                      if (starts <= 0) return;
                      // The stretches come in date order, so the first stretch with room sets the
                      // earliest first day.
                      if (!run.earliest.isValid()) run.earliest = a;
                      run.starts += starts;
                  };
                  for (const auto& [a, b] : spans) {
                      // The gap before each span is a stretch; the next gap begins the day after
                      // the span.
                      if (from < a) stretch(from, a.addDays(-1));
                      from = b.addDays(1);
                  }
                  // The free tail up to the window's end.
                  if (from <= last) stretch(from, last);
                  if (run.starts > 0) out.push_back(run);
              });
    return out;
}

std::vector<TFreeRun> FreeRunsStartByStart(const TRowsLookup& lookup, int mapId, int nights,
                                           const QDate& first, const QDate& last) {
    std::map<int, TFreeRun> runs;
    // Each start s whose last day s+nights is in the window is asked separately. The map orders
    // the output by place number.
    for (QDate s = first; nights >= 1 && s.addDays(nights) <= last; s = s.addDays(1))
        for (const TFreePlace& p : FreePlaces(lookup, mapId, {s, s.addDays(nights), 0, {}})) {
            TFreeRun& run = runs[p.Id];
            // Starts are tried in rising order, so a place's first appearance sets its earliest
            // day.
            if (!run.earliest.isValid()) run = {p.Id, s, 0};
            ++run.starts;
        }
    std::vector<TFreeRun> out;
    for (const auto& [id, run] : runs)
        out.push_back(run);
    return out;
}

TSeasonFigures SeasonFigures(const TRowsLookup& lookup, int mapId, const QDate& first, const QDate& last) {
    TSeasonFigures f;
    f.first = first;
    f.last = last;
    // An invalid or reversed period returns only its ends, with no counts.
    if (!first.isValid() || !last.isValid() || last < first) return f;
    const int days = int(first.daysTo(last)) + 1;
    f.reservedPerDay.assign(std::size_t(days), 0);

    // The places and their types; a place without a type counts under its own heading.
    const ResultSet places = lookup(
        Statement("SELECT paikka.id,tyyppi.nimi FROM paikka LEFT JOIN tyyppi ON tyyppi.id=paikka.tyyppi "
                  "WHERE paikka.kartta=") +
        Value(mapId) + " AND (paikka.tyyppi IS NULL OR paikka.tyyppi <> 1) ORDER BY paikka.id");
    std::map<QString, std::size_t> typeIndex;
    std::map<int, std::size_t> typeOfPlace;
    // A std::map keeps type names sorted, so the types come out by name. Places whose type is
    // missing share whatever name text their rows hold, so they form one heading.
    for (std::size_t i = 0; i < places.rows.size(); ++i)
        typeIndex.emplace(places.rows.Text(i, 1), 0);
    // Indices are given only after every name is known, so they follow the sorted order.
    for (auto& [name, index] : typeIndex) {
        index = f.types.size();
        f.types.push_back({name, 0, std::vector<int>(std::size_t(days), 0)});
    }
    for (std::size_t i = 0; i < places.rows.size(); ++i) {
        const std::size_t t = typeIndex[places.rows.Text(i, 1)];
        typeOfPlace[places.rows.Text(i, 0).toInt()] = t;
        ++f.types[t].places;
    }
    f.places = int(places.rows.size());

    // Each place's reserved days added to the days' counts through their differences.
    std::vector<int> all(std::size_t(days) + 1, 0);
    // Difference arrays have one slot more than the period, so a span ending on the last day can
    // mark the day after it. With a period starting on day 1, a span of days 3–5 adds 1 at index 2
    // and subtracts 1 at index 5; the running sum is then 1 at indices 2–4.
    std::vector<std::vector<int>> byType(f.types.size(), std::vector<int>(std::size_t(days) + 1, 0));
    EachPlace(lookup(PlacesWithReservations(mapId, first, last)), first, last,
              [&](int id, const std::vector<std::pair<QDate, QDate>>& spans) {
                  const auto t = typeOfPlace.find(id);
                  for (const auto& [a, b] : spans) {
                      const auto from = std::size_t(first.daysTo(a)), to = std::size_t(first.daysTo(b)) + 1;
                      ++all[from];
                      --all[to];
                      if (t != typeOfPlace.end()) {
                          ++byType[t->second][from];
                          --byType[t->second][to];
                      }
                  }
              });
    // The running sum over the first `days` slots turns the steps into counts per day; the extra
    // slot is never read.
    auto accumulate = [days](const std::vector<int>& steps, std::vector<int>& out) {
        int running = 0;
        for (int d = 0; d < days; ++d)
            out[std::size_t(d)] = running += steps[std::size_t(d)];
    };
    accumulate(all, f.reservedPerDay);
    for (std::size_t t = 0; t < f.types.size(); ++t)
        accumulate(byType[t], f.types[t].reservedPerDay);

    // One entry per month touched: 15 May–10 July gives 1 May, 1 June and 1 July.
    for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1))
        f.months.push_back(m);
    const ResultSet takings = lookup(
        Statement(
            "SELECT alue.nimi,YEAR(maksut.paiva),MONTH(maksut.paiva),SUM(maksut.summa) FROM maksut JOIN "
            "varaukset ON varaukset.id=maksut.varaus JOIN paikka ON paikka.id=varaukset.paikka LEFT "
            "JOIN alue ON alue.id=varaukset.alue WHERE paikka.kartta=") +
        Value(mapId) + " AND maksut.paiva >= " + Value(SqlDate(first)) + " AND maksut.paiva <= " +
        Value(SqlDate(last)) + " GROUP BY alue.nimi,YEAR(maksut.paiva),MONTH(maksut.paiva)");
    std::map<QString, std::vector<qint64>> byCategory;
    for (std::size_t i = 0; i < takings.rows.size(); ++i) {
        const QDate month(takings.rows.Text(i, 1).toInt(), takings.rows.Text(i, 2).toInt(), 1);
        const auto m = std::find(f.months.begin(), f.months.end(), month);
        // A payment month outside the list is skipped.
        if (m == f.months.end()) continue;
        auto& cents = byCategory[takings.rows.Text(i, 0)];
        // A new category starts empty and is sized to the months; for one already seen, resizing
        // changes nothing.
        cents.resize(f.months.size(), 0);
        cents[std::size_t(m - f.months.begin())] += ParseCents(takings.rows.Text(i, 3)).value_or(0);
    }
    for (auto& [name, cents] : byCategory)
        f.categories.push_back({name, cents});

    const ResultSet arrivals =
        lookup(Statement("SELECT WEEKDAY(varaukset.pvm),COUNT(*) FROM varaukset JOIN paikka ON "
                         "paikka.id=varaukset.paikka WHERE paikka.kartta=") +
               Value(mapId) + " AND (paikka.tyyppi IS NULL OR paikka.tyyppi <> 1) AND varaukset.pvm >= " +
               Value(SqlDate(first)) + " AND varaukset.pvm <= " + Value(SqlDate(last)) +
               " GROUP BY WEEKDAY(varaukset.pvm)");
    for (std::size_t i = 0; i < arrivals.rows.size(); ++i) {
        const int weekday = arrivals.rows.Text(i, 0).toInt();
        // WEEKDAY gives 0 for Monday through 6 for Sunday; any other value is ignored.
        if (weekday >= 0 && weekday < 7)
            f.arrivalsPerWeekday[std::size_t(weekday)] = arrivals.rows.Text(i, 1).toInt();
    }
    return f;
}
