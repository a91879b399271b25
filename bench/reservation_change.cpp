// A stored reservation changed and moved on a MariaDB server holding 200,000 reservations, and the
// free/colliding answer "Taulu" asks for while a reservation is dragged.
//
// Saves: ours, one transaction that holds the places' rows, checks the new days against the other
// reservations, updates the row and writes its history row; beside it the same change as two
// statements on their own (the check through the reservation list's statement, then the UPDATE),
// which keeps no history and lets two desks store the same days. Each save is timed on its own; the
// median of them is the figure.
//
// Drag feedback: the collision read the table asks on each new target of a drag, beside the plain
// collision query it replaces (the reservation list's statement narrowed to the place and days).
//
//   build/bin/bench_reservation_change --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "data/db/ReservationRows.h"
#include "data/db/Reservations.h"

#include "ServerSite.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <vector>

namespace {
using namespace bench;

const ConnectionSettings& TheServer() {
    static const ConnectionSettings settings = LargeSiteOnServer(QStringLiteral("change"));
    return settings;
}

// Every save moves another of the stored reservations onto days of its own after the site's three
// years, one place after another, so that each save finds its target free (as a move usually does)
// after reading the place's existing reservations.
struct Targets : FreeDays {
    int Reservation() const { return 1 + int((qint64(n) * 7919) % Reservations); }
};

void MoveHoldingPlaces(benchmark::State& state) {
    TConnection db;
    db.Connect(TheServer());
    TReservations reservations(db);
    static Targets target;
    TimedEach(state, [&] {
        const TReservations::TChanged moved = reservations.Move(target.Reservation(), target.Place(), 1, {},
                                                                target.First(), target.First().addDays(2));
        if (!moved.done) state.SkipWithError("not moved");
        ++target.n;
    });
}

void ChangeHoldingPlaces(benchmark::State& state) {
    TConnection db;
    db.Connect(TheServer());
    TReservations reservations(db);
    static Targets target{{Places * 100}};
    TimedEach(state, [&] {
        const TReservations::TChanged changed =
            reservations.Change(target.Reservation(),
                                {QStringLiteral("1"), QStringLiteral("2"), QString::number(target.Place()),
                                 QStringLiteral("2"), target.First(), target.First().addDays(3), 1,
                                 QStringLiteral("150"), QStringLiteral("3"), QStringLiteral("Sähkö, vene")});
        if (!changed.done) state.SkipWithError("not changed");
        ++target.n;
    });
}

void MoveAsTwoStatementsOnTheirOwn(benchmark::State& state) {
    TConnection db;
    db.Connect(TheServer());
    const QString base = ReservationBaseStatement();
    static Targets target{{Places * 200}};
    TimedEach(state, [&] {
        const QDate first = target.First(), last = first.addDays(2);
        const ResultSet collisions = PlainCollisions(db, base, target.Place(), first, last);
        if (!collisions.rows.empty() ||
            db.Execute(Statement("UPDATE varaukset SET paikka=") + Value(target.Place()) +
                       ",pvm=" + Value(SqlDate(first)) + ",loppupvm=" + Value(SqlDate(last)) +
                       " WHERE id=" + Value(target.Reservation()))
                    .affectedRows != 1)
            state.SkipWithError("not moved");
        ++target.n;
    });
}

// The targets a drag passes over: places and days inside the site's busy years, so that about as
// many answers are "colliding" as a drag over a full table gives.
struct DragTargets {
    std::mt19937 random{11};
    std::uniform_int_distribution<int> place{1, Places}, day{0, 3 * 365}, length{0, 6};
    int Place() { return place(random); }
    QDate First() { return QDate(2024, 1, 1).addDays(day(random)); }
    int Length() { return length(random); }
};

void DragFeedback(benchmark::State& state) {
    TConnection db;
    db.Connect(TheServer());
    TReservations reservations(db);
    DragTargets targets;
    int colliding = 0, asked = 0;
    TimedEach(state, [&] {
        const int place = targets.Place();
        const QDate first = targets.First(), last = first.addDays(targets.Length());
        bool free = true;
        for (const TReservationCollision& c : reservations.Collisions(place, first, last))
            if (c.id != 1) free = false;
        colliding += free ? 0 : 1;
        ++asked;
    });
    state.counters["colliding_share"] = asked ? double(colliding) / asked : 0;
}

void PlainCollisionQuery(benchmark::State& state) {
    TConnection db;
    db.Connect(TheServer());
    const QString base = ReservationBaseStatement();
    DragTargets targets;
    int colliding = 0, asked = 0;
    TimedEach(state, [&] {
        const int place = targets.Place();
        const QDate first = targets.First(), last = first.addDays(targets.Length());
        const ResultSet r = PlainCollisions(db, base, place, first, last);
        colliding += r.rows.empty() ? 0 : 1;
        ++asked;
    });
    state.counters["colliding_share"] = asked ? double(colliding) / asked : 0;
}
} // namespace

BENCHMARK(MoveHoldingPlaces)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(ChangeHoldingPlaces)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(MoveAsTwoStatementsOnTheirOwn)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(DragFeedback)->Unit(benchmark::kMillisecond)->Iterations(5000);
BENCHMARK(PlainCollisionQuery)->Unit(benchmark::kMillisecond)->Iterations(5000);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TheServer();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
