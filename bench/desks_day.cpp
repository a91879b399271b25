// The desk's day on a site of 10,000 places with 200,000 reservations over 2024-2026:
// - a day's arrivals, departures and stays not arrived, beside reading the whole day's stays and
//   sorting them out in memory;
// - every place's and the map's calendar written into a folder, beside asking and writing each place's
//   calendar in turn;
// - one stay changed and its place's calendar (and its map's) written again, as the desk's watch does.
//   build/bin/bench_desks_day --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "LargeSite.h"
#include "data/db/Calendars.h"
#include "data/db/Reservations.h"
#include "data/db/SiteQueries.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int SitePlaces = 10000;
const QDate Day(2025, 7, 15);

bench::EmbeddedSite& TheSite() {
    static bench::EmbeddedSite* site = new bench::EmbeddedSite(QStringLiteral("desksday"), SitePlaces);
    return *site;
}

void DayArrivals(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    TMovements m;
    for (auto _ : state)
        m = DayMovements(s.lookup, Day);
    state.counters["arriving"] = double(m.Arriving.size());
    state.counters["leaving"] = double(m.Leaving.size());
    state.counters["not_arrived"] = double(m.NotArrived.size());
}

// The day's stays read whole, the arriving, leaving and not-arrived ones picked in memory.
void DayArrivalsFromTheDaysStays(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    std::size_t arriving = 0, leaving = 0, late = 0;
    const QString d = SqlDate(Day);
    for (auto _ : state) {
        arriving = leaving = late = 0;
        const ResultSet r = s.db.Execute(
            Statement("SELECT v.id,v.paikka,p.nimi,a.yritys,a.etunimi,a.sukunimi,a.puh,v.ryhmankoko,v.maksettu,"
                      "v.lisatieto1,v.pvm,v.loppupvm,v.saapui,v.lahti,v.eisaapunut FROM varaukset v LEFT JOIN paikka p "
                      "ON p.id=v.paikka LEFT JOIN asiakkaat a ON a.id=v.asiakas WHERE v.pvm <= ") +
            Value(d) + " AND v.loppupvm >= " + Value(d) + " ORDER BY v.paikka,v.id");
        for (const auto& row : r.rows) {
            const QDate first = DateOf(row.Text(10)), last = DateOf(row.Text(11));
            arriving += first == Day;
            leaving += last == Day;
            late += first < Day && row.IsNull(12) && row.IsNull(13) && row.IsNull(14);
        }
    }
    state.counters["arriving"] = double(arriving);
    state.counters["leaving"] = double(leaving);
    state.counters["not_arrived"] = double(late);
}

void WriteAllCalendars(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    QTemporaryDir folder;
    int files = 0;
    for (auto _ : state)
        files = TCalendars(s.db).WriteAll(folder.path(), false);
    state.counters["files"] = files;
}

// Each place's calendar asked for and written in turn, then the map's.
void WriteEachCalendarInTurn(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    QTemporaryDir folder;
    int files = 0;
    for (auto _ : state) {
        files = 0;
        TCalendars calendars(s.db);
        for (int place = 1; place <= SitePlaces; ++place) {
            QSaveFile file(QDir(folder.path()).filePath(TCalendars::PlaceFile(place)));
            file.open(QIODevice::WriteOnly);
            file.write(WriteCalendar(calendars.PlaceEvents(place, false), QString::number(place)));
            files += file.commit();
        }
        QSaveFile file(QDir(folder.path()).filePath(TCalendars::MapFile(1)));
        file.open(QIODevice::WriteOnly);
        file.write(WriteCalendar(calendars.MapEvents(1, false), QStringLiteral("1")));
        files += file.commit();
    }
    state.counters["files"] = files;
}

// One stay's days changed, then the changed places' calendars written again (the maps' calendar behind
// the desk's work: with `wholeMap`, until it too is written).
void OneChange(benchmark::State& state, bool wholeMap) {
    bench::EmbeddedSite& s = TheSite();
    QTemporaryDir folder;
    TCalendars calendars(s.db);
    TCalendarFolder kept(s.db, folder.path(), false);
    kept.WriteAll();
    TReservations reservations(s.db);
    const ResultSet r = s.db.Execute(Statement("SELECT id,asiakas,alue,paikka,tyyppi,hinta FROM varaukset WHERE "
                                               "pvm >= '2026-11-01' ORDER BY id LIMIT 1"));
    const auto row = r.rows[0];
    qint64 mark = calendars.LastChange();
    int round = 0, files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QDate first = QDate(2027, 3, 1).addDays(2 * (round++ % 100));
        reservations.Change(row.Text(0).toInt(), {row.Text(1), row.Text(2), row.Text(3), row.Text(4), first,
                                                  first.addDays(1), 1, row.Text(5), {}, {}});
        kept.Wait(); // the seconds between two changes at a desk
        state.ResumeTiming();
        qint64 last = mark;
        const std::vector<int> places = calendars.ChangedPlaces(mark, &last);
        files = kept.WritePlaces(places);
        if (wholeMap) kept.Wait();
        mark = last;
    }
    state.counters["files"] = files;
}
void OneChangeRewritten(benchmark::State& state) {
    OneChange(state, false);
}
void OneChangeWithTheMapsCalendar(benchmark::State& state) {
    OneChange(state, true);
}
} // namespace

BENCHMARK(DayArrivals)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DayArrivalsFromTheDaysStays)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteAllCalendars)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(WriteEachCalendarInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(OneChangeRewritten)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(OneChangeWithTheMapsCalendar)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
