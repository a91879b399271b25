/*
 * Tests TRotImage: its sine and cosine tables, the screen-map transform, angle wrapping, the
 * choice of level by zoom, the halved levels built on load, fitting the view, saving and restoring
 * view state, and renders after pans. LoadedImage writes a noise background and map into a
 * temporary program folder, gives the image a control size, loads both and collects status and
 * error messages from the callbacks. The pan test keeps three images in step, one drawn over after
 * each render, and compares every frame with a full render. The widget test checks that
 * TRotImageWidget passes its size to the shared image and shows its bitmap.
 */
#include "MapFixtures.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <random>

namespace {
// A loaded image: background 100 x 50, the map as given.
struct LoadedImage {
    // Declared before image, so it is destroyed after it and the files stay while the image lives.
    TempProgramFolder dir;
    TRotImage image;
    std::vector<std::string> statuses, errors;

    LoadedImage(int w, int h, int controlW = 640, int controlH = 480) {
        WriteBmp(dir.File("gbs.sbg.bmp"), 100, 50, Noise);
        QFile::rename(dir.File("gbs.sbg.bmp"), dir.File("tausta.bmp"));
        WriteBmp(dir.File("map.bmp"), w, h, Noise);
        // The callbacks capture this, so a LoadedImage must not be copied or moved while the image
        // can still call them.
        image.OnStatus = [this](const std::string& s) { statuses.push_back(s); };
        image.OnError = [this](const std::string& s) { errors.push_back(s); };
        image.SetSize(controlW, controlH);
        EXPECT_TRUE(
            image.LoadMapImage(dir.File("map.bmp").toStdString(), dir.File("tausta.bmp").toStdString()));
    }
};
} // namespace

TEST(RotImage, TablesAndIdentity) {
    // Tables are indexed by the angle in milliradians and hold values scaled by 1024: index 1571
    // is about pi/2, where the sine is 1024.
    EXPECT_EQ(TRotImage::SinTable()[0], 0);
    EXPECT_EQ(TRotImage::CosTable()[0], 1024);
    EXPECT_EQ(TRotImage::SinTable()[1571], 1024);
    EXPECT_EQ(TRotImage::SinTable()[524], int(std::nearbyint(std::sin(0.524) * 1024)));
    LoadedImage l(300, 200);
    TRotImage& im = l.image;
    // A new image has zoom 1024 / 1024 and no rotation, so both transforms return the point
    // unchanged, also off-screen ones like (-50, 1000).
    EXPECT_EQ(im.ZoomFixed, 1024);
    for (TIntPoint p : {TIntPoint{0, 0}, TIntPoint{17, -3}, TIntPoint{639, 479}, TIntPoint{-50, 1000}}) {
        EXPECT_EQ(im.ScreenToMap(p), p);
        EXPECT_EQ(im.MapToScreen(p), p);
    }
    // The centre always shows at centre + offset, whatever the zoom and angle.
    im.SetZoom(2.7);
    im.SetAngle(1.1f);
    im.SetCentreX(123);
    im.SetCentreY(45);
    im.SetOffsetX(-7);
    im.SetOffsetY(9);
    EXPECT_EQ(im.MapToScreen({123, 45}), (TIntPoint{116, 54}));
    // Negative operands truncate toward zero.
    const TIntPoint s = im.MapToScreen({100, 30});
    const int64_t dx = 100 - 123, dy = 30 - 45;
    // The table products are divided by ZoomFixed; with dx = -23 and dy = -15 the numerator is
    // negative, and C++ division rounds it toward zero rather than down.
    EXPECT_EQ(s.x, int32_t((dx * im.Cos1024 + dy * im.Sin1024) / im.ZoomFixed + 123 - 7));
}

