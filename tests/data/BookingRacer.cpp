// A desk of the race test: books a place on the test's database server each time the test says
// "go", at the moment the test names, answering No to every overlap, and says what happened:
// "saved ID", "collided ID…" or "error CODE".
//
//   booking_racer PORT DATABASE      then lines "go PLACE FIRST LAST STEADY_NANOSECONDS"
//                                    or "move RESERVATION PLACE STEADY_NANOSECONDS" (moves it there)
//                                    or "swap RESERVATION RESERVATION 0" (they change places)
#include "base/Exceptions.h"
#include "data/db/Reservations.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) return 2;
    try {
        ConnectionSettings settings;
        settings.protocol = QStringLiteral("mysql-5");
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = args[1].toInt();
        settings.user = QStringLiteral("root");
        settings.database = args[2];
        TConnection db;
        db.Connect(settings);
        TReservations reservations(db);
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream words(line);
            std::string go, first, last;
            int place = 0;
            long long at = 0;
            words >> go;
            int reservation = 0;
            if (go == "move" || go == "swap")
                words >> reservation >> place >> at;
            else
                words >> place >> first >> last >> at;
            if (go != "go" && go != "move" && go != "swap") continue;
            // Both desks leave the barrier at the same moment.
            while (std::chrono::steady_clock::now().time_since_epoch().count() < at) {
            }
            TNewReservation row{QStringLiteral("1"),
                                QStringLiteral("1"),
                                QString::number(place),
                                QStringLiteral("2"),
                                QDate::fromString(QString::fromStdString(first), Qt::ISODate),
                                QDate::fromString(QString::fromStdString(last), Qt::ISODate),
                                1,
                                QStringLiteral("100"),
                                QString(),
                                QString()};
            try {
                if (go == "swap") {
                    const TReservations::TSwap swapped = reservations.Swap(reservation, place, 1);
                    std::printf(swapped.done ? "swapped\n" : "not swapped\n");
                    std::fflush(stdout);
                    continue;
                }
                if (go == "move") {
                    const TReservations::TChanged moved = reservations.Move(reservation, place, 1);
                    if (moved.done) {
                        std::printf("saved %d\n", reservation);
                    } else {
                        std::printf("collided");
                        for (const TReservationCollision& c : moved.collisions)
                            std::printf(" %d", c.id);
                        std::printf("\n");
                    }
                    std::fflush(stdout);
                    continue;
                }
                const TReservations::TSaved saved = reservations.Insert(row);
                if (saved.id > 0) {
                    std::printf("saved %d\n", saved.id);
                } else {
                    std::printf("collided");
                    for (const TReservationCollision& c : saved.collisions)
                        std::printf(" %d", c.id);
                    std::printf("\n");
                }
            } catch (const EDatabaseError& e) {
                std::printf("error %u\n", e.Code());
            }
            std::fflush(stdout);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "booking_racer: %s\n", e.what());
        return 1;
    }
}
