// The books under any order of a desk's steps: bookings, changes of price, payments, the paid
// click both ways, splits, swaps, deletes with a refund and undos, chosen at random. After every
// step the balance is the price less the payments, the paid mark follows the payments, no payment
// is ever changed or removed, the sum of all payments moves only by what a step paid or gave back,
// and every step wrote one history row for each reservation it touched.
#include "data/db/Prices.h"
#include "data/db/Reservations.h"
#include "data/db/Transaction.h"

#include "DatabaseFixture.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <map>

namespace {
// Helpers that read the books tables through the same connection the reservations use. `db` is
// declared before `reservations`, so it is bound first; `reservations{db}` relies on that order.
struct Books {
    TConnection& db;
    TReservations reservations{db};

    // Reads the first column of the first row through ParseCents, so a plain count or flag comes
    // back times 100. No rows, or text that is no amount, gives 0.
    qint64 Scalar(const Statement& statement) {
        const ResultSet r = db.Execute(statement);
        return r.rows.empty() ? 0 : ParseCents(r.rows[0].Text(0)).value_or(0);
    }
    // COALESCE makes an empty payments table read as 0 rather than NULL.
    qint64 TotalPaid() { return Scalar(Statement("SELECT COALESCE(SUM(summa),0) FROM maksut")); }
    // ParseCents reads a count of 5 as 500 cents, so dividing by 100 gives the count back.
    qint64 HistoryRows() { return Scalar(Statement("SELECT COUNT(*) FROM varaushistoria")) / 100; }
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (const auto& row : db.Execute(Statement("SELECT id FROM varaukset ORDER BY id")).rows)
            ids.push_back(row.Text(0).toInt());
        return ids;
    }
    // Rebuilds a reservation from its stored row with the given price, for a change of price or a
    // split. Row 0 is taken unchecked: the id always comes from this round's Ids().
    TNewReservation RowOf(int id, const QString& price) {
        const ResultSet r = db.Execute(
            Statement("SELECT asiakas,alue,paikka,tyyppi,pvm,loppupvm FROM varaukset WHERE id=") + Value(id));
        const auto row = r.rows[0];
        return {row.Text(0), row.Text(1), row.Text(2), row.Text(3), QDate::fromString(row.Text(4), Qt::ISODate),
                QDate::fromString(row.Text(5), Qt::ISODate), 1, price, QString(), QString()};
    }
    // The payment a history row recorded (0: none).
    qint64 RecordedBy(qint64 history) {
        // A history row with no payment joins no row of maksut, so the sum falls back to 0.
        return Scalar(Statement("SELECT COALESCE(SUM(maksut.summa),0) FROM varaushistoria JOIN maksut ON "
                                "maksut.id=varaushistoria.maksu WHERE varaushistoria.id=") +
                      Value(history));
    }
};

// The ids that collided on the first try; passing them back lets the second try go ahead over
// them.
std::vector<int> IdsOf(const std::vector<TReservationCollision>& collisions) {
    std::vector<int> ids;
    for (const auto& c : collisions)
        ids.push_back(c.id);
    return ids;
}
} // namespace

