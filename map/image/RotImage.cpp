/*
 * Keeps a map's levels (the background as level 0, then the map's own levels) together with the
 * view: zoom, angle, centre, offset and resampling mode, each held both as a double and in 1/1024
 * fixed point. Each setter that changes the view clears Valid, and SetZoom also moves the current
 * level to one whose bounds contain the zoom. Render turns the view into TRenderParams and either
 * pans the last render or renders the whole bitmap. LoadMapImage must succeed before Render draws
 * anything.
 */
#include "map/image/RotImage.h"

#include "map/image/PictureFile.h"

#include <algorithm>
#include <cmath>

namespace {
// The normalisation's own constant, not 2 pi; the angle is compared and stepped with it in double
// precision and stored in single precision after each step.
constexpr double TwoPi = 6.28318;

// The zoom range of each level index. Index 0 is the background and is never chosen by zoom. For
// example, zoom 4 starting from level 1 moves past 1.5 and 3.0 and stops at level 3, whose upper
// bound is 6.
struct LevelBounds {
    double lower, upper;
};
constexpr LevelBounds bounds[6] = {{0.0, 0.0}, {0.0, 1.5},  {1.5, 3.0},
                                   {3.0, 6.0}, {6.0, 12.0}, {12.0, 1000.0}};

// nearbyint uses the default rounding mode, so ties go to even: 2.5 gives 2 and 3.5 gives 4, the
// same rounding the renderers use.
int32_t RoundEven(double v) {
    return int32_t(std::nearbyint(v));
}
} // namespace

namespace {
// Entry i is Round(fn(i / 1000) * 1024), i = 0 ... 6283.
std::array<int32_t, 6284> Table(double (*fn)(double)) {
    // The index is the angle in thousandths of a radian, so 6284 entries cover 0 to 6.283. For
    // example, entry 1571 is Round(sin(1.571) * 1024) = 1024.
    std::array<int32_t, 6284> t{};
    for (int i = 0; i < 6284; ++i)
        t[std::size_t(i)] = RoundEven(fn(i / 1000.0) * 1024);
    return t;
}
} // namespace

// Built once, on the first call; the constructor calls both tables so that building them never
// falls inside SetAngle.
const std::array<int32_t, 6284>& TRotImage::SinTable() {
    static const std::array<int32_t, 6284> table = Table([](double a) { return std::sin(a); });
    return table;
}

const std::array<int32_t, 6284>& TRotImage::CosTable() {
    static const std::array<int32_t, 6284> table = Table([](double a) { return std::cos(a); });
    return table;
}

TRotImage::TRotImage() {
    SinTable();
    CosTable();
    // Integer division truncates toward zero, so this is 0.
    CentreX = -1 / 2; // (width - 1) div 2 of an empty control
    CentreY = -1 / 2;
}

TRotImage::~TRotImage() = default;

void TRotImage::Say(const char* key) {
    if (OnStatus) OnStatus(key);
}

bool TRotImage::LoadMapImage(const std::string& fileName) {
    return LoadMapImage(fileName, "gbs.sbg");
}

bool TRotImage::LoadMapImage(const std::string& fileName, const std::string& backgroundName) {
    Say("Ladataan tausta");
    auto status = [this](const std::string& key) { Say(key.c_str()); };
    // The background is loaded first. If it fails, false is returned without calling OnError; only
    // a failed map load calls OnError.
    PictureResult background = OpenPictureFile(backgroundName, 0, status);
    if (background.status != PictureResult::Ok) return false;
    PictureResult map = OpenPictureFile(fileName, 4, status);
    if (map.status != PictureResult::Ok) {
        if (OnError) OnError("Kuvan latauksessa tapahtui virhe");
        return false;
    }
    Say("Esikäsitellään");
    std::vector<TPic> levels;
    levels.reserve(6);
    levels.push_back(std::move(background.levels[0]));
    for (TPic& level : map.levels)
        levels.push_back(std::move(level));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i].index = int32_t(i);
        // Level 0 and level 1 both have factor 1, then the factor doubles per level: level 2 is 2
        // and level 5 is 16.
        levels[i].factor = i == 0 ? 1 : 1 << (i - 1);
        levels[i].lowerBound = bounds[i].lower;
        levels[i].upperBound = bounds[i].upper;
    }
    levels_ = std::move(levels);
    // The last render's parameters point into the old levels, so the next Render must not pan from
    // them.
    last_.valid = false;
    Say("");
    SelectLevel(1);
    ResetView();
    // Set explicitly, because every setter above returns early when its value is unchanged.
    Valid = false;
    return true;
}

