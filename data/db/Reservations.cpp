/*
 * Stores and changes reservations in `varaukset`, each step in a transaction that is run again
 * when the server undoes it. A write of days holds the place's `paikka` row FOR UPDATE, rereads
 * the overlapping reservations with a locking read, and refuses when a collision is not among
 * those the caller accepted. It then writes, bumps the place's varausversio and appends a
 * varaushistoria row with the JSON before and after. Payments are rows of `maksut`; KeepPaidInStep
 * derives the paid mark from them. Days given up are collected by NoteFreed and reported by
 * TellFreed once the outermost transaction has ended. Undo writes a history row's earlier JSON
 * back.
 */
#include "data/db/Reservations.h"

#include "data/db/Prices.h"

#include "base/Exceptions.h"
#include "data/db/DayRule.h"
#include "data/db/ReservationRows.h"
#include "data/db/Transaction.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <tuple>

namespace {
// A reservation row as the history keeps it, and its price as an amount on the server.
const char* const rowJson = ReservationRowJson;
// The stored price as a DECIMAL, or NULL when it is no amount; substituted for %1 in paidInStep
// and OpenBalances.
const QString priceAmount = PriceAmountSql();
// `maksettu` after the payments, in an UPDATE of the row (after its price): paid exactly when the
// payments cover the price and there are payments or nothing to pay; as it is for a price that is
// no amount.
const QString paidInStep = QStringLiteral(
    "maksettu=IF(%1 IS NULL,maksettu,IF(%1 <= COALESCE((SELECT SUM(summa) FROM maksut WHERE "
    "maksut.varaus=varaukset.id),0) AND (%1 = 0 OR EXISTS(SELECT 1 FROM maksut WHERE "
    "maksut.varaus=varaukset.id)),'True','False'))");

} // namespace

// Joins the three customer columns that the queries select in the order yritys, etunimi, sukunimi,
// starting at firstColumn. Blank ones are skipped and single spaces are put between the rest. A
// customer with only yritys yields just that, and all three blank yield an empty text.
QString CustomerName(const TRows::Row& row, std::size_t firstColumn) {
    QStringList names;
    for (std::size_t c = firstColumn; c < firstColumn + 3; ++c)
        if (!row.Text(c).trimmed().isEmpty()) names << row.Text(c).trimmed();
    return names.join(u' ');
}

// Each step passes its whole transaction as `work`. A try that the server undoes runs the lambda
// again from the start, so the lambda rereads everything it decides on rather than keeping earlier
// reads.
template <typename Work> auto TReservations::Retried(Work&& work) -> decltype(work()) {
    // Two desks whose transactions cross: the server undoes one of them, which then runs again and
    // sees the other's changes.
    return RetryTransaction(db_, std::forward<Work>(work));
}

namespace {
// One listener for the whole program, shared by every TReservations, kept in a function-local
// static so that it exists on first use.
TReservations::TFreedListener& FreedListener() {
    static TReservations::TFreedListener listener;
    return listener;
}

struct TSpan {
    int place = 0;
    QDate first, last;
};
// An empty text, meaning no row as after a delete, gives place 0 and invalid days, which NoteFreed
// treats as nothing held. JSON numbers arrive as doubles and are cut to int.
TSpan SpanOf(const QString& rowJson) {
    if (rowJson.isEmpty()) return {};
    const QJsonObject row = QJsonDocument::fromJson(rowJson.toUtf8()).object();
    return {int(row.value(QStringLiteral("paikka")).toDouble()),
            DateOf(row.value(QStringLiteral("pvm")).toString()),
            DateOf(row.value(QStringLiteral("loppupvm")).toString())};
}
} // namespace

void TReservations::SetFreedListener(TFreedListener listener) {
    FreedListener() = std::move(listener);
}

void TReservations::NoteFreed(const QString& before, const QString& after) {
    const TSpan was = SpanOf(before);
    // A before-row without a positive place, or with unreadable or reversed days, held nothing and
    // so frees nothing.
    if (was.place <= 0 || !was.first.isValid() || was.last < was.first) return;
    const TSpan now = SpanOf(after);
    // The row moved to another place, was deleted (after is empty), or its new days lie wholly
    // outside the old ones, so all the old days are given up.
    if (now.place != was.place || !now.first.isValid() || now.first > was.last || now.last < was.first) {
        freed_.push_back({was.place, was.first, was.last});
        return;
    }
    // Otherwise only the trimmed ends are freed. Shortening 1.6.–30.6. to 10.6.–20.6. frees
    // 1.6.–9.6. and 21.6.–30.6.; an extension frees nothing.
    if (was.first < now.first) freed_.push_back({was.place, was.first, now.first.addDays(-1)});
    if (now.last < was.last) freed_.push_back({was.place, now.last.addDays(1), was.last});
}

void TReservations::TellFreed(bool committed) {
    // While a transaction is still open the list waits, so a step running inside another one
    // (Change inside Move) leaves the report to the outer step's call. After a rollback the
    // collected days are dropped, because they were never given up.
    if (db_.InTransaction() || freed_.empty()) return;
    if (!committed) {
        freed_.clear();
        return;
    }
    std::vector<TFreedDays> freed;
    // freed_ is emptied before the listener runs, so whatever the listener does starts from an
    // empty list.
    freed.swap(freed_);
    // A step tried again notes its days again.
    std::sort(freed.begin(), freed.end(), [](const TFreedDays& a, const TFreedDays& b) {
        return std::tie(a.place, a.first, a.last) < std::tie(b.place, b.first, b.last);
    });
    // Sorting first puts equal spans side by side, so unique removes every repeat. Place 4 noted
    // twice with 1.6.–9.6. is reported once.
    freed.erase(std::unique(freed.begin(), freed.end(),
                            [](const TFreedDays& a, const TFreedDays& b) {
                                return a.place == b.place && a.first == b.first && a.last == b.last;
                            }),
                freed.end());
    if (FreedListener()) FreedListener()(freed);
}

// Matches rows whose days meet first through DayRule::LastHeld(first, last); DayRule::Extra adds
// its own condition for the first day. Together they decide whether a shared changeover day counts
// as a collision. Ordered by first day, then id.
Statement TReservations::CollisionStatement(int place, const QDate& first, const QDate& last) {
    // A locking read: what other desks committed until now, whatever this transaction read before
    // (a change reads its reservation before it takes its places' turn). It goes by the place's own
    // index, so that it reads and locks the reservations of this place only, whatever the server
    // would think of the days.
    return Statement("SELECT varaukset.id,varaukset.pvm,varaukset.loppupvm,asiakkaat.yritys,asiakkaat.etunimi,"
                     "asiakkaat.sukunimi FROM varaukset FORCE INDEX (varaukset_paikka_pvm) LEFT JOIN asiakkaat "
                     "ON asiakkaat.id=varaukset.asiakas WHERE varaukset.paikka=") +
           Value(place) + " AND NOT (varaukset.pvm > " + Value(SqlDate(DayRule::LastHeld(first, last))) +
           " OR varaukset.loppupvm < " + Value(SqlDate(first)) + ")" + DayRule::Extra("varaukset.", first) + " ORDER BY varaukset.pvm,varaukset.id LOCK IN SHARE MODE";
}

std::vector<TReservationCollision> TReservations::Collisions(int place, const QDate& first,
                                                             const QDate& last) {
    // Each row becomes its id, days and customer name. An empty result means no stored reservation
    // of the place meets the days under the day rule now read.
    const ResultSet r = db_.Execute(CollisionStatement(place, first, last));
    std::vector<TReservationCollision> collisions;
    for (const auto& row : r.rows)
        collisions.push_back(
            {row.Text(0).toInt(), DateOf(row.Text(1)), DateOf(row.Text(2)), CustomerName(row, 3)});
    return collisions;
}

std::optional<TReservationSummary> TReservations::Summary(int id) {
    // Left joins keep a reservation whose customer or place row is gone, giving an empty name
    // instead of no summary. Only an unknown id gives nullopt.
    const ResultSet r = db_.Execute(
        Statement("SELECT paikka.nimi,varaukset.pvm,varaukset.loppupvm,asiakkaat.yritys,asiakkaat.etunimi,"
                  "asiakkaat.sukunimi FROM varaukset LEFT JOIN asiakkaat ON asiakkaat.id=varaukset.asiakas "
                  "LEFT JOIN paikka ON paikka.id=varaukset.paikka WHERE varaukset.id=") +
        Value(id));
    if (r.rows.empty()) return std::nullopt;
    const auto row = r.rows[0];
    return TReservationSummary{row.Text(0), CustomerName(row, 3), DateOf(row.Text(1)), DateOf(row.Text(2))};
}

