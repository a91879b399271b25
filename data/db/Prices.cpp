/*
 * Turns prices and areas typed or stored as text into whole cents and hundredths of a square
 * metre, and prices a stay night by night from a category and its seasons. TPrices reads and
 * writes the seasons and per-night settings. Category loads a category row and then its seasons.
 * PriceFor passes that category to PriceStay, with the place's drawn area when the category is
 * priced by square metre. SaveSeason locks the category's row with FOR UPDATE inside a
 * TTransaction while it checks for an overlapping season, so the check and the write happen
 * together. CopySeasonToNextYear goes through that same check.
 */
#include "data/db/Prices.h"

#include "data/db/Transaction.h"

#include <QRegularExpression>

// The sign, the euros with any grouping blanks and the optional decimals are captures 1 to 3: "1
// 250,50" gives 125050 and "35,5" gives 3550, because a single decimal is tenths.
std::optional<qint64> ParseCents(const QString& text) {
    // Whole euros, their thousands grouped by blanks or not at all, one decimal comma or point and
    // at most two decimals.
    static const QRegularExpression number(QStringLiteral(
        "^(-?)(\\d{1,3}(?:[ \\x{00A0}\\x{202F}]\\d{3})+|\\d{1,12})(?:[.,](\\d{1,2}))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    QString euros = m.captured(2);
    // Removing every non-digit drops the grouping blanks (plain, no-break or narrow no-break
    // space), so toLongLong reads the digits alone.
    euros.remove(QRegularExpression(QStringLiteral("\\D")));
    // The grouped form allows any number of groups, so this keeps every accepted amount at twelve
    // digits, and euros * 100 stays well inside qint64.
    if (euros.size() > 12) return std::nullopt;
    QString decimals = m.captured(3);
    // No decimals become "00" and one decimal becomes tenths: "5" becomes "50".
    while (decimals.size() < 2)
        decimals += u'0';
    const qint64 cents = euros.toLongLong() * 100 + decimals.toLongLong();
    // The minus applies to the whole amount, so "-2,50" gives -250.
    return m.captured(1).isEmpty() ? cents : -cents;
}

// Any number of decimals is accepted, but only the first three are read.
std::optional<qint64> ParseAreaHundredths(const QString& text) {
    // A number, its decimals after a comma or point, and the unit the map writes after it, if any.
    static const QRegularExpression area(
        QStringLiteral("^(\\d{1,9})(?:[.,](\\d+))?\\s*(?:m²|m2|M2|m\\^2)?$"));
    const QRegularExpressionMatch m = area.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // Three appended zeros make left(3) always three digits: "12,5" gives "5000", so 500
    // thousandths, and no decimals gives 0.
    const QString decimals = m.captured(2) + QStringLiteral("000");
    // Hundredths, the third decimal rounding the second half up.
    const qint64 thousandths = m.captured(1).toLongLong() * 1000 + decimals.left(3).toLongLong();
    // Adding 5 before dividing rounds half up: 12.345 is 12345 thousandths, plus 5 is 12350, which
    // gives 1235 hundredths.
    return (thousandths + 5) / 10;
}

// Works on the absolute value so that / and % give non-negative parts: -250 gives "-2.50" and -300
// gives "-3". The point decimal reads back through ParseCents.
QString CentsText(qint64 cents) {
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 a = cents < 0 ? -cents : cents;
    if (a % 100 == 0) return sign + QString::number(a / 100);
    return sign + QStringLiteral("%1.%2").arg(a / 100).arg(a % 100, 2, 10, QChar(u'0'));
}

// Always two decimals: 35000 gives "350,00" and 5 gives "0,05".
QString CentsDisplay(qint64 cents) {
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 a = cents < 0 ? -cents : cents;
    return sign + QStringLiteral("%1,%2").arg(a / 100).arg(a % 100, 2, 10, QChar(u'0'));
}

// daysTo counts the days between, so 1.6. to 4.6. is 3 nights. A same-day stay gives 0, and a
// reversed range gives less than 0; both are raised to 1.
int NightsOf(const QDate& first, const QDate& last) {
    return std::max<qint64>(1, first.daysTo(last));
}

namespace {
// Square metres (in hundredths) times a price, to the nearest cent, halves up.
qint64 TimesArea(qint64 areaHundredths, qint64 cents) {
    // The product is in hundredths of a cent, and halves round away from zero: 12.50 m² (1250) at
    // 101 cents is 126250, plus 50 is 126300, which gives 1263 cents. At -101 cents it gives
    // -1263.
    const qint64 product = areaHundredths * cents;
    return product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100);
}

// A night belongs to the day it starts on, so a Friday night is the one starting on a Friday.
bool IsWeekendNight(const QDate& day) {
    return day.dayOfWeek() == Qt::Friday || day.dayOfWeek() == Qt::Saturday;
}
} // namespace

std::optional<TStayPrice> PriceStay(const TPriceCategory& category, const QDate& first, const QDate& last,
                                    const QString& squareMetres) {
    // A reversed range is refused here, although NightsOf alone would price it as one night.
    if (!first.isValid() || !last.isValid() || last < first) return std::nullopt;
    const std::optional<qint64> base = ParseCents(category.price);
    if (!base) return std::nullopt;
    std::optional<qint64> area;
    // The area text is read only for square-metre categories. Any text is ignored for other
    // categories, and an unreadable area refuses the whole stay.
    if (category.squareMetres) {
        area = ParseAreaHundredths(squareMetres);
        if (!area) return std::nullopt;
    }
    // Every price goes through unit, so in a square-metre category the season and weekend prices
    // are per square metre too.
    auto unit = [&](qint64 cents) { return area ? TimesArea(*area, cents) : cents; };
    TStayPrice stay;
    stay.nights = NightsOf(first, last);
    // Without night-by-night pricing the nights are still counted, but the price is not multiplied
    // by them: one line carries all nights at the category's price.
    if (!category.ByNight()) {
        // The price is the stay's.
        stay.lines.push_back({QString(), false, stay.nights, unit(*base), unit(*base)});
        stay.cents = unit(*base);
        return stay;
    }
    // Night n starts on first + n, so a stay of 1.6. to 4.6. prices the nights of 1.6., 2.6. and
    // 3.6. A same-day stay prices its only day.
    for (int n = 0; n < stay.nights; ++n) {
        const QDate night = first.addDays(n);
        const TSeason* season = nullptr;
        // The first season in the category's order that contains the night wins; both of its ends
        // count.
        for (const TSeason& s : category.seasons)
            if (s.first <= night && night <= s.last) {
                season = &s;
                break;
            }
        // Inside a season only the season's weekend price applies. A season without one has no
        // weekend nights, even when the category has a weekend price.
        const std::optional<qint64> weekendPrice = season ? season->weekendCents : category.weekendCents;
        const bool weekend = weekendPrice.has_value() && IsWeekendNight(night);
        // The weekend price comes before the season's price, which comes before the category's.
        const qint64 price = unit(weekend ? *weekendPrice : season ? season->cents : *base);
        const QString name = season ? season->name : QString();
        // Nights with the same season, weekend flag and unit price share one line even when they
        // are not adjacent. Lines keep the order of their first night.
        auto line = std::find_if(stay.lines.begin(), stay.lines.end(), [&](const TPriceLine& l) {
            return l.season == name && l.weekend == weekend && l.unitCents == price;
        });
        if (line == stay.lines.end()) {
            stay.lines.push_back({name, weekend, 0, price, 0});
            line = stay.lines.end() - 1;
        }
        ++line->nights;
        line->cents += price;
        // The total sums the per-night prices after each was rounded by TimesArea, so rounding
        // happens per night.
        stay.cents += price;
    }
    return stay;
}

namespace {
// Empty text is no amount, and text that does not parse is none as well.
std::optional<qint64> OptionalCents(const QString& text) {
    return text.isEmpty() ? std::nullopt : ParseCents(text);
}

// Amounts are stored as CentsText; an absent amount becomes SQL NULL.
Value CentsValue(std::optional<qint64> cents) {
    return cents ? Value(CentsText(*cents)) : Value::Null();
}

// Columns are read by position in the order of seasonColumns. Only the first ten characters of a
// date are read, so a date-time text still parses. An unreadable price becomes 0.
TSeason SeasonOf(const ResultSet& r, std::size_t i) {
    const auto row = r.rows[i];
    return {row.Text(0).toInt(),
            row.Text(1),
            QDate::fromString(row.Text(2).left(10), Qt::ISODate),
            QDate::fromString(row.Text(3).left(10), Qt::ISODate),
            ParseCents(row.Text(4)).value_or(0),
            OptionalCents(row.Text(5))};
}

// The trailing space lets callers append their WHERE directly.
const char* const seasonColumns = "SELECT id,nimi,alkaa,loppuu,hinta,viikonloppuhinta FROM kaudet ";
} // namespace

// Ordered by start, then id, so PriceStay's first match is the earliest season when seasons
// overlap.
std::vector<TSeason> TPrices::Seasons(int category) {
    const ResultSet r =
        db_.Execute(Statement(seasonColumns) + "WHERE alue=" + Value(category) + " ORDER BY alkaa,id");
    std::vector<TSeason> seasons;
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        seasons.push_back(SeasonOf(r, i));
    return seasons;
}

// The flags are true only for the exact text "1". The price stays raw text and is parsed only when
// a stay is priced, so a category with an unreadable price still loads.
std::optional<TPriceCategory> TPrices::Category(int id) {
    const ResultSet r = db_.Execute(
        Statement("SELECT id,nimi,hinta,x,yoittain,viikonloppuhinta FROM alue WHERE id=") + Value(id));
    if (r.rows.empty()) return std::nullopt;
    const auto row = r.rows[0];
    TPriceCategory c;
    c.id = row.Text(0).toInt();
    c.name = row.Text(1);
    c.price = row.Text(2);
    c.squareMetres = row.Text(3) == QLatin1String("1");
    c.perNight = row.Text(4) == QLatin1String("1");
    c.weekendCents = OptionalCents(row.Text(5));
    // A second query on each call; seasons are not cached.
    c.seasons = Seasons(id);
    return c;
}

TPrices::TSeasonSaved TPrices::SaveSeason(int category, const TSeason& season) {
    TTransaction transaction(db_);
    // One desk at a time saves the category's seasons: two overlapping ones cannot both pass.
    db_.Execute(Statement("SELECT id FROM alue WHERE id=") + Value(category) + " FOR UPDATE");
    TSeasonSaved saved;
    saved.tried = season;
    // Two closed ranges share a night unless one starts after the other ends, and the NOT
    // expresses that. id<> excludes the row being changed.
    const ResultSet other =
        db_.Execute(Statement(seasonColumns) + "WHERE alue=" + Value(category) + " AND id<>" +
                    Value(season.id) + " AND NOT (alkaa > " + Value(SqlDate(season.last)) + " OR loppuu < " +
                    Value(SqlDate(season.first)) + ") ORDER BY alkaa,id LIMIT 1");
    // Returns before Commit with id 0, and overlapping holds the earliest clashing season.
    if (!other.rows.empty()) {
        saved.overlapping = SeasonOf(other, 0);
        return saved;
    }
    // A positive id updates that row (its category is not changed); otherwise a new row is
    // inserted and the server's id is returned.
    if (season.id > 0) {
        db_.Execute(Statement("UPDATE kaudet SET nimi=") + Value(season.name) +
                    ",alkaa=" + Value(SqlDate(season.first)) + ",loppuu=" + Value(SqlDate(season.last)) +
                    ",hinta=" + CentsValue(season.cents) +
                    ",viikonloppuhinta=" + CentsValue(season.weekendCents) + " WHERE id=" + Value(season.id));
        saved.id = season.id;
    } else {
        saved.id = int(db_.Execute(Statement("INSERT INTO kaudet (alue,nimi,alkaa,loppuu,hinta,"
                                             "viikonloppuhinta) VALUES (") +
                                   Value(category) + "," + Value(season.name) + "," +
                                   Value(SqlDate(season.first)) + "," + Value(SqlDate(season.last)) + "," +
                                   CentsValue(season.cents) + "," + CentsValue(season.weekendCents) + ")")
                           .insertId);
    }
    // Committing only after the write keeps the lock from the check through the write.
    transaction.Commit();
    return saved;
}

void TPrices::DeleteSeason(int id) {
    db_.Execute(Statement("DELETE FROM kaudet WHERE id=") + Value(id));
}

TPrices::TSeasonSaved TPrices::CopySeasonToNextYear(int id) {
    const ResultSet r = db_.Execute(
        Statement("SELECT id,nimi,alkaa,loppuu,hinta,viikonloppuhinta,alue FROM kaudet WHERE id=") +
        Value(id));
    // An unknown id gives an empty result: id 0 and no overlapping season.
    if (r.rows.empty()) return {};
    TSeason next = SeasonOf(r, 0);
    // Id 0 makes SaveSeason insert a new row rather than overwrite the source row.
    next.id = 0;
    // The same days next year; February's end stays its end (28.2. becomes 29.2. in a leap year as
    // a season's last day, and a season that began on 29.2. begins the day after 28.2.), so that
    // seasons that met still meet.
    auto endOfFebruary = [](const QDate& d) { return d.month() == 2 && d.day() == d.daysInMonth(); };
    const QDate first = next.first, last = next.last;
    // addYears would move 29.2. to 28.2. of a common year. Starting on 1.3. instead keeps the
    // copied season after one that ends on 28.2.
    next.first = first.month() == 2 && first.day() == 29 ? QDate(first.year() + 1, 3, 1) : first.addYears(1);
    // The day before 1.3. of the next year is that year's last February day: 28.2. of a common
    // year becomes 29.2. in a following leap year.
    next.last = endOfFebruary(last) ? QDate(last.year() + 1, 3, 1).addDays(-1) : last.addYears(1);
    // The category comes from the seventh column, which is selected only here.
    return SaveSeason(r.rows[0].Text(6).toInt(), next);
}

// A missing weekend price writes NULL, which Category reads back as none.
void TPrices::SetNightPricing(int category, bool perNight, std::optional<qint64> weekendCents) {
    db_.Execute(Statement("UPDATE alue SET yoittain=") + Value(perNight ? "1" : "0") +
                ",viikonloppuhinta=" + CentsValue(weekendCents) + " WHERE id=" + Value(category));
}

QString TPrices::PlaceArea(int place) {
    // Only the first outline row the server returns is read.
    const ResultSet r = db_.Execute(Statement("SELECT ala FROM piirto WHERE paikan_id=") + Value(place) + " LIMIT 1");
    return r.rows.empty() ? QString() : r.rows[0].Text(0);
}

std::optional<TStayPrice> TPrices::PriceFor(int category, int place, const QDate& first, const QDate& last) {
    const std::optional<TPriceCategory> c = Category(category);
    if (!c) return std::nullopt;
    // The area is looked up only for square-metre categories. Empty area text makes PriceStay
    // refuse such a category.
    return PriceStay(*c, first, last, c->squareMetres ? PlaceArea(place) : QString());
}
