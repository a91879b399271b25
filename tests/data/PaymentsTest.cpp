// A reservation's payments: the balance is its price less them, `maksettu` is "True" exactly when
// nothing is left, kept in step by every payment, the paid click, a change of the price and undo.
#include "data/db/Reservations.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

namespace {
struct Payments : ::testing::Test {
    std::unique_ptr<TConnection> db = NewEmbeddedDatabase();
    TReservations reservations{*db};
    Payments() {
        db->Execute(Statement("INSERT INTO asiakkaat(id,sukunimi) VALUES (1,'Virta')"));
        db->Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (7,'7',1,1,1,1)"));
        db->Execute(Statement(
            "INSERT INTO varaukset(id,asiakas,alue,paikka,tyyppi,pvm,loppupvm,maksettu,hinta) VALUES "
            "(1,1,1,7,1,'2027-06-01','2027-06-05','False','100'),"
            "(2,1,1,7,1,'2027-07-01','2027-07-05','False','124,50'),"
            "(3,1,1,7,1,'2027-08-01','2027-08-05','True','80')"));
    }
    std::string Paid(int id) {
        return db->Execute(Statement("SELECT maksettu FROM varaukset WHERE id=") + Value(id))
            .rows[0]
            .Text(0)
            .toStdString();
    }
    std::vector<qint64> Amounts(int id) {
        std::vector<qint64> amounts;
        for (const TReservations::TPayment& p : reservations.Payments(id))
            amounts.push_back(p.cents);
        return amounts;
    }
};
} // namespace

TEST_F(Payments, ADepositThenTheRestFlipPaidAndTooMuchIsAskedFirst) {
    const TReservations::TPaid deposit = reservations.AddPayment(1, 4000, {2027, 5, 1}, "kortti", 1);
    ASSERT_GT(deposit.payment, 0);
    EXPECT_EQ(reservations.Balance(1).balance, 6000);
    EXPECT_EQ(Paid(1), "False");
    // 70 € on a balance of 60: not stored unless accepted.
    const TReservations::TPaid tooMuch = reservations.AddPayment(1, 7000, {2027, 5, 2}, "käteinen", 1);
    EXPECT_TRUE(tooMuch.overBalance);
    EXPECT_EQ(tooMuch.payment, 0);
    EXPECT_EQ(tooMuch.balance, 6000);
    EXPECT_EQ(Amounts(1), (std::vector<qint64>{4000}));
    EXPECT_GT(reservations.AddPayment(1, 6000, {2027, 5, 2}, "käteinen", 1).payment, 0);
    EXPECT_EQ(reservations.Balance(1).balance, 0);
    EXPECT_EQ(Paid(1), "True");
    // Amounts are kept exactly.
    EXPECT_EQ(db->Execute(Statement("SELECT summa FROM maksut ORDER BY id")).rows[0].Text(0), "40.00");
    // A dearer stay: the balance opens again and the reservation is no longer paid.
    TNewReservation row{"1", "1", "7", "1", {2027, 6, 1}, {2027, 6, 6}, 1, "150", "", ""};
    ASSERT_TRUE(reservations.Change(1, row).done);
    EXPECT_EQ(reservations.Balance(1).balance, 5000);
    EXPECT_EQ(Paid(1), "False");
    // The last payment undone: an entry of the day undoes it (the books keep both, its receipt
    // number stays), the balance and the flag follow.
    reservations.AddPayment(1, 5000, {2027, 5, 3}, "lasku", 1);
    EXPECT_EQ(Paid(1), "True");
    ASSERT_EQ(reservations.Undo(reservations.LastChangeOf(1), 1).result, TReservations::TUndone::Done);
    EXPECT_EQ(Amounts(1), (std::vector<qint64>{-5000, 4000, 6000, 5000})); // by day: the undo's is today
    EXPECT_EQ(reservations.Balance(1).balance, 5000);
    EXPECT_EQ(Paid(1), "False");
}

TEST_F(Payments, ThePaidClickPaysTheBalanceOrGivesItBackAndItsUndoIsAnEntryOfItsOwn) {
    // 124,50 paid by the click: one payment of the whole balance, in cents.
    ASSERT_TRUE(reservations.SetPaid(2, true, 1, {2026, 12, 1}, "verkkomaksu"));
    EXPECT_EQ(Amounts(2), (std::vector<qint64>{12450}));
    EXPECT_EQ(reservations.Payments(2)[0].method, "verkkomaksu");
    EXPECT_EQ(reservations.Payments(2)[0].day, QDate(2026, 12, 1));
    EXPECT_EQ(Paid(2), "True");
    // Unticked: what was paid is given back, the way it came in.
    ASSERT_TRUE(reservations.SetPaid(2, false, 1, {2026, 12, 2}));
    EXPECT_EQ(Amounts(2), (std::vector<qint64>{12450, -12450}));
    EXPECT_EQ(reservations.Payments(2)[1].method, "verkkomaksu");
    EXPECT_EQ(reservations.Balance(2).balance, 12450);
    EXPECT_EQ(Paid(2), "False");
    // Undone: the refund is undone by an entry of its own, paid again.
    ASSERT_EQ(reservations.Undo(reservations.LastChangeOf(2), 1).result, TReservations::TUndone::Done);
    EXPECT_EQ(Amounts(2), (std::vector<qint64>{12450, -12450, 12450}));
    EXPECT_EQ(Paid(2), "True");
    // A paid mark with no payment behind it (written outside the program) pays nothing.
    EXPECT_EQ(reservations.Balance(3).balance, 8000);
    // A reservation another desk deleted takes no payment.
    EXPECT_TRUE(reservations.AddPayment(99, 100, {2027, 5, 1}, "kortti", 1).gone);
}

