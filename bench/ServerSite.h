// The large site in a database of its own on the test server, and a piece of work timed run by run:
// the median and the 95th percentile of the runs are the figures.
#pragma once

#include "data/db/DatabaseSetup.h"

#include "DatabaseFixture.h"
#include "LargeSite.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace bench {
inline ConnectionSettings LargeSiteOnServer(const QString& database) {
    ConnectionSettings settings = TestServerSettings();
    TConnection db;
    db.Connect(settings);
    CreateDatabase(db, database, {QStringLiteral("admin"), {}, QStringLiteral("bench")});
    FillLargeSite(db);
    db.Execute(Statement("ANALYZE TABLE varaukset"));
    settings.database = database;
    return settings;
}

// The collision check as the reservation list's statement narrowed to the place and days: what a
// desk asked before the check and the write became one step.
inline ResultSet PlainCollisions(TConnection& db, const QString& base, int place, const QDate& first,
                                 const QDate& last) {
    return db.Execute(Statement(base + u'\n') + "AND paikka =" + Value(place) + " AND not (varaukset.pvm > " +
                      Value(SqlDate(last)) + " OR varaukset.loppupvm < " + Value(SqlDate(first)) + ")");
}

// Days of their own for save after save: after the site's three years, one place after another,
// four days apart, so that each save finds them free after reading the place's reservations.
struct FreeDays {
    int n = 0;
    int Place() const { return 1 + n % Places; }
    QDate First() const { return QDate(2030, 1, 1).addDays(4 * (n / Places)); }
};

template <typename Work> void TimedEach(benchmark::State& state, Work&& work) {
    std::vector<double> each;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        each.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(each.begin(), each.end());
    state.counters["median_ms"] = each.empty() ? 0 : each[each.size() / 2];
    state.counters["p95_ms"] = each.empty() ? 0 : each[each.size() * 95 / 100];
}
} // namespace bench