TReservations::TSaved TReservations::Insert(const TNewReservation& row,
                                            const std::vector<int>& acceptedOverlaps) {
    bool ok = false;
    const int place = row.place.toInt(&ok);
    // A place that is no positive number is refused before any transaction is opened, with id 0.
    if (!ok || place <= 0) return TSaved{0, true, {}};
    return Retried([&]() -> TSaved {
        TTransaction transaction(db_);
        // The place's row is held until the end: another desk's booking of it waits here, and then
        // reads the days this one stores.
        if (!HoldPlace(place)) return TSaved{0, true, {}};
        TSaved saved;
        saved.collisions = Collisions(place, row.first, row.last);
        // Stored only when every collision found is in acceptedOverlaps, and with no collisions
        // all_of is true. Collisions 12 and 15 with {12} accepted store nothing and return both.
        const bool asked = std::all_of(saved.collisions.begin(), saved.collisions.end(), [&](const auto& c) {
            return std::find(acceptedOverlaps.begin(), acceptedOverlaps.end(), c.id) !=
                   acceptedOverlaps.end();
        });
        // Returned with id 0 and the collisions listed, so the desk can ask and call again with
        // them accepted.
        if (!asked) return saved;
        saved.collisions.clear();
        // A channel's event is stored once, whichever desk reads it first.
        if (row.channel > 0 && !db_.Execute(Statement("SELECT id FROM varaukset WHERE kanava=") + Value(row.channel) +
                                            " AND kanavauid=" + Value(row.channelUid))
                                   .rows.empty())
            return saved;
        // A channel event already stored returns id 0 with no collisions, before anything is
        // inserted.
        const ResultSet inserted = db_.Execute(
            ReservationInsert(row.customer, row.priceCategory, row.place, row.spaceType, row.first, row.last,
                              row.employee, row.price, row.groupSize, row.note));
        // The server's id of the new row; the channel update, the paid step and the history row
        // below all use it.
        saved.id = int(inserted.insertId);
        // The channel columns are not part of ReservationInsert's list, so they are written to the
        // new row here.
        if (row.channel > 0)
            db_.Execute(Statement("UPDATE varaukset SET kanava=") + Value(row.channel) + ",kanavauid=" +
                        Value(row.channelUid) + " WHERE id=" + Value(saved.id));
        // Nothing to pay is paid.
        if (ParseCents(row.price) == 0) KeepPaidInStep(saved.id);
        // A write of the place's row: on a cluster of servers two bookings of one place cannot
        // both be certified.
        db_.Execute(Statement("UPDATE paikka SET varausversio=varausversio+1 WHERE id=") + Value(place));
        // A null before marks the history row as an insert, which Undo later reverses by removing
        // the row.
        History(saved.id, "lisays", row.employee, QString());
        transaction.Commit();
        return saved;
    });
}

TReservations::TStaysSaved TReservations::InsertMany(const std::vector<TStay>& stays) {
    // An empty batch stores nothing and opens no transaction.
    if (stays.empty()) return {};
    std::vector<int> places;
    QDate earliest = stays.front().row.first, latest = stays.front().row.last;
    for (const TStay& stay : stays) {
        const int place = stay.row.place.toInt();
        // One stay with no positive place, an invalid first day or reversed days rejects the whole
        // batch before anything is read.
        if (place <= 0 || !stay.row.first.isValid() || stay.row.last < stay.row.first) return {0, {}};
        places.push_back(place);
        earliest = std::min(earliest, stay.row.first);
        latest = std::max(latest, stay.row.last);
    }
    // Places are sorted and made unique, so they are locked in ascending id, and the count of
    // locked rows can be compared with the count of places.
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return Retried([&]() -> TStaysSaved {
        TTransaction transaction(db_);
        // A place missing from `paikka` gives fewer locked rows than places, and the batch returns
        // with nothing stored and no collisions.
        TStaysSaved saved;
        // The places held in id order, as a single booking holds its place.
        if (db_.Execute(Statement("SELECT id FROM paikka WHERE id") + InList(places) +
                        " ORDER BY id FOR UPDATE")
                .rows.size() != places.size())
            return saved;
        // Read after the places are held, as HoldPlace does, so that Overlap below judges days by
        // the rule in force now.
        DayRule::Read(db_);
        // Every stored reservation of those places in the batch's days, with the stays themselves.
        std::map<int, std::vector<TReservationCollision>> taken;
        const ResultSet stored =
            db_.Execute(Statement("SELECT id,paikka,pvm,loppupvm FROM varaukset FORCE INDEX "
                                  "(varaukset_paikka_pvm) WHERE paikka") +
                        InList(places) + " AND pvm <= " + Value(SqlDate(latest)) +
                        " AND loppupvm >= " + Value(SqlDate(earliest)) + " LOCK IN SHARE MODE");
        // Stored reservations are grouped by place, keeping any whose days meet the batch's span
        // from the earliest first day to the latest last day.
        for (const auto& row : stored.rows)
            taken[row.Text(1).toInt()].push_back(
                {row.Text(0).toInt(), DateOf(row.Text(2)), DateOf(row.Text(3)), {}});
        // Each stay is checked against the stored rows of its place and against the stays before
        // it in the batch, then added with id 0. Two overlapping stays of one batch are therefore
        // reported, the second listing the first with id 0.
        for (const TStay& stay : stays) {
            std::vector<TReservationCollision>& days = taken[stay.row.place.toInt()];
            for (const TReservationCollision& other : days)
                if (DayRule::Overlap(other.first, other.last, stay.row.first, stay.row.last))
                    saved.collisions.push_back(other);
            days.push_back({0, stay.row.first, stay.row.last, {}});
        }
        // Any collision stores nothing, and the caller gets every one found.
        if (!saved.collisions.empty()) return saved;
        // In portions of one INSERT each.
        constexpr std::size_t Portion = 500;
        // 1200 stays make three portions of 500, 500 and 200 rows, each with its own INSERT and
        // the updates that follow it.
        for (std::size_t from = 0; from < stays.size(); from += Portion) {
            const std::size_t to = std::min(stays.size(), from + Portion);
            Statement insert = ReservationInsertHead();
            for (std::size_t i = from; i < to; ++i) {
                const TNewReservation& r = stays[i].row;
                if (i > from) insert += ",";
                insert += ReservationValues(r.customer, r.priceCategory, r.place, r.spaceType, r.first,
                                            r.last, r.employee, r.price, r.groupSize, r.note);
            }
            // The rows' ids, found by place and first day (no two stays of a place share one, and
            // the places are held): the numbers a server hands out need not follow one another.
            const qint64 first = db_.Execute(insert).insertId;
            // Rows of earlier portions also come back, since their ids are larger. Looking up by
            // place and first day picks only this portion's own rows.
            const ResultSet made = db_.Execute(Statement("SELECT id,paikka,pvm FROM varaukset WHERE paikka") +
                                               InList(places) + " AND id >= " + Value(first));
            std::map<std::pair<int, QDate>, int> idOf;
            for (const auto& row : made.rows)
                idOf[{row.Text(1).toInt(), DateOf(row.Text(2))}] = row.Text(0).toInt();
            std::vector<int> ids;
            for (std::size_t i = from; i < to; ++i)
                ids.push_back(idOf[{stays[i].row.place.toInt(), stays[i].row.first}]);
            // The portion's ids as an IN list; it is the WHERE of every following statement for
            // these rows.
            const Statement inserted = InList(ids);
            // Renewals name what they renew; offers their answer-by day.
            Statement renews(" uusii=CASE id"), offers(" tarjous=CASE id");
            bool anyRenewal = false;
            for (std::size_t i = from; i < to; ++i) {
                const TStay& r = stays[i];
                // A stay with neither a renewed booking nor an answer-by day is left out of both
                // CASEs, and ELSE keeps its columns as they are. When no stay has either, the
                // UPDATE is skipped.
                if (r.renews <= 0 && !r.answerBy.isValid()) continue;
                anyRenewal = true;
                renews += Statement(" WHEN ") + Value(ids[i - from]) + " THEN " +
                          (r.renews > 0 ? Value(r.renews) : Value::Null());
                offers += Statement(" WHEN ") + Value(ids[i - from]) + " THEN " +
                          (r.answerBy.isValid() ? Value(SqlDate(r.answerBy)) : Value::Null());
            }
            if (anyRenewal)
                db_.Execute(Statement("UPDATE varaukset SET") + renews + " ELSE uusii END," + offers +
                            " ELSE tarjous END WHERE id" + inserted);
            // Each held place is written once per portion, as a single booking bumps its place's
            // varausversio.
            db_.Execute(Statement("UPDATE paikka SET varausversio=varausversio+1 WHERE id") + InList(places));
            // One 'lisays' history row for each new row, with a NULL before as an insert has, and
            // the row's JSON as after.
            db_.Execute(Statement(QStringLiteral(
                                      "INSERT INTO varaushistoria (varaus,paikka,toimenpide,tallentaja,vanha,"
                                      "maksu,uusi) SELECT id,paikka,'lisays',tallentaja,NULL,NULL,%1 FROM "
                                      "varaukset WHERE id")
                                      .arg(QLatin1String(rowJson))) +
                        inserted);
            // Only stays with paidCents above zero get a payment, dated on the stay's first day
            // and by its method.
            Statement payments("INSERT INTO maksut (varaus,summa,paiva,tapa,tallentaja) VALUES ");
            bool any = false;
            for (std::size_t i = from; i < to; ++i) {
                if (stays[i].paidCents <= 0) continue;
                if (any) payments += ",";
                payments += Statement("(") + Value(ids[i - from]) + "," +
                            Value(CentsText(stays[i].paidCents)) + "," + Value(SqlDate(stays[i].row.first)) +
                            "," + Value(stays[i].method) + "," + Value(stays[i].row.employee) + ")";
                any = true;
            }
            // When the portion has no payment, the payment history and paid-mark steps are skipped
            // and the next portion starts.
            if (!any) continue;
            db_.Execute(payments);
            // Each payment's history row, the row before it as the insert's history row has it.
            const QString paidRows =
                QStringLiteral(" AND EXISTS(SELECT 1 FROM maksut WHERE maksut.varaus=varaukset.id)");
            // Only rows that now have a payment get a 'maksu' history row. Its before is the JSON
            // of the row's 'lisays' history, its payment the lowest `maksut` id of the row (one
            // per stay), and its after is left NULL for now.
            db_.Execute(
                Statement(QStringLiteral("INSERT INTO varaushistoria (varaus,paikka,toimenpide,tallentaja,"
                                         "vanha,maksu,uusi) SELECT id,paikka,'maksu',tallentaja,(SELECT "
                                         "h.uusi FROM varaushistoria h WHERE h.varaus=varaukset.id AND "
                                         "h.toimenpide='lisays' LIMIT 1),(SELECT MIN(m.id) FROM maksut m "
                                         "WHERE m.varaus=varaukset.id),NULL FROM varaukset WHERE id")) +
                inserted + paidRows);
            // Paid marks set from the payments for the whole portion. Price 120.00 with 120.00
            // paid gives 'True'; 50.00 paid gives 'False'.
            db_.Execute(Statement(QStringLiteral("UPDATE varaukset SET %1 WHERE id")
                                      .arg(paidInStep.arg(priceAmount))) +
                        inserted);
            // The 'maksu' history rows get their after-row only now, so it shows the paid mark
            // just set.
            db_.Execute(
                Statement(QStringLiteral("UPDATE varaushistoria SET uusi=(SELECT %1 FROM varaukset WHERE "
                                         "varaukset.id=varaushistoria.varaus) WHERE toimenpide='maksu' AND "
                                         "varaus")
                              .arg(QLatin1String(rowJson))) +
                inserted);
        }
        // Reached only when every portion was written; the count is the whole batch.
        saved.stored = int(stays.size());
        transaction.Commit();
        return saved;
    });
}

