// The customer searches of the customer list on a large register: 100,000 customers, each in up to
// five of 50 groups. A text search and a group search, each timed to the list's first screen (what
// the user waits for: the list object opened) and to its whole result read. BENCH_EXPLAIN=1 prints
// the server's plan of each statement.
//
//   build/bin/bench_customer_search --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "base/IniFile.h"
#include "data/db/Connection.h"
#include "data/db/CustomerRows.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {
constexpr int Customers = 100000;
// Memberships are drawn from 1 to Groups, matching the 50 group rows inserted one after another in
// the constructor.
constexpr int Groups = 50;

const char* const firstNames[] = {"Liisa", "Matti", "Anna", "Pekka", "Maija", "Juha", "Sari", "Timo", "Aino", "Eero"};
const char* const lastNames[] = {"Virtanen", "Korhonen", "Mäkinen", "Nieminen", "Mäkelä", "Hämäläinen", "Laine",
                                 "Heikkinen", "Koskinen", "Järvinen", "Lehtonen", "Lehtinen", "Saarinen", "Salminen"};

// The search clause is appended straight after this text, so the trailing space keeps the two
// apart; EXPLAIN in main reuses it for the same reason.
const QString baseSelect = QStringLiteral(
    "SELECT asiakkaat. * , CONCAT( yritys, ' | ', etunimi, ' | ', sukunimi ) AS kokonimi FROM asiakkaat ");

// The folder is declared before the connection, so its path exists when the constructor reads it
// and it is destroyed after the connection.
struct Register {
    QTemporaryDir folder;
    TConnection db;

    Register() {
        IniFile ini(folder.filePath(QStringLiteral("tietokanta.ini")));
        ini.WriteString(QStringLiteral("paikallinen"), QStringLiteral("Protokolla"), QStringLiteral("mysqld-5"));
        db.Connect(ReadConnectionSettings(ini, folder.path()));
        CreateDatabase(db, QStringLiteral("register"), {QStringLiteral("admin"), {}, QStringLiteral("bench")});
        QString groups = QStringLiteral("INSERT INTO asiakasryhmat(nimi) VALUES ");
        // One multi-row INSERT; the comma goes only before rows after the first, e.g. g=1 gives
        // "('Ryhmä 1')" and g=2 ",('Ryhmä 2')".
        for (int g = 1; g <= Groups; ++g) groups += QStringLiteral("%1('Ryhmä %2')").arg(g > 1 ? "," : "").arg(g);
        db.Execute(Statement(groups));
        // A fixed seed builds the same register on every run, so the figures of different runs
        // compare.
        std::mt19937 random(5);
        QString text;
        for (int i = 1; i <= Customers; ++i) {
            QStringList memberOf;
            // random() % 6 gives 0 to 5 draws; draws are independent, so a customer can list the
            // same group twice.
            for (int n = int(random() % 6); n > 0; --n) memberOf << QString::number(1 + random() % Groups);
            // Two of the three remainders give a company, so about two thirds of customers have
            // one; the rest get an empty string.
            const QString company = random() % 3 ? QStringLiteral("Yritys %1 Oy").arg(i) : QString();
            text += (text.isEmpty() ? QStringLiteral("INSERT INTO asiakkaat(yritys,etunimi,sukunimi,puh,email,"
                                                     "asiakasryhmat) VALUES ")
                                    : QStringLiteral(",")) +
                    QStringLiteral("('%1','%2','%3','040 %4','c%4@example.fi','%5')")
                        .arg(company, QString::fromUtf8(firstNames[random() % 10]),
                             QString::fromUtf8(lastNames[random() % 14]))
                        .arg(i)
                        .arg(memberOf.join(u','));
            // Rows go to the server in batches of 2000; 100000 divides evenly, so 50 statements
            // leave nothing pending after the loop.
            if (i % 2000 == 0) {
                db.Execute(Statement(text));
                text.clear();
            }
        }
        // Refreshes the table's statistics after the bulk load, so searches and EXPLAIN see plans
        // based on the full register.
        db.Execute(Statement("ANALYZE TABLE asiakkaat"));
    }
};

// Built once on first call; main calls it before running, so the load stays out of every
// measurement.
Register& TheRegister() {
    static Register r;
    return r;
}

// The list object opened with the clause, as the customer page opens it: the first screen is
// there when Open returns; the whole result when the rest has been read.
void Search(benchmark::State& state, const std::function<Statement(std::mt19937&)>& clause) {
    Register& r = TheRegister();
    TQuery list(QStringLiteral("ZQueryAsiakkaat"), &r.db);
    list.Streaming = true;
    // The same seed in every benchmark gives each one the same sequence of clauses.
    std::mt19937 random(11);
    double whole = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        list.SQL = Statement(baseSelect) + clause(random);
        QElapsedTimer clock;
        clock.start();
        list.Open();
        const double first = clock.nsecsElapsed() / 1e9;
        // Only the time to Open's return is reported, through UseManualTime, in seconds as
        // SetIterationTime expects.
        state.SetIterationTime(first);
        rows += std::size_t(list.RecordCount());
        // Read after RecordCount, so this sum, in milliseconds, covers Open and the rest of the
        // result.
        whole += clock.nsecsElapsed() / 1e6;
        list.Close();
    }
    // kAvgIterations divides each sum by the iteration count, e.g. 50 ms over 10 iterations
    // reports 5.
    state.counters["whole_ms"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

Statement SelectiveText(std::mt19937& random) {
    return CustomerTextSearch(QStringLiteral("Yritys %1").arg(1 + random() % Customers), QString(), QString());
}
Statement NameText(std::mt19937& random) {
    return CustomerTextSearch(QString(), QString::fromUtf8(firstNames[random() % 10]),
                              QString::fromUtf8(lastNames[random() % 14]));
}
Statement OneGroup(std::mt19937& random) { return CustomerGroupSearch({QString::number(1 + random() % Groups)}); }
Statement TwoGroups(std::mt19937& random) {
    // Both draws can give the same group, one time in 50.
    return CustomerGroupSearch({QString::number(1 + random() % Groups), QString::number(1 + random() % Groups)});
}
} // namespace

BENCHMARK_CAPTURE(Search, text_one_company, SelectiveText)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(Search, text_first_and_last_name, NameText)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(Search, group_one, OneGroup)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(Search, group_two, TwoGroups)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Register& r = TheRegister();
    if (qEnvironmentVariableIsSet("BENCH_EXPLAIN")) {
        std::mt19937 random(1);
        // A separate seed gives one sample clause per kind for the plans, leaving the benchmarks'
        // sequences untouched.
        for (const auto& [name, clause] : {std::pair{"text", SelectiveText(random)}, {"group", TwoGroups(random)}}) {
            const ResultSet plan = r.db.Execute(Statement(QStringLiteral("EXPLAIN ") + baseSelect) + clause);
            std::printf("%s: %s\n", name, qPrintable(plan.columns.join(" | ")));
            for (const auto& row : plan.rows) {
                QStringList cells;
                for (const QVariant& v : row) cells << v.toString();
                std::printf("  %s\n", qPrintable(cells.join(" | ")));
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
