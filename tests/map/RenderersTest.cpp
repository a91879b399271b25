/*
 * Checks the map renderers against a plain per-pixel reference, on every render path the processor
 * offers. Reference recomputes each screen pixel from TRenderParams. It maps the pixel back into
 * the level, in 1/1024 integers for modes 1 and 3 and in single precision for modes 5 and 6, takes
 * a nearest, triangle-plane, bilinear or bicubic sample, and uses the tiled background outside the
 * level. The tests build random or hand-made levels with Level and Params, render with RenderAll
 * or RenderRows, and compare bytes. The Renderers fixture switches the process-wide path in SetUp
 * and restores the widest one in TearDown, so each parameterised test runs once per path.
 */
#include "map/image/Renderers.h"

#include "MapFixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {
// Written straight from the formulas, one pixel at a time, without stepping or threads.
struct Reference {
    // Held by reference: the params, and the level and background they point to, must outlive the
    // Reference.
    const TRenderParams& p;

    // Tiles the background in brick bands: band y / height shifts the column by width / 2, and
    // columns and rows wrap at width - 1 and height - 1. With a 100 x 50 background, (0, 49) is
    // still band 0 but row 49 % 49 = 0, so it repeats background pixel (0, 0).
    void Background(int x, int y, uint8_t* out) const {
        const TPic& b = *p.background;
        const int column = (x + (y / b.height) * (b.width / 2)) % (b.width - 1);
        const int row = y % (b.height - 1);
        const uint8_t* s = b.Pixel(column, row);
        out[0] = s[0], out[1] = s[1], out[2] = s[2];
    }
    // nearbyint rounds in the current rounding mode, by default half to even, so 2.5 gives 2 and
    // 3.5 gives 4; callers keep t within 0..255 because the int is cut to uint8_t.
    static uint8_t Round(float t) { return uint8_t(int(std::nearbyint(t))); }
    // The fraction is taken toward zero, so Frac(-0.25) is -0.25; callers shift the value positive
    // first to get the distance above the floor.
    static float Frac(float t) { return t - std::trunc(t); }
    // Cubic kernel with K(0) = 1 and K(1) = K(2) = 0, so at a whole-pixel position only the centre
    // tap has weight and bicubic returns the level pixel. For t in [1, 2) it is negative, e.g.
    // K(1.5) = 4 - 12 + 11.25 - 3.375 = -0.125, which can push sums outside 0..255.
    static float K(float t) {
        if (t < 1) return 1 - t * t * (2 - t);
        return 4 - 8 * t + t * t * (5 - t);
    }