bool TReservations::HoldPlace(int place) {
    // Whether a day may be shared at a changeover, as the site says now (another desk may have
    // changed it): the check that follows counts days by it.
    DayRule::Read(db_);
    // Returns false when the place does not exist. Otherwise the lock lasts to the end of the
    // caller's transaction, and another desk's HoldPlace of the same place waits until then.
    return !db_.Execute(Statement("SELECT id FROM paikka WHERE id=") + Value(place) + " FOR UPDATE")
                .rows.empty();
}

std::vector<TReservationCollision> TReservations::OtherCollisions(int place, const QDate& first,
                                                                  const QDate& last, int self,
                                                                  const std::vector<int>& accepted) {
    // Leaves out the reservation itself (self), so a change never collides with its own old days,
    // and also leaves out every id the caller accepted.
    std::vector<TReservationCollision> left;
    for (const TReservationCollision& c : Collisions(place, first, last))
        if (c.id != self && std::find(accepted.begin(), accepted.end(), c.id) == accepted.end())
            left.push_back(c);
    return left;
}

TReservations::TChanged TReservations::Change(int id, const TNewReservation& row,
                                              const std::vector<int>& acceptedOverlaps, qint64 expectedVersion) {
    bool ok = false;
    const int place = row.place.toInt(&ok);
    auto result = Retried([&]() -> TChanged {
        TTransaction transaction(db_);
        TChanged changed;
        // A plain read, only to learn which places to hold. The row is read again under its lock
        // by RowJson once the places are held.
        const ResultSet old = db_.Execute(Statement("SELECT paikka FROM varaukset WHERE id=") + Value(id));
        if (old.rows.empty()) {
            changed.gone = true;
            return changed;
        }
        const int oldPlace = old.rows[0].Text(0).toInt();
        // The new place is checked after the row is known, so a deleted reservation reports gone
        // rather than a missing place.
        if (!ok || place <= 0) {
            changed.placeMissing = true;
            return changed;
        }
        // Both places are held, the lower number first, so that two desks never wait for each other.
        std::vector<int> hold{oldPlace, place};
        std::sort(hold.begin(), hold.end());
        hold.erase(std::unique(hold.begin(), hold.end()), hold.end());
        // A missing or zero old place is passed over and the reservation may still leave it. Only
        // a missing new place stops the change.
        for (int p : hold)
            if (p > 0 && !HoldPlace(p) && p == place) {
                changed.placeMissing = true;
                return changed;
            }
        // Read under lock; the JSON is kept as the history's before and as the source of the
        // version checked next.
        const QString before = RowJson(id);
        if (before.isEmpty()) {
            changed.gone = true;
            return changed;
        }
        // An expectedVersion below zero skips the check. Otherwise a form that read version 7 is
        // refused when the row stands at 8.
        if (expectedVersion >= 0 && VersionIn(before) != expectedVersion) {
            changed.changedSince = true;
            return changed;
        }
        changed.collisions = OtherCollisions(place, row.first, row.last, id, acceptedOverlaps);
        if (!changed.collisions.empty()) return changed;
        // paidInStep comes after hinta in the SET list, and the server assigns left to right in a
        // single-table UPDATE, so the paid mark compares the payments with the new price.
        db_.Execute(Statement("UPDATE varaukset SET versio=versio+1,asiakas=") + Value(row.customer) +
                    ",alue=" + Value(row.priceCategory) + ",paikka=" + Value(place) +
                    ",tyyppi=" + Value(row.spaceType) + ",pvm=" + Value(SqlDate(row.first)) +
                    ",loppupvm=" + Value(SqlDate(row.last)) + ",hinta=" + PriceValue(row.price) +
                    ",ryhmankoko=" + Value(row.groupSize) + ",lisatieto1=" + Value(row.note) +
                    // the new price against the payments made
                    QStringLiteral(",%1").arg(paidInStep.arg(priceAmount)) +
                    " WHERE id=" + Value(id));
        // Both places' rows written in one statement (one place once).
        db_.Execute(Statement("UPDATE paikka SET varausversio=varausversio+1 WHERE id IN (") +
                    Value(oldPlace) + "," + Value(place) + ")");
        // 'siirto' when the place changed, 'muutos' otherwise. History also notes the days given
        // up, from before.
        History(id, place != oldPlace ? "siirto" : "muutos", row.employee, before);
        transaction.Commit();
        changed.done = true;
        return changed;
    });
    // Called after Retried has finished, so the transaction is over and the freed days are
    // reported or dropped.
    TellFreed();
    return result;
}

TReservations::TChanged TReservations::Move(int id, int place, int employee,
                                            const std::vector<int>& acceptedOverlaps, const QDate& first,
                                            const QDate& last, const QString& price) {
    auto result = Retried([&]() -> TChanged {
        // The row is read and changed in one transaction: what another desk changed meanwhile stays.
        TTransaction transaction(db_);
        // The row is locked on this read, so no other desk changes it between this read and
        // Change.
        const ResultSet r =
            db_.Execute(Statement("SELECT asiakas,alue,tyyppi,pvm,loppupvm,hinta,ryhmankoko,lisatieto1 FROM "
                                  "varaukset WHERE id=") +
                        Value(id) + " FOR UPDATE");
        if (r.rows.empty()) {
            TChanged gone;
            gone.gone = true;
            return gone;
        }
        const auto row = r.rows[0];
        // Only place, days and price differ from the stored row. An invalid first or last day
        // keeps the stored one, and a null price keeps the stored price, while an empty but
        // non-null price replaces it.
        const TNewReservation moved{row.Text(0),
                                    row.Text(1),
                                    QString::number(place),
                                    row.Text(2),
                                    first.isValid() ? first : DateOf(row.Text(3)),
                                    last.isValid() ? last : DateOf(row.Text(4)),
                                    employee,
                                    price.isNull() ? row.Text(5) : price,
                                    row.Text(6),
                                    row.Text(7)};
        // Change's result is returned as it is. Only a done change is committed here, and Change's
        // own TellFreed call waits because this transaction is still open.
        const TChanged changed = Change(id, moved, acceptedOverlaps);
        if (changed.done) transaction.Commit();
        return changed;
    });
    TellFreed();
    return result;
}

