// The two reservation look-ups of the booking tab on a large site: the availability check of a place
// over a period and the reservation list of one place. Each runs on the same data twice: in a
// database with our indexes and in one without them (primary keys only).
#include "base/IniFile.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseSetup.h"

#include "LargeSite.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {
using namespace bench;

// Both databases hold the same site, built through one connection, and differ only once the plain
// database's secondary indexes are dropped below. TheSite keeps a single instance that every
// benchmark shares.
struct Site {
    QTemporaryDir folder;
    TConnection db;
    // The trailing newline keeps each benchmark's appended AND clauses off the statement's last
    // line.
    QString base = ReservationBaseStatement() + u'\n';

    Site() {
        // The ini file is written into the temporary folder so that ReadConnectionSettings can
        // read the connection settings from it, with the folder as its base path.
        IniFile ini(folder.filePath(QStringLiteral("tietokanta.ini")));
        ini.WriteString(QStringLiteral("paikallinen"), QStringLiteral("Protokolla"), QStringLiteral("mysqld-5"));
        ConnectionSettings settings = ReadConnectionSettings(ini, folder.path());
        db.Connect(settings);
        for (const char* name : {"indexed", "plain"}) {
            CreateDatabase(db, QString::fromLatin1(name), {QStringLiteral("admin"), {}, QStringLiteral("bench")});
            FillLargeSite(db);
        }
        // The same tables without their secondary indexes.
        const ResultSet keys = db.Execute(Statement(
            "SELECT DISTINCT TABLE_NAME, INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='plain' AND "
            "INDEX_NAME<>'PRIMARY'"));
        // There is one ALTER per distinct table and index pair. STATISTICS has a row for each
        // column of a multi-column index, so without DISTINCT a second row would try to drop an
        // index that is already gone.
        for (const auto& row : keys.rows)
            db.Execute(Statement(QStringLiteral("ALTER TABLE plain.%1 DROP INDEX %2").arg(row[0].toString(), row[1].toString())));
        // The tables are analysed after the drop, so the optimiser plans both databases from
        // current statistics.
        for (const char* name : {"indexed", "plain"}) db.Execute(Statement(QStringLiteral("ANALYZE TABLE %1.varaukset").arg(name)));
    }
};

// The site is built on the first call. main makes that call before any benchmark runs, so creating
// and filling the databases is never timed.
Site& TheSite() {
    static Site site;
    return site;
}

// USE switches the shared connection's current database, so the same unqualified table names
// resolve to either indexed or plain. Each benchmark calls it before its loop.
void Use(const char* database) { TheSite().db.Execute(Statement(QStringLiteral("USE %1").arg(database))); }

// PlaceReservationsInPeriod: the reservation list with the period clause.
void Availability(benchmark::State& state, const char* database) {
    Site& site = TheSite();
    Use(database);
    // Because of the fixed seed, every run and both databases are asked the same sequence of
    // places and weeks.
    std::mt19937 random(11);
    const QDate start(2024, 1, 1);
    std::size_t rows = 0;
    for (auto _ : state) {
        // The place falls in 1..Places: a remainder of 0 gives place 1.
        const int place = 1 + int(random() % Places);
        const QDate first = start.addDays(int(random() % 1000));
        // A reservation overlaps the week unless it starts after the last day or ends before the
        // first. With first = 2024-03-01, a stay from 2024-02-28 to 2024-03-02 is kept, and one
        // starting 2024-03-08 is left out.
        const ResultSet r = site.db.Execute(Statement(site.base) + "AND paikka =" + Value(place) +
                                            " AND not (varaukset.pvm > " + Value(first.addDays(6).toString(Qt::ISODate)) +
                                            " OR varaukset.loppupvm < " + Value(first.toString(Qt::ISODate)) + ")");
        rows += r.rows.size();
    }
    // kAvgIterations divides the total by the iteration count, so rows is the mean per query and
    // can be compared between the two databases.
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

// The reservation list of one place.
void PlaceList(benchmark::State& state, const char* database) {
    Site& site = TheSite();
    Use(database);
    std::mt19937 random(13);
    std::size_t rows = 0;
    for (auto _ : state) {
        const int place = 1 + int(random() % Places);
        rows += site.db.Execute(Statement(site.base) + " AND varaukset.paikka =" + Value(place)).rows.size();
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
} // namespace

// Real time is measured, so the wait on the database counts and not only this process's CPU time.
BENCHMARK_CAPTURE(Availability, indexed, "indexed")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(Availability, no_indexes, "plain")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(PlaceList, indexed, "indexed")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(PlaceList, no_indexes, "plain")->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Site& site = TheSite();
    if (qEnvironmentVariableIsSet("BENCH_EXPLAIN")) {
        Use("indexed");
        // BENCH_EXPLAIN prints the indexed database's plan for one fixed availability query, each
        // plan row's cells joined by " | ".
        const ResultSet plan = site.db.Execute(Statement(QStringLiteral("EXPLAIN ") + site.base) + "AND paikka =" +
                                               Value(123) + " AND not (varaukset.pvm > " + Value("2024-06-07") +
                                               " OR varaukset.loppupvm < " + Value("2024-06-01") + ")");
        for (const auto& row : plan.rows) {
            QStringList cells;
            for (const QVariant& v : row) cells << v.toString();
            std::printf("%s\n", qPrintable(cells.join(" | ")));
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