    // Writes the three bytes the renderer for mode should give at screen (x, y). (u, v) is the
    // screen position relative to centre plus offset. TA and TB are map coordinates times 1024
    // before the level factor. fx and fy are the float map coordinates already divided by the
    // factor.
    void Pixel(int mode, int x, int y, uint8_t* out) const {
        const TPic& L = *p.level;
        const int64_t f = L.factor, W = L.width, H = L.height;
        const int64_t u = int64_t(x) - p.centreX - p.offsetX, v = int64_t(y) - p.centreY - p.offsetY;
        // Zoom times cosine and sine, each product cut back to 1/1024 with truncating division;
        // zoomFixed 2048 and cos1024 1024 give C = 2048.
        const int64_t C = int64_t(p.zoomFixed) * p.cos1024 / 1024,
                      S = int64_t(p.zoomFixed) * p.sin1024 / 1024;
        const int64_t TA = u * C - v * S + int64_t(p.centreX) * 1024,
                      TB = u * S + v * C + int64_t(p.centreY) * 1024;
        // Zoom and the angle's sine and cosine are multiplied in double and only then narrowed to
        // float.
        const float zs = float(p.zoom * p.sinAngle), zc = float(p.zoom * p.cosAngle);
        const float fu = float(u), fv = float(v);
        // Each step is its own float assignment, so every product and sum is rounded to single
        // precision in a set order; the comparison is exact, so regrouping could change a last bit
        // and with it a pixel.
        float t1 = fu * zc, t2 = fv * zs, t3 = t1 - t2, t4 = t3 + float(p.centreX);
        const float fx = t4 / float(f);
        t1 = fu * zs, t2 = fv * zc, t3 = t1 + t2, t4 = t3 + float(p.centreY);
        const float fy = t4 / float(f);
        // Channels are widened to int64 so the sums and differences below cannot overflow.
        auto P = [&](int64_t i, int64_t j, int c) { return int64_t(L.Pixel(int32_t(i), int32_t(j))[c]); };
        if (mode == 1) {
            // Two truncating divisions, first to whole level-0 pixels and then by the factor. Both
            // round toward zero, so with f = 1 a TA from -1023 to -1 still gives ix = 0 and shows
            // column 0.
            const int64_t ix = (TA / 1024) / f, iy = (TB / 1024) / f;
            if (ix >= 0 && iy >= 0 && ix < W && iy < H)
                for (int c = 0; c < 3; ++c)
                    out[c] = uint8_t(P(ix, iy, c));
            else
                Background(x, y, out);
        } else if (mode == 3) {
            // The cell's right and lower neighbours are read too, hence the W - 2 and H - 2
            // limits.
            const int64_t ix = TA / (f * 1024), iy = TB / (f * 1024);
            if (!(ix >= 0 && iy >= 0 && ix <= W - 2 && iy <= H - 2)) return Background(x, y, out);
            // fx3 and fy3 are the position inside the cell in 1/1024, gx and gy their complements.
            // With f = 2 and TA = 5120: ix = 5120 / 2048 = 2 and fx3 = 2560 - 2048 = 512, half way
            // across.
            const int64_t fx3 = TA / f - ix * 1024, fy3 = TB / f - iy * 1024, gx = 1024 - fx3,
                          gy = 1024 - fy3;
            // The cell is cut into two triangles along the diagonal whose ends differ less, summed
            // over the three channels; a tie takes the anti-diagonal p01-p10.
            int64_t dmain = 0, danti = 0;
            for (int c = 0; c < 3; ++c) {
                dmain += std::abs(P(ix, iy, c) - P(ix + 1, iy + 1, c));
                danti += std::abs(P(ix, iy + 1, c) - P(ix + 1, iy, c));
            }
            for (int c = 0; c < 3; ++c) {
                const int64_t p00 = P(ix, iy, c), p10 = P(ix + 1, iy, c), p01 = P(ix, iy + 1, c),
                              p11 = P(ix + 1, iy + 1, c);
                int64_t value;
                // Main-diagonal cut: fx3 > fy3 picks triangle p00, p10, p11, otherwise p00, p01,
                // p11. Anti-diagonal cut: fx3 + fy3 > 1024 picks p01, p10, p11, otherwise p00,
                // p10, p01. In each case the three weights add to 1024.
                if (danti > dmain)
                    value = fx3 > fy3 ? (p00 * gx + p11 * fy3 + p10 * (fx3 - fy3)) / 1024
                                      : (p00 * gy + p11 * fx3 + p01 * (fy3 - fx3)) / 1024;
                else
                    value = fx3 + fy3 > 1024 ? (p01 * gx + p10 * gy + p11 * (fx3 + fy3 - 1024)) / 1024
                                             : (p00 * (1024 - fx3 - fy3) + p10 * fx3 + p01 * fy3) / 1024;
                // Only the low byte is kept; with TA and TB non-negative the weighted sum already
                // lies in 0..255.
                out[c] = uint8_t(value & 255);
            }
        } else if (mode == 5) {
            // trunc rounds toward zero, so fx = -0.25 still gives ix = 0 and passes the bounds
            // check.
            const int64_t ix = int64_t(std::trunc(fx)), iy = int64_t(std::trunc(fy));
            if (!(ix >= 0 && iy >= 0 && ix < W - 1 && iy < H - 1)) return Background(x, y, out);
            // Adding 32768 lifts fx above zero so the fraction counts up from the floor: fx =
            // -0.25 gives Frac(32767.75) = 0.75. The sum is rounded to float first, so dx moves in
            // steps of 1/512 for negative fx and 1/256 for fx from 0 up to 32768.
            const float dx = Frac(fx + 32768), dy = Frac(fy + 32768);
            // The bilinear weights add to one, so a uniform level stays uniform up to rounding.
            const float w00 = (1 - dx) * (1 - dy), w10 = dx * (1 - dy), w01 = (1 - dx) * dy, w11 = dx * dy;
            for (int c = 0; c < 3; ++c) {
                // Added left to right in this order, then rounded half to even by Round.
                float s = float(P(ix, iy, c)) * w00;
                s = s + float(P(ix + 1, iy, c)) * w10;
                s = s + float(P(ix, iy + 1, c)) * w01;
                s = s + float(P(ix + 1, iy + 1, c)) * w11;
                out[c] = Round(s);
            }
        } else {
            // The 4 x 4 taps run from ix - 1 to ix + 2, so the cell needs one pixel to its left
            // and top and two to its right and bottom.
            const int64_t ix = int64_t(std::trunc(fx)), iy = int64_t(std::trunc(fy));
            if (!(ix >= 1 && iy >= 1 && ix < W - 2 && iy < H - 2)) return Background(x, y, out);
            // Shifted positive as in mode 5; fx + 10000 lies in [8192, 16384) for fx from -1808 to
            // 6384, where float steps are 1/1024.
            const float dx = Frac(fx + 10000), dy = Frac(fy + 10000);
            float sum[3] = {0, 0, 0};
            for (int j = -1; j <= 2; ++j)
                for (int i = -1; i <= 2; ++i) {
                    // Separable weight: kernel of the horizontal distance times kernel of the
                    // vertical one. Taps go row by row and are summed in that order.
                    const float w = K(std::fabs(float(i) - dx)) * K(std::fabs(float(j) - dy));
                    for (int c = 0; c < 3; ++c)
                        sum[c] = sum[c] + w * float(P(ix + i, iy + j, c));
                }
            // Clamped before rounding because the kernel's negative lobes can overshoot, e.g. a
            // dark pixel between bright ones.
            for (int c = 0; c < 3; ++c)
                out[c] = Round(std::min(255.0f, std::max(0.0f, sum[c])));
        }
    }
};

