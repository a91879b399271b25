/*
 * Tests the map model with places put straight into its list, without a database. It covers list
 * bookkeeping, drawing and mouse hits, selection by a dragged rectangle, moving and stretching all
 * places, and deletion. The fixture sizes the view to 200×150 and loads a white 400×300 map. It
 * sets the centre and offsets to zero, so a place at (50, 50) is drawn at view pixel (50, 50). As
 * the tests show, the drawn places take the mouse only after 16 Refresh ticks with no change to
 * the view.
 */
#include "map/model/Kartta.h"

#include "MapFixtures.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {
struct MapFixture : ::testing::Test {
    TempProgramFolder dir;
    TKartta map;

    MapFixture() {
        dir.Write("paikat.ini", "[Asetukset]\nVarattu=255,0,0\nVapaa=0,255,0\nMaksettu=0,0,255\nMaksamaton=1,2,3\n"
                                "Valittu=10,20,30\nAlue=40,50,60\nReuna=70,80,90\nKoko=10\nNayta=0\n");
        WriteBmp(dir.File("tausta.bmp"), 16, 16, Noise);
        WriteBmp(dir.File("kartta.bmp"), 400, 300, [](int, int) { return QColor(Qt::white); });
        map.SetSize(200, 150);
        EXPECT_TRUE(map.LoadMapImage(dir.File("kartta.bmp").toStdString(), dir.File("tausta.bmp").toStdString()));
        map.SetCentreX(0);
        map.SetCentreY(0);
        map.SetOffsetX(0);
        map.SetOffsetY(0);
        map.Context.showReservationOnLabel = "0";
    }
    // Each place has shape 2 and size 10. An area also gets a triangle of three points reaching 30
    // pixels right and down.
    TPaikka* Place(int id, QPoint at, bool area = false) {
        auto* p = new TPaikka;
        p->SetId(id);
        p->IsArea = area;
        p->SetShape(2);
        p->SetPosition(at, map.Zoom, 10);
        if (area) p->SetPoints({at, at + QPoint(30, 0), at + QPoint(30, 30)});
        map.Places.Add(p);
        return p;
    }
    static std::vector<int> Ids(const TPaikkalista& list) {
        std::vector<int> ids;
        for (const TPaikka* p : list.Items()) ids.push_back(p->Id);
        return ids;
    }
};
} // namespace

TEST_F(MapFixture, ListOperations) {
    int next = 41;
    // The lambda reads next by reference, so changing next changes the id that the next Add hands
    // out.
    map.Places.NewPlaceId = [&] { return next; };
    TPaikka* unnumbered = new TPaikka;
    map.Places.Add(unnumbered);
    // A place added without an id takes NewPlaceId's value, and its name becomes that id as text.
    EXPECT_EQ(unnumbered->Id, 41);
    EXPECT_EQ(unnumbered->PlaceName, "41");
    next = -3; // no places in the database at all: 1
    TPaikka* first = new TPaikka;
    map.Places.Add(first);
    EXPECT_EQ(first->Id, 1);
    Place(7, {10, 10});
    EXPECT_EQ(map.Places.Find(7)->Id, 7);
    EXPECT_EQ(map.Places.Find(99), nullptr);
    EXPECT_EQ(map.Places.Get(5), nullptr);
    map.Places.SortById();
    EXPECT_EQ(Ids(map.Places), (std::vector<int>{1, 7, 41}));
    map.Places.Find(7)->SetReserved(true);
    // ClearStates clears the reserved state set just above.
    map.Places.ClearStates();
    EXPECT_FALSE(map.Places.Find(7)->Reserved);
    map.DeletePlace(7);
    map.DeletePlace(8); // absent: nothing
    EXPECT_EQ(Ids(map.Places), (std::vector<int>{1, 41}));
}

