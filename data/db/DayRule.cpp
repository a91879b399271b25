/*
 * Keeps the changeover-day setting in a process-wide atomic flag, read from and stored to the
 * asetukset table. It applies the flag both to C++ date checks (LastHeld, Overlap, Holds) and to
 * SQL conditions built from Statement and Value pieces. Read and Store set the flag only after
 * their database call, so a call that throws leaves it unchanged.
 */
#include "data/db/DayRule.h"

#include "base/Exceptions.h"
#include "data/db/Connection.h"

#include <atomic>

namespace {
std::atomic<bool> changeover{false};
}

namespace DayRule {
bool Changeover() {
    return changeover.load(std::memory_order_relaxed);
}

void SetChangeover(bool on) {
    changeover.store(on, std::memory_order_relaxed);
}

bool Read(TConnection& connection) {
    bool on = false;
    try {
        const ResultSet r = connection.Execute(Statement("SELECT arvo FROM asetukset WHERE nimi=") + Value(SettingKey));
        on = !r.rows.empty() && r.rows[0].Text(0) == QLatin1String("1");
    } catch (const EDatabaseError& e) {
        if (e.Code() != 1146) throw; // no settings table: a database older than the setting
    }
    SetChangeover(on);
    return on;
}

void Store(TConnection& connection, bool on) {
    connection.Execute(Statement("INSERT INTO asetukset (nimi,arvo) VALUES (") + Value(SettingKey) + "," +
                       Value(on ? "1" : "0") + ") ON DUPLICATE KEY UPDATE arvo=VALUES(arvo)");
    SetChangeover(on);
}

// Pairs are joined on one place where b begins on the day a ends; b.pvm>a.pvm leaves out a one-day
// stay a as the ending side, and a pair can only match from its earlier stay's side, so it counts
// once.
int SharedChangeoverDays(TConnection& connection) {
    const ResultSet r = connection.Execute(
        Statement("SELECT COUNT(*) FROM varaukset a JOIN varaukset b ON b.paikka=a.paikka AND b.pvm=a.loppupvm AND "
                  "b.id<>a.id AND b.pvm>a.pvm WHERE a.paikka IS NOT NULL"));
    return r.rows.empty() ? 0 : r.rows[0].Text(0).toInt();
}

QDate LastHeld(const QDate& first, const QDate& last) {
    // With changeover on, first 1 June and last 4 June give 3 June; a one-day stay keeps its day,
    // and an invalid last comes back as it is.
    if (!Changeover() || !last.isValid() || last <= first) return last;
    return last.addDays(-1);
}

bool Overlap(const QDate& aFirst, const QDate& aLast, const QDate& bFirst, const QDate& bLast) {
    return aFirst <= LastHeld(bFirst, bLast) && LastHeld(aFirst, aLast) >= bFirst;
}

bool Holds(const QDate& first, const QDate& last, const QDate& day) {
    return first <= day && LastHeld(first, last) >= day;
}

Statement Extra(const QString& prefix, const QDate& first) {
    // With changeover off, this returns an empty Statement, so HoldsDays is just the plain range
    // test.
    if (!Changeover()) return {};
    return Statement(QStringLiteral(" AND (%1loppupvm > ").arg(prefix)) + Value(SqlDate(first)) +
           QStringLiteral(" OR %1pvm >= ").arg(prefix) + Value(SqlDate(first)) + ")";
}

Statement HoldsDays(const QString& prefix, const QDate& firstDay, const QDate& lastDay) {
    return Statement(QStringLiteral("%1pvm <= ").arg(prefix)) + Value(SqlDate(lastDay)) +
           QStringLiteral(" AND %1loppupvm >= ").arg(prefix) + Value(SqlDate(firstDay)) + Extra(prefix, firstDay);
}
Statement OrderHoldingFirst(const QDate& day) {
    if (!Changeover()) return Statement(" ORDER BY");
    // The boolean puts a stay still holding the day (ending after it or beginning on it) before
    // one leaving on it; the trailing comma leaves the caller to append its own ordering.
    return Statement(" ORDER BY (loppupvm > ") + Value(SqlDate(day)) + " OR pvm = " + Value(SqlDate(day)) + ") DESC,";
}
} // namespace DayRule