TEST(RotImage, AngleNormalisationAndLevels) {
    LoadedImage l(600, 400);
    TRotImage& im = l.image;
    struct AngleCase {
        float set, stored;
    } angles[] = {
        {7.0f, 0.71682f}, // 7 - 6.28318, rounded once to single precision
        {-0.5f, 5.78318f},
        {13.0f, 0.433639765f}, // two steps, each rounded: not 0.43364
        // 6.28318 in single precision lies just above 6.28318: one step down to what is left.
        {6.28318f, 2.36816405e-07f},
        {0.0f, 0.0f},
    };
    // Stored angles lie in [0, 6.28318); wrapping adds or subtracts 6.28318 one step at a time,
    // each step rounded to float.
    for (const AngleCase& c : angles) {
        im.SetAngle(c.set);
        EXPECT_EQ(im.Angle, c.stored) << c.set;
        // Sin1024 is the table entry at the stored angle in milliradians, rounded to the nearest
        // index.
        const int i = int(std::nearbyint(double(im.Angle) * 1000));
        EXPECT_EQ(im.Sin1024, TRotImage::SinTable()[std::size_t(i)]);
    }
    EXPECT_NEAR(im.Angle, 0.0f, 1e-6);
    struct ZoomCase {
        double zoom;
        int level;
    } zooms[] = {{2.0, 2}, {1.5, 2},  {1.0, 1}, {1.5, 1},  {3.0, 2},
                 {6.0, 3}, {12.0, 4}, {20, 5},  {1000, 5}, {0.01, 1}};
    // The two 1.5 cases show the level depends on the previous one: coming from level 2 it stays
    // 2, coming from level 1 it stays 1. Zooms 20 and 1000 both give level 5, and 0.01 gives level
    // 1.
    for (const ZoomCase& c : zooms) {
        im.SetZoom(c.zoom);
        EXPECT_EQ(im.CurrentLevelIndex(), c.level) << c.zoom;
        // ZoomFixed is the zoom in 1/1024, rounded: 0.01 gives 10 and 1.5 gives 1536.
        EXPECT_EQ(im.ZoomFixed, int(std::nearbyint(c.zoom * 1024)));
    }
}

TEST(RotImage, PyramidOfAnOddImage) {
    LoadedImage l(1001, 7);
    const auto& levels = l.image.Levels();
    // Six levels; index 1 holds the full image with factor 1, and levels[0] is not checked here.
    ASSERT_EQ(levels.size(), 6u);
    // Each level halves with floor division and doubles the factor: 1001 x 7 gives 500 x 3, 250 x
    // 1, then 125 x 0 and 62 x 0, levels with no rows at all.
    const int sizes[][3] = {{1001, 7, 1}, {500, 3, 2}, {250, 1, 4}, {125, 0, 8}, {62, 0, 16}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(levels[std::size_t(k + 1)].width, sizes[k][0]);
        EXPECT_EQ(levels[std::size_t(k + 1)].height, sizes[k][1]);
        EXPECT_EQ(levels[std::size_t(k + 1)].factor, sizes[k][2]);
        EXPECT_EQ(levels[std::size_t(k + 1)].index, k + 1);
    }
    // Each halved level is the box average of the level before, built while the rows arrived.
    for (int k = 2; k <= 3; ++k)
        EXPECT_EQ(levels[std::size_t(k)].pixels, HalvedLevel(levels[std::size_t(k - 1)]).pixels);
    // An empty level renders as background everywhere.
    l.image.SetZoom(20);
    l.image.Render();
    EXPECT_EQ(l.statuses, (std::vector<std::string>{"Ladataan tausta", "Avataan Bmp", "Avataan Bmp",
                                                    "Esikäsitellään", ""}));
}

TEST(RotImage, FitCentreAndViewStates) {
    // A 4000 x 3000 map in an 800 x 500 control.
    LoadedImage l(4000, 3000, 800, 500);
    TRotImage& im = l.image;
    im.SetAngle(1.0f);
    // Zoom 6 is 3000 / 500, the larger of the two ratios (4000 / 800 is 5), so the whole map fits.
    // The angle is reset and the map's middle (2000, 1500) lands on the control's middle (400,
    // 250).
    im.FitView();
    EXPECT_DOUBLE_EQ(im.Zoom, 6.0);
    EXPECT_EQ(im.CurrentLevelIndex(), 3);
    EXPECT_EQ(im.Angle, 0.0f);
    EXPECT_EQ(im.MapToScreen({2000, 1500}), (TIntPoint{400, 250}));
    // The saved state is a separate value; RestoreViewState takes a pointer to it after the
    // setters have changed the image.
    const TViewState saved = im.CaptureViewState();
    im.SetZoom(0.5);
    im.SetOffsetX(99);
    im.RestoreViewState(&saved);
    EXPECT_DOUBLE_EQ(im.Zoom, 6.0);
    EXPECT_EQ(im.OffsetX, saved.OffsetX);
    // Equal values leave Valid as it is; a changed one clears it.
    im.Render();
    ASSERT_TRUE(im.Valid);
    im.SetZoom(6.0);
    im.SetAngle(0.0f);
    im.SetCentreX(im.CentreX);
    im.SetOffsetY(im.OffsetY);
    im.SetResamplingMode(im.ResamplingMode);
    EXPECT_TRUE(im.Valid);
    im.SetResamplingMode(5);
    EXPECT_FALSE(im.Valid);
}