void TRotImage::SelectLevel(int index) {
    current_ = index;
}

void TRotImage::SetZoom(double z) {
    if (z == Zoom) return;
    Valid = false;
    Zoom = z;
    ZoomFixed = RoundEven(z * 1024);
    // Level selection needs all six bounds; with fewer levels only the zoom is stored. For
    // example, z = 1.5 gives ZoomFixed 1536.
    if (levels_.size() < 6) return;
    while (Zoom < levels_[std::size_t(current_)].lowerBound && current_ > 1)
        SelectLevel(current_ - 1);
    while (Zoom > levels_[std::size_t(current_)].upperBound && current_ < 5)
        SelectLevel(current_ + 1);
}

void TRotImage::SetAngle(float a) {
    // Compared before normalising, so an angle one full turn away still clears Valid.
    if (a != Angle) Valid = false;
    Angle = a;
    // For example, 7.0 becomes 0.71682 and uses table index 717.
    while (double(Angle) > TwoPi)
        Angle = float(double(Angle) - TwoPi);
    while (double(Angle) < 0)
        Angle = float(double(Angle) + TwoPi);
    SinAngle = std::sin(double(Angle));
    CosAngle = std::cos(double(Angle));
    const int i = std::clamp(RoundEven(double(Angle) * 1000), 0, 6283);
    Sin1024 = SinTable()[std::size_t(i)];
    Cos1024 = CosTable()[std::size_t(i)];
}

void TRotImage::SetCentreX(int32_t x) {
    if (x == CentreX) return;
    Valid = false;
    CentreX = x;
    CentreX1024 = int64_t(x) * 1024;
}

void TRotImage::SetCentreY(int32_t y) {
    if (y == CentreY) return;
    Valid = false;
    CentreY = y;
    CentreY1024 = int64_t(y) * 1024;
}

void TRotImage::SetOffsetX(int32_t x) {
    if (x == OffsetX) return;
    Valid = false;
    OffsetX = x;
}

void TRotImage::SetOffsetY(int32_t y) {
    if (y == OffsetY) return;
    Valid = false;
    OffsetY = y;
}

void TRotImage::SetResamplingMode(int32_t m) {
    if (m != ResamplingMode) Valid = false;
    ResamplingMode = m;
}

void TRotImage::SetSize(int32_t width, int32_t height) {
    if (width == bitmap_.width && height == bitmap_.height) return;
    bitmap_.Resize(width, height);
    // The kept-apart copy is dropped and last_ is cleared, so the next Render draws the whole
    // bitmap, which RenderPan's equal-size rule requires.
    rendered_ = TBitmap24();
    last_.valid = false;
    Valid = false;
}

void TRotImage::ResetView() {
    SetCentreX(bitmap_.width / 2);
    SetCentreY(bitmap_.height / 2);
    SetOffsetX(0);
    SetOffsetY(0);
    SetZoom(1);
    SetAngle(0);
}

void TRotImage::FitView() {
    SetCentreX(MapWidth() / 2);
    SetCentreY(MapHeight() / 2);
    CentreView();
    // The zoom is in map pixels per screen pixel, so the larger ratio fits the whole map. For a
    // 4000x2000 map on 800x600, zx = 5 and zy is about 3.33, giving zoom 5.
    const double zx = double(MapWidth()) / double(bitmap_.width),
                 zy = double(MapHeight()) / double(bitmap_.height);
    SetZoom(zx > zy ? zx : zy);
    SetAngle(0);
}

void TRotImage::CentreView() {
    // Moves the offsets by the distance between where the map's middle lands now and the bitmap's
    // middle.
    const TIntPoint p = MapToScreen({MapWidth() / 2, MapHeight() / 2});
    SetOffsetX(bitmap_.width / 2 + OffsetX - p.x);
    SetOffsetY(bitmap_.height / 2 + OffsetY - p.y);
}

