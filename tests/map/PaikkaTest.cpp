#include "map/image/RotImage.h"
#include "map/model/Paikka.h"
#include "map/model/PlaceSettings.h"

#include "ScriptedDialogs.h"
#include "TempFolder.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
const QByteArray settings = "[Asetukset]\nVarattu=255,0,0\nVapaa=0,255,0\nMaksettu=0,0,255\nMaksamaton=1,2,3\n"
                            "Valittu=10,20,30\nAlue=40,50,60\nReuna=70,80,90\nKoko=20\nNayta=0\n";

struct PlaceFixture : ::testing::Test {
    TempProgramFolder dir;
    TRotImage map;
    TPlaceContext context;
    QImage canvas{64, 64, QImage::Format_RGB888};

    PlaceFixture() {
        dir.Write("paikat.ini", settings);
        map.SetZoom(1);
        map.SetAngle(0);
        context.map = &map;
        canvas.fill(Qt::white);
        PlaceDrawingCache::Forget();
    }
    void Draw(TPaikka& p) {
        QPainter painter(&canvas);
        p.Draw(painter, context);
    }
};
} // namespace

TEST_F(PlaceFixture, ScreenSizeAndLabels) {
    TPaikka p;
    struct Case {
        int size;
        double zoom;
        int screen;
    } cases[] = {{10, 4, 6}, {10, 0.5, 20}, {1, 1, 6}, {25, 1, 25}, {30, 1.2, 25}};
    for (const Case& c : cases) {
        p.SetPosition({0, 0}, c.zoom, c.size);
        EXPECT_EQ(p.ScreenSize, c.screen) << c.size << "/" << c.zoom;
    }
    // The label's font follows the marker: none below 10 screen pixels.
    struct FontCase {
        int size, points;
    } fonts[] = {{9, -1}, {10, 4}, {25, 10}};
    for (const FontCase& c : fonts) {
        p.SetPosition({32, 32}, 1, c.size);
        p.SetShowLabel(true);
        p.PlaceName = "A 12";
        p.SetId(7);
        QPainter painter(&canvas);
        QFont start = painter.font();
        start.setPointSize(30);
        painter.setFont(start);
        p.Draw(painter, context);
        EXPECT_EQ(painter.font().pointSize(), c.points < 0 ? 30 : c.points) << c.size;
    }
    EXPECT_EQ(p.Label, "7");
    dir.Write("paikat.ini", QByteArray(settings).replace("Nayta=0", "Nayta=1"));
    p.SetId(7);
    EXPECT_EQ(p.Label, "A 12");
}

TEST_F(PlaceFixture, LabelsAreDrawnInTheFontColour) {
    // An unpaid border of pure blue: the text must not take it.
    dir.Write("paikat.ini", QByteArray(settings).replace("Maksamaton=1,2,3", "Maksamaton=0,0,255"));
    TPaikka p;
    p.SetPosition({32, 32}, 1, 25);
    p.SetShape(0); // no marker: only the label lands on the canvas
    p.SetShowLabel(true);
    p.PlaceName = "88";
    p.SetId(88);
    QPainter painter(&canvas);
    p.Draw(painter, context);
    painter.end();
    int dark = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QColor c = canvas.pixelColor(x, y);
            EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y << " " << c.name().toStdString();
            if (c.red() < 64) ++dark;
        }
    EXPECT_GT(dark, 10); // black text, not a faint trace
    // The canvas's pen still holds the place's border colour for the place drawn next.
    QPainter next(&canvas);
    p.SetShape(2);
    p.Draw(next, context);
    EXPECT_EQ(next.pen().color(), QColor(0, 0, 255));
}

