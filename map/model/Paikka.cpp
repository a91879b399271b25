/*
 * Draws and handles one place on the map. Shared caches hold icons and area colours, reread when
 * their file's time or size changes, and marker and ring pictures keyed by everything that changes
 * their pixels. TPaikka::Draw finds the place's screen position and takes its colours from the
 * booking state and from the context's lit ids, shares and queue counts. It then blits a cached
 * marker straight into an RGB888 or BGR888 bitmap or paints it through the painter. The mouse
 * handlers open bookings or popups outside edit mode and drag places inside it.
 */
#include "map/model/Paikka.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "i18n/MessageTable.h"
#include "map/image/RotImage.h"
#include "map/model/PlaceSettings.h"
#include "map/model/PointText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <map>
#include <tuple>

namespace {
// Reads the setting on every call; ShowNames reads it once more when it builds its error message.
QString Nayta() {
    return IniFile::Read(PlaceSettingsFile(), QStringLiteral("Asetukset"), QStringLiteral("Nayta"));
}

// Throws EConvertError when the setting does not parse as an integer, an empty one included; any
// non-zero value shows names.
bool ShowNames() {
    bool ok = false;
    const int value = Nayta().trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Nayta()));
    return value != 0;
}

// The file's time and size at the last read; size -1 matches no file, so the first Same is always
// false.
struct CachedFile {
    QDateTime modified;
    qint64 size = -1;
    bool Same(const QFileInfo& info) const { return info.lastModified() == modified && info.size() == size; }
};

// Process-wide drawing state. passes counts the Pass objects alive now; checkedInPass records that
// AreaColour has already compared the settings file in the current pass, so later calls in that
// pass skip the file check.
struct Cache {
    std::map<QString, std::pair<CachedFile, QImage>> icons;
    CachedFile settings;
    QColor hatch, outline;
    bool coloursRead = false;
    int passes = 0; // painting passes under way
    bool checkedInPass = false;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// A marker as the painter draws it, kept as a small picture: thousands of places share a few
// dozen sizes and colours, and copying the opaque pixels is much quicker than rasterising each.
// The painter draws without antialiasing, so every pixel is either the marker's or untouched.
struct SpriteKey {
    int shape, size;
    QRgb fill, pen;
    int brushStyle, penStyle;
    qreal penWidth;
    std::vector<int> points; // x, y, x, y, ... (shape 4 only)
    // The map orders keys field by field, so any difference in shape, size, colour, style, pen
    // width or corner list makes a separate sprite.
    auto Tie() const { return std::tie(shape, size, fill, pen, brushStyle, penStyle, penWidth, points); }
    bool operator<(const SpriteKey& o) const { return Tie() < o.Tie(); }
};

struct Sprite {
    int size = 0;          // square side, including a pixel of margin on each side
    std::vector<QRgb> rgb; // 0 where the marker leaves the canvas alone (alpha 0)
};

// Holds every key drawn so far until Forget clears it.
std::map<SpriteKey, Sprite>& Sprites() {
    static std::map<SpriteKey, Sprite> sprites;
    return sprites;
}

// Shape 4's corners on the screen: percentages of the marker's box.
void MarkerCorners(const std::vector<QPoint>& points, const QRect& box, std::vector<QPoint>* screenPoints) {
    // right and bottom lie one past the box, so 100 percent reaches its outer edge: box
    // (10,10,20,20) and point (50,100) give (20,30).
    const int left = box.left(), top = box.top(), right = box.left() + box.width(),
              bottom = box.top() + box.height();
    screenPoints->resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        (*screenPoints)[i] =
            QPoint(left + points[i].x() * (right - left) / 100, top + points[i].y() * (bottom - top) / 100);
}

// Draws the marker's shape in the box through the painter (the one way markers are drawn).
void DrawMarkerShape(QPainter& canvas, int shape, const QRect& box, int screenSize,
                     const std::vector<QPoint>& points, std::vector<QPoint>* screenPoints) {
    // Shapes 1 to 3 use the box shrunk by a pixel on the right and bottom, because the painter's
    // outlines reach a pixel past the rectangle; shape 4 leaves its corners in screenPoints, and
    // other shapes draw nothing.
    switch (shape) {
    case 1:
        canvas.drawEllipse(box.adjusted(0, 0, -1, -1));
        break;
    case 2:
        canvas.drawRect(box.adjusted(0, 0, -1, -1));
        break;
    case 3:
        // The corner radius is a sixth of the marker's size: size 18 gives 3.
        canvas.drawRoundedRect(box.adjusted(0, 0, -1, -1), screenSize / 3 / 2.0, screenSize / 3 / 2.0);
        break;
    case 4: {
        MarkerCorners(points, box, screenPoints);
        canvas.drawPolygon(QPolygon(QList<QPoint>(screenPoints->begin(), screenPoints->end())));
        break;
    }
    default:
        break;
    }
}

const QColor LitRingColour(255, 215, 0);

// The canvas's picture when the marker's pixels can be written into it directly.
QImage* DirectTarget(QPainter& canvas) {
    // Returns null when the device is not an RGB888 or BGR888 image, or when clipping, a
    // transform, an opacity, another composition mode or antialiasing would change how pixels
    // land. Blit honours none of these and writes three bytes per pixel.
    QPaintDevice* device = canvas.device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_BGR888 && image->format() != QImage::Format_RGB888) return nullptr;
    if (canvas.hasClipping() || !canvas.transform().isIdentity() || canvas.opacity() != 1.0 ||
        canvas.compositionMode() != QPainter::CompositionMode_SourceOver ||
        canvas.testRenderHint(QPainter::Antialiasing))
        return nullptr;
    return image;
}

