// The calendar table as the operator uses it: the days and months of the header, the reservations'
// dots, dragging the header through time, a right click for a booking, columns as it widens.
#include "ui/caltable/CalTable.h"

#include "i18n/TranslateWindow.h"

#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "UserInput.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct Calendar : ::testing::Test {
    ScopedDialogs dialogs; // the folder without a language file says so
    QWidget window;
    TCalTable* table = new TCalTable(&window);
    std::vector<std::pair<int, QDate>> bookings;
    std::vector<QDate> dayChanges;

    Calendar() {
        // Wide enough for exactly the 20 columns: the last starts inside, no room for one more.
        window.resize(310, 200);
        table->resize(310, 200);
        table->SetStartDate(QDate(2024, 5, 30));
        table->SetColumnCount(20);
        table->SetPlaceCount(3);
        for (int i = 0; i < 3; ++i) {
            table->SetRowLabel(i + 2, QStringLiteral("P%1").arg(i + 1));
            table->SetRowKey(i + 2, 10 + i);
        }
        table->OnBooking = [this](int place, const QDate& day) { bookings.emplace_back(place, day); };
        table->OnDayChanged = [this](const QDate& day) { dayChanges.push_back(day); };
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        table->SetColumnCount(20);
    }
    QPoint Centre(int column, int row) { return table->CellRect(column, row).center(); }
    bool Dot(int column, int row) {
        return table->Cells[std::size_t(column)][std::size_t(row)] == TCalTable::Reserved;
    }
};

TEST_F(Calendar, TheHeaderSpellsTheMonthAndNumbersTheDays) {
    ASSERT_EQ(table->ColumnCount(), 20);
    EXPECT_EQ(table->DayOf(1), QDate(2024, 5, 30));
    EXPECT_EQ(table->DayOf(3), QDate(2024, 6, 1));
    // The month's name in the program's language, one letter a day from the first of the month.
    const std::pair<const char*, const char*> languages[] = {{"11", "kesäkuu 2024     "},
                                                             {"9", "June 2024        "}};
    for (auto [code, spelt] : languages) {
        TempProgramFolder folder;
        folder.Write("kielet.ini", QByteArray("[Kieli]\nPaakieli=") + code + "\nAlikieli=1\n");
        TranslateWindow(&window);
        QString month;
        for (int c = 3; c < 20; ++c)
            month += table->MonthLetter(table->DayOf(c));
        EXPECT_EQ(month, QString::fromUtf8(spelt)) << code;
    }
    EXPECT_EQ(table->LastDate(), QDate(2024, 6, 17));
    // The first of the month has its thick line: the pixels left of column 3 are darker.
    const QImage shot = table->viewport()->grab().toImage();
    const QRect first = table->CellRect(3, 2), other = table->CellRect(4, 2);
    EXPECT_EQ(shot.pixelColor(first.left(), first.center().y()), QColor(100, 100, 100));
    EXPECT_EQ(shot.pixelColor(other.left(), other.center().y()), QColor(200, 200, 200));
}

TEST_F(Calendar, ReservationsPaintTheirShownDaysInTheirPlacesRows) {
    table->Fill({{11, QDate(2024, 5, 28), QDate(2024, 6, 2)}, // row 3: columns 1 to 4 only
                 {99, QDate(2024, 6, 1), QDate(2024, 6, 5)},  // a place of another map
                 {12, QDate(2024, 4, 1), QDate(2024, 9, 30)}, // row 4: every shown column
                 {10, QDate(), QDate(2024, 6, 3)},            // no first day: nothing, never a hang
                 {10, QDate(1, 1, 1), QDate(9999, 12, 31)}}); // a very long one: only the days shown
    for (int c = 1; c < 20; ++c) {
        EXPECT_EQ(Dot(c, 3), c <= 4) << c;
        EXPECT_TRUE(Dot(c, 4)) << c;
        EXPECT_TRUE(Dot(c, 2)) << c;
    }
    EXPECT_FALSE(table->Cleared);
}