// A level of random pixels; without the spare bytes the renderers take their one-pixel-wide path.
TPic Level(int w, int h, int factor, std::mt19937& random, bool spare = true) {
    TPic pic;
    pic.width = w;
    pic.height = h;
    pic.factor = factor;
    pic.pixels.resize(spare ? TPic::BytesFor(w, h) : std::size_t(w) * std::size_t(h) * 3);
    // Every byte, spare ones included, comes from the seeded generator, so each round is the same
    // on every run.
    for (auto& b : pic.pixels)
        b = uint8_t(random());
    return pic;
}

TRenderParams Params(const TPic& level, const TPic& background, double zoom, float angle, int cx, int cy,
                     int ox, int oy) {
    TRotImage view; // for the table look-ups and the single-precision angle
    view.SetZoom(zoom);
    view.SetAngle(angle);
    TRenderParams p;
    p.level = &level;
    p.background = &background;
    p.centreX = cx, p.centreY = cy, p.offsetX = ox, p.offsetY = oy;
    // Integer and float values come from the same TRotImage, so reference and renderers see one
    // set of table values.
    p.zoomFixed = view.ZoomFixed, p.sin1024 = view.Sin1024, p.cos1024 = view.Cos1024;
    p.zoom = view.Zoom, p.sinAngle = view.SinAngle, p.cosAngle = view.CosAngle;
    return p;
}

TBitmap24 Render(int mode, const TRenderParams& p, int w, int h) {
    TBitmap24 b;
    b.Resize(w, h);
    RenderAll(RendererOf(mode), p, b);
    return b;
}