// Keeps a square picture's pixels in the sprite.
const Sprite& KeepPicture(const QImage& picture, Sprite& sprite) {
    // Expects a square ARGB32 picture and copies each scan line's QRgb values as they stand.
    const int side = picture.width();
    sprite.size = side;
    sprite.rgb.resize(std::size_t(side) * std::size_t(side));
    for (int y = 0; y < side; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < side; ++x)
            sprite.rgb[std::size_t(y) * std::size_t(side) + std::size_t(x)] = line[x];
    }
    return sprite;
}

// The ring around a place lit for a question, for a marker of the size: drawn once, kept. Its
// pixel (0, 0) lies 8 pixels left of and above the marker's box.
const Sprite& RingSprite(int screenSize) {
    // Keyed by size alone, since the ring always has the same colour and pen.
    static std::map<int, Sprite> rings;
    // try_emplace adds an empty sprite; added says whether it still has to be drawn.
    auto [it, added] = rings.try_emplace(screenSize);
    if (!added) return it->second;
    // The ring's picture is 8 pixels larger than the marker's box on each side: size 20 gives h 10
    // and a 36-pixel side, with the 30-pixel ellipse at (3,3) keeping the 3-pixel pen inside.
    const int h = screenSize / 2, side = 2 * h + 16;
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(LitRingColour, 3));
        p.drawEllipse(QRect(3, 3, 2 * h + 10, 2 * h + 10));
    }
    return KeepPicture(picture, it->second);
}

const Sprite& MarkerSprite(QPainter& canvas, int shape, int screenSize, const std::vector<QPoint>& points) {
    // The key takes the painter's current brush and pen, so the caller sets the colours before
    // asking; shape 4's corners join the key because they change the picture.
    const QBrush& brush = canvas.brush();
    const QPen& pen = canvas.pen();
    SpriteKey key{shape,
                  screenSize,
                  brush.color().rgba(),
                  pen.color().rgba(),
                  int(brush.style()),
                  int(pen.style()),
                  pen.widthF(),
                  {}};
    if (shape == 4)
        for (const QPoint& p : points)
            key.points.insert(key.points.end(), {p.x(), p.y()});
    auto [it, added] = Sprites().try_emplace(std::move(key));
    if (!added) return it->second;
    const int h = screenSize / 2;
    // A pixel of margin on each side plus one for the outline past the box: size 20 gives a
    // 23-pixel side, the box at (1,1,20,20); sizes 20 and 21 draw the same picture under separate
    // keys.
    const int side = 2 * h + 3;
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setPen(pen);
        p.setBrush(brush);
        // The corners are computed relative to the sprite's own picture and are not kept.
        std::vector<QPoint> unused;
        DrawMarkerShape(p, shape, QRect(1, 1, 2 * h, 2 * h), screenSize, points, &unused);
    }
    return KeepPicture(picture, it->second);
}

