// The places of a map free over a 7-day period, on a site of 10,000 places with 200,000
// reservations over the three years 2024-2026: the one statement of the free-places panel against
// checking each place in turn with the booking's collision check (its reservation statement for
// the place and the period), the way a desk finds them without the panel. Two weeks: the coming
// one near the end of the bookings (period 0), where a desk mostly asks, and one in the middle of
// the three years (period 1), where half the reservations end after its first day.
//   build/bin/bench_free_places --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   TONTORA_FREE_EXPLAIN=1 build/bin/bench_free_places --benchmark_filter=none    (the plan)
#include "LargeSite.h"
#include "base/IniFile.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/SiteQueries.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
constexpr int SitePlaces = 10000;
const TFreePlaceFilter Weeks[] = {{QDate(2026, 12, 14), QDate(2026, 12, 20), 0, {}},
                                  {QDate(2025, 7, 7), QDate(2025, 7, 13), 0, {}}};

bench::EmbeddedSite& TheSite() {
    static bench::EmbeddedSite site(QStringLiteral("free"), SitePlaces);
    return site;
}

void FreePlacesOneStatement(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    const TFreePlaceFilter& week = Weeks[state.range(0)];
    std::size_t found = 0;
    for (auto _ : state)
        found = FreePlaces(s.lookup, 1, week).size();
    state.counters["free"] = double(found);
}

void EachPlaceCollisionCheck(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    const QString base = bench::ReservationBaseStatement();
    const TFreePlaceFilter& week = Weeks[state.range(0)];
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (int place = 1; place <= SitePlaces; ++place) {
            const Statement check = Statement(base + u'\n') + "AND paikka =" + Value(place) +
                                    " AND not (varaukset.pvm > " + Value(SqlDate(week.Last)) +
                                    " OR varaukset.loppupvm < " + Value(SqlDate(week.First)) + ")";
            found += s.db.Execute(check).rows.empty();
        }
    }
    state.counters["free"] = double(found);
}

void Explain(const TFreePlaceFilter& week) {
    bench::EmbeddedSite& s = TheSite();
    const Statement statement = FreePlacesStatement(1, week);
    QString text = statement.Text();
    for (const QVariant& v : statement.Values())
        text.replace(text.indexOf(u'?'), 1, u'\'' + v.toString() + u'\'');
    std::printf("%s\n", qPrintable(text));
    for (const auto& row : s.db.Execute(Statement(QStringLiteral("EXPLAIN ") + text)).rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << v.toString();
        std::printf("  %s\n", qPrintable(cells.join(" | ")));
    }
}
} // namespace

BENCHMARK(FreePlacesOneStatement)
    ->ArgName("period")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(EachPlaceCollisionCheck)
    ->ArgName("period")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsSet("TONTORA_FREE_EXPLAIN"))
        for (const TFreePlaceFilter& week : Weeks)
            Explain(week);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
