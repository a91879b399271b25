/*
 * Keeps the waiting list: entries are read with their customer, type and place names, added,
 * changed under a version check in a retried transaction, and removed. To find who can take freed
 * days on a place, FreeRuns cuts its reservations into free stretches, and Fits narrows the
 * entries in SQL and then with MatchQueue for each stretch, in queue order by join time.
 * CountsOnDay applies the same matching to every place of a map for a single day.
 */
#include "data/db/WaitingList.h"

#include "data/db/DayRule.h"
#include "data/db/Prices.h"
#include "data/db/Reservations.h"
#include "data/db/Transaction.h"

#include <algorithm>
#include <map>

namespace {
// Hundredths as decimal text with two places: 2550 gives "25.50" and 705 gives "7.05".
QString AreaValue(qint64 hundredths) {
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// An id of zero or less means none and is stored as NULL.
Value OptionalId(int id) {
    return id > 0 ? Value(id) : Value::Null();
}

Value OptionalDate(const QDate& day) {
    return day.isValid() ? Value(SqlDate(day)) : Value::Null();
}

// EntriesOf reads these columns by position, so their order must stay in step with it.
const char* const entryColumns =
    "SELECT j.id,j.asiakas,a.yritys,a.etunimi,a.sukunimi,j.tyyppi,t.nimi,j.ala,j.paikka,p.nimi,j.alkaa,j.loppuu,"
    "j.yot,j.lisatieto,j.liittynyt,j.tila,j.varaus,j.versio FROM jonotus j LEFT JOIN asiakkaat a ON a.id=j.asiakas "
    "LEFT JOIN tyyppi t ON t.id=j.tyyppi LEFT JOIN paikka p ON p.id=j.paikka ";

std::vector<TWaitingEntry> EntriesOf(const ResultSet& r) {
    std::vector<TWaitingEntry> entries;
    entries.reserve(r.rows.size());
    for (const auto& row : r.rows) {
        TWaitingEntry e;
        e.id = row.Text(0).toInt();
        e.customer = row.Text(1).toInt();
        e.customerName = CustomerName(row, 2);
        e.spaceType = row.Text(5).toInt();
        e.spaceTypeName = row.Text(6);
        if (!row.IsNull(7)) e.leastArea = ParseAreaHundredths(row.Text(7));
        e.place = row.Text(8).toInt();
        e.placeName = row.Text(9);
        e.first = DateOf(row.Text(10));
        e.last = DateOf(row.Text(11));
        e.nights = row.Text(12).toInt();
        e.note = row.Text(13);
        const QString joined = row.Text(14);
        // The joined time is split from "YYYY-MM-DD HH:MM:SS" text: the date from the first ten
        // characters, the time from the eight after the space.
        e.joined = QDateTime(DateOf(joined), QTime::fromString(joined.mid(11, 8), Qt::ISODate));
        e.state = row.Text(15);
        e.reservation = row.Text(16).toInt();
        e.version = row.Text(17).toLongLong();
        entries.push_back(std::move(e));
    }
    return entries;
}
} // namespace

// The first state is the one counted as waiting; the code reads it as WaitingStates()[0], so the
// order of this list matters.
const QStringList& WaitingStates() {
    static const QStringList states{QStringLiteral("odottaa"), QStringLiteral("tarjottu"), QStringLiteral("varattu"),
                                    QStringLiteral("peruttu")};
    return states;
}

// Checks each entry against one free stretch, runFirst to runLast, and the freed days inside it;
// each fit carries the entry and the days proposed to it, in input order.
std::vector<TQueueFit> MatchQueue(const std::vector<TWaitingEntry>& waiting, const TPlaceFacts& place,
                                  const QDate& runFirst, const QDate& runLast, const QDate& freedFirst,
                                  const QDate& freedLast) {
    std::vector<TQueueFit> fits;
    for (const TWaitingEntry& e : waiting) {
        // Only waiting entries count; a place, type or least area on the entry must match, and a
        // place with no known area fails any area demand.
        if (e.state != WaitingStates()[0]) continue;
        if (e.place > 0 && e.place != place.id) continue;
        if (e.spaceType > 0 && e.spaceType != place.spaceType) continue;
        if (e.leastArea && (!place.area || *place.area < *e.leastArea)) continue;
        // Without a night count the entry wants its own dates: first to last held day must lie
        // inside the stretch and share a day with the freed days.
        if (e.nights <= 0) {
            if (!e.first.isValid() || !e.last.isValid()) continue;
            const QDate held = DayRule::LastHeld(e.first, e.last);
            if (e.first >= runFirst && held <= runLast && e.first <= freedLast && held >= freedFirst)
                fits.push_back({e, e.first, e.last});
            continue;
        }
        // So many nights: a first day and the day after the last night, all free.
        // (With changeover days the day after the last night may be taken by the next stay.)
        const QDate from = e.first.isValid() ? std::max(e.first, runFirst) : runFirst;
        const QDate runEnd = DayRule::Changeover() ? runLast.addDays(1) : runLast;
        const QDate to = e.last.isValid() ? std::min(e.last, runEnd) : runEnd;
        // From the first freed day where it can, else the earliest that takes some of them.
        const QDate latest = std::min(to.addDays(-e.nights), freedLast);
        QDate start = std::max(from, freedFirst);
        if (start > latest) start = std::max(from, freedFirst.addDays(-e.nights));
        if (start <= latest) fits.push_back({e, start, start.addDays(e.nights)});
    }
    return fits;
}

// Positions number only waiting entries in join order and are set before the search, so a found
// entry keeps its place in the whole queue.
std::vector<TWaitingEntry> TWaitingList::Entries(const QString& search, bool waitingOnly) {
    Statement s = Statement(entryColumns);
    if (waitingOnly) s += Statement("WHERE j.tila=") + Value(WaitingStates()[0]) + " ";
    std::vector<TWaitingEntry> all = EntriesOf(db_.Execute(s + "ORDER BY j.liittynyt,j.id"));
    int position = 0;
    for (TWaitingEntry& e : all)
        if (e.state == WaitingStates()[0]) e.position = ++position;
    const QString text = search.trimmed();
    if (text.isEmpty()) return all;
    std::vector<TWaitingEntry> found;
    for (const TWaitingEntry& e : all) {
        // A match is a word of the customer's name starting with the text, or a note containing
        // it, both ignoring case.
        const QStringList words = e.customerName.split(u' ', Qt::SkipEmptyParts);
        const bool byName = std::any_of(words.begin(), words.end(),
                                        [&](const QString& w) { return w.startsWith(text, Qt::CaseInsensitive); });
        if (byName || e.note.contains(text, Qt::CaseInsensitive)) found.push_back(e);
    }
    return found;
}

std::optional<TWaitingEntry> TWaitingList::Entry(int id) {
    const std::vector<TWaitingEntry> e = EntriesOf(db_.Execute(Statement(entryColumns) + "WHERE j.id=" + Value(id)));
    if (e.empty()) return std::nullopt;
    return e.front();
}

// The joined time is written only when valid, else the column is left out; an empty state is saved
// as waiting.
int TWaitingList::Add(const TWaitingEntry& e, int employee) {
    Statement insert = Statement("INSERT INTO jonotus (asiakas,tyyppi,ala,paikka,alkaa,loppuu,yot,lisatieto,tila,"
                                 "tallentaja,muuttaja");
    if (e.joined.isValid()) insert += ",liittynyt";
    insert += Statement(") VALUES (") + Value(e.customer) + "," + OptionalId(e.spaceType) + "," +
              (e.leastArea ? Value(AreaValue(*e.leastArea)) : Value::Null()) + "," + OptionalId(e.place) + "," +
              OptionalDate(e.first) + "," + OptionalDate(e.last) + "," +
              (e.nights > 0 ? Value(e.nights) : Value::Null()) + "," + Value(e.note) + "," +
              Value(e.state.isEmpty() ? WaitingStates()[0] : e.state) + "," + Value(employee) + "," + Value(employee);
    if (e.joined.isValid()) insert += Statement(",") + Value(e.joined.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return int(db_.Execute(insert + ")").insertId);
}

TWaitingList::TSaved TWaitingList::Change(const TWaitingEntry& e, int employee) {
    // FOR UPDATE locks the row from the version check to the commit; Gone and ChangedSince return
    // before the commit, so the destructor rolls back.
    return RetryTransaction(db_, [&] {
        TTransaction transaction(db_);
        const ResultSet held = db_.Execute(Statement("SELECT versio FROM jonotus WHERE id=") + Value(e.id) + " FOR UPDATE");
        if (held.rows.empty()) return TSaved::Gone;
        if (held.rows[0].Text(0).toLongLong() != e.version) return TSaved::ChangedSince;
        db_.Execute(Statement("UPDATE jonotus SET versio=versio+1,asiakas=") + Value(e.customer) +
                    ",tyyppi=" + OptionalId(e.spaceType) +
                    ",ala=" + (e.leastArea ? Value(AreaValue(*e.leastArea)) : Value::Null()) +
                    ",paikka=" + OptionalId(e.place) + ",alkaa=" + OptionalDate(e.first) +
                    ",loppuu=" + OptionalDate(e.last) + ",yot=" + (e.nights > 0 ? Value(e.nights) : Value::Null()) +
                    ",lisatieto=" + Value(e.note) + ",tila=" + Value(e.state) + ",muuttaja=" + Value(employee) +
                    " WHERE id=" + Value(e.id));
        transaction.Commit();
        return TSaved::Saved;
    });
}

bool TWaitingList::Remove(int id) {
    return db_.Execute(Statement("DELETE FROM jonotus WHERE id=") + Value(id)).affectedRows > 0;
}

TPlaceFacts TWaitingList::Place(int place) {
    TPlaceFacts facts;
    // The area comes from one outline of the place only; an unknown place leaves id 0, which Fits
    // checks.
    const ResultSet r = db_.Execute(
        Statement("SELECT p.id,p.nimi,p.tyyppi,(SELECT ala FROM piirto WHERE paikan_id=p.id LIMIT 1) FROM paikka p "
                  "WHERE p.id=") +
        Value(place));
    if (r.rows.empty()) return facts;
    facts.id = r.rows[0].Text(0).toInt();
    facts.name = r.rows[0].Text(1);
    facts.spaceType = r.rows[0].Text(2).toInt();
    if (!r.rows[0].Text(3).isEmpty()) facts.area = ParseAreaHundredths(r.rows[0].Text(3));
    return facts;
}

// Reads a year of reservations on each side of the freed days, by first day, and keeps the free
// stretches between them that touch the freed days, each with its freed part clipped.
std::vector<TFreeStretch> TWaitingList::FreeRuns(int place, const QDate& freedFirst, const QDate& freedLast) {
    const QDate from = freedFirst.addDays(-366), to = freedLast.addDays(366);
    const ResultSet r = db_.Execute(
        Statement("SELECT pvm,loppupvm FROM varaukset FORCE INDEX (varaukset_paikka_pvm) WHERE paikka=") +
        Value(place) + " AND pvm <= " + Value(SqlDate(to)) + " AND loppupvm >= " + Value(SqlDate(from)) +
        DayRule::Extra({}, from) + " ORDER BY pvm");
    // The free days between the reservations, those that hold some of the freed days.
    std::vector<TFreeStretch> runs;
    QDate free = from;
    // A gap is kept when not empty and overlapping the freed days: with free at day 1, a stay from
    // day 5 gives the stretch 1 to 4.
    auto gap = [&](const QDate& until) {
        if (free <= until && free <= freedLast && until >= freedFirst)
            runs.push_back({free, until, std::max(free, freedFirst), std::min(until, freedLast)});
    };
    for (const auto& row : r.rows) {
        const QDate first = DateOf(row.Text(0)), last = DateOf(row.Text(1));
        gap(first.addDays(-1));
        const QDate held = DayRule::LastHeld(first, last);
        // Free only moves forward, so a stay inside an earlier, longer one does not shorten the
        // next gap.
        if (held >= free) free = held.addDays(1);
    }
    gap(to);
    return runs;
}

// For each place of the map, the number of waiting entries that could take the day, as place id
// and count pairs; places with none are left out.
std::vector<std::pair<int, int>> TWaitingList::CountsOnDay(int mapId, const QDate& day) {
    std::vector<std::pair<int, int>> counts;
    // Only waiting entries whose own period, where given, contains the day are read, in queue
    // order.
    const std::vector<TWaitingEntry> waiting =
        EntriesOf(db_.Execute(Statement(entryColumns) + "WHERE j.tila=" + Value(WaitingStates()[0]) +
                              " AND (j.alkaa IS NULL OR j.alkaa <= " + Value(SqlDate(day)) +
                              ") AND (j.loppuu IS NULL OR j.loppuu >= " + Value(SqlDate(day)) +
                              ") ORDER BY j.liittynyt,j.id"));
    if (waiting.empty()) return counts;
    // Each place's free run around the day, by its own index: the last stay ending before the day
    // and the first beginning after it, within a year; none for a place taken on the day.
    // With changeover days a stay leaving on the day holds none of it: the run begins on its last day.
    const QString d = SqlDate(day);
    const bool changeover = DayRule::Changeover();
    const ResultSet places = db_.Execute(
        Statement("SELECT p.id,p.tyyppi,(SELECT ala FROM piirto WHERE paikan_id=p.id LIMIT 1),(SELECT ") +
        (changeover ? "MAX(IF(v.loppupvm>v.pvm,v.loppupvm - INTERVAL 1 DAY,v.loppupvm))" : "MAX(v.loppupvm)") +
        " FROM varaukset v WHERE v.paikka=p.id AND v.pvm < " +
        Value(d) + (changeover ? " AND v.loppupvm <= " : " AND v.loppupvm < ") + Value(d) + " AND v.loppupvm >= " +
        Value(SqlDate(day.addDays(-366))) +
        "),(SELECT MIN(v.pvm) FROM varaukset v WHERE v.paikka=p.id AND v.pvm > " + Value(d) + " AND v.pvm <= " +
        Value(SqlDate(day.addDays(366))) + "),EXISTS(SELECT 1 FROM varaukset v WHERE v.paikka=p.id AND " +
        DayRule::HoldsDay(QStringLiteral("v."), day) + ") FROM paikka p WHERE p.kartta=" + Value(mapId) +
        " AND COALESCE(p.tyyppi,0)<>1 ORDER BY p.id");
    for (const auto& row : places.rows) {
        // The sixth column tells whether a stay holds the day; such places are taken and skipped.
        if (row.Text(5) == QLatin1String("1")) continue;
        TPlaceFacts facts;
        facts.id = row.Text(0).toInt();
        facts.spaceType = row.Text(1).toInt();
        if (!row.Text(2).isEmpty()) facts.area = ParseAreaHundredths(row.Text(2));
        // With no stay in the year before or after, the stretch reaches a year back or a year
        // ahead.
        const QDate first = row.IsNull(3) ? day.addDays(-366) : DateOf(row.Text(3)).addDays(1); // the day after the last held
        const QDate last = row.IsNull(4) ? day.addDays(366) : DateOf(row.Text(4)).addDays(-1);
        // The freed days are the day alone, so an entry counts when some stay of it here includes
        // the day.
        const int n = int(MatchQueue(waiting, facts, first, last, day, day).size());
        if (n > 0) counts.emplace_back(facts.id, n);
    }
    return counts;
}

std::vector<TQueueFit> TWaitingList::Fits(int place, const QDate& freedFirst, const QDate& freedLast) {
    const TPlaceFacts facts = Place(place);
    // An unknown place, or no free stretch touching the freed days, means nothing fits.
    if (facts.id <= 0) return {};
    const std::vector<TFreeStretch> runs = FreeRuns(place, freedFirst, freedLast);
    if (runs.empty()) return {};
    // Those that could fit by what the server can tell, with only what the matching needs: a stay
    // that takes some of the freed days begins on or before the last of them and ends on or after
    // the first, inside the entry's period. The rest is asked in queue order here.
    Statement s = Statement("SELECT j.id,j.tyyppi,j.ala,j.paikka,j.alkaa,j.loppuu,j.yot FROM jonotus j WHERE j.tila=") +
                  Value(WaitingStates()[0]) + " AND (j.paikka IS NULL OR j.paikka=" + Value(place) +
                  ") AND (j.tyyppi IS NULL OR j.tyyppi=" + Value(facts.spaceType) +
                  ") AND (j.alkaa IS NULL OR j.alkaa <= " + Value(SqlDate(runs.back().freedLast)) +
                  ") AND (j.loppuu IS NULL OR j.loppuu >= " + Value(SqlDate(runs.front().freedFirst)) + ")";
    // Stretches come in date order, so the first and last bound the freed days above; a place
    // without area takes only entries without a least area, as in MatchQueue.
    if (facts.area)
        s += Statement(" AND (j.ala IS NULL OR j.ala <= ") + Value(AreaValue(*facts.area)) + ")";
    else
        s += " AND j.ala IS NULL";
    const ResultSet rows = db_.Execute(s + " ORDER BY j.liittynyt,j.id");
    std::vector<TWaitingEntry> waiting;
    waiting.reserve(rows.rows.size());
    // Only the columns MatchQueue uses are read here; names and the rest are filled in after
    // matching.
    for (const auto& row : rows.rows) {
        TWaitingEntry e;
        e.id = row.Text(0).toInt();
        e.spaceType = row.Text(1).toInt();
        if (!row.IsNull(2)) e.leastArea = ParseAreaHundredths(row.Text(2));
        e.place = row.Text(3).toInt();
        e.first = DateOf(row.Text(4));
        e.last = DateOf(row.Text(5));
        e.nights = row.Text(6).toInt();
        waiting.push_back(std::move(e));
    }
    std::vector<TQueueFit> fits;
    if (runs.size() == 1) {
        fits = MatchQueue(waiting, facts, runs[0].first, runs[0].last, runs[0].freedFirst, runs[0].freedLast);
    } else {
        // Freed days with a stay left among them: an entry where it fits first, in queue order.
        std::map<int, TQueueFit> byEntry;
        // Stretches come in date order and emplace keeps the first fit, so each entry gets its
        // earliest stretch; the fits are then laid out again in queue order.
        for (const TFreeStretch& run : runs)
            for (TQueueFit& fit : MatchQueue(waiting, facts, run.first, run.last, run.freedFirst, run.freedLast))
                byEntry.emplace(fit.entry.id, std::move(fit));
        for (const TWaitingEntry& e : waiting)
            if (auto found = byEntry.find(e.id); found != byEntry.end()) fits.push_back(found->second);
    }
    if (fits.empty()) return fits;
    // The fitting entries whole, for the desk to see.
    std::vector<int> ids;
    for (const TQueueFit& f : fits)
        ids.push_back(f.entry.id);
    Statement whole = Statement(entryColumns) + "WHERE j.id IN (";
    for (std::size_t i = 0; i < ids.size(); ++i)
        whole += Statement(i ? "," : "") + Value(ids[i]);
    // One query reads the whole fitting entries; a fit whose entry is not read back keeps only its
    // partial fields.
    std::map<int, TWaitingEntry> read;
    for (TWaitingEntry& e : EntriesOf(db_.Execute(whole + ")")))
        read.emplace(e.id, std::move(e));
    for (TQueueFit& f : fits)
        if (auto found = read.find(f.entry.id); found != read.end()) f.entry = found->second;
    return fits;
}