// Writes the sprite's opaque pixels into the picture; with a weight below 256 they are mixed with
// what lies there, weight / 256 of the sprite's colour.
void Blit(QImage& target, const Sprite& sprite, int left, int top, int weight = 256) {
    // BGR888 stores blue first and RGB888 red first; x0 to x1 and y0 to y1 clip the sprite to the
    // target, so a marker over an edge writes only the pixels inside.
    const bool bgr = target.format() == QImage::Format_BGR888;
    const int x0 = std::max(0, -left), y0 = std::max(0, -top);
    const int x1 = std::min(sprite.size, target.width() - left),
              y1 = std::min(sprite.size, target.height() - top);
    for (int y = y0; y < y1; ++y) {
        uchar* line = target.scanLine(top + y) + std::ptrdiff_t(left) * 3;
        const QRgb* from = sprite.rgb.data() + std::size_t(y) * std::size_t(sprite.size);
        for (int x = x0; x < x1; ++x) {
            const QRgb c = from[x];
            // Pixels with any transparency are skipped, not only fully transparent ones.
            if (qAlpha(c) != 255) continue;
            uchar* px = line + x * 3;
            const int first = bgr ? qBlue(c) : qRed(c), last = bgr ? qRed(c) : qBlue(c);
            if (weight >= 256) {
                px[0] = uchar(first);
                px[1] = uchar(qGreen(c));
                px[2] = uchar(last);
            } else {
                // Weight 77 is about three tenths: sprite red 200 over map red 100 gives (200*77 +
                // 100*179) >> 8 = 130.
                px[0] = uchar((first * weight + px[0] * (256 - weight)) >> 8);
                px[1] = uchar((qGreen(c) * weight + px[1] * (256 - weight)) >> 8);
                px[2] = uchar((last * weight + px[2] * (256 - weight)) >> 8);
            }
        }
    }
}
} // namespace

namespace PlaceDrawingCache {
// When false, Draw always paints through the painter and never blits.
bool UseMarkerPictures = true;

// One entry per file name, reread when the file's time or size differs from the kept one or the
// image is empty, and converted to RGB888. An unreadable file throws EFOpenError. The pointer
// points into the cache, which Forget resets.
const QImage* Icon(const QString& fileName) {
    const QFileInfo info(fileName);
    auto& entry = TheCache().icons[fileName];
    if (!entry.first.Same(info) || entry.second.isNull()) {
        QImage image(fileName);
        if (image.isNull()) throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(fileName));
        entry = {{info.lastModified(), info.size()}, image.convertToFormat(QImage::Format_RGB888)};
    }
    return &entry.second;
}

// Passes nest: the per-pass check is reset only when the outermost Pass ends.
Pass::Pass() {
    ++TheCache().passes;
}

Pass::~Pass() {
    if (--TheCache().passes == 0) TheCache().checkedInPass = false;
}

// Within a pass only the first call looks at the settings file; outside any pass each call
// compares the file's time and size. The two colours are reread only when that check sees a change
// or nothing has been read yet.
QColor AreaColour(bool outline) {
    Cache& cache = TheCache();
    if (cache.coloursRead && cache.passes > 0 && cache.checkedInPass)
        return outline ? cache.outline : cache.hatch;
    cache.checkedInPass = cache.passes > 0;
    const QFileInfo info(PlaceSettingsFile());
    if (!cache.coloursRead || !cache.settings.Same(info)) {
        cache.hatch = ToQColor(ReadPlaceColour(PlaceColour::Alue));
        cache.outline = ToQColor(ReadPlaceColour(PlaceColour::Reuna));
        cache.settings = {info.lastModified(), info.size()};
        cache.coloursRead = true;
    }
    return outline ? cache.outline : cache.hatch;
}

