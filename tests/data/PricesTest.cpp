// What a stay costs against a price category's seasons, weekend price and square metres, in euros
// and cents; the seasons kept on the database, overlapping ones refused.
#include "data/db/Prices.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>

namespace {
// Tents by the night: 25 € a night, 30 € on Friday and Saturday nights outside the seasons; summer
// 35 €, Christmas over the year end 40 €.
TPriceCategory Tents() {
    TPriceCategory c;
    c.price = "25";
    c.perNight = true;
    c.weekendCents = 3000;
    c.seasons = {{1, "Kesä", QDate(2027, 6, 1), QDate(2027, 8, 31), 3500, std::nullopt},
                 {2, "Joulu", QDate(2027, 12, 20), QDate(2028, 1, 6), 4000, std::nullopt}};
    return c;
}

// Renders each line of a priced stay as season name, "/vkl" for a weekend price, then nights x
// unit price in euros; "-" stands for days outside every season. For example, three summer nights
// give "Kesä 3x35,00".
QString Lines(const TStayPrice& stay) {
    QStringList lines;
    for (const TPriceLine& l : stay.lines)
        lines << QStringLiteral("%1%2 %3x%4")
                     .arg(l.season.isEmpty() ? "-" : l.season, l.weekend ? "/vkl" : "")
                     .arg(l.nights)
                     .arg(CentsDisplay(l.unitCents));
    return lines.join(", ");
}
} // namespace

TEST(Prices, StaysAgainstSeasonsWeekendsAndSquareMetres) {
    TPriceCategory squareMetresByNight;
    squareMetresByNight.price = "3";
    squareMetresByNight.squareMetres = true;
    squareMetresByNight.perNight = true;
    TPriceCategory fixed;
    fixed.price = "350";
    TPriceCategory fixedSquareMetres;
    fixedSquareMetres.price = "4";
    fixedSquareMetres.squareMetres = true;
    // A stay runs from its first to its last date, so the nights are the days between them. For
    // example, 5.7.–8.7. is three nights at the summer's 35,00, which makes 105,00.
    struct Case {
        const char* what;
        TPriceCategory category;
        QDate first, last;
        QString area;
        QString euros, lines;
    } cases[] = {
        {"within summer", Tents(), {2027, 7, 5}, {2027, 7, 8}, {}, "105,00", "Kesä 3x35,00"},
        {"into summer", Tents(), {2027, 5, 30}, {2027, 6, 2}, {}, "85,00", "- 2x25,00, Kesä 1x35,00"},
        {"over the year end", Tents(), {2027, 12, 30}, {2028, 1, 2}, {}, "120,00", "Joulu 3x40,00"},
        {"out of Christmas into a weekend",
         Tents(),
         {2028, 1, 5},
         {2028, 1, 8},
         {},
         "110,00",
         "Joulu 2x40,00, -/vkl 1x30,00"},
        {"a weekend", Tents(), {2027, 4, 9}, {2027, 4, 12}, {}, "85,00", "-/vkl 2x30,00, - 1x25,00"},
        {"a single day is a night", Tents(), {2027, 4, 7}, {2027, 4, 7}, {}, "25,00", "- 1x25,00"},
        {"12,5 m² by the night",
         squareMetresByNight,
         {2027, 3, 1},
         {2027, 3, 3},
         "12,5",
         "75,00",
         "- 2x37,50"},
        {"drawn on the map: 12,5 m² with its unit",
         squareMetresByNight,
         {2027, 3, 1},
         {2027, 3, 3},
         "12,5 m²",
         "75,00",
         "- 2x37,50"},
        {"a fixed price whatever the days", fixed, {2027, 6, 1}, {2027, 6, 20}, {}, "350,00", "- 19x350,00"},
        {"25 m² at a fixed square-metre price",
         fixedSquareMetres,
         {2027, 6, 1},
         {2027, 6, 3},
         "25",
         "100,00",
         "- 2x100,00"},
    };
    // Each case must give a price. The euros shown are the whole stay's total, which need not be
    // nights times unit. The fixed category lists 19 nights at 350,00 yet totals 350,00. 25 m² at
    // 4 € gives a unit of 100,00 and a total of 100,00.
    for (const Case& c : cases) {
        const std::optional<TStayPrice> stay = PriceStay(c.category, c.first, c.last, c.area);
        // This stops the loop at the first unpriced case, so the `stay->` reads below never touch
        // an empty optional. `c.what` names the failing case.
        ASSERT_TRUE(stay.has_value()) << c.what;
        EXPECT_EQ(CentsDisplay(stay->cents), c.euros) << c.what;
        EXPECT_EQ(Lines(*stay), c.lines) << c.what;
    }
    // No price at all: square metres or a price that are not numbers, reversed days.
    EXPECT_FALSE(PriceStay(squareMetresByNight, {2027, 3, 1}, {2027, 3, 3}, "noin 12"));
    // A square-metre category with no area at all cannot be priced either.
    EXPECT_FALSE(PriceStay(squareMetresByNight, {2027, 3, 1}, {2027, 3, 3}, {}));
    // Reversed days give no price, while a single day (7.4.–7.4.) counts as one night.
    EXPECT_FALSE(PriceStay(Tents(), {2027, 3, 3}, {2027, 3, 1}));
}

