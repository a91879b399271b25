// The reservation list of a large site (200,000 reservations, 15 fields) exported as a workbook,
// beside the same rows written as CSV through a plain buffered stream, which is the floor of any
// export: the time of each and the memory it takes at its peak.
//
//   build/bin/bench_spreadsheet_export --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "base/IniFile.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/Query.h"
#include "data/site/Reports.h"

#include "LargeSite.h"
#include "Memory.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>

namespace {
using namespace bench;

// The list is opened once, in the constructor, so both benchmarks export the same loaded rows and
// neither of them times the query.
struct Site {
    QTemporaryDir folder;
    TConnection db;
    // Members are constructed in declaration order, so db exists before list takes its address.
    TQuery list{QStringLiteral("ZQueryVaraukset"), &db};

    Site() {
        IniFile ini(folder.filePath(QStringLiteral("tietokanta.ini")));
        ini.WriteString(QStringLiteral("paikallinen"), QStringLiteral("Protokolla"),
                        QStringLiteral("mysqld-5"));
        db.Connect(ReadConnectionSettings(ini, folder.path()));
        CreateDatabase(db, QStringLiteral("bench"), {QStringLiteral("admin"), {}, QStringLiteral("bench")});
        FillLargeSite(db);
        list.SQL = Statement(ReservationBaseStatement() + u'\n');
        list.Open();
        std::fprintf(stderr, "%d reservations, %lld fields\n", list.RecordCount(),
                     qlonglong(list.Columns().size()));
    }
};

Site& TheSite() {
    static Site site;
    return site;
}

// The file's size is read before it is removed, so each iteration starts without the previous
// file. Callers run this with timing paused.
void Report(benchmark::State& state, PeakSampler& sampler, const QString& file) {
    state.counters["peak_MB"] = double(sampler.Stop()) / 1e6;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
    QFile::remove(file);
}

void Xlsx(benchmark::State& state) {
    Site& site = TheSite();
    const QString file = site.folder.filePath(QStringLiteral("varaukset.xlsx"));
    for (auto _ : state) {
        // malloc_trim(0) hands free heap memory back to the system before sampling starts, so
        // memory freed by the setup or an earlier iteration weighs less on the measured peak.
        malloc_trim(0);
        PeakSampler sampler;
        WriteSpreadsheet(&site.list, file);
        state.PauseTiming();
        Report(state, sampler, file);
        state.ResumeTiming();
    }
}

// The floor: every field's text as UTF-8, ";" between fields, a line per row, one buffered stream.
void CsvFloor(benchmark::State& state) {
    Site& site = TheSite();
    const QString file = site.folder.filePath(QStringLiteral("varaukset.csv"));
    for (auto _ : state) {
        malloc_trim(0);
        PeakSampler sampler;
        const ResultSet& rows = site.list.Result();
        std::FILE* out = std::fopen(QFile::encodeName(file).constData(), "wb");
        const std::size_t columns = std::size_t(rows.columns.size());
        // The header line comes first. Each field is followed by ';' except the last, which is
        // followed by '\n', so three columns a, b and c give "a;b;c\n".
        for (std::size_t c = 0; c < columns; ++c) {
            const QByteArray text = rows.columns[qsizetype(c)].toUtf8();
            std::fwrite(text.constData(), 1, std::size_t(text.size()), out);
            std::fputc(c + 1 < columns ? ';' : '\n', out);
        }
        // Each row's fields are written the same way as the header, one line per row.
        for (std::size_t r = 0; r < rows.rows.size(); ++r)
            for (std::size_t c = 0; c < columns; ++c) {
                const QByteArray text = rows.rows.Text(r, c).toUtf8();
                std::fwrite(text.constData(), 1, std::size_t(text.size()), out);
                std::fputc(c + 1 < columns ? ';' : '\n', out);
            }
        std::fclose(out);
        state.PauseTiming();
        Report(state, sampler, file);
        state.ResumeTiming();
    }
}
} // namespace

// Each repetition is a single export; the number of repetitions comes from the command line.
BENCHMARK(Xlsx)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CsvFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The site is built here, so filling the database and opening the list happen before anything
    // is timed.
    TheSite();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