// Empties the marker sprites, icons and colours but keeps the count of passes under way, so the
// Pass objects alive now still balance their decrements.
void Forget() {
    Sprites().clear();
    const int passes = TheCache().passes;
    TheCache() = Cache();
    TheCache().passes = passes;
}
} // namespace PlaceDrawingCache

// The colours are read from the settings once, here. ScreenSize is computed once more afterwards
// because SetSize and SetZoom skip the update when the value does not change; size 1 at zoom 1
// gives the minimum of 6.
TPaikka::TPaikka() {
    ReservedColour = ReadPlaceColour(PlaceColour::Varattu);
    FreeColour = ReadPlaceColour(PlaceColour::Vapaa);
    PaidColour = ReadPlaceColour(PlaceColour::Maksettu);
    UnpaidColour = ReadPlaceColour(PlaceColour::Maksamaton);
    DepositColour = ReadPlaceColour(PlaceColour::Osamaksu);
    OfferColour = ReadPlaceColour(PlaceColour::Tarjous);
    ArrivedColour = ReadPlaceColour(PlaceColour::Saapunut);
    SelectedColour = ReadPlaceColour(PlaceColour::Valittu);
    SetSize(1);
    SetZoom(1.0);
    ScreenSize = std::max(6, int32_t(std::nearbyint(Size / Zoom)));
}

// Both setters recompute ScreenSize from Size and Zoom, so their order does not change the result.
void TPaikka::SetPosition(QPoint mapPoint, double zoom, int32_t size) {
    SetZoom(zoom);
    SetSize(size);
    MapPos = mapPoint;
}

// Reads the setting on every call and throws as ShowNames does when it is not an integer.
void TPaikka::SetId(int32_t n) {
    SetId(n, ShowNames());
}

void TPaikka::SetId(int32_t n, bool showNames) {
    Id = n;
    // The id's text is rebuilt only when the id changes.
    if (idTextOf_ != n) {
        idText_ = QString::number(n);
        idTextOf_ = n;
    }
    Label = showNames ? PlaceName : idText_;
}

bool PlaceShowsNames() {
    return ShowNames();
}

// ScreenSize is Size divided by Zoom, rounded and never below 6: size 30 at zoom 2.5 gives 12,
// while size 10 at zoom 4 gives 2.5, which rounds to 2 and is raised to 6.
void TPaikka::SetSize(int32_t n) {
    if (n == Size) return;
    Size = n;
    ScreenSize = std::max(6, int32_t(std::nearbyint(Size / Zoom)));
}

void TPaikka::SetZoom(double z) {
    if (z == Zoom) return;
    Zoom = z;
    ScreenSize = std::max(6, int32_t(std::nearbyint(Size / Zoom)));
}

// MapPos follows the first corner; ScreenPoints gets one slot per corner for Draw to fill.
void TPaikka::SetPoints(const std::vector<QPoint>& points) {
    Points = points;
    PointCount = int32_t(points.size());
    ScreenPoints.assign(points.size(), QPoint());
    if (!points.empty()) MapPos = points.front();
}

QString TPaikka::PointsText() const {
    return PointsToText(Points);
}

// Unlike SetPoints, this leaves MapPos as it was.
void TPaikka::ParsePoints(const QString& text) {
    Points = TextToPoints(text);
    PointCount = int32_t(Points.size());
    ScreenPoints.assign(Points.size(), QPoint());
}

QString TPaikka::CustomerName() const {
    // Gives "Last, First" when both names are set, otherwise whichever one is set, or empty.
    if (!LastName.isEmpty() && !FirstName.isEmpty()) return LastName + QStringLiteral(", ") + FirstName;
    return LastName + FirstName;
}