TEST(Prices, AmountsAreReadAndWrittenExactlyInCents) {
    struct {
        const char* text;
        std::optional<qint64> cents;
    } amounts[] = {{"35", 3500},          {"35,5", 3550},         {"35.50", 3550},   {" 0,01 ", 1},
                   {"35 ", 3500},         {"-2", -200},           {"0.1", 10},       {"1 250,50", 125050},
                   {"1 250", 125000},     {"1\u00a0250,5", 125050}, {"12 345 678", 1234567800},
                   {"999999999999.99", 99999999999999},
                   // Refused: three decimals (a thousands comma or a typo), other groupings, units.
                   {"1,250", {}},         {"35.505", {}},         {"1e3", {}},       {"12 €", {}},
                   {"12 50", {}},         {"1 2500", {}},         {"", {}},          {",5", {}},
                   {"1 250.", {}}};
    // Either a comma or a point works as the decimal mark. Thousands are grouped in threes by a
    // space or a non-breaking space. More than two decimals are refused, so "1,250" is not read as
    // 1250.
    for (const auto& a : amounts)
        EXPECT_EQ(ParseCents(QString::fromUtf8(a.text)), a.cents) << a.text;
    // Square metres as the map writes them or as typed, in hundredths.
    struct {
        const char* text;
        std::optional<qint64> hundredths;
    } areas[] = {{"123,45 m²", 12345}, {"25", 2500}, {"12.5", 1250}, {"80 m2", 8000},
                 {"10,005 m²", 1001},  {"Aseta Skaala", {}}, {"", {}}, {"-5", {}}};
    // Areas are kept in hundredths of a square metre, and a trailing "m²" or "m2" is allowed.
    // 10,005 rounds up to 1001, and a negative area is refused.
    for (const auto& a : areas)
        EXPECT_EQ(ParseAreaHundredths(QString::fromUtf8(a.text)), a.hundredths) << a.text;
    // CentsText writes a point and drops ".00" from whole euros, as the database keeps them.
    // CentsDisplay always shows a comma and two decimals.
    EXPECT_EQ(CentsText(35000), "350");
    EXPECT_EQ(CentsText(12450), "124.50");
    EXPECT_EQ(CentsText(-5), "-0.05");
    EXPECT_EQ(CentsDisplay(12405), "124,05");
}