// Rows hold three bytes per pixel, so pixel x starts at byte x * 3.
std::vector<uint8_t> Pixel(const TBitmap24& b, int x, int y) {
    return {b.Row(y)[x * 3], b.Row(y)[x * 3 + 1], b.Row(y)[x * 3 + 2]};
}

// Every renderer draws every pixel as the reference does; at most five wrong pixels told a mode.
void ExpectLikeReference(const TRenderParams& p, int w, int h, const std::string& what) {
    const Reference reference{p};
    // Mode 6 has no case of its own in Reference::Pixel; it takes the bicubic else branch.
    for (int mode : {1, 3, 5, 6}) {
        const TBitmap24 b = Render(mode, p, w, h);
        int wrong = 0;
        // Both loops check the count, so a mode's scan ends at its fifth mismatch; the next mode
        // starts from zero.
        for (int y = 0; y < h && wrong < 5; ++y)
            for (int x = 0; x < w && wrong < 5; ++x) {
                uint8_t expected[3];
                reference.Pixel(mode, x, y, expected);
                if (Pixel(b, x, y) != std::vector<uint8_t>{expected[0], expected[1], expected[2]}) {
                    ADD_FAILURE() << "mode " << mode << " " << what << " pixel " << x << "," << y;
                    ++wrong;
                }
            }
    }
}
// Every test of the renderers runs once on each code path this processor has.
std::vector<TRenderPath> PathsOfThisMachine() {
    std::vector<TRenderPath> paths;
    // Relies on the enum order Scalar < Avx2 < Avx512: every path up to the widest one the
    // processor supports is included.
    for (TRenderPath path : {TRenderPath::Scalar, TRenderPath::Avx2, TRenderPath::Avx512})
        if (path <= WidestRenderPath()) paths.push_back(path);
    return paths;
}
} // namespace

// SetUp switches the process-wide render path to the test's parameter and stops the test at once
// if the switch did not take; TearDown restores the widest path so later tests start from it.
class Renderers : public ::testing::TestWithParam<TRenderPath> {
protected:
    void SetUp() override {
        UseRenderPath(GetParam());
        ASSERT_EQ(CurrentRenderPath(), GetParam());
    }
    void TearDown() override { UseRenderPath(WidestRenderPath()); }
};

