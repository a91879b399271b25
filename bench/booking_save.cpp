// The save of a booking on a MariaDB server holding 200,000 reservations: ours, one transaction
// that holds the place's row while it checks the days and stores the reservation with its history
// row; beside it the save as two statements on their own (the check through the reservation list's
// statement, then the INSERT), which lets two desks book the same days. Each save is timed on its
// own; the median of them is the figure.
//
//   build/bin/bench_booking_save --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "data/db/ReservationRows.h"
#include "data/db/Reservations.h"

#include "ServerSite.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {
using namespace bench;

const ConnectionSettings& TheServer() {
    static const ConnectionSettings settings = LargeSiteOnServer(QStringLiteral("save"));
    return settings;
}

void LockedSave(benchmark::State& state) {
    TConnection db;
    db.Connect(TheServer());
    TReservations reservations(db);
    static FreeDays days;
    TimedEach(state, [&] {
        const TReservations::TSaved saved =
            reservations.Insert({QStringLiteral("1"), QStringLiteral("1"), QString::number(days.Place()),
                                 QStringLiteral("2"), days.First(), days.First().addDays(2), 1,
                                 QStringLiteral("100"), QStringLiteral("2"), QString()});
        if (saved.id <= 0) state.SkipWithError("not saved");
        ++days.n;
    });
}

void TwoStatementsOnTheirOwn(benchmark::State& state) {
    TConnection db;
    db.Connect(TheServer());
    const QString base = ReservationBaseStatement();
    static FreeDays days{Places * 1000};
    TimedEach(state, [&] {
        const QDate first = days.First(), last = first.addDays(2);
        const ResultSet collisions = PlainCollisions(db, base, days.Place(), first, last);
        if (collisions.rows.empty())
            db.Execute(ReservationInsert(QStringLiteral("1"), QStringLiteral("1"),
                                         QString::number(days.Place()), QStringLiteral("2"), first, last, 1,
                                         QStringLiteral("100"), QStringLiteral("2"), QString()));
        ++days.n;
    });
}
} // namespace

BENCHMARK(LockedSave)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(TwoStatementsOnTheirOwn)->Unit(benchmark::kMillisecond)->Iterations(2000);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TheServer();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
