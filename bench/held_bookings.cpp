// The shown map's bookings held in memory on a site of 10,000 places on one map with 200,000
// reservations over 2024-2026: the window of ±60 days read once, then a day's holding stays found
// in memory, beside asking the server the map's day statement (the straightforward way of every step
// until now). Also what the held window takes in memory.
//   build/bin/bench_held_bookings --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "LargeSite.h"
#include "data/db/HeldBookings.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
constexpr int SitePlaces = 10000;
const QDate Day(2025, 7, 15);

bench::EmbeddedSite& TheSite() {
    static bench::EmbeddedSite* site = new bench::EmbeddedSite(QStringLiteral("held"), SitePlaces);
    return *site;
}

void ReadTheWindow(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    THeldBookings held;
    for (auto _ : state)
        held.Read(s.lookup, 1, Day.addDays(-60), Day.addDays(60));
    state.counters["stays"] = double(held.Count());
    state.counters["MB"] = double(held.Bytes()) / (1024.0 * 1024.0);
}

// A step to the next day (a month's jump every tenth step), from memory.
void DayStepHeld(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    THeldBookings held;
    held.Read(s.lookup, 1, Day.addDays(-60), Day.addDays(60));
    int step = 0;
    std::size_t holding = 0;
    for (auto _ : state) {
        const QDate day = Day.addDays(step % 10 == 9 ? 30 - step % 60 : step % 45);
        ++step;
        holding = held.HoldingDay(day).size();
        benchmark::DoNotOptimize(holding);
    }
    state.counters["holding"] = double(holding);
}

// The same step asking the server the map's day statement.
void DayStepStatement(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    int step = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const QString d = SqlDate(Day.addDays(step % 10 == 9 ? 30 - step % 60 : step % 45));
        ++step;
        Statement query =
            Statement("SELECT paikka.id, paikka.nimi, paikka.x, paikka.y, IF(varaukset.id!=\"\",\"True\",\"False\") AS "
                      "OnVarauksia, varaukset.asiakas, varaukset.pvm, varaukset.loppupvm, varaukset.maksettu, "
                      "varaukset.lisatieto1, varaukset.lisatieto2, varaukset.ryhmankoko, tyyppi.kuva, asiakkaat.yritys, "
                      "asiakkaat.etunimi, asiakkaat.sukunimi, asiakkaat.puh, asiakkaat.email FROM paikka LEFT JOIN "
                      "tyyppi ON tyyppi.id = paikka.tyyppi LEFT JOIN varaukset ON (varaukset.paikka = paikka.id AND "
                      "varaukset.pvm <= ") +
            Value(d) + " AND varaukset.loppupvm >= " + Value(d) +
            ") LEFT JOIN asiakkaat ON asiakkaat.id = varaukset.asiakas WHERE paikka.kartta =" + Value(QStringLiteral("1"));
        query.WithJoinCacheLevel(4);
        rows = s.lookup(query).rows.size();
    }
    state.counters["rows"] = double(rows);
}
} // namespace

BENCHMARK(ReadTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(DayStepHeld)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DayStepStatement)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
