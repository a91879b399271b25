// The season's cycle on a site of 10,000 places with 200,000 reservations over 2024-2026 and 2,000
// season holders in the summer of 2026:
// - the renewal preview into 2027, beside asking each season booking in turn what a desk would ask
//   (the booking's collision check for the new days and the stay's price);
// - storing the 2,000 renewals as offers in one write, beside booking them one by one;
// - the waiting list of 5,000 entries matched against a freed place, beside asking each entry in
//   turn with the booking's collision check for the stay it wants.
//   build/bin/bench_season_cycle --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "LargeSite.h"
#include "data/db/Prices.h"
#include "data/db/Renewals.h"
#include "data/db/Reservations.h"
#include "data/db/WaitingList.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <random>

namespace {
constexpr int SitePlaces = 10000, Holders = 2000, Waiting = 5000;
const TRenewalChoice Season{{2026, 5, 1}, {2026, 9, 30}, 1, 80, {}};

bench::EmbeddedSite& TheSite() {
    static bench::EmbeddedSite* site = [] {
        auto* s = new bench::EmbeddedSite(QStringLiteral("season"), SitePlaces);
        // Season holders on places 1-2000, the summer of 2026 whole.
        QString rows;
        for (int p = 1; p <= Holders; ++p)
            rows += QStringLiteral("%1(%2,1,%3,2,'2026-05-01','2026-09-30',1,'True','350')")
                        .arg(rows.isEmpty() ? QString() : QStringLiteral(","))
                        .arg(1 + p % bench::Customers)
                        .arg(p);
        s->db.Execute(Statement(QStringLiteral("INSERT INTO varaukset(asiakas,alue,paikka,tyyppi,pvm,loppupvm,"
                                               "tallentaja,maksettu,hinta) VALUES ") +
                                rows));
        // The queue: any type or one of the three, a period or so many nights in a summer window.
        std::mt19937 random(11);
        QString entries;
        for (int i = 0; i < Waiting; ++i) {
            const int type = int(random() % 4), nights = int(random() % 3 == 0 ? 0 : 1 + random() % 10);
            const QDate first = QDate(2027, 5, 1).addDays(int(random() % 120));
            const QDate last = first.addDays(nights > 0 ? nights + int(random() % 30) : 1 + int(random() % 14));
            entries += QStringLiteral("%1(%2,%3,'%4','%5',%6,DATE_ADD('2025-01-01',INTERVAL %7 MINUTE))")
                           .arg(entries.isEmpty() ? QString() : QStringLiteral(","))
                           .arg(1 + i % bench::Customers)
                           .arg(type == 0 ? QStringLiteral("NULL") : QString::number(1 + type))
                           .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate))
                           .arg(nights > 0 ? QString::number(nights) : QStringLiteral("NULL"))
                           .arg(i * 37);
        }
        s->db.Execute(Statement(QStringLiteral("INSERT INTO jonotus(asiakas,tyyppi,alkaa,loppuu,yot,liittynyt) VALUES ") +
                                entries));
        s->db.Execute(Statement("ANALYZE TABLE varaukset,jonotus"));
        return s;
    }();
    return *site;
}

void RenewalPreview(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    std::size_t renewable = 0;
    for (auto _ : state) {
        const std::vector<TRenewal> preview = TRenewals(s.db).Preview(Season);
        renewable = std::size_t(std::count_if(preview.begin(), preview.end(),
                                              [](const TRenewal& r) { return r.action == TRenewal::TAction::Renew; }));
    }
    state.counters["renewable"] = double(renewable);
}

// What a desk would ask for each season booking: its row, the new days' collisions and the price.
void RenewalEachInTurn(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    std::size_t renewable = 0;
    for (auto _ : state) {
        renewable = 0;
        TReservations reservations(s.db);
        TPrices prices(s.db);
        const ResultSet season = s.db.Execute(
            Statement("SELECT id,paikka,alue,pvm,loppupvm FROM varaukset WHERE pvm <= '2026-09-30' AND loppupvm >= "
                      "'2026-05-01' AND DATEDIFF(LEAST(loppupvm,'2026-09-30'),GREATEST(pvm,'2026-05-01'))+1 >= 0.8*153"));
        for (const auto& row : season.rows) {
            const QDate first = QDate::fromString(row.Text(3), Qt::ISODate).addYears(1);
            const QDate last = QDate::fromString(row.Text(4), Qt::ISODate).addYears(1);
            const bool free = reservations.Collisions(row.Text(1).toInt(), first, last).empty();
            prices.PriceFor(row.Text(2).toInt(), row.Text(1).toInt(), first, last);
            renewable += free;
        }
    }
    state.counters["renewable"] = double(renewable);
}

void Forget(bench::EmbeddedSite& s) {
    s.db.Execute(Statement("DELETE FROM varaushistoria WHERE varaus IN (SELECT id FROM varaukset WHERE pvm >= '2027-01-01')"));
    s.db.Execute(Statement("DELETE FROM varaukset WHERE pvm >= '2027-01-01'"));
}

void RenewalStore(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Forget(s);
        const std::vector<TRenewal> preview = TRenewals(s.db).Preview(Season);
        state.ResumeTiming();
        stored = TRenewals(s.db).Store(preview, {2027, 1, 31}, 1).stored;
    }
    Forget(s);
    state.counters["stored"] = stored;
}

// Each renewal booked as a desk books one: a transaction of its own with its check and history.
void RenewalStoreOneByOne(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Forget(s);
        const std::vector<TRenewal> preview = TRenewals(s.db).Preview(Season);
        state.ResumeTiming();
        stored = 0;
        TReservations reservations(s.db);
        for (const TRenewal& r : preview)
            if (r.action == TRenewal::TAction::Renew)
                stored += reservations
                              .Insert({r.customerId, r.categoryId, QString::number(r.place), r.spaceTypeId, r.first,
                                       r.last, 1, r.price, r.groupSize, r.note})
                              .id > 0;
    }
    Forget(s);
    state.counters["stored"] = stored;
}

// A place freed for a week of July 2027 (place 5001: no season holder, nothing booked then).
constexpr int FreedPlace = 5001;
const QDate FreedFirst(2027, 7, 10), FreedLast(2027, 7, 17);

void QueueMatch(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    std::size_t fits = 0;
    for (auto _ : state)
        fits = TWaitingList(s.db).Fits(FreedPlace, FreedFirst, FreedLast).size();
    state.counters["fits"] = double(fits);
}

// Every waiting entry of the place's type asked in turn with the booking's collision check.
void QueueEachEntryInTurn(benchmark::State& state) {
    bench::EmbeddedSite& s = TheSite();
    std::size_t fits = 0;
    for (auto _ : state) {
        fits = 0;
        TWaitingList list(s.db);
        TReservations reservations(s.db);
        const TPlaceFacts place = list.Place(FreedPlace);
        for (const TWaitingEntry& e : list.Entries({}, true)) {
            if (e.spaceType > 0 && e.spaceType != place.spaceType) continue;
            const auto one = MatchQueue({e}, place, FreedFirst.addDays(-366), FreedLast.addDays(366), FreedFirst,
                                        FreedLast);
            if (one.empty()) continue;
            fits += reservations.Collisions(FreedPlace, one[0].first, one[0].last).empty();
        }
    }
    state.counters["fits"] = double(fits);
}
} // namespace

BENCHMARK(RenewalPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RenewalEachInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(RenewalStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(RenewalStoreOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(QueueMatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QueueEachEntryInTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
