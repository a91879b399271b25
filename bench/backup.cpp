// juBackUp on the demo program folder (the demo site's database at rest, its maps, files, settings
// and the two programs), beside Info-ZIP in the same run: the backup against "zip -r" of the same
// folder, and the restore against "unzip" of the same archive. The restore is the whole of it: what
// it replaces packed into the safety archive while the archive comes out beside the folder,
// checked, on the disk, then put in place. Two restores: of the folder's latest archive (the data
// folder replaced, the rest already as archived: a restore after a day's bookings), and one where
// every file differs (archives of two folders restored in turn); the extraction alone as well.
//
//   build/bin/bench_backup --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "backup/BackupCore.h"
#include "base/IniFile.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/MariaDbApi.h"
#include "data/site/DemoSite.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
struct DemoFolder {
    QTemporaryDir root;
    QString folder = root.filePath("program");
    QString archive = root.filePath("demo.zip");
    QString changed = root.filePath("changed.zip"); // every file one byte different
    qint64 bytes = 0;

    DemoFolder() {
        const QString dist = QStringLiteral(TONTORA_SOURCE_DIR "/dist");
        QDirIterator files(dist, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString source = files.next();
            const QString target = folder + u'/' + source.mid(dist.size() + 1);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(source, target);
        }
        for (const char* program : {TONTORA_BINARY, JUBACKUP_BINARY})
            QFile::copy(QString::fromLocal8Bit(program), folder + u'/' + QFileInfo(program).fileName());
        ConnectionSettings settings =
            ReadConnectionSettings(IniFile(folder + QStringLiteral("/tietokanta.ini")), folder);
        const QString database = settings.database;
        settings.database.clear();
        {
            TConnection db;
            db.Connect(settings);
            CreateDatabase(db, database, {QStringLiteral("admin"), {}, QStringLiteral("bench")});
            MakeDemoSite(folder, &db);
        }
        MariaDbApi::EndEmbedded(); // the database at rest, as juBackUp finds it
        QDirIterator all(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (all.hasNext())
            bytes += QFileInfo(all.next()).size();
        const jubackup::PackResult packed = jubackup::Pack(folder, archive);
        if (!packed.error.isEmpty()) std::fprintf(stderr, "pack: %s\n", qPrintable(packed.error));
        const QString other = root.filePath("other");
        QDirIterator copy(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (copy.hasNext()) {
            const QString source = copy.next();
            const QString target = other + u'/' + QDir(folder).relativeFilePath(source);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile in(source), out(target);
            in.open(QIODevice::ReadOnly);
            out.open(QIODevice::WriteOnly);
            QByteArray content = in.readAll();
            if (!content.isEmpty()) content[content.size() - 1] = char(content.back() ^ 1);
            out.write(content);
            out.setPermissions(in.permissions());
        }
        jubackup::Pack(other, changed);
    }
};

DemoFolder& Demo() {
    static DemoFolder demo;
    return demo;
}

void Counters(benchmark::State& state, const QString& archive) {
    state.counters["folder_MB"] = double(Demo().bytes) / 1e6;
    if (!archive.isEmpty()) state.counters["archive_MB"] = double(QFileInfo(archive).size()) / 1e6;
}

void BackUpJuBackUp(benchmark::State& state) {
    DemoFolder& demo = Demo();
    const QString archive = demo.root.filePath("ours.zip");
    for (auto _ : state) {
        QFile::remove(archive);
        const jubackup::PackResult packed = jubackup::Pack(demo.folder, archive);
        if (!packed.error.isEmpty()) state.SkipWithError(qPrintable(packed.error));
    }
    Counters(state, archive);
}

void BackUpZipR(benchmark::State& state) {
    DemoFolder& demo = Demo();
    const QString archive = demo.root.filePath("zip.zip");
    for (auto _ : state) {
        QFile::remove(archive);
        QProcess zip;
        zip.setWorkingDirectory(demo.folder);
        zip.start(QStringLiteral("zip"), {QStringLiteral("-qr"), archive, QStringLiteral("."),
                                          QStringLiteral("-x"), QStringLiteral("*.zip")});
        if (!zip.waitForFinished(600000) || zip.exitCode() != 0) state.SkipWithError("zip failed");
    }
    Counters(state, archive);
}

// Argument 0: the folder's latest archive, over and over; 1: the archive of the folder with every
// file changed and the folder's own in turn.
void RestoreJuBackUp(benchmark::State& state) {
    DemoFolder& demo = Demo();
    const QString safety = demo.root.filePath("safety.zip");
    int turn = 0;
    for (auto _ : state) {
        const QString& archive = state.range(0) == 1 && turn++ % 2 == 0 ? demo.changed : demo.archive;
        const jubackup::RestoreResult restored = jubackup::Restore(demo.folder, archive, safety);
        if (!restored.error.isEmpty()) state.SkipWithError(qPrintable(restored.error));
        state.PauseTiming();
        QFile::remove(safety);
        state.ResumeTiming();
    }
    Counters(state, demo.archive);
}

void ExtractJuBackUp(benchmark::State& state) {
    DemoFolder& demo = Demo();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir into(demo.root.filePath("ours-XXXXXX"));
        state.ResumeTiming();
        const jubackup::UnpackResult out = jubackup::Unpack(demo.archive, into.path());
        if (!out.error.isEmpty()) state.SkipWithError(qPrintable(out.error));
        state.PauseTiming(); // the folder's removal is not part of it
        into.remove();
        state.ResumeTiming();
    }
    Counters(state, demo.archive);
}

void RestoreUnzip(benchmark::State& state) {
    DemoFolder& demo = Demo();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir into(demo.root.filePath("unzip-XXXXXX"));
        state.ResumeTiming();
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-qo"), demo.archive, QStringLiteral("-d"), into.path()});
        if (!unzip.waitForFinished(600000) || unzip.exitCode() != 0) state.SkipWithError("unzip failed");
        state.PauseTiming();
        into.remove();
        state.ResumeTiming();
    }
    Counters(state, demo.archive);
}
} // namespace

BENCHMARK(BackUpJuBackUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BackUpZipR)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(RestoreJuBackUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(ExtractJuBackUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(RestoreUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    // The demo's maps are drawn; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Demo();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