// Indexes by the enum's integer value, so Scalar, Avx2 and Avx512 must be 0, 1 and 2.
std::string PathName(const ::testing::TestParamInfo<TRenderPath>& info) {
    const char* names[] = {"Scalar", "Avx2", "Avx512"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Paths, Renderers, ::testing::ValuesIn(PathsOfThisMachine()), PathName);

TEST_P(Renderers, EveryModeMatchesTheFormulasOverRandomViews) {
    // Constant seed: a failing round repeats exactly, and its number is in the message.
    std::mt19937 random(5);
    const TPic background = Level(37, 23, 1, random);
    for (int round = 0; round < 60; ++round) {
        // The factor cycles through 1, 2, 4, 8 and 16; every seventh round (0, 7, 14, ...) drops
        // the spare bytes.
        const int factor = 1 << (round % 5);
        const TPic level =
            Level(20 + int(random() % 90), 15 + int(random() % 70), factor, random, round % 7 != 0);
        // Uniform in [0.05, 20) times factor / 4, plus 0.01 so it never reaches zero; with factor
        // 16 it runs up to about 80.
        const double zoom = std::uniform_real_distribution<double>(0.05, 20.0)(random) * factor / 4 + 0.01;
        const float angle = std::uniform_real_distribution<float>(-7.0f, 7.0f)(random);
        // Views from 40 x 30 to 239 x 179 pixels, centres from -50 to 149 and offsets from -50 to
        // 49, so parts of the screen fall off the level onto background.
        const int w = 40 + int(random() % 200), h = 30 + int(random() % 150);
        const TRenderParams p =
            Params(level, background, zoom, angle, int(random() % 200) - 50, int(random() % 200) - 50,
                   int(random() % 100) - 50, int(random() % 100) - 50);
        ExpectLikeReference(p, w, h, "round " + std::to_string(round));
    }
}

// Each mode's weights add to one, so a level of one colour must come out exactly that colour. The
// background is black, which the level colour is not, so every pixel must be one of the two.
TEST_P(Renderers, UniformColourStaysExact) {
    TPic level;
    level.width = 50, level.height = 40, level.factor = 2;
    level.pixels.resize(TPic::BytesFor(50, 40));
    for (std::size_t i = 0; i < level.pixels.size(); i += 3)
        level.pixels[i] = 17, level.pixels[i + 1] = 200, level.pixels[i + 2] = 255;
    // Same size as the level, factor 1, all zero.
    TPic background = level;
    background.factor = 1;
    std::fill(background.pixels.begin(), background.pixels.end(), 0);
    for (float angle : {0.0f, 0.3f, 2.0f})
        for (double zoom : {0.37, 1.0, 2.9}) {
            const TRenderParams p = Params(level, background, zoom, angle, 40, 30, 0, 0);
            for (int mode : {3, 5, 6}) {
                const TBitmap24 b = Render(mode, p, 60, 50);
                for (int y = 0; y < 50; ++y)
                    for (int x = 0; x < 60; ++x) {
                        const auto px = Pixel(b, x, y);
                        if (px != std::vector<uint8_t>{0, 0, 0}) {
                            ASSERT_EQ(px, (std::vector<uint8_t>{17, 200, 255})) << mode;
                        }
                    }
            }
        }
}

TEST_P(Renderers, EdgeCases) {
    std::mt19937 random(9);
    const TPic background = Level(100, 50, 1, random);
    // Background bricks: 99 columns, 49 rows, each band of 50 rows shifted by 50 columns.
    TPic empty;
    // An empty level: every pixel comes from the background tiling.
    const TRenderParams off = Params(empty, background, 1, 0, 0, 0, 0, 0);
    const TBitmap24 tiles = Render(1, off, 300, 160);
    // Column 104 wraps to 104 % 99 = 5 in the same band and row.
    EXPECT_EQ(Pixel(tiles, 5, 3), Pixel(tiles, 104, 3));
    EXPECT_EQ(Pixel(tiles, 7, 52), std::vector<uint8_t>(background.Pixel((7 + 50) % 99, 52 % 49),
                                                        background.Pixel((7 + 50) % 99, 52 % 49) + 3));
    // Row 49 wraps to row 0 while y / 50 is still band 0, so (0, 49) shows background pixel (0,
    // 0).
    EXPECT_EQ(Pixel(tiles, 0, 49), std::vector<uint8_t>(background.Pixel(0, 0), background.Pixel(0, 0) + 3));

    // Mode 6: one level pixel of background along the left and top, two along the right and bottom.
    const TPic level = Level(10, 8, 1, random);
    // Zoom 1, angle 0 and no centre or offset put screen (x, y) exactly on level (x, y).
    const TRenderParams one = Params(level, background, 1, 0, 0, 0, 0, 0);
    const TBitmap24 b6 = Render(6, one, 10, 8);
    const TBitmap24 b5 = Render(5, one, 10, 8);
    auto isMap = [&](const TBitmap24& b, int x, int y) {
        return Pixel(b, x, y) == std::vector<uint8_t>(level.Pixel(x, y), level.Pixel(x, y) + 3);
    };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            // For the 10 x 8 level, bicubic needs x in 1..7 and y in 1..5, bilinear x up to 8 and
            // y up to 6.
            const bool inside6 = x >= 1 && y >= 1 && x < 8 && y < 6;
            EXPECT_EQ(isMap(b6, x, y), inside6) << x << "," << y; // at whole pixels bicubic returns the pixel
            EXPECT_EQ(isMap(b5, x, y), x < 9 && y < 7) << x << "," << y;
        }

    // Mode 5 a quarter pixel left of the map: still column 0, with dx = 0.75.
    const TRenderParams quarter = Params(level, background, 0.25, 0, 0, 0, 1, 0);
    // Screen x = 0 is u = -1: fx = -0.25.
    const TBitmap24 q = Render(5, quarter, 4, 1);
    // Below, the weights and the grouping of the sum repeat Reference's mode 5 order, so the
    // rounded byte must match exactly.
    const float dx = 0.75f, dy = 0.0f;
    for (int c = 0; c < 3; ++c) {
        const float s = ((float(level.Pixel(0, 0)[c]) * ((1 - dx) * (1 - dy)) +
                          float(level.Pixel(1, 0)[c]) * (dx * (1 - dy))) +
                         float(level.Pixel(0, 1)[c]) * ((1 - dx) * dy)) +
                        float(level.Pixel(1, 1)[c]) * (dx * dy);
        EXPECT_EQ(q.Row(0)[c], uint8_t(int(std::nearbyint(s))));
    }
}

