// The booking's save with two desks at work at once: on one MariaDB server, and on a three-node
// Galera cluster with the desks on two different servers. The desk timed here books one place
// after another while a second desk (a process of its own) books other places all the while; each
// save is timed on its own, the median and the 95th percentile are the figures.
//
//   build/bin/bench_cluster_booking
#include "data/db/DatabaseSetup.h"
#include "data/db/Reservations.h"

#include "DatabaseFixture.h"
#include "ServerSite.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sys/select.h>

namespace {
const char* self = nullptr;

TNewReservation Stay(int place, int n) {
    const QDate first = QDate(2027, 1, 1).addDays(3 * n);
    return {QStringLiteral("1"), QStringLiteral("1"), QString::number(place), QStringLiteral("2"), first,
            first.addDays(1),     1,                   QStringLiteral("100"), QStringLiteral("2"), QString()};
}

void Prepare(TConnection& db) {
    db.Execute(Statement("INSERT INTO asiakkaat(id,sukunimi) VALUES (1,'Virta')"));
    db.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','100','0')"));
    db.Execute(Statement("INSERT INTO tyyppi(id,nimi,kuva,poly,muoto) VALUES (2,'Teltta','','',1)"));
    db.Execute(Statement("INSERT INTO paikka(id,nimi,kartta) SELECT seq,seq,1 FROM seq_1_to_40"));
}

// The second desk: books places 21–40 in turn until its standard input closes.
int OtherDesk(int port, const QString& database) {
    ConnectionSettings settings;
    settings.protocol = QStringLiteral("mysql-5");
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.user = QStringLiteral("root");
    settings.database = database;
    TConnection db;
    db.Connect(settings);
    TReservations reservations(db);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 0;; ++n) {
        reservations.Insert(Stay(21 + n % 20, 1000 + n / 20));
        // Until the bench writes to its input or closes it.
        fd_set input;
        FD_ZERO(&input);
        FD_SET(0, &input);
        timeval none{0, 0};
        if (select(1, &input, nullptr, nullptr, &none) > 0) break;
    }
    return 0;
}

void Saves(benchmark::State& state, const ConnectionSettings& here, int otherPort, const QString& database) {
    QProcess other;
    other.start(QString::fromLocal8Bit(self), {"--desk", QString::number(otherPort), database});
    other.waitForReadyRead(30000);
    TConnection db;
    ConnectionSettings s = here;
    s.database = database;
    db.Connect(s);
    TReservations reservations(db);
    int n = 0;
    bench::TimedEach(state, [&] {
        const TReservations::TSaved saved = reservations.Insert(Stay(1 + n % 20, n / 20));
        if (saved.id <= 0) state.SkipWithError("not saved");
        ++n;
    });
    other.write("stop\n");
    other.closeWriteChannel();
    if (!other.waitForFinished(30000)) other.kill();
}

void OneServer(benchmark::State& state) {
    QString database;
    auto db = NewServerDatabase(&database);
    Prepare(*db);
    Saves(state, TestServerSettings(), TestServerSettings().port, database);
}

void ClusterTwoServers(benchmark::State& state) {
    QString database;
    auto nodes = NewClusterDatabase(&database);
    Prepare(*nodes[0]);
    // The rows are on the second server before its desk starts.
    nodes[1]->Execute(Statement("SET SESSION wsrep_sync_wait=1"));
    nodes[1]->Execute(Statement("SELECT COUNT(*) FROM paikka"));
    const std::vector<ConnectionSettings> settings = TestClusterSettings();
    Saves(state, settings[0], settings[1].port, database);
}
} // namespace

BENCHMARK(OneServer)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(ClusterTwoServers)->Unit(benchmark::kMillisecond)->Iterations(600);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    self = argv[0];
    if (argc == 4 && std::strcmp(argv[1], "--desk") == 0) return OtherDesk(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