TReservations::TSplit TReservations::Split(int id, const QDate& secondFirst, const QString& firstPrice,
                                           const QString& secondPrice, int employee) {
    return Retried([&]() -> TSplit {
        TTransaction transaction(db_);
        TSplit split;
        const ResultSet r =
            db_.Execute(Statement("SELECT asiakas,alue,paikka,tyyppi,pvm,loppupvm,ryhmankoko,lisatieto1 FROM "
                                  "varaukset WHERE id=") +
                        Value(id) + " FOR UPDATE");
        if (r.rows.empty()) {
            split.gone = true;
            return split;
        }
        const auto row = r.rows[0];
        const QDate first = DateOf(row.Text(4)), last = DateOf(row.Text(5));
        // secondFirst must fall after the first day and no later than the last, so each part keeps
        // at least one day. For 1.6.–30.6., 2.6. through 30.6. are accepted and 1.6. is refused.
        if (!secondFirst.isValid() || secondFirst <= first || secondFirst > last) {
            split.badDay = true;
            return split;
        }
        // The place is held before the days are written, as other writes of days take its turn.
        HoldPlace(row.Text(2).toInt());
        const QString before = RowJson(id);
        // The first part ends the day before secondFirst: 1.6.–30.6. split at 15.6. becomes
        // 1.6.–14.6. here and 15.6.–30.6. in the insert.
        db_.Execute(Statement("UPDATE varaukset SET versio=versio+1,loppupvm=") + Value(SqlDate(secondFirst.addDays(-1))) +
                    ",hinta=" + PriceValue(firstPrice) + " WHERE id=" + Value(id));
        const ResultSet inserted =
            db_.Execute(ReservationInsert(row.Text(0), row.Text(1), row.Text(2), row.Text(3), secondFirst,
                                          last, employee, secondPrice, row.Text(6), row.Text(7)));
        split.newId = int(inserted.insertId);
        // What the first part was paid beyond its price goes to the second part, up to its price: a
        // pair of entries, the payments themselves unchanged.
        const TBalance firstPart = Balance(id);
        // An overpaid first part has a negative balance. First price 100.00 with 150.00 paid gives
        // 50.00, capped at the second price, so a second price of 30.00 moves 30.00. Nothing moves
        // when the first part is not overpaid, or when the second price is no amount
        // (value_or(0)).
        const qint64 moved =
            std::min(-firstPart.balance, ParseCents(secondPrice).value_or(0));
        int out = 0, in = 0;
        if (moved > 0) {
            // A negative entry on the first part and the same amount on the second, both by
            // TransferMethod and dated today.
            out = InsertPayment(id, -moved, QDate::currentDate(), TransferMethod(), employee);
            in = InsertPayment(split.newId, moved, QDate::currentDate(), TransferMethod(), employee);
        }
        // Both parts' paid marks are computed after the transfer, each against its own new price.
        KeepPaidInStep(id);
        KeepPaidInStep(split.newId);
        // The first part's 'jako' history row names the outgoing entry, and the second's 'lisays'
        // row names the incoming one with a NULL before. Undo of the second part therefore removes
        // it and reverses that entry.
        History(id, "jako", employee, before, out);
        History(split.newId, "lisays", employee, QString(), in);
        db_.Execute(Statement("UPDATE paikka SET varausversio=varausversio+1 WHERE id=") +
                    Value(row.Text(2)));
        transaction.Commit();
        return split;
    });
}

TReservations::TSwap TReservations::Swap(int first, int second, int employee,
                                         const std::vector<int>& acceptedOverlaps, const QString& firstPrice,
                                         const QString& secondPrice) {
    auto result = Retried([&]() -> TSwap {
        TTransaction transaction(db_);
        TSwap swap;
        // Both rows are locked in id order.
        const ResultSet r =
            db_.Execute(Statement("SELECT id,paikka,pvm,loppupvm FROM varaukset WHERE id IN (") +
                        Value(first) + "," + Value(second) + ") ORDER BY id FOR UPDATE");
        // One missing row, or the same id given twice, gives fewer than two distinct rows and is
        // reported as gone.
        if (r.rows.size() != 2 || first == second) {
            swap.gone = true;
            return swap;
        }
        // Picks the row by id, since the rows come back in id order and not in argument order.
        auto of = [&](int id) { return r.rows[0].Text(0).toInt() == id ? r.rows[0] : r.rows[1]; };
        const auto a = of(first), b = of(second);
        const int placeA = a.Text(1).toInt(), placeB = b.Text(1).toInt();
        if (placeA == placeB) {
            swap.samePlace = true;
            return swap;
        }
        // Places are held lower number first, as Change holds them, so two desks swapping the same
        // pair do not wait on each other.
        for (int p : {std::min(placeA, placeB), std::max(placeA, placeB)})
            HoldPlace(p);
        // Each on the other's place: the two themselves make way for each other.
        std::vector<int> accepted = acceptedOverlaps;
        accepted.push_back(first);
        accepted.push_back(second);
        // Each reservation is checked with its own days at the other's place, with both
        // reservations left out, and the two lists are joined.
        swap.collisions = OtherCollisions(placeB, DateOf(a.Text(2)), DateOf(a.Text(3)), first, accepted);
        for (const TReservationCollision& c :
             OtherCollisions(placeA, DateOf(b.Text(2)), DateOf(b.Text(3)), second, accepted))
            swap.collisions.push_back(c);
        if (!swap.collisions.empty()) return swap;
        const QString beforeA = RowJson(first), beforeB = RowJson(second);
        // A new price, when given, and the paid state after it against the payments made.
        auto moveTo = [&](int id, int place, const QString& price) {
            Statement update = Statement("UPDATE varaukset SET versio=versio+1,paikka=") + Value(place);
            // A null price leaves hinta and the paid mark as they are; a given one puts paidInStep
            // after hinta, so the mark follows the new price.
            if (!price.isNull())
                update += Statement(",hinta=") + PriceValue(price) +
                          QStringLiteral(",%1").arg(paidInStep.arg(priceAmount));
            db_.Execute(update + " WHERE id=" + Value(id));
        };
        moveTo(first, placeB, firstPrice);
        moveTo(second, placeA, secondPrice);
        History(first, "vaihto", employee, beforeA);
        History(second, "vaihto", employee, beforeB);
        // Both places' varausversio are raised, one statement each.
        for (int p : {placeA, placeB})
            db_.Execute(Statement("UPDATE paikka SET varausversio=varausversio+1 WHERE id=") + Value(p));
        transaction.Commit();
        swap.done = true;
        return swap;
    });
    TellFreed();
    return result;
}

void TReservations::EraseNotesOfCustomer(int customer) {
    TTransaction transaction(db_);
    // Both note columns of the rows are cleared, and versio is raised so that forms still showing
    // the old notes are refused.
    db_.Execute(Statement("UPDATE varaukset SET versio=versio+1,lisatieto1='',lisatieto2='' WHERE asiakas=") +
                Value(customer));
    // History is matched by the reservation's id or by the asiakas stored in either JSON. That
    // also catches rows whose reservation was deleted or now belongs to someone else. Only
    // lisatieto1 is cleared in the JSON.
    db_.Execute(
        Statement("UPDATE varaushistoria SET vanha=IF(vanha IS NULL,NULL,JSON_SET(vanha,'$.lisatieto1','')),"
                  "uusi=IF(uusi IS NULL,NULL,JSON_SET(uusi,'$.lisatieto1','')) WHERE varaus IN "
                  "(SELECT id FROM varaukset WHERE asiakas=") +
        Value(customer) + ") OR JSON_VALUE(vanha,'$.asiakas')=" + Value(customer) +
        " OR JSON_VALUE(uusi,'$.asiakas')=" + Value(customer));
    transaction.Commit();
}

qint64 TReservations::LastChangeOf(int id) {
    const ResultSet r =
        db_.Execute(Statement("SELECT MAX(id) FROM varaushistoria WHERE varaus=") + Value(id));
    // With no history, MAX gives one NULL row, which reads as 0.
    return r.rows.empty() ? 0 : r.rows[0].Text(0).toLongLong();
}

namespace {
// A value of a history row's JSON as the statement binds it.
Value JsonValue(const QJsonObject& row, const char* key) {
    // JSON numbers come as doubles and are bound as integers, so a stored paikka 12 binds 12. Null
    // or missing keys bind NULL, and anything else binds as text.
    const QJsonValue v = row.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined()) return Value::Null();
    if (v.isDouble()) return Value(qint64(v.toDouble()));
    return Value(v.toString());
}
} // namespace

