// What a stay costs. A price category is a fixed price, a price per square metre, or (new) a price
// per night; a per-night category may have seasons (date ranges with their own price per night) and
// a weekend price for Friday and Saturday nights. Amounts are whole cents, never floating point.
#pragma once

#include "data/db/Connection.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The one reading of an amount typed or stored as text: "35", "35,5", "35.50", "1 250,50", "-2"
// (thousands grouped by blanks or not at all, one decimal comma or point, at most two decimals);
// none when it is not such an amount ("1,250", "35.505", "1e3", "12 €").
std::optional<qint64> ParseCents(const QString& text);
// Square metres as the map writes them ("123,45 m²") or typed ("25", "12.5"), in hundredths; none
// when the text is no area.
std::optional<qint64> ParseAreaHundredths(const QString& text);
// Whole euros without decimals ("350"), other amounts with two ("124.50"), as prices are stored.
QString CentsText(qint64 cents);
// The same for reading: a decimal comma and two decimals ("124,50", "350,00").
QString CentsDisplay(qint64 cents);

struct TSeason {
    int id = 0;
    QString name;
    QDate first, last; // both nights included; may cross the year end
    qint64 cents = 0;
    std::optional<qint64> weekendCents;
};

struct TPriceCategory {
    int id = 0;
    QString name;
    QString price;             // alue.hinta as stored
    bool squareMetres = false; // x "1"
    bool perNight = false;     // yoittain "1"
    std::optional<qint64> weekendCents;
    std::vector<TSeason> seasons; // earliest first

    // Priced night by night: per night, or with seasons or a weekend price.
    bool ByNight() const { return perNight || !seasons.empty() || weekendCents.has_value(); }
};

// One line of a stay's price: nights at one price.
struct TPriceLine {
    QString season; // the season's name; empty for the category's own price
    bool weekend = false;
    int nights = 0;
    qint64 unitCents = 0; // a night's price (times the square metres when the category has them)
    qint64 cents = 0;
};

struct TStayPrice {
    std::vector<TPriceLine> lines; // in the order of the stay's first night of each
    qint64 cents = 0;
    int nights = 0;
};

// The nights of a stay from its first to its last day: one fewer than its days, at least one (a
// booking of a single day is one night's price).
int NightsOf(const QDate& first, const QDate& last);
// A stay priced night by night: each night (the night after each day but the last) at the price of
// the season it falls in (the category's own outside them), the weekend price for Friday and
// Saturday nights where one is set; times the square metres for a square-metre category. None when
// the category's price or the square metres are not numbers.
std::optional<TStayPrice> PriceStay(const TPriceCategory& category, const QDate& first, const QDate& last,
                                    const QString& squareMetres = {});

// The price categories' per-night columns and seasons on the database.
class TPrices {
public:
    explicit TPrices(TConnection& connection) : db_(connection) {}

    // None when there is no such category.
    std::optional<TPriceCategory> Category(int id);
    std::vector<TSeason> Seasons(int category);

    struct TSeasonSaved {
        int id = 0;
        TSeason tried;                      // the season as it was to be stored
        std::optional<TSeason> overlapping; // the season of the category it would share nights with
    };
    // A new season (id 0) or the changed one; refused while it shares a night with another season
    // of the category.
    TSeasonSaved SaveSeason(int category, const TSeason& season);
    void DeleteSeason(int id);
    // The season again a year later (its name kept); refused as SaveSeason refuses.
    TSeasonSaved CopySeasonToNextYear(int id);
    // The category's per-night setting and weekend price.
    void SetNightPricing(int category, bool perNight, std::optional<qint64> weekendCents);

    // What a stay of the category on the place costs, as a booking prices it: the category's price
    // for the stay (times the place's square metres for a square-metre category), or night by
    // night; none when the category, its price or the square metres it needs cannot be read.
    std::optional<TStayPrice> PriceFor(int category, int place, const QDate& first, const QDate& last);
    // The place's square metres as its drawn outline gives them (empty when it has none).
    QString PlaceArea(int place);

private:
    TConnection& db_;
};
