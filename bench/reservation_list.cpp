// "Näytä kaikki" over a large site, on a MariaDB server: the reservation list of 200,000 rows read
// into the list object and shown in the grid (the first screen), then the grid scrolled to its
// last row; with the memory the list holds and its peak. Beside it in the same process: Qt's own
// QSqlQueryModel over Qt's MySQL driver in a QTableView on the same server database.
//
//   build/bin/bench_reservation_list --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "data/db/Connection.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/Query.h"
#include "ui/controls/DBGrid.h"

#include "DatabaseFixture.h"
#include "LargeSite.h"
#include "Memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {
using namespace bench;

struct Server {
    ConnectionSettings settings = TestServerSettings();
    QString statement = ReservationBaseStatement();

    Server() {
        TConnection db;
        db.Connect(settings);
        CreateDatabase(db, QStringLiteral("bench"), {QStringLiteral("admin"), {}, QStringLiteral("bench")});
        FillLargeSite(db);
        db.Execute(Statement("ANALYZE TABLE varaukset"));
        settings.database = QStringLiteral("bench");
        QSqlDatabase peer = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"));
        peer.setHostName(settings.host);
        peer.setPort(settings.port);
        peer.setUserName(settings.user);
        peer.setPassword(settings.password);
        peer.setDatabaseName(settings.database);
        if (!peer.open()) std::fprintf(stderr, "QMYSQL: %s\n", qPrintable(peer.lastError().text()));
    }
};

Server& TheServer() {
    static Server server;
    return server;
}

void Show(QTableView& view) {
    view.resize(1000, 600);
    view.show();
    view.repaint(); // the first screen, painted
}

// The times to the first screen and to the last row (seconds from the start), and the memory
// held at the end and at the peak.
void Report(benchmark::State& state, PeakSampler& sampler, double first, double last, int rows) {
    const std::size_t held = Resident() - sampler.Base();
    const std::size_t peak = sampler.Stop();
    state.SetIterationTime(first);
    state.counters["first_screen_ms"] = first * 1000;
    state.counters["last_row_ms"] = last * 1000;
    state.counters["held_MB"] = double(held) / 1e6;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["rows"] = rows;
}

// Our list object and grid: the first rows shown at once, the rest arriving in portions; Ctrl+End in
// the grid goes to the last row.
void Ours(benchmark::State& state) {
    Server& server = TheServer();
    TConnection db;
    db.Connect(server.settings);
    for (auto _ : state) {
        malloc_trim(0);
        PeakSampler sampler;
        QElapsedTimer clock;
        clock.start();
        TQuery list(QStringLiteral("ZQueryVaraukset"), &db);
        TDBGrid grid;
        grid.SetSource(&list, [&list] { return list.RecNo(); });
        list.Streaming = true;
        list.SQL = Statement(server.statement + u'\n');
        list.Open();
        Show(grid);
        const double first = clock.nsecsElapsed() / 1e9;
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(&grid, &end);
        grid.repaint();
        Report(state, sampler, first, clock.nsecsElapsed() / 1e9, list.RecordCount());
    }
}

// Qt's model over Qt's MySQL driver: rows fetched as the view asks for them.
void QtPeer(benchmark::State& state) {
    Server& server = TheServer();
    for (auto _ : state) {
        malloc_trim(0);
        PeakSampler sampler;
        QElapsedTimer clock;
        clock.start();
        QSqlQueryModel model;
        QTableView view;
        view.setModel(&model);
        model.setQuery(server.statement);
        Show(view);
        const double first = clock.nsecsElapsed() / 1e9;
        // Down to the last row: the model fetches what the view scrolls over.
        while (model.canFetchMore())
            model.fetchMore();
        view.scrollToBottom();
        view.repaint();
        Report(state, sampler, first, clock.nsecsElapsed() / 1e9, model.rowCount());
    }
}
} // namespace

BENCHMARK(Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(QtPeer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TheServer();
    if (qEnvironmentVariableIsSet("BENCH_FIRST_ROWS")) {
        TConnection db;
        db.Connect(TheServer().settings);
        for (int limit : {50, 1000, 200000}) {
            QElapsedTimer t;
            t.start();
            const ResultSet r =
                db.Execute(Statement(TheServer().statement + QStringLiteral("\nLIMIT %1").arg(limit)));
            std::fprintf(stderr, "LIMIT %d: %zu rows in %lld ms\n", limit, r.rows.size(), t.elapsed());
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
