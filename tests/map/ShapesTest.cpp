/*
 * Tests the polygon model, the point-list text format and two overlay widgets. TFreePoly keeps its
 * corners as a closed outline whose last point repeats the first; it divides area by its scale
 * squared and answers containment from half-planes that follow each corner edit. PointsToText and
 * TextToPoints write and read semicolon-ended "x,y" pairs. The overlay widgets set their geometry
 * from two points.
 */
#include "base/Exceptions.h"
#include "map/model/FreePoly.h"
#include "map/model/Overlays.h"
#include "map/model/PointText.h"

#include "QtPrinters.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {
TFreePoly Square(double scale) {
    TFreePoly p;
    p.SetCorners({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    p.SetScale(scale);
    return p;
}
} // namespace

TEST(FreePoly, AreaDistanceAndContains) {
    // Area divides by the scale squared, 100 / 2^2 = 25, and scale 0 gives 0.
    EXPECT_DOUBLE_EQ(Square(2).Area(), 25.0);
    EXPECT_DOUBLE_EQ(Square(1).Area(), 100.0);
    EXPECT_DOUBLE_EQ(Square(0).Area(), 0.0);
    TFreePoly clockwise, anticlockwise;
    clockwise.SetCorners({{0, 0}, {8, 0}, {0, 6}});
    anticlockwise.SetCorners({{0, 0}, {0, 6}, {8, 0}});
    // Corner order does not change the sign: both orders of the 8 by 6 right triangle give 8 * 6 /
    // 2 = 24.
    EXPECT_DOUBLE_EQ(clockwise.Area(), 24.0);
    EXPECT_DOUBLE_EQ(anticlockwise.Area(), 24.0);

    TFreePoly square = Square(1);
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{5, 5, true}, {0, 5, false}, {11, 5, false}, {9, 9, true}, {10, 10, false}, {5, -1, false}};
    for (const Case& c : cases) EXPECT_EQ(square.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    TFreePoly none;
    EXPECT_TRUE(none.Contains(123, -4)); // no edges: everything is inside

    TFreePoly line;
    line.AddCorner({10, 0});
    // From the last corner (10, 0) to (13, 4) is a 3-4-5 triangle.
    EXPECT_DOUBLE_EQ(line.DistanceFromLast(13, 4), 5.0);
    line.SetScale(0);
    EXPECT_DOUBLE_EQ(line.DistanceFromLast(13, 4), 0.0);
    EXPECT_DOUBLE_EQ(TFreePoly().DistanceFromLast(1, 1), 0.0);
}

TEST(FreePoly, CornerEditsKeepTheOutlineClosed) {
    TFreePoly p;
    // A new polygon already holds one point, the closing copy, while counting no corners.
    EXPECT_EQ(p.Corners().size(), 1u);
    p.AddCorner({1, 1});
    p.AddCorner({5, 1});
    p.AddCorner({5, 5});
    EXPECT_EQ(p.CornerCount(), 3);
    EXPECT_EQ(p.Corners().back(), QPoint(1, 1));
    p.DeleteCorner(0);
    // Deleting the first corner makes (5, 1) the first, and the closing copy follows it.
    EXPECT_EQ(p.Corners(), (std::vector<QPoint>{{5, 1}, {5, 5}, {5, 1}}));
    p.MoveCorner(0, {7, 0});
    EXPECT_EQ(p.Corners().back(), QPoint(7, 0));
    p.MoveCorner(5, {9, 9}); // out of range: nothing
    // A negative index deletes nothing, so two corners remain.
    p.DeleteCorner(-1);
    EXPECT_EQ(p.CornerCount(), 2);
    p.RemoveLastCorner();
    EXPECT_EQ(p.Corners(), (std::vector<QPoint>{{7, 0}, {7, 0}}));
    // The half-planes follow the edits.
    p.SetCorners({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(p.Contains(5, 5));
    p.MoveCorner(2, {3, 3});
    EXPECT_FALSE(p.Contains(5, 5));
    p.ClearCorners();
    EXPECT_EQ(p.CornerCount(), 0);
    EXPECT_EQ(p.Corners().size(), 1u);
}

TEST(PointText, WritesAndReads) {
    // Each pair is written as x,y followed by a semicolon, the last one too.
    EXPECT_EQ(PointsToText({{10, 20}, {-3, 5}}), "10,20;-3,5;");
    EXPECT_EQ(PointsToText({}), "");
    struct Case {
        const char* text;
        std::vector<QPoint> points;
    } cases[] = {
        {"10,20;-3,5;", {{10, 20}, {-3, 5}}},
        {"1,2;3,4;5", {{1, 2}, {3, 4}}},
        {"", {}},
        {"7;", {{0, 7}}}, // a pair without a comma keeps x 0
        {"1,2;extra,9", {{1, 2}}},
    };
    // Only pairs closed by a semicolon are read: a trailing 5 or extra,9 is dropped, while a
    // closed pair with a bad number, as 1,x; or ,5;, throws EConvertError.
    for (const Case& c : cases) EXPECT_EQ(TextToPoints(c.text), c.points) << c.text;
    EXPECT_THROW(TextToPoints("1,x;"), EConvertError);
    EXPECT_THROW(TextToPoints(",5;"), EConvertError);
}

TEST(Overlays, Geometry) {
    QWidget parent;
    parent.resize(400, 300);
    TNuoli arrow(&parent);
    arrow.SetEnds({100, 100}, {40, 70});
    // The box around the ends, 40..100 by 70..100, grown by 5 on each side: origin (35, 65), size
    // 60 + 10 by 30 + 10.
    EXPECT_EQ(arrow.geometry(), QRect(35, 65, 70, 40));
    TSuoraKulmio box(&parent);
    // Corners may come in any order; the box spans from the smaller to the larger coordinates.
    box.SetCorners({50, 80}, {20, 30});
    EXPECT_EQ(box.geometry(), QRect(20, 30, 30, 50));
    box.SetCorners({60, 10}, {60, 90}); // on one vertical line: left as it was
    EXPECT_EQ(box.geometry(), QRect(20, 30, 30, 50));
    // The hatch shows inside, the frame's corners are light, and the box paints over its parent only.
    const QImage painted = box.grab().toImage();
    EXPECT_EQ(painted.pixelColor(0, 0), QColor(200, 200, 200));
}
