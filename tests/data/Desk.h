// A desk of the race tests: the booking racer in a process of its own, as a second program on the
// server would be, told what to do and when.
#pragma once

#include <QDate>
#include <QProcess>
#include <QString>
#include <chrono>
#include <gtest/gtest.h>

struct Desk {
    QProcess process;
    QByteArray pending;
    Desk(int port, const QString& database) {
        process.start(TONTORA_BOOKING_RACER, {QString::number(port), database});
        process.waitForStarted(10000);
    }
    ~Desk() {
        process.closeWriteChannel();
        if (!process.waitForFinished(10000)) process.kill();
    }
    void Swap(int first, int second, long long at = 0) {
        process.write(QStringLiteral("swap %1 %2 %3\n").arg(first).arg(second).arg(at).toUtf8());
        process.waitForBytesWritten(10000);
    }
    void Move(int reservation, int place, long long at) {
        process.write(QStringLiteral("move %1 %2 %3\n").arg(reservation).arg(place).arg(at).toUtf8());
        process.waitForBytesWritten(10000);
    }
    void Go(int place, QDate first, QDate last, long long at) {
        process.write(QStringLiteral("go %1 %2 %3 %4\n")
                          .arg(place)
                          .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate))
                          .arg(at)
                          .toUtf8());
        process.waitForBytesWritten(10000); // sent now, not when the answer is awaited
    }
    QString Answer() {
        while (!pending.contains('\n'))
            if (!process.waitForReadyRead(30000))
                return QStringLiteral("no answer: ") + process.readAllStandardError();
            else
                pending += process.readAllStandardOutput();
        const int end = int(pending.indexOf('\n'));
        const QString line = QString::fromUtf8(pending.left(end));
        pending.remove(0, end + 1);
        return line;
    }
};

// The steady-clock moment a little ahead, at which desks told to go leave together.
inline long long Soon() {
    return (std::chrono::steady_clock::now() + std::chrono::milliseconds(20)).time_since_epoch().count();
}

// Two desks each booking places 7 and 8, the same days at the same moment, round after round (each
// place the day after its own last stay): every answer not "saved" is a failure; how many stored.
inline int BookTwoPlacesAtOnce(Desk& a, Desk& b, int rounds) {
    int stored = 0;
    for (int round = 0; round < rounds; ++round) {
        const QDate first = QDate(2027, 1, 1).addDays(round * 3);
        const long long at = Soon();
        a.Go(7, first, first.addDays(1), at);
        b.Go(8, first, first.addDays(1), at);
        for (const QString& answer : {a.Answer(), b.Answer()}) {
            EXPECT_TRUE(answer.startsWith("saved ")) << answer.toStdString();
            stored += answer.startsWith("saved ");
        }
    }
    return stored;
}

// The two desks' answers to saves whose days met: each saved or told which booking it met (never an
// error), and exactly one of them met the other. How many were saved.
inline int OneOfTwoStored(Desk& a, Desk& b) {
    const QString answers[] = {a.Answer(), b.Answer()};
    int saved = 0;
    for (const QString& answer : answers) {
        EXPECT_TRUE(answer.startsWith("saved ") || answer.startsWith("collided ")) << answer.toStdString();
        saved += answer.startsWith("saved ");
    }
    EXPECT_TRUE(answers[0].startsWith("collided ") != answers[1].startsWith("collided "))
        << answers[0].toStdString() << " / " << answers[1].toStdString();
    return saved;
}