TEST(Prices, SeasonsAreKeptOverlapsRefusedAndASeasonCopiedToNextYear) {
    auto db = NewEmbeddedDatabase();
    db->Execute(
        Statement("INSERT INTO alue(id,nimi,hinta,x) VALUES (1,'Teltta','25','0'),(2,'Vene','40','0')"));
    TPrices prices(*db);
    // Id 0 asks for a new season. The returned id is the stored row's, above zero.
    const TPrices::TSeasonSaved summer =
        prices.SaveSeason(1, {0, "Kesä", QDate(2027, 6, 1), QDate(2027, 8, 31), 3500, 4000});
    ASSERT_GT(summer.id, 0);
    const TPrices::TSeasonSaved christmas =
        prices.SaveSeason(1, {0, "Joulu", QDate(2027, 12, 20), QDate(2028, 1, 6), 4050, std::nullopt});
    ASSERT_GT(christmas.id, 0);
    // Sharing one night (31.8.) with summer: refused, summer named.
    const TPrices::TSeasonSaved late =
        prices.SaveSeason(1, {0, "Loppukesä", QDate(2027, 8, 31), QDate(2027, 9, 15), 3000, std::nullopt});
    // A refused season gets id 0 and names the season it overlaps. The summer ends on 31.8. and
    // this one starts on 31.8., so they share one night.
    EXPECT_EQ(late.id, 0);
    ASSERT_TRUE(late.overlapping.has_value());
    EXPECT_EQ(late.overlapping->name, "Kesä");
    // Another category's seasons are its own.
    EXPECT_GT(prices.SaveSeason(2, {0, "Kesä", QDate(2027, 6, 1), QDate(2027, 8, 31), 5000, std::nullopt}).id,
              0);
    // A season changed onto its own days is no overlap.
    EXPECT_EQ(
        prices.SaveSeason(1, {summer.id, "Kesä", QDate(2027, 5, 25), QDate(2027, 8, 31), 3500, 4000}).id,
        summer.id);
    // Christmas a year later, over the next year end.
    const TPrices::TSeasonSaved next = prices.CopySeasonToNextYear(christmas.id);
    // The copied Christmas moves one year on and still crosses the year end, which the seasons'
    // checks below show.
    ASSERT_GT(next.id, 0);
    prices.SetNightPricing(1, true, 3000);
    const std::optional<TPriceCategory> tents = prices.Category(1);
    ASSERT_TRUE(tents.has_value());
    EXPECT_TRUE(tents->perNight);
    EXPECT_EQ(tents->weekendCents, 3000);
    // The category's seasons come back ordered by first day: the moved summer from 25.5., then
    // Christmas 2027, then its copy for 2028.
    ASSERT_EQ(tents->seasons.size(), 3u);
    EXPECT_EQ(tents->seasons[0].first, QDate(2027, 5, 25));
    EXPECT_EQ(tents->seasons[0].weekendCents, 4000);
    EXPECT_EQ(tents->seasons[1].cents, 4050);
    EXPECT_EQ(tents->seasons[2].name, "Joulu");
    EXPECT_EQ(tents->seasons[2].first, QDate(2028, 12, 20));
    EXPECT_EQ(tents->seasons[2].last, QDate(2029, 1, 6));
    // Copied once more onto itself: refused.
    EXPECT_TRUE(prices.CopySeasonToNextYear(christmas.id).overlapping.has_value());
    // February's end stays its end: winter up to 28.2. and spring from 1.3. meet in a leap year too.
    struct Case {
        QDate first, last, nextFirst, nextLast;
    } const leaps[] = {
        {QDate(2026, 12, 1), QDate(2027, 2, 28), QDate(2027, 12, 1), QDate(2028, 2, 29)},
        {QDate(2028, 2, 29), QDate(2028, 5, 31), QDate(2029, 3, 1), QDate(2029, 5, 31)},
        {QDate(2027, 12, 1), QDate(2028, 2, 29), QDate(2028, 12, 1), QDate(2029, 2, 28)},
        {QDate(2027, 2, 28), QDate(2027, 3, 10), QDate(2028, 2, 28), QDate(2028, 3, 10)},
    };
    // A last day on the end of February stays on the month's end: 28.2.2027 becomes 29.2.2028 and
    // 29.2.2028 becomes 28.2.2029. A first day of 29.2.2028 becomes 1.3.2029, but 28.2.2027 as a
    // first day stays 28.2.2028.
    for (const Case& c : leaps) {
        // Category 2's seasons are cleared for each case, so a case's season and its copy never
        // overlap those of the case before.
        db->Execute(Statement("DELETE FROM kaudet WHERE alue=2"));
        const int id = prices.SaveSeason(2, {0, "Talvi", c.first, c.last, 3000, std::nullopt}).id;
        ASSERT_GT(id, 0);
        ASSERT_GT(prices.CopySeasonToNextYear(id).id, 0);
        const std::optional<TPriceCategory> winter = prices.Category(2);
        ASSERT_EQ(winter->seasons.size(), 2u);
        EXPECT_EQ(winter->seasons[1].first, c.nextFirst) << c.first.toString().toStdString();
        EXPECT_EQ(winter->seasons[1].last, c.nextLast) << c.first.toString().toStdString();
    }
    db->Execute(Statement("DELETE FROM kaudet WHERE alue=2"));
    EXPECT_GT(prices.SaveSeason(2, {0, "Kesä", QDate(2027, 6, 1), QDate(2027, 8, 31), 5000, std::nullopt}).id, 0);
    // A category without the new settings prices as before.
    const std::optional<TPriceCategory> boats = prices.Category(2);
    ASSERT_TRUE(boats.has_value());
    // Category 2 was never given night pricing or a weekend price, so it keeps pricing as before.
    EXPECT_FALSE(boats->perNight);
    EXPECT_FALSE(boats->weekendCents.has_value());
    // Deleting the copied Christmas leaves the summer and the first Christmas.
    prices.DeleteSeason(next.id);
    EXPECT_EQ(prices.Seasons(1).size(), 2u);
}