TReservations::TUndoResult TReservations::Undo(qint64 historyId, int employee,
                                               const std::vector<int>& acceptedOverlaps, TOwnUndo own) {
    auto result = Retried([&]() -> TUndoResult {
        TTransaction transaction(db_);
        TUndoResult undo;
        const ResultSet h =
            db_.Execute(Statement("SELECT varaus,toimenpide,vanha,maksu,uusi FROM varaushistoria WHERE id=") +
                        Value(historyId));
        // An unknown history id returns the result as default-constructed, with no reservation
        // read.
        if (h.rows.empty()) return undo;
        undo.reservation = h.rows[0].Text(0).toInt();
        undo.action = h.rows[0].Text(1);
        // Anything stored about the reservation since: that change is someone's work, not undone
        // here. The row's version tells, also where numbers of history rows written on different
        // servers of a cluster do not follow their order; this desk's own undo of the step after
        // this one is no one else's change. A step without the row after it (a delete, or history
        // of an earlier version) goes by its history row being the last one.
        const QJsonObject stepAfter = QJsonDocument::fromJson(h.rows[0].Text(4).toUtf8()).object();
        bool changedSince = false;
        if (stepAfter.contains(QStringLiteral("versio"))) {
            const ResultSet held = db_.Execute(Statement("SELECT versio FROM varaukset WHERE id=") +
                                               Value(undo.reservation) + " FOR UPDATE");
            const qint64 after = qint64(stepAfter.value(QStringLiteral("versio")).toDouble());
            // A row deleted since the step counts as changed. For a step after at 5, current 7
            // passes when own.version is 7 and own.standsFor is 5.
            const qint64 current = held.rows.empty() ? -1 : held.rows[0].Text(0).toLongLong();
            changedSince = held.rows.empty() ||
                           !(current == after || (own.version >= 0 && current == own.version && own.standsFor == after));
        } else {
            // Without a versio after it, the step must be the reservation's newest history row.
            changedSince = LastChangeOf(undo.reservation) != historyId;
        }
        if (changedSince) {
            undo.result = TUndone::ChangedSince;
            return undo;
        }
        // A payment the step recorded is reversed by an entry of its own: the books keep both.
        const int recorded = h.rows[0].Text(3).toInt();
        auto reverse = [&] {
            // Inserts the opposite of the recorded payment on the reservation it belonged to, by
            // its method and dated today, and returns the new entry's id. It returns 0 when
            // nothing was recorded or the payment row is gone.
            if (recorded <= 0) return 0;
            const ResultSet p = db_.Execute(Statement("SELECT varaus,summa,tapa FROM maksut WHERE id=") + Value(recorded));
            if (p.rows.empty()) return 0;
            return InsertPayment(p.rows[0].Text(0).toInt(), -ParseCents(p.rows[0].Text(1)).value_or(0),
                                 QDate::currentDate(), p.rows[0].Text(2), employee);
        };
        if (h.rows[0].Text(2).isEmpty()) {
            // An insert (the second part of a split): undone by removing it.
            const int reversing = reverse();
            // Read before the delete, so NoteFreed below can tell which place and days are given
            // up.
            const QString removed = RowJson(undo.reservation);
            // The reversing entry is made first, so the removal's history row can name it.
            HistoryOfRemoval(employee, Statement("id=") + Value(undo.reservation), reversing);
            db_.Execute(Statement("DELETE FROM varaukset WHERE id=") + Value(undo.reservation));
            // A booking made from the waiting list: its entry waits again.
            db_.Execute(Statement("UPDATE jonotus SET tila='odottaa',varaus=NULL,versio=versio+1,muuttaja=") +
                        Value(employee) + " WHERE tila='varattu' AND varaus=" + Value(undo.reservation));
            transaction.Commit();
            // Noted only after the commit; the TellFreed after Retried reports it.
            NoteFreed(removed, QString());
            undo.result = TUndone::Done;
            return undo;
        }
        const QJsonObject before = QJsonDocument::fromJson(h.rows[0].Text(2).toUtf8()).object();
        const int place = int(before.value(QStringLiteral("paikka")).toDouble());
        // The place the row had before must exist, and it is held for the rest of the transaction.
        if (!HoldPlace(place)) {
            undo.result = TUndone::PlaceMissing;
            return undo;
        }
        const QDate first = DateOf(before.value(QStringLiteral("pvm")).toString());
        const QDate last = DateOf(before.value(QStringLiteral("loppupvm")).toString());
        // Empty when the reservation was deleted after the step, which calls for inserting it
        // again below.
        const QString now = RowJson(undo.reservation);
        // Only a step that moved the reservation in place or days can bring it onto another one;
        // undoing a payment or a note asks nothing about overlaps that were there all along.
        const QJsonObject current = QJsonDocument::fromJson(now.toUtf8()).object();
        const bool samePlaceAndDays =
            !now.isEmpty() &&
            current.value(QStringLiteral("paikka")) == before.value(QStringLiteral("paikka")) &&
            current.value(QStringLiteral("pvm")) == before.value(QStringLiteral("pvm")) &&
            current.value(QStringLiteral("loppupvm")) == before.value(QStringLiteral("loppupvm"));
        // A deleted row has no place or days now, so it is always checked here. Undoing a payment
        // or a note leaves place and days equal and skips the check.
        if (!samePlaceAndDays) {
            undo.collisions = OtherCollisions(place, first, last, undo.reservation, acceptedOverlaps);
            if (!undo.collisions.empty()) {
                undo.result = TUndone::Collides;
                return undo;
            }
        }
        // The same columns, in the same order, as the insert's own list.
        const char* const fields[] = {"asiakas", "alue",        "paikka",     "tyyppi",
                                      "pvm",     "loppupvm",    "tallentaja", "maksettu",
                                      "hinta",   "tallennettu", "ryhmankoko", "lisatieto1"};
        // The renewal's columns where the history row has them (rows written before them do not).
        std::vector<const char*> kept;
        for (const char* f : {"uusii", "tarjous", "saapui", "saapuja", "lahti", "lahtija", "eisaapunut", "kanava",
                              "kanavauid"})
            if (before.contains(QLatin1String(f))) kept.push_back(f);
        if (now.isEmpty()) {
            // Deleted: stored again under its own number, as it was.
            // A version past the deleted row's, so that a form still showing that row saves nothing.
            Statement insert("INSERT INTO varaukset (id,versio");
            for (const char* f : fields)
                insert += QStringLiteral(",%1").arg(QLatin1String(f));
            for (const char* f : kept)
                insert += QStringLiteral(",%1").arg(QLatin1String(f));
            // A row deleted at versio 9 is stored again at 10.
            insert += Statement(") VALUES (") + Value(undo.reservation) + "," +
                      Value(qint64(before.value(QStringLiteral("versio")).toDouble()) + 1);
            for (const char* f : fields)
                insert += Statement(",") + JsonValue(before, f);
            for (const char* f : kept)
                insert += Statement(",") + JsonValue(before, f);
            db_.Execute(insert + ")");
        } else {
            // The restored values include maksettu as it was, which KeepPaidInStep below replaces.
            Statement update("UPDATE varaukset SET versio=versio+1");
            for (const char* f : fields)
                update += Statement(QStringLiteral(",%1=").arg(QLatin1String(f))) + JsonValue(before, f);
            for (const char* f : kept)
                update += Statement(QStringLiteral(",%1=").arg(QLatin1String(f))) + JsonValue(before, f);
            db_.Execute(update + " WHERE id=" + Value(undo.reservation));
        }
        // Done after the row is back, so the reversing entry belongs to an existing row in either
        // branch.
        const int reversing = reverse();
        // The paid state follows the payments there are now, whatever the restored row said.
        KeepPaidInStep(undo.reservation);
        db_.Execute(Statement("UPDATE paikka SET varausversio=varausversio+1 WHERE id=") + Value(place));
        // For a restored deletion `now` is a null text, so this history row has no before. Undoing
        // it therefore removes the row again.
        History(undo.reservation, "kumous", employee, now, reversing);
        // The version the before-row held and the one the row has now. Before at 5 and a row at 8
        // give 5 and 9.
        undo.restoredVersion = qint64(before.value(QStringLiteral("versio")).toDouble());
        undo.versionNow = VersionIn(RowJson(undo.reservation));
        transaction.Commit();
        undo.result = TUndone::Done;
        return undo;
    });
    TellFreed();
    return result;
}

std::vector<TReservations::THistoryRow> TReservations::History(int id) {
    // Ordered by time, then id, so rows stored in the same second keep their order. Amount and
    // method come only where the history row names a payment.
    const ResultSet r = db_.Execute(
        Statement("SELECT varaushistoria.id,varaushistoria.aika,tyontekijat.nimi,varaushistoria.toimenpide,"
                  "varaushistoria.vanha,varaushistoria.uusi,maksut.summa,maksut.tapa FROM varaushistoria LEFT JOIN "
                  "tyontekijat ON tyontekijat.id=varaushistoria.tallentaja LEFT JOIN maksut ON "
                  "maksut.id=varaushistoria.maksu WHERE varaushistoria.varaus=") +
        Value(id) + " ORDER BY varaushistoria.aika,varaushistoria.id");
    std::vector<THistoryRow> rows;
    for (const auto& row : r.rows) {
        THistoryRow h{row.Text(0).toLongLong(), row.Text(1), row.Text(2), row.Text(3), row.Text(4), row.Text(5)};
        // A history row without a payment leaves paymentCents and paymentMethod unset.
        if (!row.IsNull(6)) {
            h.paymentCents = ParseCents(row.Text(6));
            h.paymentMethod = row.Text(7);
        }
        rows.push_back(h);
    }
    return rows;
}

