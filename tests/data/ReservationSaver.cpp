// A helper of the crash and backup tests: holds a program folder's embedded database as Tontora
// does and saves reservations one after another, printing each one the server acknowledged
// ("save"; asked by juBackUp, it hands the folder over as Tontora does: the database closed, the
// program ended), or reads back what the database holds and checks its tables ("check").
//
//   reservation_saver save|check|ddl PROGRAM_FOLDER   (ddl: makes tables, then waits to be killed)
#include "base/Handover.h"
#include "base/IniFile.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/MariaDbApi.h"
#include "data/db/ReservationRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) return 2;
    const QString folder = QDir(args[2]).absolutePath();
    // Listening before the folder is taken, as Tontora does: the request may come at once.
    bool handOver = false;
    std::function<void()> handOverNow;
    ListenForHandover([&] {
        handOver = true;
        if (handOverNow) handOverNow();
    });
    try {
        TConnection db;
        db.Connect(ReadConnectionSettings(IniFile(QDir(folder).filePath(QStringLiteral("tietokanta.ini"))), folder));
        if (args[1] == QLatin1String("ddl")) {
            // New tables made in this process, then nothing: a kill now finds their pages unwritten.
            for (int t = 1; t <= 3; ++t)
                db.Execute(Statement(QStringLiteral("CREATE TABLE uusi_%1 (id INT NOT NULL PRIMARY KEY, teksti "
                                                    "TEXT) ENGINE=InnoDB")
                                         .arg(t)));
            db.Execute(Statement("INSERT INTO uusi_1 VALUES (1,'a')"));
            std::printf("made\n");
            std::fflush(stdout);
            return app.exec();
        }
        if (args[1] == QLatin1String("save")) {
            int n = 0;
            QTimer saves;
            QObject::connect(&saves, &QTimer::timeout, [&] {
                const QDate first = QDate(2027, 1, 1).addDays(n % 300);
                db.Execute(ReservationInsert(QStringLiteral("1"), QStringLiteral("1"), QString::number(1 + n % 50),
                                             QStringLiteral("2"), first, first.addDays(3), 1, QStringLiteral("100"),
                                             QStringLiteral("2"), QStringLiteral("tallennus %1").arg(n)));
                ++n;
                const ResultSet id = db.Execute(Statement("SELECT LAST_INSERT_ID()"));
                std::printf("saved %s\n", qPrintable(id.rows.at(0).at(0).toString()));
                std::fflush(stdout);
            });
            handOverNow = [&] {
                saves.stop();
                db.Disconnect();
                MariaDbApi::EndEmbedded();
                std::printf("handed over\n");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            };
            saves.start(0);
            if (handOver) QTimer::singleShot(0, handOverNow);
            return app.exec();
        }
        const ResultSet ids = db.Execute(Statement("SELECT id FROM varaukset ORDER BY id"));
        for (const auto& row : ids.rows) std::printf("id %s\n", qPrintable(row.at(0).toString()));
        for (const char* table : {"varaukset", "varaushistoria", "asiakkaat", "paikka"}) {
            const ResultSet check =
                db.Execute(Statement(QStringLiteral("CHECK TABLE %1").arg(QLatin1String(table))));
            for (const auto& row : check.rows)
                std::printf("check %s %s %s\n", table, qPrintable(row.at(2).toString()),
                            qPrintable(row.at(3).toString()));
        }
        db.Disconnect();
        MariaDbApi::EndEmbedded();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reservation_saver: %s\n", e.what());
        return 1;
    }
}
