// A helper of the kill test: opens a program folder's database as Tontora does (embedded, or the
// server its tietokanta.ini names) and writes reservations at random through the reservation class
// (book, change, move, split, swap, pay, mark paid, note, undo, delete, erase a customer's notes),
// telling each step on its standard output: "begin OP ID…" before it, then the state of every
// reservation and payment it touched and "done" once it is stored. Killed at any moment, the last
// step without its "done" may or may not have been stored. "check" prints what the database holds
// and what in it would be half made.
//
//   random_writer write PROGRAM_FOLDER SEED
//   random_writer check PROGRAM_FOLDER
#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/MariaDbApi.h"
#include "data/db/Reservations.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <cstdio>
#include <set>

namespace {
// Flushes after every line so that a reader on the pipe sees each line at once. A kill right after
// "begin" still leaves that line delivered, and the begin/done reading of the output depends on
// this.
void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// "payments ID P1,P2,…", then "state ID VERSION PLACE FIRST LAST PRICE PAID" or "gone ID".
void TellState(TConnection& db, int id) {
    // The payments line comes first and is printed even when the reservation row is gone, so
    // payments that remain under a deleted id are still reported.
    QStringList payments;
    // Ordered by id so that the same stored state always prints the same list.
    for (const auto& row : db.Execute(Statement("SELECT id FROM maksut WHERE varaus=") + Value(id) + " ORDER BY id").rows)
        payments << row.Text(0);
    Say(QStringLiteral("payments %1 %2").arg(id).arg(payments.join(u',')));
    const ResultSet r = db.Execute(Statement("SELECT versio,paikka,pvm,loppupvm,hinta,maksettu FROM varaukset WHERE id=") +
                                   Value(id));
    // No row means no reservation with this id remains, for example after a delete; "gone" then
    // replaces the state line.
    if (r.rows.empty()) {
        Say(QStringLiteral("gone %1").arg(id));
        return;
    }
    QStringList cells{QStringLiteral("state"), QString::number(id)};
    // The six cells follow the SELECT's column order: versio, paikka, pvm, loppupvm, hinta,
    // maksettu.
    for (std::size_t c = 0; c < 6; ++c)
        cells << r.rows[0].Text(c);
    Say(cells.join(u' '));
}

// Returns the first column of each row as an int; a value that does not parse becomes 0 through
// toInt.
std::vector<int> Ids(TConnection& db, const char* sql) {
    std::vector<int> ids;
    for (const auto& row : db.Execute(Statement(sql)).rows)
        ids.push_back(row.Text(0).toInt());
    return ids;
}

int Write(TConnection& db, quint32 seed) {
    TReservations reservations(db);
    QRandomGenerator random(seed);
    // Gives 0 for an empty list, otherwise a uniform element, since bounded(n) yields 0..n-1.
    auto pick = [&](const std::vector<int>& from) { return from.empty() ? 0 : from[random.bounded(int(from.size()))]; };
    auto someDays = [&](QDate& first, QDate& last) {
        // The first day falls from 2027-01-01 to 2027-07-19 (addDays 0..199). The last day is 1 to
        // 7 days later, because bounded(1, 8) excludes 8.
        first = QDate(2027, 1, 1).addDays(random.bounded(200));
        last = first.addDays(random.bounded(1, 8));
    };
    for (int step = 0; step < 100000; ++step) {
        // The ids are read again each step, so earlier deletes and inserts are seen and ids come
        // only from rows that currently exist.
        const std::vector<int> stored = Ids(db, "SELECT id FROM varaukset ORDER BY id");
        // With fewer than 5 stored reservations, every step books, so the pool grows before other
        // operations run; after that, each of the 14 operations is equally likely.
        const int op = stored.size() < 5 ? 0 : int(random.bounded(14));
        // id and other are drawn independently and may be equal; the swap case skips that draw.
        const int id = pick(stored), other = pick(stored);
        const int place = 1 + int(random.bounded(12));
        QDate first, last;
        someDays(first, last);
        // The customer is 1..3 and the price is 10..290 in steps of 10 (bounded(1, 30) gives
        // 1..29). The note carries the step number, so each booking's text is distinct.
        const TNewReservation row{QString::number(1 + random.bounded(3)), QStringLiteral("1"), QString::number(place),
                                  QStringLiteral("2"), first, last, 1, QString::number(10 * random.bounded(1, 30)),
                                  QStringLiteral("2"), QStringLiteral("muistiinpano %1").arg(step)};
        switch (op) {
        case 0: {
            Say(QStringLiteral("begin book"));
            const auto saved = reservations.Insert(row);
            // Only a positive id is reported; otherwise nothing is printed between "begin" and
            // "done".
            if (saved.id > 0) TellState(db, saved.id);
            break;
        }
        case 1: {
            Say(QStringLiteral("begin change %1").arg(id));
            // The version is read immediately before Change and passed to it, so the change is
            // made against the version stored at that moment.
            reservations.Change(id, row, {}, reservations.Version(id));
            TellState(db, id);
            break;
        }
        case 2:
            Say(QStringLiteral("begin move %1").arg(id));
            reservations.Move(id, place, 1);
            TellState(db, id);
            break;
        case 3: {
            const auto summary = reservations.Summary(id);
            // Skips before "begin", so a skipped step prints nothing, not even "done". A stay
            // needs first < last, because the split day is first+1; for example, 10th to 11th
            // splits at the 11th.
            if (!summary || summary->first >= summary->last) continue;
            Say(QStringLiteral("begin split %1").arg(id));
            const auto split = reservations.Split(id, summary->first.addDays(1), QStringLiteral("10"),
                                                  QStringLiteral("20"), 1);
            TellState(db, id);
            if (split.newId > 0) TellState(db, split.newId);
            break;
        }
        case 4:
            // Also skips before "begin", so the output never holds a begin without its done except
            // at a kill.
            if (id == other) continue;
            Say(QStringLiteral("begin swap %1 %2").arg(id).arg(other));
            reservations.Swap(id, other, 1);
            TellState(db, id);
            TellState(db, other);
            break;
        case 5: {
            Say(QStringLiteral("begin pay %1").arg(id));
            // The amount is 100..4900 in hundreds, dated 2027-01-01.
            const auto paid = reservations.AddPayment(id, 100 * random.bounded(1, 50), QDate(2027, 1, 1),
                                                      QStringLiteral("kortti"), 1, true);
            TellState(db, id);
            break;
        }
        case 6:
            Say(QStringLiteral("begin paid %1").arg(id));
            // bounded(2) == 0 picks true or false with equal odds.
            reservations.SetPaid(id, random.bounded(2) == 0, 1);
            TellState(db, id);
            break;
        case 7:
            Say(QStringLiteral("begin note %1").arg(id));
            reservations.SetNote(id, QStringLiteral("lisätieto %1 \"lainaus\"").arg(step), 1);
            TellState(db, id);
            break;
        case 8: {
            // The last change of a stored reservation, or the delete of a deleted one, undone.
            const std::vector<int> deleted =
                Ids(db, "SELECT DISTINCT varaus FROM varaushistoria WHERE toimenpide IN ('poisto','eisaapunut') AND "
                        "uusi IS NULL AND varaus NOT IN (SELECT id FROM varaukset)");
            // Half the time, when any exist, the target is a deleted reservation found through its
            // history rows; otherwise it is the randomly picked stored id.
            const int target = random.bounded(2) == 0 && !deleted.empty() ? pick(deleted) : id;
            // The history id is read before "begin" is printed, so only Undo itself falls inside
            // the begin/done window.
            const qint64 history = reservations.LastChangeOf(target);
            Say(QStringLiteral("begin undo %1").arg(target));
            reservations.Undo(history, 1);
            TellState(db, target);
            break;
        }
        case 9:
            Say(QStringLiteral("begin delete %1").arg(id));
            reservations.Delete(id, 1);
            TellState(db, id);
            break;
        case 10: {
            // Customer 3's reservations are collected before the erase and listed on the begin
            // line. This makes clear which rows may change, and the state of each is printed
            // afterwards.
            const std::vector<int> ofCustomer = Ids(db, "SELECT id FROM varaukset WHERE asiakas=3 ORDER BY id");
            QStringList touched;
            for (int r : ofCustomer)
                touched << QString::number(r);
            Say(QStringLiteral("begin erase ") + touched.join(u' '));
            reservations.EraseNotesOfCustomer(3);
            for (int r : ofCustomer)
                TellState(db, r);
            break;
        }
        case 11:
            Say(QStringLiteral("begin checkin %1").arg(id));
            reservations.CheckIn(id, 1);
            TellState(db, id);
            break;
        case 12: {
            // Left, on time or early: shortened to a day inside the stay at a new price.
            const auto summary = reservations.Summary(id);
            if (!summary) continue;
            // days is the nights between first and last. The new day is first plus 0..days-1, so
            // it stays inside the stay; for example, July 1 to July 4 gives July 1, 2 or 3.
            // Otherwise a null QDate is passed.
            const qint64 days = summary->first.daysTo(summary->last);
            const QDate day = days > 0 && random.bounded(2) == 0
                                  ? summary->first.addDays(random.bounded(int(days)))
                                  : QDate();
            Say(QStringLiteral("begin checkout %1").arg(id));
            reservations.CheckOut(id, 1, day, QStringLiteral("15"));
            TellState(db, id);
            break;
        }
        case 13:
            Say(QStringLiteral("begin noshow %1").arg(id));
            reservations.NoShow(id, 1, random.bounded(2) == 0);
            TellState(db, id);
            break;
        }
        // Printed only after every touched state; steps ended by continue never reach it.
        Say(QStringLiteral("done"));
    }
    return 0;
}

// Prints each reservation row and payment, then the counts of the half-made checks, CHECK TABLE
// status, the rows whose paid state disagrees with their payments, overlaps, schema version and
// map count.
int Check(TConnection& db) {
    for (const auto& row :
         db.Execute(Statement("SELECT id,versio,paikka,pvm,loppupvm,hinta,maksettu FROM varaukset ORDER BY id")).rows) {
        QStringList cells{QStringLiteral("row")};
        for (std::size_t c = 0; c < 7; ++c)
            cells << row.Text(c);
        Say(cells.join(u' '));
    }
    for (const auto& row : db.Execute(Statement("SELECT id,varaus FROM maksut ORDER BY id")).rows)
        Say(QStringLiteral("pay %1 %2").arg(row.Text(0), row.Text(1)));
    // What would be half made: each count must be 0.
    const char* const halfMade[][2] = {
        {"without history", "SELECT COUNT(*) FROM varaukset v WHERE NOT EXISTS (SELECT 1 FROM varaushistoria h WHERE "
                            "h.varaus=v.id)"},
        {"unlike its last history row",
         "SELECT COUNT(*) FROM varaukset v JOIN varaushistoria h ON h.id=(SELECT MAX(id) FROM varaushistoria WHERE "
         "varaus=v.id) WHERE h.uusi IS NULL OR JSON_VALUE(h.uusi,'$.paikka')<>v.paikka OR "
         "JSON_VALUE(h.uusi,'$.pvm')<>v.pvm OR JSON_VALUE(h.uusi,'$.loppupvm')<>v.loppupvm OR "
         "JSON_VALUE(h.uusi,'$.hinta')<>v.hinta OR JSON_VALUE(h.uusi,'$.maksettu')<>v.maksettu OR "
         "JSON_VALUE(h.uusi,'$.versio')+0>v.versio"},
        {"payment without history",
         "SELECT COUNT(*) FROM maksut m WHERE NOT EXISTS (SELECT 1 FROM varaushistoria h WHERE h.maksu=m.id)"},
        {"paid state against payments",
         "SELECT COUNT(*) FROM varaukset v WHERE EXISTS (SELECT 1 FROM maksut m WHERE m.varaus=v.id) AND v.maksettu<>"
         "IF(CAST(v.hinta AS DECIMAL(14,2))<=(SELECT SUM(summa) FROM maksut m WHERE m.varaus=v.id),'True','False')"},
    };
    // Each query is a bare COUNT(*) and so returns exactly one row, making rows[0] present. The
    // output reads "halfmade COUNT: name".
    for (const auto& [what, sql] : halfMade)
        Say(QStringLiteral("halfmade %1: %2")
                .arg(db.Execute(Statement(QString::fromLatin1(sql))).rows[0].Text(0), QString::fromLatin1(what)));
    // Every table of the database checked.
    for (const auto& table :
         db.Execute(Statement("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() ORDER BY 1")).rows)
        for (const auto& row : db.Execute(Statement(QStringLiteral("CHECK TABLE `%1`").arg(table.Text(0)))).rows)
            if (row.Text(2) == QLatin1String("status")) Say(QStringLiteral("check %1 %2").arg(table.Text(0), row.Text(3)));
    // The same condition as the fourth half-made query, listing the rows instead of counting them.
    // maksettu must be 'True' exactly when the sum of summa reaches hinta cast to DECIMAL(14,2);
    // for example, price 100 with payments 60 and 40 needs 'True'.
    const ResultSet unpaid = db.Execute(Statement(
        "SELECT v.id,v.hinta,v.maksettu FROM varaukset v WHERE EXISTS (SELECT 1 FROM maksut m WHERE m.varaus=v.id) AND "
        "v.maksettu<>IF(CAST(v.hinta AS DECIMAL(14,2))<=(SELECT SUM(summa) FROM maksut m WHERE m.varaus=v.id),'True',"
        "'False')"));
    for (const auto& row : unpaid.rows)
        Say(QStringLiteral("unpaid %1 %2 %3").arg(row.Text(0), row.Text(1), row.Text(2)));
    // Stays that share days (a site may have accepted some; the writer never does).
    Say(QStringLiteral("overlaps %1")
            .arg(db.Execute(Statement("SELECT COUNT(*) FROM varaukset a JOIN varaukset b ON a.paikka=b.paikka AND "
                                      "a.id<b.id AND NOT (a.pvm > b.loppupvm OR a.loppupvm < b.pvm)"))
                     .rows[0]
                     .Text(0)));
    // Reports the stored schema version, so a run can see that the database kept its version
    // through the writes and kills.
    Say(QStringLiteral("version %1").arg(StoredSchemaVersion(db)));
    Say(QStringLiteral("maps %1").arg(db.Execute(Statement("SELECT COUNT(*) FROM kartat")).rows[0].Text(0)));
    return 0;
}
} // namespace

// args[1] picks the mode: "write" runs Write, and any other word runs Check. args[2] is the
// folder. Fewer than three arguments exits with 2.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    const QString folder = QDir(args[2]).absolutePath();
    try {
        TConnection db;
        // The connection settings come from tietokanta.ini inside the folder, with the folder
        // itself passed alongside.
        db.Connect(ReadConnectionSettings(IniFile(QDir(folder).filePath(QStringLiteral("tietokanta.ini"))), folder));
        // A missing seed gives an empty string, which toUInt turns into 0.
        const int result = args[1] == QLatin1String("write") ? Write(db, args.value(3).toUInt()) : Check(db);
        // The connection is closed before the embedded library is ended.
        db.Disconnect();
        MariaDbApi::EndEmbedded();
        return result;
    } catch (const std::exception& e) {
        // Any std::exception ends the run with its message on stderr and exit code 1, keeping it
        // apart from 0 for success and 2 for bad usage.
        std::fprintf(stderr, "random_writer: %s\n", e.what());
        return 1;
    }
}