TEST_F(PlaceFixture, ColoursShapesAndTheReservationLabel) {
    TPaikka p;
    p.SetPosition({20, 20}, 1, 20);
    p.SetShape(2);
    p.SetReserved(true);
    Draw(p);
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(255, 0, 0)); // reserved fill
    EXPECT_EQ(canvas.pixelColor(10, 15), QColor(1, 2, 3));   // unpaid border
    // A deposit paid, a balance left: paikat.ini names no colour for it, so the default purple.
    p.SetPartlyPaid(true);
    TPaikka deposit; // colours are read at creation
    deposit.SetPosition({20, 20}, 1, 20);
    deposit.SetShape(2);
    deposit.SetReserved(true);
    deposit.SetPartlyPaid(true);
    Draw(deposit);
    EXPECT_EQ(canvas.pixelColor(10, 15), QColor(160, 50, 200));
    deposit.SetPaid(true); // paid in full: the paid border whatever came before
    Draw(deposit);
    EXPECT_EQ(canvas.pixelColor(10, 15), QColor(0, 0, 255));
    p.SetPartlyPaid(false);
    p.SetReserved(false);
    p.SetPaid(true);
    Draw(p);
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(0, 255, 0));
    EXPECT_EQ(canvas.pixelColor(10, 15), QColor(0, 0, 255));
    p.SetSelected(true);
    Draw(p);
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(10, 20, 30));

    // Shape 4: points in percent of the marker square.
    TPaikka triangle;
    triangle.SetPosition({20, 20}, 1, 20);
    triangle.SetShape(4);
    triangle.SetPoints({{0, 0}, {100, 0}, {50, 100}});
    triangle.MapPos = {20, 20};
    Draw(triangle);
    EXPECT_EQ(triangle.ScreenPoints, (std::vector<QPoint>{{10, 10}, {30, 10}, {20, 30}}));

    // Naytavaraus 1: a reserved place's label gets the company from the next draw on.
    TPaikka twelve;
    twelve.SetId(12);
    twelve.Company = "Oy X";
    context.showReservationOnLabel = "1";
    Draw(twelve);
    EXPECT_EQ(twelve.Label, "12 Oy X");
    TPaikka free;
    free.SetId(13);
    Draw(free);
    EXPECT_EQ(free.Label, "13");
    context.showReservationOnLabel = ""; // asetukset.ini missing: no error, no company
    Draw(twelve);
}

TEST_F(PlaceFixture, AreaOutlineHatchedWithCachedColours) {
    TPaikka area;
    area.IsArea = true;
    area.SetPosition({0, 0}, 1, 20);
    area.ParsePoints("5,5;60,5;60,60;5,60;");
    EXPECT_EQ(area.PointCount, 4);
    EXPECT_EQ(area.PointsText(), "5,5;60,5;60,60;5,60;");
    Draw(area);
    EXPECT_EQ(canvas.pixelColor(5, 30), QColor(70, 80, 90)); // outline colour "Reuna"
    int hatch = 0;
    for (int x = 20; x < 50; ++x) hatch += canvas.pixelColor(x, 45) == QColor(40, 50, 60);
    EXPECT_GT(hatch, 0);
    EXPECT_LT(hatch, 30); // hatched, not filled
    // A changed paikat.ini is read again at the next draw; an unchanged one is not read at all.
    dir.Write("paikat.ini", QByteArray(settings).replace("Reuna=70,80,90", "Reuna=200,0,200"));
    canvas.fill(Qt::white);
    Draw(area);
    EXPECT_EQ(canvas.pixelColor(5, 30), QColor(200, 0, 200));
}

TEST_F(PlaceFixture, MouseInEditModeAndOutside) {
    TPaikka p;
    p.PlaceName = "A 12";
    p.SetId(7);
    p.SetPosition({100, 50}, 1, 20);
    p.PlaceControl(map);
    EXPECT_EQ(p.Square(), QRect(90, 40, 20, 20));
    std::vector<int> booked, moved;
    QString title;
    context.openBooking = [&](int id) { booked.push_back(id); };
    context.movePlaceRow = [&](int id, int x, int y) { moved = {id, x, y}; };
    context.showPopup = [&](int, const QString& t, QPoint) { title = t; };
    p.MouseDown(Qt::LeftButton, {3, 3}, {}, context);
    EXPECT_EQ(booked, std::vector<int>{7});
    context.editMode = true;
    p.MouseDown(Qt::RightButton, {3, 3}, {}, context);
    EXPECT_EQ(title, "Paikka 7");
    dir.Write("paikat.ini", QByteArray(settings).replace("Nayta=0", "Nayta=1"));
    p.MouseDown(Qt::RightButton, {3, 3}, {}, context);
    EXPECT_EQ(title, "Paikka A 12");
    // A drag keeps the grabbed point under the cursor and saves the new position on release.
    p.MouseDown(Qt::LeftButton, {3, 3}, {}, context);
    p.MouseMove({13, 8}, context);
    EXPECT_EQ(p.Square(), QRect(100, 45, 20, 20));
    EXPECT_EQ(p.MapPos, QPoint(110, 55));
    p.MouseUp(context);
    EXPECT_FALSE(p.Dragging);
    EXPECT_EQ(moved, (std::vector<int>{7, 110, 55}));
    EXPECT_EQ(booked.size(), 1u);
}