QString TReservations::RowJson(int id) {
    const ResultSet r = db_.Execute(
        Statement(QStringLiteral("SELECT %1 FROM varaukset WHERE id=").arg(QLatin1String(rowJson))) +
        Value(id) + " FOR UPDATE");
    return r.rows.empty() ? QString() : r.rows[0].Text(0);
}

void TReservations::History(int id, const char* action, int employee, const QString& before, int payment) {
    // The row read first and written with its values: an insert of one row never holds the table's
    // number counter for longer than it takes, where an insert of selected rows would hold it to
    // the statement's end and keep another desk's history row waiting.
    const ResultSet r = db_.Execute(
        Statement(QStringLiteral("SELECT paikka,%1 FROM varaukset WHERE id=").arg(QLatin1String(rowJson))) +
        Value(id));
    // A row that is gone gets no history.
    if (r.rows.empty()) return;
    db_.Execute(Statement("INSERT INTO varaushistoria (varaus,paikka,toimenpide,tallentaja,vanha,maksu,uusi) "
                          "VALUES (") +
                Value(id) + "," + (r.rows[0].IsNull(0) ? Value::Null() : Value(r.rows[0].Text(0))) + "," +
                Value(action) + "," + Value(employee) + "," + (before.isNull() ? Value::Null() : Value(before)) +
                "," + (payment > 0 ? Value(payment) : Value::Null()) + "," + Value(r.rows[0].Text(1)) + ")");
    // Days given up are noted only when there was a before, so inserts note nothing.
    if (!before.isEmpty()) NoteFreed(before, r.rows[0].Text(1));
}

const QStringList& TReservations::PaymentMethods() {
    // The first entry is the default: SetPaid uses it when no method is given, and LastMethodOf
    // when no payment matches.
    static const QStringList methods{QStringLiteral("käteinen"), QStringLiteral("kortti"),
                                     QStringLiteral("lasku"), QStringLiteral("verkkomaksu")};
    return methods;
}

std::vector<TReservations::TPayment> TReservations::Payments(int id) {
    const ResultSet r = db_.Execute(
        Statement(
            "SELECT maksut.id,maksut.paiva,maksut.summa,maksut.tapa,tyontekijat.nimi FROM maksut LEFT JOIN "
            "tyontekijat ON tyontekijat.id=maksut.tallentaja WHERE maksut.varaus=") +
        Value(id) + " ORDER BY maksut.paiva,maksut.id");
    std::vector<TPayment> payments;
    // Ordered by day, then id. A sum that is no amount reads as 0 cents.
    for (const auto& row : r.rows)
        payments.push_back({row.Text(0).toInt(), DateOf(row.Text(1)), ParseCents(row.Text(2)).value_or(0),
                            row.Text(3), row.Text(4)});
    return payments;
}

TReservations::TBalance TReservations::Balance(int id) {
    const ResultSet r = db_.Execute(
        Statement(
            "SELECT varaukset.hinta,varaukset.maksettu,COUNT(maksut.id),COALESCE(SUM(maksut.summa),0) FROM "
            "varaukset LEFT JOIN maksut ON maksut.varaus=varaukset.id WHERE varaukset.id=") +
        Value(id) + " GROUP BY varaukset.id");
    TBalance b;
    if (r.rows.empty()) return b;
    // balance is price minus paid, in cents. A price of 120.00 with 50.00 paid gives 7000, and an
    // overpaid row goes negative. A price that is no amount counts as 0, and an unknown id keeps
    // the defaults.
    b.price = ParseCents(r.rows[0].Text(0)).value_or(0);
    b.paid = ParseCents(r.rows[0].Text(3)).value_or(0);
    b.balance = b.price - b.paid;
    return b;
}

int TReservations::InsertPayment(int id, qint64 cents, const QDate& day, const QString& method,
                                 int employee) {
    // Negative cents make a refund or an outgoing transfer. Returns the new `maksut` id.
    return int(db_.Execute(Statement("INSERT INTO maksut (varaus,summa,paiva,tapa,tallentaja) VALUES (") +
                           Value(id) + "," + Value(CentsText(cents)) + "," + Value(SqlDate(day)) + "," +
                           Value(method) + "," + Value(employee) + ")")
                   .insertId);
}

ResultSet TReservations::OpenBalances(bool owedBack) {
    // owedBack keeps rows paid beyond their price (saldo below zero), and otherwise rows still
    // owing. Prices that are no amount are left out by the IS NOT NULL condition.
    return db_.Execute(Statement(
        QStringLiteral(
            "SELECT varaukset.id AS nro,varaukset.pvm AS alkupvm,varaukset.loppupvm AS loppupvm,"
            "CONCAT_WS(' ',NULLIF(asiakkaat.yritys,''),NULLIF(asiakkaat.etunimi,''),"
            "NULLIF(asiakkaat.sukunimi,'')) AS asiakas,paikka.nimi AS paikka,%1 AS hinta,"
            "CAST(COALESCE(SUM(maksut.summa),0) AS DECIMAL(14,2)) AS maksettu,"
            "CAST(%1-COALESCE(SUM(maksut.summa),0) AS DECIMAL(14,2)) AS saldo FROM varaukset LEFT JOIN "
            "asiakkaat ON asiakkaat.id=varaukset.asiakas LEFT JOIN paikka ON paikka.id=varaukset.paikka "
            "LEFT JOIN maksut ON maksut.varaus=varaukset.id WHERE %1 IS NOT NULL "
            "GROUP BY varaukset.id HAVING saldo %2 0 ORDER BY varaukset.pvm,varaukset.id")
            .arg(priceAmount, owedBack ? QStringLiteral("<") : QStringLiteral(">"))));
}

void TReservations::KeepPaidInStep(int id) {
    // versio is raised with the mark, so forms that read the row before are refused.
    db_.Execute(Statement(QStringLiteral("UPDATE varaukset SET versio=versio+1,%1 WHERE id=")
                              .arg(paidInStep.arg(priceAmount))) +
                Value(id));
}

TReservations::TPaid TReservations::AddPayment(int id, qint64 cents, const QDate& day, const QString& method,
                                               int employee, bool overBalanceAccepted, qint64 expectedVersion) {
    return Retried([&]() -> TPaid {
        TTransaction transaction(db_);
        TPaid paid;
        const QString before = RowJson(id); // holds the row
        if (before.isEmpty()) {
            paid.gone = true;
            return paid;
        }
        if (expectedVersion >= 0 && VersionIn(before) != expectedVersion) {
            paid.changedSince = true;
            return paid;
        }
        paid.balance = Balance(id).balance;
        // Going over the balance needs acceptance. A balance of 5000 cents and a payment of 6000
        // is refused with overBalance set and the balance given.
        if (cents > paid.balance && !overBalanceAccepted) {
            paid.overBalance = true;
            return paid;
        }
        paid.payment = InsertPayment(id, cents, day, method, employee);
        KeepPaidInStep(id);
        History(id, "maksu", employee, before, paid.payment);
        transaction.Commit();
        return paid;
    });
}

void TReservations::HistoryOfRemoval(int employee, const Statement& which, int payment, const char* action) {
    // Writes one history row for each row `which` selects, with only a before and no after, and an
    // optional payment. The caller deletes the rows afterwards in the same transaction.
    db_.Execute(Statement("INSERT INTO varaushistoria (varaus,paikka,toimenpide,tallentaja,maksu,vanha) SELECT "
                          "id,paikka,") +
                Value(action) + "," + Value(employee) + "," + (payment > 0 ? Value(payment) : Value::Null()) +
                QStringLiteral(",%1 FROM varaukset WHERE ").arg(QLatin1String(rowJson)) + which);
}

bool TReservations::ConfirmOffer(int id, int employee) {
    return Retried([&] {
        TTransaction transaction(db_);
        const QString before = RowJson(id);
        if (before.isEmpty()) return false;
        // Clearing tarjous makes the offer a booking. A second confirm, or a row that was no
        // offer, affects nothing and returns false without history.
        if (db_.Execute(Statement("UPDATE varaukset SET versio=versio+1,tarjous=NULL WHERE tarjous IS NOT NULL AND "
                                  "id=") +
                        Value(id))
                .affectedRows == 0)
            return false;
        History(id, "vahvistus", employee, before);
        transaction.Commit();
        return true;
    });
}