TEST_P(Renderers, LinearPlaneTieCutsAlongTheAntiDiagonal) {
    // p00 and p11 differ as much as p01 and p10: the cut runs along p01-p10.
    TPic level;
    level.width = 2, level.height = 2, level.factor = 1;
    // p00, p10, p01, p11: |p00 - p11| = 300 = |p01 - p10|.
    level.pixels = {0, 0, 0, 100, 100, 100, 200, 200, 200, 100, 100, 100};
    TPic background = level;
    // Zoom 0.25 with centre and offset zero gives TA = 256x and TB = 256y.
    const TRenderParams p = Params(level, background, 0.25, 0, 0, 0, 0, 0);
    // Screen (3, 1): TA = 768, TB = 256: fx = 768, fy = 256, fx + fy = 1024: the lower triangle.
    TBitmap24 b;
    b.Resize(4, 4);
    // Renders the LinearPlane mode on rows 0 to 4; byte 9 of row 1 is the first channel of pixel x
    // = 3.
    RenderRows(TRenderer::LinearPlane, p, b, 0, 4);
    // (0 * 0 + 100 * 768 + 200 * 256) / 1024 = 128000 / 1024 = 125.
    const int64_t expected = (0 * (1024 - 768 - 256) + 100 * 768 + 200 * 256) / 1024;
    EXPECT_EQ(b.Row(1)[9], uint8_t(expected));
}

TEST_P(Renderers, LevelsBeyondThirtyTwoBitOffsets) {
    // 30000 x 30000 pixels: the rows near the bottom lie more than 2^31 bytes into the level. Only
    // the corner the view reads is written; the rest of the buffer is never touched.
    constexpr int side = 30000;
    TPic level;
    level.Allocate(side, side);
    level.factor = 1;
    std::mt19937 random(11);
    for (int y = side - 300; y < side; ++y)
        for (int x = side - 300; x < side; ++x) {
            // Offsets are computed in size_t: 29999 * 30000 * 3 is about 2.7e9, past the int
            // range.
            uint8_t* p = level.pixels.data() + (std::size_t(y) * side + std::size_t(x)) * 3;
            p[0] = uint8_t(random()), p[1] = uint8_t(random()), p[2] = uint8_t(random());
        }
    const TPic background = Level(37, 23, 1, random);
    // Offsets w / 2 - cx and h / 2 - cy make u = x - 32 and v = y - 24, so level point (29850,
    // 29850) sits at the screen centre. At zoom 1.5 the farthest corner reads about 60 pixels from
    // it, inside the written 300 x 300 block.
    const int w = 64, h = 48, cx = side - 150, cy = side - 150;
    for (float angle : {0.0f, 0.4f, 2.5f}) {
        const TRenderParams p = Params(level, background, 1.5, angle, cx, cy, w / 2 - cx, h / 2 - cy);
        ExpectLikeReference(p, w, h, "angle " + std::to_string(angle));
    }
}