TEST_F(Payments, ManyStaysAreStoredTogetherWithTheirPaymentsAndHistoryOrNotAtAll) {
    db->Execute(Statement("INSERT INTO paikka(id,nimi,x,y,tyyppi,kartta) VALUES (8,'8',1,1,1,1)"));
    auto stay = [](const char* place, QDate first, QDate last, const char* price, qint64 paid) {
        return TReservations::TStay{{"1", "1", place, "1", first, last, 2, price, "2", ""}, paid, "kortti"};
    };
    // Place 8's second stay meets its first: nothing of the batch is stored.
    const auto own = reservations.InsertMany({stay("8", {2027, 9, 1}, {2027, 9, 3}, "50.00", 5000),
                                              stay("8", {2027, 9, 3}, {2027, 9, 6}, "75.00", 0)});
    EXPECT_EQ(own.stored, 0);
    ASSERT_EQ(own.collisions.size(), 1u);
    EXPECT_EQ(own.collisions[0].id, 0);
    // A stay meeting a stored reservation (7's 1.-5.6.) is named by its number.
    const auto stored = reservations.InsertMany({stay("8", {2027, 9, 1}, {2027, 9, 3}, "50.00", 5000),
                                                 stay("7", {2027, 6, 5}, {2027, 6, 8}, "75.00", 0)});
    EXPECT_EQ(stored.stored, 0);
    ASSERT_EQ(stored.collisions.size(), 1u);
    EXPECT_EQ(stored.collisions[0].id, 1);
    EXPECT_EQ(db->Execute(Statement("SELECT count(*) FROM varaukset")).rows[0].Text(0), "3");
    EXPECT_EQ(db->Execute(Statement("SELECT count(*) FROM maksut")).rows[0].Text(0), "0");

    // Paid in full, paid in part, unpaid.
    const auto saved = reservations.InsertMany({stay("8", {2027, 9, 1}, {2027, 9, 3}, "50.00", 5000),
                                                stay("8", {2027, 9, 4}, {2027, 9, 6}, "75.00", 2500),
                                                stay("7", {2027, 9, 1}, {2027, 9, 2}, "25.00", 0)});
    EXPECT_EQ(saved.stored, 3);
    EXPECT_TRUE(saved.collisions.empty());
    EXPECT_EQ(Paid(4), "True");
    EXPECT_EQ(Paid(5), "False");
    EXPECT_EQ(Paid(6), "False");
    EXPECT_EQ(reservations.Balance(5).balance, 5000);
    EXPECT_EQ(Amounts(4), (std::vector<qint64>{5000}));
    EXPECT_EQ(
        db->Execute(Statement("SELECT paiva,tapa,tallentaja FROM maksut WHERE varaus=4")).rows[0].Text(0),
        "2027-09-01");
    // Each stay's history as a booking and a payment write it: the insert, then the payment with
    // the row before and after it.
    std::vector<std::string> actions;
    for (int id : {4, 5, 6})
        for (const TReservations::THistoryRow& h : reservations.History(id))
            actions.push_back(std::to_string(id) + ":" + h.action.toStdString() + ":" +
                              (h.before.contains("\"maksettu\": \"False\"") ? "F"
                               : h.before.isEmpty()                         ? "-"
                                                                            : "?") +
                              (h.after.contains("\"maksettu\": \"True\"")    ? "T"
                               : h.after.contains("\"maksettu\": \"False\"") ? "F"
                                                                             : "?"));
    EXPECT_EQ(actions, (std::vector<std::string>{"4:lisays:-F", "4:maksu:FT", "5:lisays:-F", "5:maksu:FF",
                                                 "6:lisays:-F"}));
    EXPECT_EQ(
        db->Execute(Statement("SELECT count(*) FROM varaushistoria WHERE maksu IS NOT NULL")).rows[0].Text(0),
        "2");

    // Numbers handed out three apart, as on a cluster: each payment and history row still finds
    // its own stay (a payment and two history rows for a paid stay, one history row for an unpaid).
    db->Execute(Statement("SET SESSION auto_increment_increment=3"));
    ASSERT_EQ(reservations
                  .InsertMany({stay("8", {2027, 10, 1}, {2027, 10, 3}, "50.00", 5000),
                               stay("7", {2027, 10, 5}, {2027, 10, 6}, "25.00", 0),
                               stay("7", {2027, 10, 8}, {2027, 10, 9}, "25.00", 2500)})
                  .stored,
              3);
    const ResultSet october = db->Execute(Statement(
        "SELECT varaukset.maksettu,(SELECT COUNT(*) FROM maksut WHERE maksut.varaus=varaukset.id),(SELECT "
        "COUNT(*) FROM varaushistoria WHERE varaushistoria.varaus=varaukset.id) FROM varaukset WHERE "
        "varaukset.pvm >= '2027-10-01' ORDER BY varaukset.id"));
    QStringList rows;
    for (std::size_t i = 0; i < october.rows.size(); ++i)
        rows << october.rows.Text(i, 0) + ":" + october.rows.Text(i, 1) + ":" + october.rows.Text(i, 2);
    EXPECT_EQ(rows, (QStringList{"True:1:2", "False:0:1", "True:1:2"}));
}