TEST(PaikkaNames, CustomerName) {
    TempProgramFolder dir;
    dir.Write("paikat.ini", settings);
    TPaikka p;
    p.FirstName = "Liisa";
    p.LastName = "Virta";
    EXPECT_EQ(p.CustomerName(), "Virta, Liisa");
    p.FirstName.clear();
    EXPECT_EQ(p.CustomerName(), "Virta");
}

TEST_F(PlaceFixture, MarkerPicturesGiveTheSamePixelsAsDrawing) {
    // Every shape at sizes around the label limit, each booking state and a selected place (whose
    // border is the canvas's last one), near the edges too, on both byte orders.
    for (QImage::Format format : {QImage::Format_BGR888, QImage::Format_RGB888}) {
        QImage drawn(97, 61, format), copied(97, 61, format);
        for (bool pictures : {false, true}) {
            PlaceDrawingCache::UseMarkerPictures = pictures;
            QImage& image = pictures ? copied : drawn;
            image.fill(QColor(200, 190, 180));
            QPainter painter(&image);
            int n = 0;
            for (int shape = 1; shape <= 4; ++shape)
                for (int size : {6, 7, 9, 10, 13, 24, 31}) {
                    TPaikka p;
                    p.SetPosition({(n * 23) % 110 - 5, (n * 37) % 70 - 4}, 1, size);
                    p.SetShape(shape);
                    p.SetPoints({{0, 0}, {100, 30}, {60, 100}, {10, 80}});
                    p.MapPos = QPoint((n * 23) % 110 - 5, (n * 37) % 70 - 4);
                    p.SetReserved(n % 2);
                    p.SetPaid(n % 3 == 0);
                    p.SetSelected(n % 5 == 0);
                    p.Draw(painter, context);
                    ++n;
                }
        }
        PlaceDrawingCache::UseMarkerPictures = true;
        EXPECT_EQ(drawn, copied) << format;
    }
}

// Percentages of close places never run together: one that would meet another is written smaller,
// or left out; a place drawn again on its own writes its percentage only where the whole drawing did.
TEST_F(PlaceFixture, OccupancyPercentagesOfClosePlacesNeverRunTogether) {
    canvas = QImage(200, 64, QImage::Format_RGB888);
    canvas.fill(Qt::white);
    std::vector<std::pair<int, int>> shares{{1, 69}, {2, 19}, {3, 51}, {4, 100}};
    context.shares = &shares;
    TPlaceContext::TShareLabels labels;
    context.shareLabels = &labels;
    std::vector<std::unique_ptr<TPaikka>> places;
    for (int i = 0; i < 4; ++i) {
        places.push_back(std::make_unique<TPaikka>());
        places.back()->Id = i + 1;
        places.back()->SetPosition({20 + 24 * i, 20}, 1, 22); // 22 pixels wide, 2 apart
        places.back()->SetShape(2);
        Draw(*places.back());
    }
    ASSERT_FALSE(labels.drawn.empty());
    for (std::size_t a = 0; a < labels.drawn.size(); ++a)
        for (std::size_t b = a + 1; b < labels.drawn.size(); ++b)
            EXPECT_FALSE(labels.drawn[a].intersects(labels.drawn[b])) << a << " " << b;
    EXPECT_LT(labels.drawn.size(), places.size()); // not every one fits at this zoom
    // Drawn again alone: the same boxes, no new one.
    const std::vector<QRect> whole = labels.drawn;
    labels.placing = false;
    for (auto& p : places)
        Draw(*p);
    EXPECT_EQ(labels.drawn, whole);
    // Far apart, every one is written.
    labels = {};
    for (int i = 0; i < 4; ++i) {
        places[std::size_t(i)]->SetPosition({20 + 45 * i, 20}, 1, 22);
        Draw(*places[std::size_t(i)]);
    }
    EXPECT_EQ(labels.drawn.size(), places.size());
}
