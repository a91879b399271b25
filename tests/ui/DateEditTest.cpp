// Every date field of the program steps through the calendar with its arrow keys: the day, month
// or year under the cursor, the others following.
#include "ui/controls/DateEdit.h"

#include "UserInput.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(DateEdit, TheArrowKeysStepThroughTheCalendar) {
    struct Case {
        QDate from;
        int section; // 0 day, 1 month, 2 year
        Qt::Key key;
        QDate to;
    } const cases[] = {
        {QDate(2026, 11, 30), 0, Qt::Key_Up, QDate(2026, 12, 1)},
        {QDate(2026, 12, 1), 0, Qt::Key_Down, QDate(2026, 11, 30)},
        {QDate(2026, 12, 31), 0, Qt::Key_Up, QDate(2027, 1, 1)},
        {QDate(2027, 1, 31), 1, Qt::Key_Up, QDate(2027, 2, 28)},
        {QDate(2026, 12, 15), 1, Qt::Key_Up, QDate(2027, 1, 15)},
        {QDate(2028, 2, 29), 2, Qt::Key_Up, QDate(2029, 2, 28)},
    };
    for (const Case& c : cases) {
        TDateEdit edit(c.from);
        edit.setDisplayFormat("d.M.yyyy");
        edit.resize(140, 28);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        // The section's digits chosen by a double click on them, as a user does.
        const QString text = edit.text();
        const int start = c.section == 0 ? 0 : int(text.indexOf('.', c.section == 1 ? 0 : text.indexOf('.') + 1)) + 1;
        const int x = 4 + edit.fontMetrics().horizontalAdvance(text.left(start)) + 3;
        User::DoubleClick(&edit, QPoint(x, edit.height() / 2));
        User::Key(&edit, c.key);
        EXPECT_EQ(edit.date(), c.to) << c.from.toString("d.M.yyyy").toStdString() << " section " << c.section;
    }
}

// A window's rectangle brought wholly onto the screen, its frame counted.
#include "ui/controls/WindowPlace.h"
#include <QMargins>

TEST(WindowPlace, ARectangleIsBroughtWhollyOntoTheScreen) {
    const QRect screen(0, 0, 1600, 1000);
    const QMargins frame(4, 30, 4, 4);
    struct Case {
        QRect in, out;
    } const cases[] = {
        {QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},  // inside: unchanged
        {QRect(100, 900, 400, 300), QRect(100, 696, 400, 300)},  // below the bottom edge: up
        {QRect(1500, 100, 400, 300), QRect(1196, 100, 400, 300)}, // past the right edge: left
        {QRect(-50, 10, 400, 300), QRect(4, 30, 400, 300)},       // above and left: in, its title bar too
        {QRect(0, 0, 2000, 1200), QRect(4, 30, 1592, 966)},      // larger than the screen: shrunk
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsideScreen(c.in, screen, frame), c.out) << c.in.x() << "," << c.in.y();
}