bool TReservations::ReleaseOffer(int id, int employee) {
    const bool released = Retried([&] {
        TTransaction transaction(db_);
        // Only an offer: a booking confirmed meanwhile on another desk stays.
        const ResultSet r = db_.Execute(
            Statement(QStringLiteral("SELECT paikka,%1 FROM varaukset WHERE tarjous IS NOT NULL AND id=")
                          .arg(QLatin1String(rowJson))) +
            Value(id) + " FOR UPDATE");
        // A row that is no longer an offer, or is gone, returns false and nothing is deleted.
        if (r.rows.empty()) return false;
        HistoryOfRemoval(employee, Statement("id=") + Value(id));
        db_.Execute(Statement("DELETE FROM varaukset WHERE id=") + Value(id));
        transaction.Commit();
        NoteFreed(r.rows[0].Text(1), QString());
        return true;
    });
    TellFreed();
    return released;
}

std::vector<int> TReservations::ReleaseUnanswered(const QDate& day, int employee) {
    std::vector<int> released = Retried([&] {
        TTransaction transaction(db_);
        // Offers whose answer-by day is before `day`: one answered by 10.6. stays on 10.6. and
        // goes on 11.6.
        const Statement which = Statement("tarjous IS NOT NULL AND tarjous < ") + Value(SqlDate(day));
        const ResultSet rows = db_.Execute(
            Statement(QStringLiteral("SELECT id,%1 FROM varaukset WHERE ").arg(QLatin1String(rowJson))) + which +
            " ORDER BY id FOR UPDATE");
        std::vector<int> ids;
        if (rows.rows.empty()) return ids;
        for (const auto& row : rows.rows)
            ids.push_back(row.Text(0).toInt());
        HistoryOfRemoval(employee, Statement("id") + InList(ids));
        db_.Execute(Statement("DELETE FROM varaukset WHERE id") + InList(ids));
        transaction.Commit();
        for (const auto& row : rows.rows)
            NoteFreed(row.Text(1), QString());
        return ids;
    });
    TellFreed();
    return released;
}

TReservations::TQueueBooked TReservations::InsertFromQueue(const TNewReservation& row, int entry,
                                                           qint64 entryVersion) {
    return Retried([&]() -> TQueueBooked {
        TTransaction transaction(db_);
        TQueueBooked booked;
        const ResultSet held = db_.Execute(Statement("SELECT versio,tila FROM jonotus WHERE id=") + Value(entry) +
                                           " FOR UPDATE");
        // The queue entry is held and its version compared first; a changed or missing entry
        // stores nothing.
        if (held.rows.empty() || held.rows[0].Text(0).toLongLong() != entryVersion) {
            booked.entryChanged = true;
            return booked;
        }
        booked.saved = Insert(row);
        // A refused insert (a collision, a missing place or a duplicate channel event) returns
        // without committing here and leaves the entry waiting.
        if (booked.saved.id <= 0) return booked;
        // The entry records the new booking and its version is raised, so another desk holding the
        // old version is refused.
        db_.Execute(Statement("UPDATE jonotus SET tila='varattu',varaus=") + Value(booked.saved.id) +
                    ",versio=versio+1,muuttaja=" + Value(row.employee) + " WHERE id=" + Value(entry));
        transaction.Commit();
        return booked;
    });
}

bool TReservations::Delete(int id, int employee, bool refund) {
    const bool result = Retried([&] {
        TTransaction transaction(db_);
        // The row held and read, its history row written with its values (see History).
        const ResultSet r = db_.Execute(
            Statement(QStringLiteral("SELECT paikka,%1 FROM varaukset WHERE id=").arg(QLatin1String(rowJson))) +
            Value(id) + " FOR UPDATE");
        if (r.rows.empty()) return false;
        // What was paid, given back when asked: an entry of its own, by the last payment's method.
        int returned = 0;
        // Everything paid is given back as one entry of the opposite sign, by the newest method
        // LastMethodOf finds.
        if (refund) {
            const TBalance b = Balance(id);
            if (b.paid != 0) returned = InsertPayment(id, -b.paid, QDate::currentDate(), LastMethodOf(id), employee);
        }
        // The 'poisto' history row has only a before, and it names the refund entry.
        db_.Execute(Statement("INSERT INTO varaushistoria (varaus,paikka,toimenpide,tallentaja,maksu,vanha) VALUES (") +
                    Value(id) + "," + (r.rows[0].IsNull(0) ? Value::Null() : Value(r.rows[0].Text(0))) +
                    ",'poisto'," + Value(employee) + "," + (returned > 0 ? Value(returned) : Value::Null()) + "," +
                    Value(r.rows[0].Text(1)) + ")");
        const bool deleted =
            db_.Execute(Statement("DELETE FROM varaukset WHERE id=") + Value(id) + " LIMIT 1").affectedRows >
            0;
        transaction.Commit();
        // Noted after the commit with the JSON read under lock; TellFreed reports it.
        NoteFreed(r.rows[0].Text(1), QString());
        return deleted;
    });
    TellFreed();
    return result;
}

bool TReservations::SetPaid(int id, bool paid, int employee, const QDate& day, const QString& method) {
    return Retried([&] {
        TTransaction transaction(db_);
        const QString before = RowJson(id);
        if (before.isEmpty()) return false;
        const TBalance balance = Balance(id);
        int payment = 0;
        // The whole balance paid, or what was paid given back: on the day and by the method given;
        // unnamed, a payment in cash, a refund by the way it was paid.
        const QDate when = day.isValid() ? day : QDate::currentDate();
        // Marking paid pays the whole positive balance, by the first of PaymentMethods when
        // unnamed. Marking unpaid gives back everything paid. With price 100.00 and 40.00 paid,
        // marking paid inserts 60.00.
        if (paid && balance.balance > 0)
            payment = InsertPayment(id, balance.balance, when, method.isEmpty() ? PaymentMethods()[0] : method,
                                    employee);
        else if (!paid && balance.paid != 0)
            payment = InsertPayment(id, -balance.paid, when, method.isEmpty() ? LastMethodOf(id) : method, employee);
        // The paid state follows the payments; a price that is no amount has only the mark.
        const QString price = QJsonDocument::fromJson(before.toUtf8()).object().value(QStringLiteral("hinta")).toString();
        // With a price that is an amount, the mark is derived from the payments and may differ
        // from `paid`. A price that is no amount gets the mark as asked.
        if (ParseCents(price))
            KeepPaidInStep(id);
        else
            db_.Execute(Statement("UPDATE varaukset SET versio=versio+1,maksettu=") + Value(paid ? "True" : "False") +
                        " WHERE id=" + Value(id));
        History(id, "maksettu", employee, before, payment);
        transaction.Commit();
        return true;
    });
}

TReservations::TSaveResult TReservations::SetNote(int id, const QString& note, int employee, qint64 expectedVersion) {
    return Retried([&] {
        TTransaction transaction(db_);
        const QString before = RowJson(id);
        if (before.isEmpty()) return TSaveResult::Gone;
        // A negative expectedVersion skips the version check.
        if (expectedVersion >= 0 && VersionIn(before) != expectedVersion) return TSaveResult::ChangedSince;
        db_.Execute(Statement("UPDATE varaukset set versio=versio+1,lisatieto1=") + Value(note) + " WHERE id=" +
                    Value(id));
        History(id, "lisatieto", employee, before);
        transaction.Commit();
        return TSaveResult::Saved;
    });
}

TReservations::TSaveResult TReservations::CheckIn(int id, int employee) {
    return Retried([&] {
        TTransaction transaction(db_);
        const QString before = RowJson(id);
        if (before.isEmpty()) return TSaveResult::Gone;
        // Only the first arrival counts, and it clears eisaapunut. A row that had already arrived
        // returns Saved without change or history.
        if (db_.Execute(Statement("UPDATE varaukset SET versio=versio+1,saapui=NOW(),saapuja=") + Value(employee) +
                        ",eisaapunut=NULL WHERE saapui IS NULL AND id=" + Value(id))
                .affectedRows == 0)
            return TSaveResult::Saved;
        History(id, "saapuminen", employee, before);
        transaction.Commit();
        return TSaveResult::Saved;
    });
}

TReservations::TChanged TReservations::CheckOut(int id, int employee, const QDate& shortenTo, const QString& price) {
    TChanged result = Retried([&] {
        TTransaction transaction(db_);
        TChanged changed;
        const QString before = RowJson(id);
        if (before.isEmpty()) {
            changed.gone = true;
            return changed;
        }
        // The place held first when the stay is shortened, as every write of days takes its turn.
        const QJsonObject row = QJsonDocument::fromJson(before.toUtf8()).object();
        const int place = int(row.value(QStringLiteral("paikka")).toDouble());
        const QDate first = DateOf(row.value(QStringLiteral("pvm")).toString()),
                    last = DateOf(row.value(QStringLiteral("loppupvm")).toString());
        Statement update = Statement("UPDATE varaukset SET versio=versio+1,lahti=NOW(),lahtija=") + Value(employee);
        // Shortened only to a day before the last one: for 1.6.–30.6., 1.6. through 29.6.
        // Otherwise only the departure is stamped, and days and price stay; a price is taken only
        // with a shortening.
        if (shortenTo.isValid() && shortenTo >= first && shortenTo < last) {
            HoldPlace(place);
            update += Statement(",loppupvm=") + Value(SqlDate(shortenTo));
            if (!price.isNull()) update += Statement(",hinta=") + PriceValue(price);
        }
        db_.Execute(update + " WHERE id=" + Value(id));
        // Recomputed even without a new price, after hinta may have changed above.
        KeepPaidInStep(id);
        db_.Execute(Statement("UPDATE paikka SET varausversio=varausversio+1 WHERE id=") + Value(place));
        History(id, "lahto", employee, before);
        transaction.Commit();
        // History has already noted these days; TellFreed's removal of repeats reports them once.
        NoteFreed(before, RowJson(id));
        changed.done = true;
        return changed;
    });
    TellFreed();
    return result;
}