// Each round picks a step, applies it, then checks every rule against the running totals.
TEST(Books, EveryOrderOfStepsKeepsTheBooksTrue) {
    auto connection = NewEmbeddedDatabase();
    TConnection& db = *connection;
    db.Execute(Statement("INSERT INTO asiakkaat(id,sukunimi) VALUES (1,'Virta'),(2,'Laine')"));
    db.Execute(Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Kausi','100','0')"));
    db.Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (1,'1',1,1,1,1),(2,'2',2,2,1,1),"
                         "(3,'3',3,3,1,1)"));
    Books books{db};
    // A new seed on each run, printed by the trace, so a failing order can be run again.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Prices written with a comma, a point and spaces, plus one that is no amount at all.
    const QStringList prices{"0", "100", "124,50", "35.05", "1 250,00", "noin 50"};
    const QStringList methods = TReservations::PaymentMethods();
    struct Step {
        std::vector<qint64> history; // the rows it wrote, undone last first
        std::vector<int> reservations;
    };
    // The undo stack, newest step last.
    std::vector<Step> steps;
    std::map<QString, QString> payments; // every payment row ever written: id → amount
    // The expected sum of all payments in cents, and the expected count of history rows.
    qint64 total = 0, history = 0;

    for (int round = 0; round < 400; ++round) {
        const std::vector<int> ids = books.Ids();
        // With no reservations only a booking can happen. Kinds 1 and 2 both pay, so payments come
        // twice as often; kind 8 is an undo.
        const int kind = ids.empty() ? 0 : int(random.bounded(9));
        const int id = ids.empty() ? 0 : ids[random.bounded(int(ids.size()))];
        std::string what;
        // Takes the last history row of each touched reservation, so it must run right after the
        // step that wrote it.
        auto remember = [&](std::vector<int> touched) {
            Step step;
            for (int r : touched)
                step.history.push_back(books.reservations.LastChangeOf(r));
            step.reservations = touched;
            steps.push_back(step);
        };
        if (kind == 0) {
            what = "book";
            // A first day within 60 days of 1 June 2027 and up to 7 nights.
            const QDate first = QDate(2027, 6, 1).addDays(random.bounded(60));
            TNewReservation row{QString::number(1 + random.bounded(2)), "1", QString::number(1 + random.bounded(3)),
                                "1", first, first.addDays(random.bounded(7)), 1, prices[random.bounded(prices.size())],
                                "2", QString()};
            TReservations::TSaved saved = books.reservations.Insert(row);
            // A refused booking is tried again with consent to its collisions; it must then be
            // stored.
            if (saved.id == 0) saved = books.reservations.Insert(row, IdsOf(saved.collisions));
            ASSERT_GT(saved.id, 0);
            history += 1;
            remember({saved.id});
        } else if (kind == 1 || kind == 2) {
            what = "pay";
            // 1 to 15000 cents, that is 0.01 to 150.00.
            const qint64 cents = 1 + random.bounded(15000);
            const TReservations::TPaid paid = books.reservations.AddPayment(
                id, cents, QDate(2027, 5, 1).addDays(random.bounded(30)), methods[random.bounded(methods.size())], 1,
                true);
            ASSERT_GT(paid.payment, 0);
            total += cents;
            history += 1;
            remember({id});
        } else if (kind == 3) {
            // The comparison reads as "1" (100 after ParseCents) or "0", so != 0 means the
            // reservation is marked paid.
            const bool mark = books.Scalar(Statement("SELECT maksettu='True' FROM varaukset WHERE id=") + Value(id)) != 0;
            what = mark ? "unpaid click" : "paid click";
            const TReservations::TBalance before = books.reservations.Balance(id);
            ASSERT_TRUE(books.reservations.SetPaid(id, !mark, 1));
            // A paid click pays the rest. For example, price 100.00 with 30.00 paid adds 7000
            // cents. An unpaid click gives back everything paid.
            if (!mark && before.balance > 0) total += before.balance;
            if (mark && before.paid != 0) total -= before.paid;
            history += 1;
            remember({id});
        } else if (kind == 4) {
            what = "new price";
            const TNewReservation row = books.RowOf(id, prices[random.bounded(prices.size())]);
            TReservations::TChanged changed = books.reservations.Change(id, row);
            if (!changed.done) changed = books.reservations.Change(id, row, IdsOf(changed.collisions));
            ASSERT_TRUE(changed.done);
            history += 1;
            remember({id});
        } else if (kind == 5) {
            what = "split";
            const TNewReservation row = books.RowOf(id, {});
            // A one-day stay has no day to split at; the round ends without the checks.
            if (row.first == row.last) continue;
            // For 1 to 4 June, daysTo is 3 and bounded(3) is 0 to 2, so the split falls on 2, 3 or
            // 4 June.
            const QDate at = row.first.addDays(1 + random.bounded(int(row.first.daysTo(row.last))));
            const TReservations::TSplit split =
                books.reservations.Split(id, at, prices[random.bounded(prices.size())],
                                         prices[random.bounded(prices.size())], 1);
            ASSERT_GT(split.newId, 0);
            history += 2;
            remember({id, split.newId});
        } else if (kind == 6) {
            what = "swap";
            // May pick the same reservation as `id`.
            const int other = ids[random.bounded(int(ids.size()))];
            TReservations::TSwap swap = books.reservations.Swap(id, other, 1);
            if (!swap.done && !swap.collisions.empty())
                swap = books.reservations.Swap(id, other, 1, IdsOf(swap.collisions));
            // Still not done after consent: no history row was written, so the checks are skipped.
            if (!swap.done) continue; // the same place: nothing to swap
            history += 2;
            remember({id, other});
        } else if (kind == 7) {
            what = "delete with a refund";
            // Read before the delete, since the reservation's payments are no longer counted after
            // it.
            const qint64 paid = books.reservations.Balance(id).paid;
            ASSERT_TRUE(books.reservations.Delete(id, 1, true));
            total -= paid;
            history += 1;
            // Steps that touched the deleted reservation can no longer be undone, so they leave
            // the stack.
            std::erase_if(steps, [id](const Step& s) {
                return std::find(s.reservations.begin(), s.reservations.end(), id) != s.reservations.end();
            });
        } else {
            if (steps.empty()) continue;
            what = "undo";
            const Step step = steps.back();
            steps.pop_back();
            qint64 reversed = 0;
            // Summed before the undo, while the history rows still point at their payments.
            for (qint64 h : step.history)
                reversed += books.RecordedBy(h);
            bool done = false;
            // All of the step's rows are undone, newest first, or none. `done` is reset on each
            // retry, and a refusal leaves the commit out.
            RetryTransaction(db, [&] {
                TTransaction transaction(db);
                done = true;
                for (auto h = step.history.rbegin(); h != step.history.rend() && done; ++h)
                    done = books.reservations.Undo(*h, 1, step.reservations).result == TReservations::TUndone::Done;
                if (done) transaction.Commit();
            });
            if (done) {
                total -= reversed;
                // Each undone history row writes one row of its own.
                history += qint64(step.history.size());
            }
        }
        // Set after the step, so a failing check names the round and its step.
        SCOPED_TRACE("round " + std::to_string(round) + ": " + what);
        ASSERT_EQ(books.TotalPaid(), total);
        ASSERT_EQ(books.HistoryRows(), history);
        // No payment changed or removed; every one written with a step's history row.
        for (const auto& row : db.Execute(Statement("SELECT id,summa FROM maksut")).rows)
            if (!payments.count(row.Text(0))) payments[row.Text(0)] = row.Text(1);
        // `.at(0)` throws if a recorded payment was removed.
        for (const auto& [payment, amount] : payments)
            ASSERT_EQ(db.Execute(Statement("SELECT summa FROM maksut WHERE id=") + Value(payment)).rows.at(0).Text(0),
                      amount);
        // Every payment must have a history row pointing at it.
        ASSERT_EQ(books.Scalar(Statement("SELECT COUNT(*) FROM maksut m WHERE NOT EXISTS (SELECT 1 FROM "
                                         "varaushistoria h WHERE h.maksu=m.id)")),
                  0);
        // Each reservation's balance and paid mark against its own payments.
        for (const auto& row : db.Execute(Statement("SELECT v.id,v.hinta,v.maksettu,COALESCE(SUM(m.summa),0),COUNT(m.id) "
                                                    "FROM varaukset v LEFT JOIN maksut m ON m.varaus=v.id GROUP BY v.id"))
                                   .rows) {
            const int reservation = row.Text(0).toInt();
            // An unreadable price counts as 0, so its balance is minus what was paid.
            const std::optional<qint64> price = ParseCents(row.Text(1));
            const qint64 paid = ParseCents(row.Text(3)).value_or(0);
            const TReservations::TBalance balance = books.reservations.Balance(reservation);
            ASSERT_EQ(balance.paid, paid) << reservation;
            ASSERT_EQ(balance.balance, price.value_or(0) - paid) << reservation;
            // The paid mark holds only when the payments cover the price, with at least one
            // payment unless the price is 0. For example, price 0 with no payments is paid; price
            // 100 with 100 paid in one payment is paid.
            if (price)
                ASSERT_EQ(row.Text(2) == "True", *price <= paid && (*price == 0 || row.Text(4) != "0"))
                    << reservation << " " << row.Text(1).toStdString() << " paid " << paid;
        }
    }
}