TEST_F(MapFixture, PlacesAreDrawnAndTakeTheMouseAfterSixteenStillTicks) {
    TPaikka* near = Place(1, {50, 50});
    Place(2, {600, 50});              // off the view: neither drawn nor placed
    TPaikka* area = Place(3, {-500, -500}, true); // areas always count
    map.Refresh(false);
    EXPECT_TRUE(map.Valid);
    // Each row holds 3 bytes per pixel in blue, green, red order, so pixel[2] is red.
    const uint8_t* pixel = map.Bitmap().Row(50) + 50 * 3;
    EXPECT_EQ(QColor(pixel[2], pixel[1], pixel[0]), QColor(0, 255, 0)); // the free place's fill
    EXPECT_EQ(map.PlaceAt({50, 50}), nullptr); // the picture is on top
    for (int tick = 1; tick <= 15; ++tick) {
        map.Refresh(false);
        EXPECT_EQ(map.PlaceAt({50, 50}), nullptr) << tick;
    }
    map.Refresh(false); // the 16th still tick places the squares
    EXPECT_EQ(map.PlaceAt({50, 50}), near);
    EXPECT_EQ(map.PlaceAt({52, 47}), near);
    EXPECT_EQ(map.PlaceAt({600, 50}), nullptr);
    // The square's corner is the position less half the size of 10: -500 - 5 = -505.
    EXPECT_EQ(area->Square().topLeft(), QPoint(-505, -505));
    // Any change of the view puts the picture on top again until the next 16 still ticks.
    map.SetZoom(1.1);
    map.Refresh(false);
    EXPECT_EQ(map.PlaceAt({45, 45}), nullptr);
    map.Places.SetPlacesVisible(false);
    for (int tick = 0; tick < 16; ++tick) map.Refresh(false);
    EXPECT_EQ(map.PlaceAt({45, 45}), nullptr); // hidden squares take no mouse
    map.Places.SetPlacesVisible(true);
    // Showing the squares again lets them take the mouse at once, with no new still ticks.
    EXPECT_NE(map.PlaceAt({45, 45}), nullptr);
}

TEST_F(MapFixture, SelectingByADraggedRectangle) {
    Place(1, {20, 20});
    Place(2, {60, 40});
    Place(3, {100, 100});
    struct Case {
        QPoint p1, p2;
        std::vector<int> ids;
    } cases[] = {
        {{0, 0}, {80, 60}, {1, 2}},
        {{80, 60}, {0, 0}, {1, 2}}, // bottom-right to top-left: still clockwise (5 pixels wider on each side)
        {{80, 0}, {0, 60}, {}},
        {{0, 60}, {80, 0}, {}},
        {{0, 0}, {64, 44}, {1}}, // place 2 lies on the shrunk edge: outside
    };
    for (const Case& c : cases) {
        TPaikkalista selection = map.SelectInRectangle(c.p1, c.p2);
        EXPECT_EQ(Ids(selection), c.ids) << c.p1.x() << "," << c.p1.y() << " - " << c.p2.x() << "," << c.p2.y();
        for (TPaikka* p : selection.Items()) EXPECT_TRUE(p->Selected);
        // Clears the flag on every place, so each case starts with nothing selected.
        map.Deselect(selection, false);
        for (TPaikka* p : map.Places.Items()) EXPECT_FALSE(p->Selected);
    }
}

TEST_F(MapFixture, MovingAndStretchingAll) {
    Place(1, {20, 20});
    Place(2, {60, 40});
    // Every place moves by the drag from (10, 10) to (15, 7), that is (5, -3), so (20, 20) becomes
    // (25, 17).
    map.MoveAll({10, 10}, {15, 7});
    EXPECT_EQ(map.Places.Find(1)->MapPos, QPoint(25, 17));
    EXPECT_EQ(map.Places.Find(2)->MapPos, QPoint(65, 37));
    map.StretchAll({5, 5}, {5, 50}, {100, 100}); // from.x = anchor.x: nothing, not even in y
    EXPECT_EQ(map.Places.Find(1)->MapPos, QPoint(25, 17));
    // The scale is (45-5)/(25-5) = 2 in x and (27-7)/(17-7) = 2 in y. Place 2 at (65, 37) goes to
    // (5+2·60, 7+2·30) = (125, 67).
    map.StretchAll({5, 7}, {25, 17}, {45, 27}); // twice as far from the anchor in both directions
    EXPECT_EQ(map.Places.Find(1)->MapPos, QPoint(45, 27));
    EXPECT_EQ(map.Places.Find(2)->MapPos, QPoint(125, 67));
    std::vector<std::vector<int>> saved;
    // The callback gets one call per place, in list order.
    map.SaveAllPositions([&](int id, int x, int y) { saved.push_back({id, x, y}); });
    EXPECT_EQ(saved, (std::vector<std::vector<int>>{{1, 45, 27}, {2, 125, 67}}));
}

TEST_F(MapFixture, ADeletedPlaceNoLongerTakesTheMouse) {
    Place(1, {50, 50});
    Place(2, {52, 52}); // over place 1: raised later, on top
    map.Refresh(false);
    for (int tick = 0; tick < 16; ++tick) map.Refresh(false);
    EXPECT_EQ(map.PlaceAt({51, 51})->Id, 2);
    map.DeletePlace(2);
    // Deleting the top place lets the one below take the mouse at once, without new still ticks.
    EXPECT_EQ(map.PlaceAt({51, 51})->Id, 1);
    // The rectangle spans the whole 200×150 view, so it selects every place.
    TPaikkalista all = map.SelectInRectangle({0, 0}, {199, 149});
    map.DeletePlaces(all);
    EXPECT_EQ(map.PlaceAt({51, 51}), nullptr);
    EXPECT_EQ(map.Places.Count(), 0);
}