TReservations::TSaveResult TReservations::NoShow(int id, int employee, bool freeDays) {
    const TSaveResult result = Retried([&] {
        TTransaction transaction(db_);
        const QString before = RowJson(id);
        if (before.isEmpty()) return TSaveResult::Gone;
        // Freeing the days deletes the row, with its history under 'eisaapunut'; otherwise the row
        // stays and is only marked.
        if (freeDays) {
            HistoryOfRemoval(employee, Statement("id=") + Value(id), 0, "eisaapunut");
            db_.Execute(Statement("DELETE FROM varaukset WHERE id=") + Value(id));
            transaction.Commit();
            NoteFreed(before, QString());
            return TSaveResult::Saved;
        }
        db_.Execute(Statement("UPDATE varaukset SET versio=versio+1,eisaapunut=NOW() WHERE id=") + Value(id));
        History(id, "eisaapunut", employee, before);
        transaction.Commit();
        return TSaveResult::Saved;
    });
    TellFreed();
    return result;
}

int TReservations::CountOfPlaces(const std::vector<int>& places) {
    // Counts every reservation of these places, whatever its days; an empty list asks nothing.
    if (places.empty()) return 0;
    const ResultSet r =
        db_.Execute(Statement("SELECT COUNT(*) FROM varaukset WHERE paikka") + InList(places));
    return r.rows.empty() ? 0 : r.rows[0].Text(0).toInt();
}

int TReservations::DeleteOfPlaces(const std::vector<int>& places, int employee) {
    if (places.empty()) return 0;
    return Retried([&] {
        TTransaction transaction(db_);
        // History is written before the delete, while the rows still exist.
        HistoryOfRemoval(employee, Statement("paikka") + InList(places));
        const int deleted =
            int(db_.Execute(Statement("DELETE FROM varaukset WHERE paikka") + InList(places)).affectedRows);
        transaction.Commit();
        return deleted;
    });
}

int TReservations::MovePlace(int oldPlace, int newPlace, int employee) {
    return Retried([&] {
        TTransaction transaction(db_);
        // One history row for each reservation of the old place. Its after is the JSON with paikka
        // set to newPlace (+0 keeps it a number) and versio one up, as the UPDATE below leaves the
        // row. It is written first, since afterwards paikka=oldPlace matches nothing.
        db_.Execute(
            Statement("INSERT INTO varaushistoria (varaus,paikka,toimenpide,tallentaja,vanha,uusi) SELECT "
                      "id,") +
            Value(newPlace) + ",'paikka'," + Value(employee) +
            QStringLiteral(",%1,JSON_SET(%1,'$.paikka',").arg(QLatin1String(rowJson)) + Value(newPlace) +
            "+0,'$.versio',versio+1) FROM varaukset WHERE paikka=" + Value(oldPlace));
        const int moved = int(db_.Execute(Statement("UPDATE varaukset set versio=versio+1,paikka=") + Value(newPlace) +
                                          " WHERE paikka=" + Value(oldPlace))
                                  .affectedRows);
        transaction.Commit();
        return moved;
    });
}

qint64 TReservations::VersionIn(const QString& rowJson) {
    // -1 when the JSON has no versio or cannot be read.
    return qint64(QJsonDocument::fromJson(rowJson.toUtf8()).object().value(QStringLiteral("versio")).toDouble(-1));
}

qint64 TReservations::Version(int id) {
    const ResultSet r = db_.Execute(Statement("SELECT versio FROM varaukset WHERE id=") + Value(id));
    // -1 when the row is gone.
    return r.rows.empty() ? -1 : r.rows[0].Text(0).toLongLong();
}

QString TReservations::Row(int id) {
    // Read without a lock, unlike RowJson.
    const ResultSet r = db_.Execute(
        Statement(QStringLiteral("SELECT %1 FROM varaukset WHERE id=").arg(QLatin1String(rowJson))) + Value(id));
    return r.rows.empty() ? QString() : r.rows[0].Text(0);
}

TReservations::TChangedElsewhere TReservations::ChangedSince(int id, const QString& read) {
    TChangedElsewhere what;
    const QJsonObject was = QJsonDocument::fromJson(read.toUtf8()).object();
    // -1 when the read JSON has no versio, which skips the payment check below.
    const qint64 readVersion = qint64(was.value(QStringLiteral("versio")).toDouble(-1));
    // Who saved last: the newest history row of the reservation.
    const ResultSet last = db_.Execute(
        Statement("SELECT tyontekijat.nimi FROM varaushistoria LEFT JOIN tyontekijat ON "
                  "tyontekijat.id=varaushistoria.tallentaja WHERE varaushistoria.varaus=") +
        Value(id) + " ORDER BY varaushistoria.aika DESC,varaushistoria.id DESC LIMIT 1");
    // The employee's name is set even when the row has been deleted since.
    if (!last.rows.empty()) what.employee = last.rows[0].Text(0);
    const QString nowText = Row(id);
    if (nowText.isEmpty()) {
        what.deleted = true;
        return what;
    }
    const QJsonObject now = QJsonDocument::fromJson(nowText.toUtf8()).object();
    // An empty text and none are the same to the user.
    auto differs = [&](const char* key) {
        const QJsonValue a = now.value(QLatin1String(key)), b = was.value(QLatin1String(key));
        // A JSON null, a missing key and "" all count as blank, so a note that went from null to
        // "" does not count as changed.
        const auto blank = [](const QJsonValue& v) { return v.isNull() || v.isUndefined() || v == QJsonValue(QString()); };
        return !(a == b || (blank(a) && blank(b)));
    };
    if (differs("paikka")) {
        const ResultSet place =
            db_.Execute(Statement("SELECT nimi FROM paikka WHERE id=") + Value(qint64(now.value("paikka").toDouble())));
        // The place's name, or its number when the place row is gone.
        what.place = place.rows.empty() ? QString::number(qint64(now.value("paikka").toDouble())) : place.rows[0].Text(0);
    }
    if (differs("pvm") || differs("loppupvm")) {
        what.first = DateOf(now.value(QStringLiteral("pvm")).toString());
        what.last = DateOf(now.value(QStringLiteral("loppupvm")).toString());
    }
    if (differs("hinta")) what.price = now.value(QStringLiteral("hinta")).toString();
    what.customer = differs("asiakas");
    what.category = differs("alue");
    what.spaceType = differs("tyyppi");
    what.groupSize = differs("ryhmankoko");
    what.note = differs("lisatieto1");
    // Set to 1 or 0 only when the mark changed; otherwise left as it was.
    if (differs("maksettu")) what.paid = now.value(QStringLiteral("maksettu")).toString() == QLatin1String("True") ? 1 : 0;
    // A payment stored since the form read the row.
    if (readVersion >= 0)
        what.payment = !db_.Execute(Statement("SELECT 1 FROM varaushistoria WHERE varaus=") + Value(id) +
                                    " AND toimenpide='maksu' AND JSON_VALUE(uusi,'$.versio')+0 > " +
                                    Value(readVersion) + " LIMIT 1")
                            .rows.empty();
    return what;
}

const QString& TReservations::TransferMethod() {
    // Not among PaymentMethods, so LastMethodOf passes over transfers.
    static const QString method = QStringLiteral("siirto");
    return method;
}

const QString& TReservations::OpeningMethod() {
    static const QString method = QStringLiteral("aiempi merkintä");
    return method;
}

QString TReservations::LastMethodOf(int id) {
    // Only positive payments by one of PaymentMethods count, so refunds, transfers and
    // OpeningMethod entries are skipped.
    Statement methods(" AND tapa IN (");
    for (int i = 0; i < PaymentMethods().size(); ++i)
        methods += Statement(i ? "," : "") + Value(PaymentMethods()[i]);
    // The newest by day, then id. With none found, it falls back to the first of PaymentMethods.
    const ResultSet r = db_.Execute(Statement("SELECT tapa FROM maksut WHERE varaus=") + Value(id) +
                                    " AND summa > 0" + methods + ") ORDER BY paiva DESC,id DESC LIMIT 1");
    return r.rows.empty() ? PaymentMethods()[0] : r.rows[0].Text(0);
}