TIntPoint TRotImage::MapToScreen(TIntPoint m) const {
    const int64_t dx = int64_t(m.x) - CentreX, dy = int64_t(m.y) - CentreY;
    const int64_t z = ZoomFixed == 0 ? 1 : ZoomFixed; // no view yet: nothing sensible to divide by
    // The sine, cosine and zoom are all in 1/1024, so the scales cancel. At zoom 2 (2048) and
    // angle 0, dx = 100 gives 100 * 1024 / 2048 = 50.
    return {int32_t((dx * Cos1024 + dy * Sin1024) / z + CentreX + OffsetX),
            int32_t((dy * Cos1024 - dx * Sin1024) / z + CentreY + OffsetY)};
}

TIntPoint TRotImage::ScreenToMap(TIntPoint s) const {
    // The same arithmetic as the renderers' fixed-point positions, divided by 1024 but not by the
    // level factor. At zoom 2 and angle 0, u = 50 gives 100 + CentreX.
    const int64_t S = int64_t(ZoomFixed) * Sin1024 / 1024, C = int64_t(ZoomFixed) * Cos1024 / 1024;
    const int64_t u = int64_t(s.x) - CentreX - OffsetX, v = int64_t(s.y) - CentreY - OffsetY;
    return {int32_t((u * C - v * S + int64_t(CentreX) * 1024) / 1024),
            int32_t((u * S + v * C + int64_t(CentreY) * 1024) / 1024)};
}

double TRotImage::ScreenAngle(TIntPoint p) const {
    const TIntPoint c = MapToScreen({CentreX, CentreY});
    // In radians from -pi to pi, measured around the screen position of the centre; screen y grows
    // downward.
    return std::atan2(double(p.y - c.y), double(p.x - c.x));
}

namespace {
// Whether two views differ at most in their offsets.
bool OnlyOffsetsDiffer(const TRenderParams& a, const TRenderParams& b) {
    return a.level == b.level && a.background == b.background && a.centreX == b.centreX &&
           a.centreY == b.centreY && a.zoomFixed == b.zoomFixed && a.sin1024 == b.sin1024 &&
           a.cos1024 == b.cos1024 && a.zoom == b.zoom && a.sinAngle == b.sinAngle && a.cosAngle == b.cosAngle;
}
} // namespace

void TRotImage::Render() {
    if (levels_.size() < 2) return; // nothing is rendered before a map has loaded
    const TRenderParams p = Params();
    const TRenderer renderer = RendererOf(ResamplingMode);
    // With keepApart_, the render goes to rendered_ and is then copied to bitmap_, so the pan
    // always starts from the renderer's own pixels.
    TBitmap24& target = keepApart_ ? rendered_ : bitmap_;
    if (keepApart_ && (rendered_.width != bitmap_.width || rendered_.height != bitmap_.height)) {
        rendered_.Resize(bitmap_.width, bitmap_.height);
        last_.valid = false;
    }
    // A pan is used only when the renderer is the same and nothing but the offsets changed, which
    // is RenderPan's precondition.
    if (last_.valid && last_.renderer == renderer && OnlyOffsetsDiffer(last_.params, p))
        RenderPan(renderer, last_.params, p, target);
    else
        RenderAll(renderer, p, target);
    last_ = {true, renderer, p};
    if (keepApart_) std::copy(rendered_.bytes.begin(), rendered_.bytes.end(), bitmap_.bytes.begin());
    Valid = true;
}

TRenderParams TRotImage::Params() const {
    TRenderParams p;
    // These pointers stay valid until levels_ is replaced, which LoadMapImage pairs with clearing
    // last_.
    p.level = &levels_[std::size_t(current_)];
    p.background = &levels_[0];
    p.centreX = CentreX;
    p.centreY = CentreY;
    p.offsetX = OffsetX;
    p.offsetY = OffsetY;
    p.zoomFixed = ZoomFixed;
    p.sin1024 = Sin1024;
    p.cos1024 = Cos1024;
    p.zoom = Zoom;
    p.sinAngle = SinAngle;
    p.cosAngle = CosAngle;
    return p;
}

TViewState TRotImage::CaptureViewState() const {
    return {Zoom, Angle, CentreX, CentreY, OffsetX, OffsetY};
}

void TRotImage::RestoreViewState(const TViewState* s) {
    // With no saved state, the view is fitted to the map. Otherwise the zoom is restored first, so
    // the level is chosen before the rest.
    if (!s) {
        FitView();
        return;
    }
    SetZoom(s->Zoom);
    SetAngle(s->Angle);
    SetCentreX(s->CentreX);
    SetCentreY(s->CentreY);
    SetOffsetX(s->OffsetX);
    SetOffsetY(s->OffsetY);
}
