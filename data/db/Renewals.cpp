/*
 * Builds a preview of reservations renewed for a later year, stores the chosen ones, and lists
 * pending offers. Preview picks reservations that cover enough of a chosen period and shifts them
 * by the chosen years, to the same-named season where the old days were a season's. It marks those
 * already renewed, and those whose new days clash with a stored reservation or with an earlier
 * renewal in the list, and prices each with PriceStay. Store then inserts only the rows still
 * marked Renew, after checking that none was renewed from elsewhere since the preview. Id lists
 * reach the server in portions of at most a thousand.
 */
#include "data/db/Renewals.h"

#include "data/db/DayRule.h"

#include "data/db/Prices.h"
#include "data/db/Reservations.h"

#include <QCollator>
#include <algorithm>
#include <map>
#include <set>

namespace {
// In portions, so that no statement grows past what a server takes.
template <typename Each> void InPortions(const std::vector<int>& ids, Each&& each) {
    // Each call gets a new vector of at most 1000 ids; an empty list makes no call.
    constexpr std::size_t portion = 1000;
    for (std::size_t from = 0; from < ids.size(); from += portion)
        each(std::vector<int>(ids.begin() + qsizetype(from), ids.begin() + qsizetype(std::min(ids.size(), from + portion))));
}
} // namespace

QString ShortPeriod(const QDate& first, const QDate& last) {
    // The year is shown only when the two days fall in different years, as in "1.6.–31.8.".
    if (first.year() == last.year())
        return QStringLiteral("%1.%2.\u2013%3.%4.").arg(first.day()).arg(first.month()).arg(last.day()).arg(last.month());
    return QStringLiteral("%1.%2.%3\u2013%4.%5.%6")
        .arg(first.day())
        .arg(first.month())
        .arg(first.year())
        .arg(last.day())
        .arg(last.month())
        .arg(last.year());
}

QString TRenewal::ActionText(const std::function<QString(const QString&)>& translate) const {
    switch (action) {
    case TAction::Renew:
        return translate(QStringLiteral("uusitaan"));
    case TAction::PlaceGone:
        return translate(QStringLiteral("paikka poistettu"));
    case TAction::Renewed:
        return translate(QStringLiteral("jo uusittu: nro %1")).arg(other);
    case TAction::Taken: {
        QString text = translate(QStringLiteral("paikka varattu:"));
        // The number is shown only when positive. A clash with an earlier renewal in the same
        // preview has id 0, so only its customer and days appear.
        if (other > 0) text += QStringLiteral(" %1 %2,").arg(translate(QStringLiteral("nro"))).arg(other);
        if (!otherCustomer.isEmpty()) text += u' ' + otherCustomer;
        return text + u' ' + ShortPeriod(otherFirst, otherLast);
    }
    }
    return {};
}

