// The season at a glance on a site of 10,000 places with 200,000 reservations over 2024-2026: each
// place's share of the season's days reserved (1.5.-30.9.2025) in one look at the reservations,
// beside asking place by place; and the places with room for 7 nights inside a 60-day window
// (1.6.-30.7.2025) in one look, beside asking the free-places statement start day by start day.
//   build/bin/bench_occupancy --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "data/db/Occupancy.h"
#include "LargeSite.h"
#include "base/IniFile.h"
#include "data/db/DatabaseSetup.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int SitePlaces = 10000;
const QDate SeasonFirst(2025, 5, 1), SeasonLast(2025, 9, 30);
const QDate WindowFirst(2025, 6, 1), WindowLast(2025, 7, 30);
constexpr int Nights = 7;

bench::EmbeddedSite& TheSite() {
    static bench::EmbeddedSite site(QStringLiteral("season"), SitePlaces);
    return site;
}

template <typename Rows> void Count(benchmark::State& state, Rows&& rows) {
    std::size_t found = 0;
    for (auto _ : state)
        found = rows().size();
    state.counters["rows"] = double(found);
}

void OccupancyOneLook(benchmark::State& state) {
    Count(state, [] { return Occupancy(TheSite().lookup, 1, SeasonFirst, SeasonLast); });
}
void OccupancyPlaceByPlaceLook(benchmark::State& state) {
    Count(state, [] { return OccupancyPlaceByPlace(TheSite().lookup, 1, SeasonFirst, SeasonLast); });
}
void FreeRunsOneLook(benchmark::State& state) {
    Count(state, [] { return FreeRuns(TheSite().lookup, 1, Nights, WindowFirst, WindowLast); });
}
void FreeRunsStartByStartLook(benchmark::State& state) {
    Count(state, [] { return FreeRunsStartByStart(TheSite().lookup, 1, Nights, WindowFirst, WindowLast); });
}
} // namespace

BENCHMARK(OccupancyOneLook)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(OccupancyPlaceByPlaceLook)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FreeRunsOneLook)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(FreeRunsStartByStartLook)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TheSite();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