namespace {
// An owner that draws on the bitmap after every render, as the site map does with its places.
struct DrawnOver : TRotImage {
    // KeepRenderApart is called in the constructor, before any load or render.
    DrawnOver() { KeepRenderApart(); }
    // XOR with 0x5A changes each byte it hits; 500 such bytes go into the rendered bitmap through
    // const_cast. The test requires the next renders to match the reference, so a pan render must
    // not reuse these bytes.
    void Scribble(std::mt19937& random) {
        TBitmap24& b = const_cast<TBitmap24&>(Bitmap());
        for (int i = 0; i < 500; ++i)
            b.Row(int(random() % unsigned(b.height)))[random() % unsigned(b.width * 3)] ^= 0x5A;
    }
};
} // namespace

TEST(RotImage, PansRenderOnlyWhatMovedAndMatchFullRenders) {
    TempProgramFolder dir;
    WriteBmp(dir.File("tausta.bmp"), 37, 23, Noise);
    WriteBmp(dir.File("map.bmp"), 700, 500, Noise);
    const std::string map = dir.File("map.bmp").toStdString(),
                      background = dir.File("tausta.bmp").toStdString();
    // plain and drawn render after pans, and reference is made to render everything each frame.
    TRotImage plain, reference;
    DrawnOver drawn;
    // The cast to the base gives the initializer list one element type.
    for (TRotImage* im : {&plain, &reference, static_cast<TRotImage*>(&drawn)}) {
        im->SetSize(203, 151);
        ASSERT_TRUE(im->LoadMapImage(map, background));
    }
    std::mt19937 random(18);
    int frames = 0;
    // 640 frames per path: 4 modes x 4 zooms x 4 angles x 10 steps.
    for (TRenderPath path : {TRenderPath::Scalar, TRenderPath::Avx2, TRenderPath::Avx512})
        for (int mode : {1, 3, 5, 6})
            for (double zoom : {0.37, 1.0, 2.3, 7.5})
                for (float angle : {0.0f, 0.7f, 1.5708f, 3.9f}) {
                    if (path > WidestRenderPath()) continue; // a path this processor does not have
                    UseRenderPath(path);
                    for (TRotImage* im : {&plain, &reference, static_cast<TRotImage*>(&drawn)}) {
                        im->SetResamplingMode(mode);
                        im->SetZoom(zoom);
                        im->SetAngle(angle);
                        im->SetCentreX(350);
                        im->SetCentreY(250);
                        im->SetOffsetX(0);
                        im->SetOffsetY(0);
                        // The map's first corner near the window's: map and background both in view.
                        const TIntPoint corner = im->MapToScreen({0, 0});
                        // Offsets shift the screen position one for one, so 60 - corner.x and 40 -
                        // corner.y move map (0, 0) to screen (60, 40) at any zoom and angle.
                        im->SetOffsetX(60 - corner.x);
                        im->SetOffsetY(40 - corner.y);
                    }
                    plain.Render();
                    drawn.Render();
                    for (int step = 0; step < 10; ++step) {
                        // Mostly small drags; now and then a jump past the window or no move at all.
                        const int reach = step == 7 ? 400 : step == 3 ? 0 : 60;
                        // Steps of up to 60 pixels either way; at step 7 up to 400, more than the
                        // 203 x 151 window, so no old pixel is left to reuse; at step 3 both are
                        // 0.
                        const int dx = reach ? int(random() % unsigned(2 * reach + 1)) - reach : 0;
                        const int dy = reach ? int(random() % unsigned(2 * reach + 1)) - reach : 0;
                        for (TRotImage* im : {&plain, &reference, static_cast<TRotImage*>(&drawn)}) {
                            im->SetOffsetX(im->OffsetX + dx);
                            im->SetOffsetY(im->OffsetY + dy);
                        }
                        // Drawn's bitmap changes after the pan and before the render, so its next
                        // render starts from pixels its last render did not produce.
                        drawn.Scribble(random);
                        plain.Render();
                        drawn.Render();
                        reference.SetSize(0, 0); // a new size: nothing to move, a full render
                        reference.SetSize(203, 151);
                        reference.Render();
                        ++frames;
                        // Byte-for-byte comparison with the full render.
                        const bool samePlain = plain.Bitmap().bytes == reference.Bitmap().bytes;
                        const bool sameDrawn = drawn.Bitmap().bytes == reference.Bitmap().bytes;
                        EXPECT_TRUE(samePlain && sameDrawn)
                            << "mode " << mode << " zoom " << zoom << " angle " << angle << " step " << step
                            << " by " << dx << "," << dy << (samePlain ? "" : " (plain)")
                            << (sameDrawn ? "" : " (drawn over)");
                        // Stops at the first bad frame, putting the widest path back first so
                        // later tests do not run on a narrower one.
                        if (!samePlain || !sameDrawn) return UseRenderPath(WidestRenderPath());
                    }
                }
    UseRenderPath(WidestRenderPath());
    // The count proves no combination was skipped; it assumes path enum values 0, 1 and 2.
    EXPECT_EQ(frames, 640 * (int(WidestRenderPath()) + 1));
}

