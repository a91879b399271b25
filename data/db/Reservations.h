// Every write of a reservation goes through here: the booking, its paid state and note, its delete,
// and the place changes that carry reservations along. Each write is one transaction with its row in
// the reservation history. A booking holds its place's row while it checks the days and stores the
// reservation, so two desks booking one place at once take turns and the second one sees the first
// one's booking before it stores its own.
#pragma once

#include "base/Exceptions.h"
#include "data/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The customer's company, first and last name from three columns of a row (yritys, etunimi,
// sukunimi from the first), those that are not empty, in the order the lists show them.
QString CustomerName(const TRows::Row& row, std::size_t firstColumn);

// A stored reservation that shares a day with a period.
struct TReservationCollision {
    int id = 0;
    QDate first, last;
    QString customer; // company, first and last name; empty when the customer row is gone
};

// What a question names of a reservation.
struct TReservationSummary {
    QString place;    // the place's name; empty when the place is gone
    QString customer; // as in a collision
    QDate first, last;
};

// A new reservation as the booking tab gives it; the ids are texts as the lists hold them.
struct TNewReservation {
    QString customer, priceCategory, place, spaceType;
    QDate first, last;
    int employee = 0;
    QString price, groupSize, note;
    // A stay read from a booking channel's calendar: the channel and the event's UID.
    int channel = 0;
    QString channelUid;
};

// Days of a place that a write left free (they may be taken again by the time anyone looks).
struct TFreedDays {
    int place = 0;
    QDate first, last;
};

class TReservations {
public:
    explicit TReservations(TConnection& connection) : db_(connection) {}

    // Told after every committed write that left days of a place free: a delete, a move, a shorter
    // stay, a released offer, an undone booking. Set once by the program; empty by default.
    using TFreedListener = std::function<void(const std::vector<TFreedDays>&)>;
    static void SetFreedListener(TFreedListener listener);
    // Writes made inside a caller's own transaction keep what they freed until it ends: the caller
    // tells it once committed, or forgets it when the transaction was undone.
    void TellFreed(bool committed = true);

    // Every stored reservation of the place that shares a day with the period (both ends count),
    // whatever customer, category or type it names: earliest first.
    std::vector<TReservationCollision> Collisions(int place, const QDate& first, const QDate& last);
    // The statement that reads them, locking what it reads: by the place's own index only.
    static Statement CollisionStatement(int place, const QDate& first, const QDate& last);

    // The reservation's place and customer; none when it is not stored (any more).
    std::optional<TReservationSummary> Summary(int id);

    struct TSaved {
        int id = 0;                // the new reservation's number; 0 when nothing was stored
        bool placeMissing = false; // the place has been deleted
        std::vector<TReservationCollision> collisions; // what kept it from being stored
    };
    // Stores the reservation unless it shares a day with a stored one that is not among the
    // accepted: then nothing is stored and the collisions are returned, so that the user can be
    // asked and the save tried again with them accepted.
    TSaved Insert(const TNewReservation& row, const std::vector<int>& acceptedOverlaps = {});

    // A stored reservation changed under its own number: customer, category, place, type, days,
    // price, group size and note. The new days are checked against every other reservation of the
    // (new) place as a booking is, and nothing is stored while one collides that is not accepted.
    // A version given (the one the form read, see Version): nothing is stored when the reservation
    // has been changed since (changedSince).
    struct TChanged {
        bool done = false;
        bool gone = false;         // another desk deleted the reservation
        bool placeMissing = false; // the new place has been deleted
        bool changedSince = false; // another desk changed it after the form read it
        std::vector<TReservationCollision> collisions;
    };
    TChanged Change(int id, const TNewReservation& row, const std::vector<int>& acceptedOverlaps = {},
                    qint64 expectedVersion = -1);

    // A reservation's version: counted up by every write of it, from any desk (-1: not stored). A
    // form that writes a reservation remembers the version it read and saves only over it.
    qint64 Version(int id);
    // The reservation's row as the history keeps it (JSON, with its version); empty when not stored.
    QString Row(int id);
    static qint64 VersionIn(const QString& rowJson);
    // What another desk changed since the form read the row (as Row gave it): for telling the user.
    struct TChangedElsewhere {
        bool deleted = false;
        QString employee;    // who saved last
        QString place;       // the place's name, when it moved
        QDate first, last;   // the days, when they changed
        QString price;       // the price, when it changed (null otherwise)
        int paid = -1;       // 1 marked paid, 0 marked unpaid, -1 as it was
        bool customer = false, category = false, spaceType = false, groupSize = false, note = false;
        bool payment = false; // a payment was stored
    };
    TChangedElsewhere ChangedSince(int id, const QString& readRow);

    // The reservation, unchanged otherwise, on another place and (when given) other days and price,
    // checked as Change checks; its paid state follows the price against the payments made.
    TChanged Move(int id, int place, int employee, const std::vector<int>& acceptedOverlaps = {},
                  const QDate& first = {}, const QDate& last = {}, const QString& price = {});

