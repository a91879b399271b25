// From a start of the program to its login window on the demo program folder: each start a process
// of its own (the embedded server starts once per process), timed from its launch until the login
// window shows. Beside it the same start that first runs the statements an earlier version ran at
// every connect (its table checks and the three CREATE TABLE IF NOT EXISTS of the upgrade), which a
// database of the current version no longer takes.
//
//   build/bin/bench_start
#include "app/Application.h"
#include "app/Forms.h"
#include "app/Main.h"
#include "app/Startup.h"
#include "base/DialogSeam.h"
#include "base/IniFile.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginForm.h"
#include "data/db/DatabaseSetup.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {
const char* self = nullptr;

// The login window's showing ends the start here.
class StopAtLogin : public QtDialogSeam {
public:
    int ExecWindow(QWidget* window) override {
        if (qobject_cast<TLoginForm*>(window)) {
            std::printf("login\n");
            std::fflush(stdout);
            std::_Exit(0);
        }
        return QtDialogSeam::ExecWindow(window);
    }
};

// What an earlier version asked of the database at every connect.
void EarlierConnectStatements(const QString& folder) {
    TConnection db;
    ConnectionSettings s = ReadConnectionSettings(IniFile(folder + "/tietokanta.ini"), folder);
    db.Connect(s);
    db.Execute(Statement("UPDATE muodot SET nimi='Vektori' WHERE id=4 AND nimi='Monikulmio'"));
    for (const char* column : {"piirto.rivi", "tiedostot.rivi", "paikka.varausversio", "alue.yoittain",
                               "varaushistoria.maksu"})
        db.Execute(Statement("SELECT 1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                             "TABLE_NAME=") +
                   Value(QString::fromLatin1(column).section('.', 0, 0)) + " AND COLUMN_NAME=" +
                   Value(QString::fromLatin1(column).section('.', 1)));
    db.Execute(Statement("CREATE TABLE IF NOT EXISTS varaushistoria (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) "
                         "ENGINE=InnoDB"));
    db.Execute(Statement("CREATE TABLE IF NOT EXISTS kaudet (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) "
                         "ENGINE=InnoDB"));
    db.Execute(Statement("CREATE TABLE IF NOT EXISTS maksut (id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (id)) "
                         "ENGINE=InnoDB"));
    db.Execute(Statement("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND "
                         "TABLE_TYPE='BASE TABLE' AND ENGINE<>'InnoDB'"));
}

// One start in this process, as Tontora starts.
int OneStart(const QString& folder, bool earlier, int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    InstallDialogs(std::make_unique<StopAtLogin>());
    QDir::setCurrent(folder);
    if (!FirstStart(folder)) return 1;
    if (earlier) EarlierConnectStatements(folder);
    CreateForms();
    Forms().main->show();
    return app.exec();
}

const QString& DemoFolder() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        const QString dist = QStringLiteral(TONTORA_SOURCE_DIR "/dist");
        QProcess::execute("cp", {"-r", dist + "/.", dir.path()});
        QProcess::execute("cp", {QStringLiteral(TONTORA_PROGRAM_DIR "/lang.lcf"), dir.path()});
        QProcess create;
        create.start(QStringLiteral(TONTORA_PROGRAM_DIR "/tontora-db"),
                     {"--folder=" + dir.path(), "create", "--admin=admin", "--prefill"});
        create.write("demo\n");
        create.closeWriteChannel();
        create.waitForFinished(120000);
        QProcess::execute(QStringLiteral(TONTORA_PROGRAM_DIR "/tontora-demo"), {"--folder=" + dir.path()});
    }
    static const QString path = dir.path();
    return path;
}

void Starts(benchmark::State& state, bool earlier) {
    const QString folder = DemoFolder();
    std::vector<double> each;
    for (auto _ : state) {
        QProcess start;
        const auto begin = std::chrono::steady_clock::now();
        start.start(QString::fromLocal8Bit(self),
                    {earlier ? QStringLiteral("--earlier-start") : QStringLiteral("--start"), folder});
        bool login = false;
        while (!login && start.waitForReadyRead(30000))
            login = start.readAllStandardOutput().contains("login");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        start.waitForFinished(30000);
        if (!login) state.SkipWithError("no login window");
        each.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    std::sort(each.begin(), each.end());
    state.counters["median_ms"] = each[each.size() / 2];
    state.counters["p95_ms"] = each[each.size() * 95 / 100];
}

void StartToLogin(benchmark::State& state) {
    Starts(state, false);
}
void StartWithTheEarlierConnectStatements(benchmark::State& state) {
    Starts(state, true);
}
} // namespace

BENCHMARK(StartToLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(StartWithTheEarlierConnectStatements)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    self = argv[0];
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0) return OneStart(QString::fromLocal8Bit(argv[2]), false, argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--earlier-start") == 0)
        return OneStart(QString::fromLocal8Bit(argv[2]), true, argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