// The hit square is ScreenSize wide around the map position's screen point: centre (100,50) with
// size 12 gives (94,44,12,12).
void TPaikka::PlaceControl(const TRotImage& map) {
    const TIntPoint c = map.MapToScreen({MapPos.x(), MapPos.y()});
    square_ = QRect(c.x - ScreenSize / 2, c.y - ScreenSize / 2, ScreenSize, ScreenSize);
}

// Mixes between three stops, halfway points at 50; out-of-range percents are clamped. The mix
// rounds half away from zero: at 25 percent red goes 43 + (212*50 + 50)/100 = 149.
QRgb OccupancyColour(int percent) {
    struct Stop {
        int r, g, b;
    };
    static constexpr Stop low{43, 131, 186}, middle{255, 255, 191}, high{215, 25, 28};
    percent = std::clamp(percent, 0, 100);
    const Stop& a = percent <= 50 ? low : middle;
    const Stop& b = percent <= 50 ? middle : high;
    const int t = percent <= 50 ? percent : percent - 50; // of 50
    auto mix = [t](int x, int y) { return x + ((y - x) * t * 2 + (y >= x ? 50 : -50)) / 100; };
    return qRgb(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
}

void DrawOccupancyLegend(QPainter& canvas, const QString& title) {
    // The legend sits 62 pixels above the device's bottom edge; without a device the height counts
    // as 0.
    const int height = canvas.device() ? canvas.device()->height() : 0;
    const QRect box(8, height - 62, 232, 54);
    canvas.save();
    canvas.setOpacity(1);
    canvas.setPen(QColor(60, 60, 60));
    canvas.setBrush(QColor(255, 255, 255));
    canvas.drawRect(box);
    QFont font = canvas.font();
    font.setPointSize(8);
    canvas.setFont(font);
    canvas.setPen(Qt::black);
    canvas.drawText(QRect(box.left() + 8, box.top() + 3, box.width() - 16, 14),
                    Qt::AlignLeft | Qt::AlignVCenter, title);
    const int left = box.left() + 16, width = 200, top = box.top() + 20;
    // Each of the 200 columns gets its rounded percent: column 0 is 0, column 199 is 100, column
    // 100 is 10099/199 = 50.
    for (int x = 0; x < width; ++x) {
        canvas.setPen(QColor::fromRgb(OccupancyColour((x * 100 + (width - 1) / 2) / (width - 1))));
        canvas.drawLine(left + x, top, left + x, top + 11);
    }
    canvas.setPen(Qt::black);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(left - 1, top - 1, width + 1, 13);
    // The ticks use width - 1, so 100 lands on the last column; the labels are clamped to stay
    // inside the box.
    for (int percent : {0, 25, 50, 75, 100}) {
        const int x = left + percent * (width - 1) / 100;
        canvas.drawLine(x, top + 12, x, top + 15);
        const QString text = QString::number(percent) + QStringLiteral(" %");
        const int w = canvas.fontMetrics().horizontalAdvance(text);
        canvas.drawText(QPoint(std::clamp(x - w / 2, box.left() + 2, box.right() - w - 2), top + 27), text);
    }
    canvas.restore();
}

// A selected place changes only the brush. Otherwise the brush shows reserved or free, and the pen
// shows the payment: an offer first, then paid, partly paid, then unpaid.
void TPaikka::ApplyMarkerColour(QPainter& canvas) const {
    if (Selected) {
        canvas.setBrush(ToQColor(SelectedColour)); // the border stays as the canvas had it
        return;
    }
    canvas.setBrush(ToQColor(Reserved ? ReservedColour : FreeColour));
    canvas.setPen(ToQColor(Offer ? OfferColour : Paid ? PaidColour : PartlyPaid ? DepositColour : UnpaidColour));
}

void TPaikka::Draw(QPainter& canvas, const TPlaceContext& context) {
    // ScreenX and ScreenY are kept for the steps below, such as the changeover's split column.
    const TIntPoint centre = context.map->MapToScreen({MapPos.x(), MapPos.y()});
    ScreenX = centre.x;
    ScreenY = centre.y;
    // An odd size loses a pixel: size 13 gives h 6 and a 12-pixel box.
    const int h = ScreenSize / 2;
    const int left = ScreenX - h, top = ScreenY - h, right = ScreenX + h, bottom = ScreenY + h;
    // The canvas draws like the original's: rectangle corners given as (left, top, right, bottom)
    // cover right - left by bottom - top pixels.
    const QRect box(left, top, right - left, bottom - top);
    // Lit for a question: the place stands out; not lit: dimmed. Drawn areas keep their look.
    const bool lighting = context.lit && !IsArea;
    // context.lit must be sorted by id for binary_search.
    const bool lit = lighting && std::binary_search(context.lit->begin(), context.lit->end(), Id);
    // Occupancy: the place's share, -1 for one the shares do not know (put down since).
    int share = -1;
    if (context.shares && !IsArea) {
        // shares must be sorted by place id; pairing Id with INT_MIN finds its first entry.
        const auto it =
            std::lower_bound(context.shares->begin(), context.shares->end(), std::pair(Id, INT_MIN));
        if (it != context.shares->end() && it->first == Id) share = it->second;
    }
    // Under shares the occupancy colour replaces the booking colours, with grey for an unknown
    // share; areas and selected places keep theirs.
    auto applyColour = [&] {
        ApplyMarkerColour(canvas);
        if (!context.shares || IsArea || Selected) return;
        canvas.setBrush(share >= 0 ? QColor::fromRgb(OccupancyColour(share)) : QColor(170, 170, 170));
        canvas.setPen(QColor(60, 60, 60));
    };
    // The marker's and the ring's pictures go straight into the bitmap where they can.
    QImage* direct = PlaceDrawingCache::UseMarkerPictures ? DirectTarget(canvas) : nullptr;
    // The opacity stays for everything drawn until the lighting step resets it.
    if (lighting && !lit) canvas.setOpacity(0.3);
    auto drawIcon = [&] {
        if (IconFile.isEmpty()) return;
        canvas.drawImage(QPoint(left, top), *PlaceDrawingCache::Icon(QStringLiteral("files/") + IconFile));
    };
    // An area draws a hatched polygon through its corners in the area colours, storing each
    // corner's screen point, and then still goes on to its marker, label and icon below.
    if (IsArea) {
        ApplyMarkerColour(canvas);
        QPolygon outline;
        for (std::size_t i = 0; i < Points.size(); ++i) {
            const TIntPoint s = context.map->MapToScreen({Points[i].x(), Points[i].y()});
            ScreenPoints[i] = QPoint(s.x, s.y);
            outline << ScreenPoints[i];
        }
        canvas.setBrush(QBrush(PlaceDrawingCache::AreaColour(false), Qt::DiagCrossPattern));
        canvas.setPen(PlaceDrawingCache::AreaColour(true));
        canvas.drawPolygon(outline);
        canvas.setBrush(canvas.brush().color()); // solid again
        drawIcon();
    }
    applyColour();
    if (Shape >= 1 && Shape <= 4) {
        // The blit draws no corners itself, so shape 4's ScreenPoints are filled here.
        if (direct) {
            if (Shape == 4) MarkerCorners(Points, box, &ScreenPoints);
            // A dimmed place: three tenths of its colour over the map.
            Blit(*direct, MarkerSprite(canvas, Shape, ScreenSize, Points), left - 1, top - 1,
                 lighting && !lit ? 77 : 256);
        } else {
            DrawMarkerShape(canvas, Shape, box, ScreenSize, Points, &ScreenPoints);
        }
    }
    // Labels appear only on markers 10 pixels or wider, with the font at 8/20 of the size: size 20
    // gives 8 points.
    if (ShowLabel && ScreenSize >= 10) {
        QFont font = canvas.font();
        font.setPointSize(ScreenSize * 8 / 20);
        canvas.setFont(font);
        const QFontMetrics metrics(font);
        const int w = metrics.horizontalAdvance(Label), th = metrics.height();
        canvas.setBrush(Qt::NoBrush);
        // The text in the canvas's font colour (black); the pen keeps the border colour for the
        // next place, as a font colour would.
        const QPen border = canvas.pen();
        canvas.setPen(LabelColour);
        // Centres the text in the marker box using the font's width, height and ascent.
        canvas.drawText(QPoint(left + (ScreenSize - w) / 2, top + (ScreenSize - th) / 2 + metrics.ascent()),
                        Label);
        canvas.setPen(border);
    }
    if (Leaving && !IsArea && !context.shares && Shape >= 1 && Shape <= 4) {
        // A changeover: the leaving stay in the marker's left half.
        canvas.save();
        // The clip runs from a pixel left of the box to the centre column and a little past the
        // bottom, so only the left half is redrawn.
        canvas.setClipRect(QRect(left - 1, top - 1, ScreenX - left + 1, box.height() + 3));
        canvas.setBrush(ToQColor(ReservedColour));
        canvas.setPen(ToQColor(LeavingPaid ? PaidColour : UnpaidColour));
        // A copy, so that the clipped redraw leaves the corners already stored alone.
        std::vector<QPoint> unused = ScreenPoints;
        DrawMarkerShape(canvas, Shape, box, ScreenSize, Points, &unused);
        canvas.restore();
        // The day's line between the two: whoever leaves and whoever arrives show apart, also when
        // both are drawn in the reserved colour.
        canvas.save();
        canvas.setPen(QPen(QColor(0, 0, 0), 1));
        canvas.drawLine(ScreenX, top, ScreenX, bottom - 1);
        canvas.restore();
    }
    if (Arrived && Reserved && !IsArea && !context.shares) {
        // The guests are here: a small dot on the marker's lower left corner.
        const int d = std::max(5, ScreenSize / 3);
        const QPen pen = canvas.pen();
        const QBrush brush = canvas.brush();
        canvas.setPen(QPen(QColor(0, 0, 0), 1));
        canvas.setBrush(ToQColor(ArrivedColour));
        canvas.drawEllipse(QRect(left, bottom - d, d, d));
        canvas.setPen(pen);
        canvas.setBrush(brush);
    }
    drawIcon();
    if (context.queueCounts && !IsArea) {
        const auto it = std::lower_bound(context.queueCounts->begin(), context.queueCounts->end(),
                                         std::pair(Id, INT_MIN));
        if (it != context.queueCounts->end() && it->first == Id && it->second > 0) {
            // A round badge on the top right corner: white figures on dark blue.
            const QString text = QString::number(it->second);
            QFont font = canvas.font();
            font.setPointSize(7);
            font.setBold(true);
            const QFontMetrics m(font);
            // The badge is round: the larger of the font height and the text width plus 6, centred
            // on the marker's top right corner.
            const int d = std::max(m.height(), m.horizontalAdvance(text) + 6);
            const QRect badge(right - d / 2, top - d / 2, d, d);
            const QPen pen = canvas.pen();
            const QBrush brush = canvas.brush();
            canvas.setPen(QPen(QColor(255, 255, 255), 1));
            canvas.setBrush(QColor(20, 40, 140));
            canvas.drawEllipse(badge);
            canvas.setFont(font);
            canvas.drawText(badge, Qt::AlignCenter, text);
            canvas.setPen(pen);
            canvas.setBrush(brush);
        }
    }
    if (share >= 0 && ScreenSize >= 16) {
        // The percentage under the marker, on white so that it reads over any picture; only for
        // markers large enough to leave room for it between places, and never over another
        // place's: smaller where it would run into one, left out where even the smallest would.
        const QString text = QString::number(share) + QStringLiteral(" %");
        QFont font = canvas.font();
        QRect back;
        bool fits = false;
        // Tries font sizes from 8/20 of the marker (at least 7) down to 6 and stops at the first
        // that fits. While labels are being placed, one fits when it meets no label drawn so far
        // and is then recorded; otherwise only a rectangle recorded earlier fits, so a repaint
        // shows the same labels.
        for (int size = std::max(7, ScreenSize * 8 / 20); size >= 6 && !fits; --size) {
            font.setPointSize(size);
            const QFontMetrics m(font);
            const int w = m.horizontalAdvance(text) + 4;
            back = QRect(ScreenX - w / 2, bottom + 2, w, m.height());
            auto* labels = context.shareLabels;
            if (!labels) {
                fits = true;
            } else if (labels->placing) {
                fits = std::none_of(labels->drawn.begin(), labels->drawn.end(),
                                    [&](const QRect& r) { return r.intersects(back); });
                if (fits) labels->drawn.push_back(back);
            } else {
                fits = std::find(labels->drawn.begin(), labels->drawn.end(), back) != labels->drawn.end();
            }
        }
        if (fits) {
            canvas.setFont(font);
            const QFontMetrics metrics(font);
            const QPen border = canvas.pen();
            const QBrush brush = canvas.brush();
            canvas.fillRect(back, QColor(255, 255, 255));
            canvas.setPen(LabelColour);
            canvas.drawText(QPoint(back.left() + 2, back.top() + metrics.ascent()), text);
            canvas.setPen(border);
            canvas.setBrush(brush);
        }
    }
    // The opacity goes back to 1 first so that the ring is never dimmed; places that are not lit
    // get no ring.
    if (lighting) {
        canvas.setOpacity(1);
        if (lit && direct) {
            // The ring picture starts 8 pixels above and left of the box, as RingSprite lays it
            // out.
            Blit(*direct, RingSprite(ScreenSize), left - 8, top - 8);
        } else if (lit) {
            const QPen pen = canvas.pen();
            const QBrush brush = canvas.brush();
            canvas.setBrush(Qt::NoBrush);
            canvas.setPen(QPen(LitRingColour, 3));
            canvas.drawEllipse(box.adjusted(-5, -5, 5, 5));
            canvas.setPen(pen);
            canvas.setBrush(brush);
        }
    }
    // An empty or unreadable setting (asetukset.ini missing) means "no": raising here would stop
    // every draw of the map.
    if (context.showReservationOnLabel.trimmed() == QLatin1String("1") && !Company.isEmpty())
        Label = IdText() + u' ' + Company;
}

// In edit mode a right click asks for the place's popup, titled with its name or id as the setting
// says, and any other button on a non-area starts a drag from the grab point. Outside edit mode a
// left click opens the booking and a right click on a reserved place opens its popup.
void TPaikka::MouseDown(Qt::MouseButton button, QPoint at, QPoint screen, const TPlaceContext& context) {
    if (context.editMode) {
        if (button == Qt::RightButton) {
            if (context.showPopup)
                context.showPopup(
                    Id, Translate(QStringLiteral("Paikka")) + u' ' + (ShowNames() ? PlaceName : IdText()),
                    screen);
        } else if (!IsArea) {
            GrabX = at.x();
            GrabY = at.y();
            Dragging = true;
        }
        return;
    }
    if (button == Qt::LeftButton && context.openBooking) context.openBooking(Id);
    if (button == Qt::RightButton && Reserved && context.showReservationPopup)
        context.showReservationPopup(Id, screen);
}

void TPaikka::MouseMove(QPoint at, const TPlaceContext& context) {
    if (!context.editMode || !Dragging) return;
    // Adds the mouse's offset from the grab point to the square's centre, then turns the centre
    // back into a map position.
    SetScreenCentreX(at.x() + ScreenCentreX() - GrabX);
    SetScreenCentreY(at.y() + ScreenCentreY() - GrabY);
    const TIntPoint m = context.map->ScreenToMap({ScreenCentreX(), ScreenCentreY()});
    MapPos = QPoint(m.x, m.y);
    // Repaints at once so the marker follows the mouse.
    if (context.refreshNow) context.refreshNow();
}

void TPaikka::MouseUp(const TPlaceContext& context) {
    if (!context.editMode) return;
    // Every release in edit mode stores the position through movePlaceRow, even when no drag took
    // place.
    Dragging = false;
    if (context.movePlaceRow) context.movePlaceRow(Id, MapPos.x(), MapPos.y());
}