    // Splits the reservation at the first day of its second part: the reservation keeps the days
    // before it, a new one (same customer, place, category, type, group and note) takes the rest.
    // The prices are the user's (the list proposes them divided by days).
    struct TSplit {
        int newId = 0;
        bool gone = false;
        bool badDay = false; // not a day after the first and no later than the last
    };
    TSplit Split(int id, const QDate& secondFirst, const QString& firstPrice, const QString& secondPrice,
                 int employee);

    // Two reservations change places in one step, both or neither. Days they would share with
    // other reservations on their new places are returned unless accepted.
    struct TSwap {
        bool done = false;
        bool gone = false;      // one of them is not stored any more
        bool samePlace = false; // nothing to swap
        std::vector<TReservationCollision> collisions;
    };
    // Prices given (not null) are the reservations' on their new places, their paid states following.
    TSwap Swap(int first, int second, int employee, const std::vector<int>& acceptedOverlaps = {},
               const QString& firstPrice = {}, const QString& secondPrice = {});

    // The customer's personal data leaves the reservations: the notes of its reservations emptied,
    // and those notes in every history row of them. No history row is written: it would keep what
    // is erased.
    void EraseNotesOfCustomer(int customer);

    // The history row written last for the reservation (0: none): the mark of what a desk saw.
    qint64 LastChangeOf(int id);
    // The reservation put back as the history row found it before its change: a change, a paid
    // toggle or a note undone; a deleted reservation stored again under its number. Refused when a
    // later change of the reservation has been stored (by any desk), or when its days now collide.
    enum class TUndone { Done, ChangedSince, Collides, PlaceMissing, Nothing };
    struct TUndoResult {
        TUndone result = TUndone::Nothing;
        int reservation = 0;
        QString action; // the undone row's action ("muutos", "maksettu", "poisto", …)
        std::vector<TReservationCollision> collisions;
        // Done: the version the restored row stands for (the one before the step) and its version now.
        qint64 restoredVersion = -1, versionNow = -1;
    };
    // What this desk's own undo of a later step left: the reservation at `version` is as it was at
    // `standsFor`. Undoing the step before that one then undoes nothing of anyone else's.
    struct TOwnUndo {
        qint64 version = -1, standsFor = -1;
    };
    // A history row of an insert (nothing before it) is undone by removing the reservation. Anything
    // stored about the reservation since the step, other than what `own` names, makes it refuse.
    TUndoResult Undo(qint64 historyId, int employee, const std::vector<int>& acceptedOverlaps,
                     TOwnUndo own);
    TUndoResult Undo(qint64 historyId, int employee, const std::vector<int>& acceptedOverlaps = {}) {
        return Undo(historyId, employee, acceptedOverlaps, TOwnUndo{});
    }

    // The reservation's history, oldest first: when, who (the employee's name), what, and the row
    // before and after as the history keeps them (JSON).
    struct THistoryRow {
        qint64 id = 0;
        QString when, employee, action, before, after;
        std::optional<qint64> paymentCents; // the payment the step recorded, and how it was paid
        QString paymentMethod;
    };
    std::vector<THistoryRow> History(int id);

    // Many stays stored together (an import, a site's earlier seasons), each as Insert stores one
    // with its history row, and each with a payment of so many cents (none for 0) made on its first
    // day as AddPayment makes one. All or nothing: when any stay meets a stored reservation or
    // another stay of the batch, none is stored and the meetings are told (id 0 for one of the
    // batch's own).
    struct TStay {
        TNewReservation row;
        qint64 paidCents = 0;
        QString method;
        // A renewal: the reservation it renews; an offer until confirmed, answered by this day.
        int renews = 0;
        QDate answerBy;
    };
    struct TStaysSaved {
        int stored = 0;
        std::vector<TReservationCollision> collisions;
    };
    TStaysSaved InsertMany(const std::vector<TStay>& stays);

    // Offers. A renewal is stored as an offer: confirmed, it is a booking like any other; released,
    // it is deleted (its history kept). False when it is not stored or no offer (any more).
    bool ConfirmOffer(int id, int employee);
    bool ReleaseOffer(int id, int employee);
    // Every offer whose answer-by day is before the day released at once: their numbers.
    std::vector<int> ReleaseUnanswered(const QDate& day, int employee);

    // A booking from the waiting list: the reservation stored as Insert stores it and the entry
    // marked booked with it, both or neither. Nothing is stored when the entry has changed since its
    // version was read (entryChanged) or the days are taken.
    struct TQueueBooked {
        TSaved saved;
        bool entryChanged = false;
    };
    TQueueBooked InsertFromQueue(const TNewReservation& row, int entry, qint64 entryVersion);