TEST(RotImage, LoadingFailures) {
    TempProgramFolder dir;
    WriteBmp(dir.File("gbs.sbg.bmp"), 64, 64, Noise);
    WriteJpeg(dir.File("gbs.sbg"), 64, 64, Noise);
    WriteJpeg(dir.File("map.jpg"), 40, 30, Noise);
    // The same bytes under an upper-case extension.
    QFile::copy(dir.File("map.jpg"), dir.File("map.JPG"));
    struct Case {
        const char* map;
        bool loads;
        bool error;
        int width;
    } cases[] = {
        {"map.jpg", true, false, 40},
        {"map.JPG", true, false, 0}, // an upper-case extension: an empty map
        {"puuttuu.jpg", false, true, 0},
    };
    for (const Case& c : cases) {
        TRotImage im;
        std::vector<std::string> errors;
        im.OnError = [&](const std::string& e) { errors.push_back(e); };
        im.SetSize(100, 100);
        // Each case uses a new image with its own error list; a missing map returns false and
        // reports exactly one error message.
        EXPECT_EQ(im.LoadMapImage(c.map), c.loads) << c.map;
        EXPECT_EQ(errors == std::vector<std::string>{"Kuvan latauksessa tapahtui virhe"}, c.error) << c.map;
        if (c.loads) {
            EXPECT_EQ(im.MapWidth(), c.width);
            im.Render(); // an empty map shows the background everywhere
        }
    }
    // Without the background nothing loads, and nothing is said.
    QFile::remove(dir.File("gbs.sbg"));
    TRotImage im;
    std::vector<std::string> errors;
    im.OnError = [&](const std::string& e) { errors.push_back(e); };
    EXPECT_FALSE(im.LoadMapImage("map.jpg"));
    EXPECT_TRUE(errors.empty());
}

#include "map/image/RotImageWidget.h"

TEST(RotImage, WidgetKeepsTheBitmapItsSizeAndShowsIt) {
    LoadedImage l(200, 150);
    auto image = std::make_shared<TRotImage>();
    // Widget and test share the image through the shared_ptr.
    TRotImageWidget widget(nullptr, image);
    ASSERT_TRUE(
        image->LoadMapImage(l.dir.File("map.bmp").toStdString(), l.dir.File("tausta.bmp").toStdString()));
    // Resizing the shown widget sets the image's size and clears Valid.
    widget.resize(90, 70);
    widget.show();
    EXPECT_EQ(image->Width(), 90);
    EXPECT_EQ(image->Height(), 70);
    EXPECT_FALSE(image->Valid);
    // RenderIfNeeded renders only while Valid is false and returns whether it did.
    EXPECT_TRUE(widget.RenderIfNeeded());
    EXPECT_FALSE(widget.RenderIfNeeded()); // nothing changed: nothing rendered
    const QImage shown = widget.grab().toImage();
    for (TIntPoint p : {TIntPoint{0, 0}, TIntPoint{45, 35}, TIntPoint{89, 69}}) {
        const uint8_t* px = image->Bitmap().Row(p.y) + p.x * 3;
        // The bitmap stores blue, green, red in that order, so red comes from byte 2 and blue from
        // byte 0.
        EXPECT_EQ(shown.pixelColor(p.x, p.y), QColor(px[2], px[1], px[0]));
    }
    widget.resize(120, 40);
    EXPECT_EQ(image->Width(), 120);
    EXPECT_FALSE(image->Valid);
}