std::vector<TRenewal> TRenewals::Preview(const TRenewalChoice& choice) {
    std::vector<TRenewal> out;
    if (!choice.first.isValid() || choice.last < choice.first || choice.years < 1) return out;
    // Both days count, so 1.6. to 31.8. is 92 days.
    const qint64 seasonDays = choice.first.daysTo(choice.last) + 1;
    Statement candidates(
        "SELECT v.id,v.asiakas,v.alue,v.paikka,v.tyyppi,v.pvm,v.loppupvm,v.hinta,v.ryhmankoko,v.lisatieto1,"
        "a.yritys,a.etunimi,a.sukunimi,p.nimi,p.id IS NULL FROM varaukset v LEFT JOIN asiakkaat a ON "
        "a.id=v.asiakas LEFT JOIN paikka p ON p.id=v.paikka WHERE v.pvm <= ");
    candidates += Statement() + Value(SqlDate(choice.last)) + " AND v.loppupvm >= " + Value(SqlDate(choice.first)) +
                  " AND v.tarjous IS NULL";
    if (!choice.categories.empty()) candidates += Statement(" AND v.alue") + InList(choice.categories);
    const ResultSet rows = db_.Execute(candidates);
    std::set<int> categoryIds;
    for (const auto& row : rows.rows) {
        const QDate first = DateOf(row.Text(5)), last = DateOf(row.Text(6));
        if (!first.isValid() || last < first) continue;
        // The days inside the period must be at least sharePercent of it: with 92 days and 50, 46
        // days pass, since 4600 >= 4600.
        const qint64 covered = std::max(first, choice.first).daysTo(std::min(last, choice.last)) + 1;
        if (covered * 100 < qint64(choice.sharePercent) * seasonDays) continue;
        TRenewal r;
        r.from = row.Text(0).toInt();
        r.customerId = row.Text(1);
        r.categoryId = row.Text(2);
        r.place = row.Text(3).toInt();
        r.spaceTypeId = row.Text(4);
        r.oldFirst = first;
        r.oldLast = last;
        r.oldPrice = row.Text(7);
        r.groupSize = row.Text(8);
        r.note = row.Text(9);
        r.customer = CustomerName(row, 10);
        r.placeName = row.Text(13);
        // The last column is 1 when the join found no place row.
        if (row.Text(14) == QLatin1String("1")) r.action = TRenewal::TAction::PlaceGone;
        r.first = first.addYears(choice.years);
        r.last = last.addYears(choice.years);
        out.push_back(r);
        categoryIds.insert(r.categoryId.toInt());
    }
    if (out.empty()) return out;

    // A stay of a category's season keeps to the season: the one of the same name in the new year
    // gives the days.
    TPrices prices(db_);
    std::map<int, std::optional<TPriceCategory>> categories;
    // Each category is read once, however many renewals share it.
    for (int id : categoryIds)
        categories[id] = prices.Category(id);
    for (TRenewal& r : out) {
        const auto& category = categories[r.categoryId.toInt()];
        if (!category) continue;
        for (const TSeason& old : category->seasons) {
            // Only a stay whose days are exactly those of a season moves. It takes the days of a
            // season with the same name starting choice.years later; when several match, the last
            // in the category's order wins.
            if (old.first != r.oldFirst || old.last != r.oldLast) continue;
            for (const TSeason& next : category->seasons)
                if (next.name == old.name && next.first.year() == old.first.year() + choice.years) {
                    r.first = next.first;
                    r.last = next.last;
                }
        }
    }

    // Renewed before.
    std::vector<int> ids;
    for (const TRenewal& r : out)
        ids.push_back(r.from);
    // emplace keeps the first row per renewed id, and rows come by id, so the lowest renewing id
    // is the one reported.
    std::map<int, std::pair<int, std::pair<QDate, QDate>>> renewedBy;
    InPortions(ids, [&](const std::vector<int>& part) {
        for (const auto& row :
             db_.Execute(Statement("SELECT uusii,id,pvm,loppupvm FROM varaukset WHERE uusii") + InList(part) +
                         " ORDER BY id")
                 .rows)
            renewedBy.emplace(row.Text(0).toInt(), std::pair{row.Text(1).toInt(),
                                                             std::pair{DateOf(row.Text(2)), DateOf(row.Text(3))}});
    });

    // What holds the new days: stored reservations of the places, and the renewals before in the list.
    QDate earliest = out.front().first, latest = out.front().last;
    std::vector<int> places;
    for (const TRenewal& r : out) {
        earliest = std::min(earliest, r.first);
        latest = std::max(latest, r.last);
        places.push_back(r.place);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    struct THeld {
        int id;
        QDate first, last;
        QString customer;
    };
    // One query per portion of places covers the span of all new days. Rows sorted by start make
    // the first stored clash found the earliest.
    std::map<int, std::vector<THeld>> held;
    InPortions(places, [&](const std::vector<int>& part) {
        for (const auto& row :
             db_.Execute(Statement("SELECT v.id,v.paikka,v.pvm,v.loppupvm,a.yritys,a.etunimi,a.sukunimi FROM "
                                   "varaukset v LEFT JOIN asiakkaat a ON a.id=v.asiakas WHERE v.paikka") +
                         InList(part) + " AND v.pvm <= " + Value(SqlDate(latest)) +
                         " AND v.loppupvm >= " + Value(SqlDate(earliest)) + " ORDER BY v.pvm,v.id")
                 .rows)
            held[row.Text(1).toInt()].push_back(
                {row.Text(0).toInt(), DateOf(row.Text(2)), DateOf(row.Text(3)), CustomerName(row, 4)});
    });

    QCollator collator;
    collator.setNumericMode(true);
    // The order decides which of two renewals of one place keeps it: the earlier one in the list
    // is added to held, so a later one clashes with it. numericMode puts "2" before "10".
    std::sort(out.begin(), out.end(), [&](const TRenewal& a, const TRenewal& b) {
        // Those whose place is gone last.
        if (a.placeName.isEmpty() != b.placeName.isEmpty()) return b.placeName.isEmpty();
        if (const int c = collator.compare(a.placeName, b.placeName)) return c < 0;
        if (a.place != b.place) return a.place < b.place;
        return a.oldFirst != b.oldFirst ? a.oldFirst < b.oldFirst : a.from < b.from;
    });

    std::map<int, QString> areas;
    std::vector<int> squareMetrePlaces;
    for (const TRenewal& r : out)
        if (const auto& c = categories[r.categoryId.toInt()]; c && c->squareMetres) squareMetrePlaces.push_back(r.place);
    // emplace keeps the first area per place; places may repeat.
    InPortions(squareMetrePlaces, [&](const std::vector<int>& part) {
        for (const auto& row :
             db_.Execute(Statement("SELECT paikan_id,ala FROM piirto WHERE paikan_id") + InList(part)).rows)
            areas.emplace(row.Text(0).toInt(), row.Text(1));
    });

    for (TRenewal& r : out) {
        if (const auto found = renewedBy.find(r.from); found != renewedBy.end()) {
            r.action = TRenewal::TAction::Renewed;
            r.other = found->second.first;
            r.otherFirst = found->second.second.first;
            r.otherLast = found->second.second.second;
        }
        const auto& category = categories[r.categoryId.toInt()];
        // The old price stays when the category, its price or its area cannot be read. A place
        // without an area reads as empty text through areas[r.place], so PriceStay refuses and the
        // old price stays.
        r.price = r.oldPrice;
        if (category)
            if (const std::optional<TStayPrice> price =
                    PriceStay(*category, r.first, r.last, category->squareMetres ? areas[r.place] : QString()))
                r.price = CentsText(price->cents);
        // Renewed rows and rows whose place is gone skip the clash check and hold no days.
        if (r.action != TRenewal::TAction::Renew) continue;
        std::vector<THeld>& days = held[r.place];
        for (const THeld& other : days)
            if (DayRule::Overlap(other.first, other.last, r.first, r.last)) {
                r.action = TRenewal::TAction::Taken;
                r.other = other.id;
                r.otherCustomer = other.customer;
                r.otherFirst = other.first;
                r.otherLast = other.last;
                break;
            }
        // A renewal still marked Renew holds its days under id 0 for renewals later in the list.
        if (r.action == TRenewal::TAction::Renew) days.push_back({0, r.first, r.last, r.customer});
    }
    return out;
}

TRenewals::TStored TRenewals::Store(const std::vector<TRenewal>& preview, const QDate& answerBy, int employee) {
    std::vector<TReservations::TStay> stays;
    for (const TRenewal& r : preview) {
        // Only rows still marked Renew become stays; each carries the id it renews and the
        // answer-by day.
        if (r.action != TRenewal::TAction::Renew) continue;
        TReservations::TStay stay;
        stay.row = TNewReservation{r.customerId, r.categoryId, QString::number(r.place), r.spaceTypeId, r.first,
                                   r.last, employee, r.price, r.groupSize, r.note};
        stay.renews = r.from;
        stay.answerBy = answerBy;
        stays.push_back(stay);
    }
    TStored stored;
    if (stays.empty()) return stored;
    // Renewed meanwhile on another desk: the preview is read again.
    std::vector<int> from;
    for (const auto& stay : stays)
        from.push_back(stay.renews);
    // Any reservation renewing one of these ids means the preview is out of date: nothing is
    // stored and changed is set.
    bool renewedMeanwhile = false;
    InPortions(from, [&](const std::vector<int>& part) {
        if (!db_.Execute(Statement("SELECT 1 FROM varaukset WHERE uusii") + InList(part) + " LIMIT 1").rows.empty())
            renewedMeanwhile = true;
    });
    if (renewedMeanwhile) {
        stored.changed = true;
        return stored;
    }
    const TReservations::TStaysSaved saved = TReservations(db_).InsertMany(stays);
    stored.stored = saved.stored;
    // Storing nothing also counts as changed.
    stored.changed = saved.stored == 0;
    if (!stored.changed)
        InPortions(from, [&](const std::vector<int>& part) {
            for (const auto& row :
                 db_.Execute(Statement("SELECT id FROM varaukset WHERE uusii") + InList(part) + " ORDER BY id").rows)
                stored.ids.push_back(row.Text(0).toInt());
        });
    return stored;
}

std::vector<TRenewals::TOffer> TRenewals::Offers() {
    // Only reservations with tarjous set, ordered by it and then by customer; tarjous is read as
    // the answer-by date.
    const ResultSet r = db_.Execute(Statement(
        "SELECT v.id,v.asiakas,a.yritys,a.etunimi,a.sukunimi,a.katuosoite,a.postinumero,a.postiosoite,a.email,"
        "p.nimi,v.pvm,v.loppupvm,v.tarjous,v.hinta,v.paikka FROM varaukset v LEFT JOIN asiakkaat a ON a.id=v.asiakas LEFT "
        "JOIN paikka p ON p.id=v.paikka WHERE v.tarjous IS NOT NULL ORDER BY v.tarjous,a.sukunimi,a.etunimi,v.id"));
    std::vector<TOffer> offers;
    for (const auto& row : r.rows) {
        TOffer o;
        o.id = row.Text(0).toInt();
        o.customerId = row.Text(1).toInt();
        o.customer = CustomerName(row, 2);
        o.address = row.Text(5);
        o.postalCode = row.Text(6);
        o.city = row.Text(7);
        o.email = row.Text(8);
        o.place = row.Text(9);
        o.first = DateOf(row.Text(10));
        o.last = DateOf(row.Text(11));
        o.answerBy = DateOf(row.Text(12));
        o.price = row.Text(13);
        o.placeId = row.Text(14).toInt();
        offers.push_back(o);
    }
    return offers;
}
