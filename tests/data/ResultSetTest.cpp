#include "data/db/ResultSet.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <random>

TEST(ResultSet, CellsReadBackAsTheyWereStoredAcrossBlocks) {
    // Texts of every length around the megabyte blocks, nulls and empty texts among them.
    std::mt19937 random(3);
    std::vector<std::vector<QVariant>> written;
    TRows rows;
    rows.SetColumnCount(3);
    for (int r = 0; r < 3000; ++r) {
        std::vector<QVariant> row;
        for (int c = 0; c < 3; ++c) {
            const int kind = int(random() % 10);
            if (kind == 0) {
                row.push_back(QVariant()); // NULL
            } else if (kind == 1) {
                row.push_back(QString());
            } else {
                // Now and then a text longer than a block.
                const int length = (r % 300 == 7 && c == 1) ? 1000000 + int(random() % 2000000) : int(random() % 2000);
                row.push_back(QString(length, QChar(char16_t(u'a' + random() % 26))) + QStringLiteral("ä😀\"\\"));
            }
        }
        rows.AddRow(row);
        written.push_back(row);
    }
    ASSERT_EQ(rows.size(), written.size());
    const TRows copy = rows;
    for (const TRows* read : std::initializer_list<const TRows*>{&rows, &copy})
        for (std::size_t r = 0; r < written.size(); ++r)
            for (std::size_t c = 0; c < 3; ++c) {
                const QVariant& expected = written[r][c];
                ASSERT_EQ((*read)[r][c].isNull(), expected.isNull()) << r << "," << c;
                ASSERT_EQ((*read)[r][c].toString(), expected.toString()) << r << "," << c;
            }
    EXPECT_TRUE(copy == rows);
    // A copy does not see what is added to the original afterwards, nor the reverse.
    rows.AddRow({QStringLiteral("uusi"), QVariant(), QStringLiteral("rivi")});
    TRows other = copy;
    other.AddRow({QStringLiteral("toinen"), QStringLiteral("x"), QVariant()});
    EXPECT_EQ(rows.back().Text(0), "uusi");
    EXPECT_EQ(other.back().Text(0), "toinen");
    EXPECT_EQ(copy.size(), written.size());
    EXPECT_EQ(copy.back()[2].toString(), written.back()[2].toString());
}