TEST_F(Calendar, WithChangeoverDaysALeavingDayIsHalfADotAndAChangeoverTwoHalves) {
    // Place 11 changes over on 2 June; place 12's stay leaves on 1 June with nothing after it.
    table->Fill({{11, QDate(2024, 5, 30), QDate(2024, 6, 2)}, {11, QDate(2024, 6, 2), QDate(2024, 6, 4)},
                 {12, QDate(2024, 5, 31), QDate(2024, 6, 1)}, {10, QDate(2024, 6, 3), QDate(2024, 6, 3)}},
                true);
    const std::vector<QRgb> row3 = {table->Cells[1][3], table->Cells[4][3], table->Cells[6][3], table->Cells[7][3]};
    EXPECT_EQ(row3, (std::vector<QRgb>{TCalTable::Reserved, TCalTable::Changeover, TCalTable::Leaving,
                                       table->Background()}));
    EXPECT_EQ(table->Cells[3][4], TCalTable::Leaving);
    EXPECT_EQ(table->Cells[5][2], TCalTable::Reserved); // a one-day stay holds its day
    // Drawn: the leaving half green, the other half of a lone leaving day the table's own.
    const QImage shot = table->viewport()->grab().toImage();
    const QRect leaving = table->CellRect(3, 4);
    EXPECT_EQ(shot.pixelColor(leaving.center().x() - 3, leaving.center().y()), QColor(0, 128, 0));
    EXPECT_NE(shot.pixelColor(leaving.center().x() + 3, leaving.center().y()), QColor(0, 128, 0));
    const QRect changeover = table->CellRect(4, 3);
    EXPECT_EQ(shot.pixelColor(changeover.center().x() + 3, changeover.center().y()), QColor(0, 128, 0));
    // Without the setting the same stays fill whole days.
    table->Fill({{11, QDate(2024, 5, 30), QDate(2024, 6, 2)}, {11, QDate(2024, 6, 2), QDate(2024, 6, 4)}});
    EXPECT_TRUE(Dot(4, 3));
    EXPECT_TRUE(Dot(6, 3));
}

TEST_F(Calendar, DraggingTheHeaderMovesThroughTimeAndARightClickBooks) {
    table->Fill({{11, QDate(2024, 5, 30), QDate(2024, 6, 2)}});
    // 30 pixels to the right: two days earlier, the dots cleared; released: the new first day.
    const QPoint from = Centre(5, 1);
    User::Press(table->viewport(), from);
    User::Move(table->viewport(), from + QPoint(30, 0));
    EXPECT_EQ(table->StartDate, QDate(2024, 5, 28));
    EXPECT_TRUE(table->Cleared);
    User::Release(table->viewport(), from + QPoint(30, 0));
    EXPECT_EQ(dayChanges, std::vector<QDate>{QDate(2024, 5, 28)});
    // A drag back to where it began still reports its day (the owner fills the table again).
    User::Press(table->viewport(), from);
    User::Move(table->viewport(), from + QPoint(-20, 0));
    User::Move(table->viewport(), from);
    User::Release(table->viewport(), from);
    EXPECT_EQ(dayChanges.size(), 2u);
    // A drag over the place rows moves nothing.
    User::Press(table->viewport(), Centre(5, 3));
    User::Move(table->viewport(), Centre(5, 3) + QPoint(60, 0));
    User::Release(table->viewport(), Centre(5, 3) + QPoint(60, 0));
    EXPECT_EQ(dayChanges.size(), 2u);
    // Right click on row 2, column 5: place 10 on the first day + 4; left clicks, the headers and the
    // titles book nothing.
    User::Click(table->viewport(), Qt::RightButton, {}, Centre(5, 2));
    User::Click(table->viewport(), Qt::LeftButton, {}, Centre(6, 2));
    User::Click(table->viewport(), Qt::RightButton, {}, Centre(6, 1));
    User::Click(table->viewport(), Qt::RightButton, {}, Centre(0, 3));
    ASSERT_EQ(bookings.size(), 1u);
    EXPECT_EQ(bookings[0], std::make_pair(10, QDate(2024, 6, 1)));
    // A row without a place books nothing.
    table->SetPlaceCount(4);
    User::Click(table->viewport(), Qt::RightButton, {}, Centre(5, 5));
    EXPECT_EQ(bookings.size(), 1u);
}

TEST_F(Calendar, ColumnsReachTheRightEdgeAsTheTableResizes) {
    QWidget host;
    auto* fresh = new TCalTable(&host);
    fresh->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    host.resize(700, 250);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const std::pair<int, int> widths[] = {{500, 34}, {600, 41}, {500, 34}};
    for (auto [width, columns] : widths) {
        fresh->resize(width, 200);
        EXPECT_EQ(fresh->ColumnCount(), columns) << width;
    }
}
} // namespace