    enum class TSaveResult { Saved, Gone, ChangedSince };
    // The desk's day. Arrived: the time and the employee; again for a stay already arrived changes
    // nothing. A no-show mark is cleared by an arrival.
    TSaveResult CheckIn(int id, int employee);
    // Left: the time and the employee. Leaving before the last day, the stay may end on `shortenTo`
    // (a day from its first to the day before its last) at the given price, its paid state
    // following, the days after it freed.
    TChanged CheckOut(int id, int employee, const QDate& shortenTo = {}, const QString& price = {});
    // The guests never came: kept, the stay is marked so; freed, it is removed (its history kept).
    TSaveResult NoShow(int id, int employee, bool freeDays);

    // False when there is no such reservation (another desk deleted it). With `refund`, what was
    // paid for it is given back first, an entry of its own (the payments themselves stay).
    bool Delete(int id, int employee, bool refund = false);
    // The paid click: an unpaid reservation gets one payment of its whole balance, a paid one a
    // refund of what was paid (none where nothing was), so that the payments and `maksettu` agree.
    bool SetPaid(int id, bool paid, int employee, const QDate& day = {}, const QString& method = {});
    TSaveResult SetNote(int id, const QString& note, int employee, qint64 expectedVersion = -1);

    // How many reservations the places have; the reservations of places deleted with their map.
    int CountOfPlaces(const std::vector<int>& places);
    int DeleteOfPlaces(const std::vector<int>& places, int employee);
    // A renumbered place keeps its reservations under its new number.
    int MovePlace(int oldPlace, int newPlace, int employee);

    // Payments. A reservation's balance is its price less its payments; `maksettu` is "True"
    // exactly when the balance is nothing left, kept in step with every payment. A reservation
    // marked paid before it had payments (an earlier version's, or one of price 0) has none left.
    struct TPayment {
        int id = 0; // also the receipt's number
        QDate day;
        qint64 cents = 0; // below zero: money paid back
        QString method;   // "käteinen", "kortti", "lasku", "verkkomaksu"
        QString employee; // who entered it
    };
    std::vector<TPayment> Payments(int id);
    struct TBalance {
        qint64 price = 0, paid = 0, balance = 0; // a price that is no amount counts as nothing
    };
    TBalance Balance(int id);
    struct TPaid {
        int payment = 0;          // the new payment's number; 0 when nothing was stored
        bool gone = false;        // another desk deleted the reservation
        bool overBalance = false; // more than the balance, not accepted: nothing stored
        bool changedSince = false; // another desk changed the reservation after the window read it
        qint64 balance = 0;       // the balance before it
    };
    TPaid AddPayment(int id, qint64 cents, const QDate& day, const QString& method, int employee,
                     bool overBalanceAccepted = false, qint64 expectedVersion = -1);
    static const QStringList& PaymentMethods();
    // Entries that are no money taken: a payment moved from one part of a split stay to the other,
    // and the payment an earlier version's paid mark stood for.
    static const QString& TransferMethod();
    static const QString& OpeningMethod();
    // The method of the reservation's last payment (cash when it has none): a refund's.
    QString LastMethodOf(int id);
    // Reservations with a balance left, oldest first: nro, alkupvm, loppupvm, asiakas, paikka,
    // hinta, maksettu (paid so far) and saldo, amounts with two decimals. `owedBack`: those paid
    // beyond their price instead (the balance below zero, money owed back to the customer).
    ResultSet OpenBalances(bool owedBack = false);

    // The server's error numbers a write may end with when another desk holds the place.
    static constexpr unsigned LockWaitTimeout = EDatabaseError::LockWaitTimeout,
                              Deadlock = EDatabaseError::Deadlock;

private:
    // The history row of a change of the reservation, the row as it is after it (or before, for a
    // delete), written inside the change's transaction.
    void History(int id, const char* action, int employee, const QString& before, int payment = 0);
    // `maksettu` after the payments: left as it is while there are none.
    void KeepPaidInStep(int id);
    int InsertPayment(int id, qint64 cents, const QDate& day, const QString& method, int employee);
    // Holds the place's row for the rest of the transaction; false when the place is gone.
    bool HoldPlace(int place);
    // The collisions of a period with the place's other reservations, those accepted left out.
    std::vector<TReservationCollision> OtherCollisions(int place, const QDate& first, const QDate& last,
                                                       int self, const std::vector<int>& accepted);
    // The history rows of the reservations a delete is about to remove (the condition picks them).
    void HistoryOfRemoval(int employee, const Statement& which, int payment = 0, const char* action = "poisto");
    QString RowJson(int id);
    // The days the reservation held before a write (its row as the history keeps it) that it does not
    // hold now, kept for the listener; told once the write is committed.
    void NoteFreed(const QString& before, const QString& after);
    std::vector<TFreedDays> freed_;
    template <typename Work> auto Retried(Work&& work) -> decltype(work());

    TConnection& db_;
};
