/*
 * Adds places to the map picture. It loads the places and their states for a day from the database
 * through a caller's lookup function, draws them on the bitmap after each render, and keeps their
 * hit squares in a grid of cells that PlaceAt searches. Refresh, called by a timer, drives the
 * rest: setters and edits only clear Valid or Places.PlacementValid, and the next Refresh renders,
 * redraws the visible places and repositions their squares. Context carries the map, the sorted
 * lit, share and queue lists, and the callbacks that each place's drawing reads.
 */
#include "map/model/Kartta.h"

#include "data/db/DayRule.h"

#include "map/model/PlaceSettings.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <unordered_map>

namespace {
// A painter over the map's bitmap, without copying it.
class BitmapPainter {
public:
    // The QImage wraps the bitmap's own bytes with the bitmap's row stride. painter_ is declared
    // after image_, so it is built after the image and destroyed before it.
    explicit BitmapPainter(TBitmap24& b)
        : image_(b.bytes.data(), b.width, b.height, b.stride, QImage::Format_BGR888), painter_(&image_) {}
    QPainter& Painter() { return painter_; }

private:
    QImage image_;
    QPainter painter_;
};
} // namespace

TKartta::TKartta() {
    KeepRenderApart(); // places are drawn on the bitmap after each render
    SetResamplingMode(1);
    // Context.map lets each place's drawing reach this map.
    Context.map = this;
    SetHitAreasOnTop(true);
    StableTicks = 0;
}

TKartta::~TKartta() = default;

// The ids are copied and sorted. Context points at the member copy, so the caller's vector may go
// away after the call. A null pointer turns the lighting off.
void TKartta::SetLitPlaces(const std::vector<int>* ids) {
    if (ids) {
        lit_ = *ids;
        std::sort(lit_.begin(), lit_.end());
        Context.lit = &lit_;
    } else {
        lit_.clear();
        Context.lit = nullptr;
    }
    Valid = false;
}

// The title is replaced only when shares are given. The legend that shows it is drawn only while
// Context.shares is set.
void TKartta::SetShares(const std::vector<std::pair<int, int>>* shares, const QString& title) {
    if (shares) {
        shares_ = *shares;
        std::sort(shares_.begin(), shares_.end());
        sharesTitle_ = title;
        Context.shares = &shares_;
    } else {
        shares_.clear();
        Context.shares = nullptr;
    }
    Valid = false;
}

void TKartta::SetQueueCounts(const std::vector<std::pair<int, int>>* counts) {
    if (counts) {
        queueCounts_ = *counts;
        std::sort(queueCounts_.begin(), queueCounts_.end());
        Context.queueCounts = &queueCounts_;
    } else {
        queueCounts_.clear();
        Context.queueCounts = nullptr;
    }
    Valid = false;
}

// Keeps squaresOnTop_ in step with Places.HitAreasOnTop, but only on a change; ShowVisible changes
// squaresOnTop_ on its own.
void TKartta::SetHitAreasOnTop(bool b) {
    if (b == Places.HitAreasOnTop) return;
    Places.HitAreasOnTop = b;
    squaresOnTop_ = b;
}

TFreePoly TKartta::VisiblePolygon() const {
    // The screen rectangle grows by m pixels on each side, so places just outside the edge still
    // count. At Zoom 1, m is 5; at Zoom 0.25 it is 20.
    const int m = int(std::nearbyint(10 / Zoom / 2));
    const int w = Width(), h = Height();
    TFreePoly polygon;
    std::vector<QPoint> corners;
    // The corners run clockwise on the screen, which is the order TFreePoly::Contains needs.
    for (TIntPoint s :
         {TIntPoint{-m, -m}, TIntPoint{w + m, -m}, TIntPoint{w + m, h + m}, TIntPoint{-m, h + m}}) {
        const TIntPoint p = ScreenToMap(s);
        corners.emplace_back(p.x, p.y);
    }
    polygon.SetCorners(corners);
    return polygon;
}

void TKartta::DrawPlace(TPaikka& place) {
    // Paints one place straight onto the current bitmap without a render. The place shows that way
    // until the next render redraws everything.
    if (Bitmap().width <= 0 || Bitmap().height <= 0) return;
    BitmapPainter canvas(const_cast<TBitmap24&>(Bitmap()));
    shareLabels_.placing = false; // where the whole drawing put it
    Context.shareLabels = &shareLabels_;
    place.Draw(canvas.Painter(), Context);
}

// A positioning pass (position true) places each chosen place's control, records it in positioned_
// and indexes the squares. A drawing pass paints the same places on the bitmap instead. Areas
// always take part; other places take part only when their map position lies inside the polygon.
void TKartta::ShowVisible(TFreePoly& polygon, bool position) {
    // Until a positioning pass sets squaresOnTop_ again, PlaceAt returns null.
    if (!position) squaresOnTop_ = false; // the picture goes to the front
    Places.PlacementValid = true;
    std::unique_ptr<BitmapPainter> canvas;
    if (!position && Bitmap().width > 0 && Bitmap().height > 0)
        canvas = std::make_unique<BitmapPainter>(const_cast<TBitmap24&>(Bitmap()));
    if (position) positioned_.clear();
    // Paikat.ini is looked at once for the whole pass, not once for every area.
    const PlaceDrawingCache::Pass pass;
    if (canvas) {
        // Each full drawing starts its share labels from empty.
        shareLabels_ = {};
        Context.shareLabels = &shareLabels_;
    }
    // Only the first error is kept. It is rethrown after every place has been tried.
    std::exception_ptr drawError;
    for (TPaikka* place : Places.Items()) {
        if (!place->IsArea && !polygon.Contains(place->MapPos.x(), place->MapPos.y())) continue;
        place->SetZoom(Zoom);
        if (position) {
            place->PlaceControl(*this);
            positioned_.push_back(place);
            squaresOnTop_ = true;
        } else if (canvas) {
            // A place that cannot be drawn (a missing icon, a bad colour) does not stop the others.
            try {
                place->Draw(canvas->Painter(), Context);
            } catch (...) {
                if (!drawError) drawError = std::current_exception();
            }
        }
    }
    if (position) IndexSquares();
    if (canvas && Context.shares) DrawOccupancyLegend(canvas->Painter(), sharesTitle_);
    // Told once for the map: the same fault would come back at every change of the view.
    if (drawError && !drawErrorReported_) {
        drawErrorReported_ = true;
        std::rethrow_exception(drawError);
    }
}

// Each cell lists the indices in positioned_ of the squares that touch it. With a CellSize of 50,
// a 120 by 60 control gets 3 columns and 2 rows, and a square from (40,10) to (60,20) lands in
// cells 0 and 1. QRect's right and bottom edges are inclusive, hence the <= bounds.
void TKartta::IndexSquares() {
    // The cells cover the control; squares reaching outside it are clipped to its cells.
    indexed_ = QRect(0, 0, std::max(1, Width()), std::max(1, Height()));
    cellColumns_ = (indexed_.width() + CellSize - 1) / CellSize;
    const int rows = (indexed_.height() + CellSize - 1) / CellSize;
    // Every cell is emptied first, so no index from an earlier positioning survives.
    cells_.assign(std::size_t(cellColumns_) * std::size_t(rows), {});
    for (int i = 0; i < int(positioned_.size()); ++i) {
        const QRect square = positioned_[std::size_t(i)]->Square().intersected(indexed_);
        if (square.isEmpty()) continue;
        for (int cy = square.top() / CellSize; cy <= square.bottom() / CellSize; ++cy)
            for (int cx = square.left() / CellSize; cx <= square.right() / CellSize; ++cx)
                cells_[std::size_t(cy) * std::size_t(cellColumns_) + std::size_t(cx)].push_back(i);
    }
}

TPaikka* TKartta::PlaceAt(QPoint screen) const {
    // The point must lie in the indexed rectangle, which keeps the cell index in range. A square
    // reaching beyond the control is found only on its visible part.
    if (!squaresOnTop_ || !Places.PlacesVisible || !indexed_.contains(screen)) return nullptr;
    const std::vector<int>& cell = cells_[std::size_t(screen.y() / CellSize) * std::size_t(cellColumns_) +
                                          std::size_t(screen.x() / CellSize)];
    // The square raised last is on top.
    for (auto it = cell.rbegin(); it != cell.rend(); ++it) {
        const TPaikka* square = positioned_[std::size_t(*it)];
        // A null entry is a square that ForgetSquare has dropped.
        if (square && square->Square().contains(screen)) return const_cast<TPaikka*>(square);
    }
    return nullptr;
}

// Counts timer ticks in which the view stayed valid. A change takes the hit areas off the top and
// restarts the count. While the hit areas are off the top, every 16th still tick clears
// PlacementValid, so the squares are placed once the view has rested.
void TKartta::Refresh(bool force) {
    if (Valid) {
        ++StableTicks;
    } else {
        if (Places.HitAreasOnTop) SetHitAreasOnTop(false);
        StableTicks = 0;
    }
    if (!Places.HitAreasOnTop && StableTicks > 15) {
        StableTicks = 0;
        Places.PlacementValid = false;
    }
    // A Refresh that arrives while another is rendering does not render again.
    const bool render = !Refreshing && (force || !Valid);
    if (Places.PlacementValid && !render) return; // the still timer tick: two flag tests
    TFreePoly visible = VisiblePolygon();
    if (!Places.PlacementValid) ShowVisible(visible, true);
    if (!render) return;
    Refreshing = true;
    // The guard clears Refreshing and calls OnRepaint even when Render or ShowVisible throws,
    // which ShowVisible does on a drawing error.
    struct Done {
        TKartta& map;
        ~Done() {
            map.Refreshing = false;
            if (map.OnRepaint) map.OnRepaint();
        }
    } done{*this};
    Render();
    // The places are painted onto the freshly rendered bitmap; in the other order the render would
    // cover them.
    ShowVisible(visible, false);
}

// Each place, area or not, is tested by its MapPos. Each place found is selected, drawn at once
// and added to the returned list.
TPaikkalista TKartta::SelectInside(TFreePoly& polygon) {
    TPaikkalista selection(false);
    for (TPaikka* place : Places.Items()) {
        if (!polygon.Contains(place->MapPos.x(), place->MapPos.y())) continue;
        place->SetSelected(true);
        DrawPlace(*place);
        selection.Add(place);
    }
    return selection;
}

TPaikkalista TKartta::SelectInRectangle(QPoint p1, QPoint p2) {
    // With p1 as the upper-left corner, c shrinks the rectangle by c pixels on each side, and the
    // corners below run clockwise. At Zoom 1, c is 5, so a drag from (100,100) to (200,150)
    // selects inside (105,105) to (195,145).
    const int c = int(std::nearbyint(10 / (Zoom * 2)));
    const QPoint q1 = p1 + QPoint(c, c), q2 = p2 - QPoint(c, c);
    std::vector<QPoint> corners;
    for (QPoint s :
         {QPoint(q1.x(), q1.y()), QPoint(q2.x(), q1.y()), QPoint(q2.x(), q2.y()), QPoint(q1.x(), q2.y())}) {
        const TIntPoint m = ScreenToMap({s.x(), s.y()});
        corners.emplace_back(m.x, m.y);
    }
    TFreePoly polygon;
    polygon.SetCorners(corners);
    return SelectInside(polygon);
}

void TKartta::Deselect(TPaikkalista& list, bool remove) {
    // The list is copied first, because Remove changes it during the loop.
    const std::vector<TPaikka*> places = list.Items();
    for (TPaikka* place : places) {
        place->SetSelected(false);
        DrawPlace(*place);
        if (remove) list.Remove(place);
    }
}

// Nulling the entry instead of erasing it keeps the indices stored in the cells pointing at the
// right squares.
void TKartta::ForgetSquare(int id) {
    // A freed place must not answer the mouse from its old square.
    for (const TPaikka*& square : positioned_)
        if (square && square->Id == id) square = nullptr;
}

void TKartta::DeletePlace(int id) {
    // NewPlace is cleared before the removal, so it no longer points at the removed place.
    if (NewPlace && NewPlace->Id == id) NewPlace = nullptr;
    ForgetSquare(id);
    Places.RemoveById(id);
    Valid = false;
}

void TKartta::DeletePlaces(const TPaikkalista& list) {
    for (const TPaikka* place : list.Items()) {
        if (NewPlace == place) NewPlace = nullptr;
        ForgetSquare(place->Id);
    }
    Places.RemoveAll(list);
}

void TKartta::SetShowLabels(bool b) {
    if (b == Places.ShowLabels) return;
    Places.SetShowLabels(b);
    Valid = false;
}

void TKartta::MoveSquareTo(TPaikka& place, QPoint centre) const {
    // The screen centre is set as given, and the map position follows from it through ScreenToMap.
    place.SetScreenCentreX(centre.x());
    place.SetScreenCentreY(centre.y());
    const TIntPoint m = ScreenToMap({centre.x(), centre.y()});
    place.MapPos = QPoint(m.x, m.y);
}

namespace {
// The view's transforms without rounding, for moving places by screen vectors: a place that does
// not move keeps its map position exactly, at any zoom and angle.
QPointF ToScreenF(const TRotImage& v, QPointF m) {
    // A Zoom of 0 or less counts as 1. At angle 0, Zoom 2, centre (100,100) and no offset, map
    // (140,100) becomes screen (120,100), and ToMapF takes it back to (140,100).
    const double dx = m.x() - v.CentreX, dy = m.y() - v.CentreY, z = v.Zoom > 0 ? v.Zoom : 1;
    return {(dx * v.CosAngle + dy * v.SinAngle) / z + v.CentreX + v.OffsetX,
            (dy * v.CosAngle - dx * v.SinAngle) / z + v.CentreY + v.OffsetY};
}

QPointF ToMapF(const TRotImage& v, QPointF s) {
    const double u = s.x() - v.CentreX - v.OffsetX, w = s.y() - v.CentreY - v.OffsetY,
                 z = v.Zoom > 0 ? v.Zoom : 1;
    return {z * (u * v.CosAngle - w * v.SinAngle) + v.CentreX,
            z * (u * v.SinAngle + w * v.CosAngle) + v.CentreY};
}

QPoint Rounded(QPointF p) {
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}
} // namespace

void TKartta::MoveEveryPlace(const std::function<QPointF(QPointF screen)>& move) {
    // Each map point goes to the screen, is moved there, comes back to map units, and is rounded
    // only at the end.
    auto moved = [&](QPoint m) { return Rounded(ToMapF(*this, move(ToScreenF(*this, QPointF(m))))); };
    for (TPaikka* place : Places.Items()) {
        place->MapPos = moved(place->MapPos);
        // An area's corner points move the same way and are set as a whole.
        if (place->IsArea) {
            std::vector<QPoint> points = place->Points;
            for (QPoint& p : points)
                p = moved(p);
            place->SetPoints(points);
        }
        // Screen centres follow from the new map positions. Clearing both flags makes the next
        // Refresh render and reposition.
        const TIntPoint s = MapToScreen({place->MapPos.x(), place->MapPos.y()});
        place->SetScreenCentreX(s.x);
        place->SetScreenCentreY(s.y);
    }
    Places.PlacementValid = false;
    Valid = false;
}

void TKartta::MoveAll(QPoint from, QPoint to) {
    const QPointF d = QPointF(to - from);
    MoveEveryPlace([d](QPointF s) { return s + d; });
}

void TKartta::StretchAll(QPoint anchor, QPoint from, QPoint to) {
    // A from point that shares a coordinate with the anchor would divide by zero, so nothing
    // moves. With anchor (0,0), from (100,50) and to (200,50), sx is 2 and sy is 1: every screen
    // distance from the anchor doubles along x.
    if (from.x() == anchor.x() || from.y() == anchor.y()) return;
    const double sx = double(to.x() - anchor.x()) / double(from.x() - anchor.x());
    const double sy = double(to.y() - anchor.y()) / double(from.y() - anchor.y());
    const QPointF a(anchor);
    MoveEveryPlace([a, sx, sy](QPointF s) {
        return QPointF(a.x() + sx * (s.x() - a.x()), a.y() + sy * (s.y() - a.y()));
    });
}

// Hands each place's id, x and y to the callback, one call per place, in list order.
void TKartta::SaveAllPositions(const std::function<void(int, int, int)>& movePlaceRow) const {
    for (const TPaikka* place : Places.Items())
        movePlaceRow(place->Id, place->MapPos.x(), place->MapPos.y());
}

namespace {
// Reads the columns of a result by name; NULL reads as the empty text or 0.
struct Row {
    const ResultSet& result;
    std::size_t row;
    QString Text(int column) const {
        // A column the result lacks has a negative index and reads as the empty text.
        return column < 0 ? QString() : result.rows.Text(row, std::size_t(column));
    }
    // toInt gives 0 for empty or non-numeric text.
    int Int(int column) const { return Text(column).toInt(); }
};

// Only the first ten characters, the date part of a date-time text, are parsed. The date is shown
// as day.month.year without leading zeros, and text that does not parse comes back unchanged.
QString DateText(const QString& iso) {
    if (iso.isEmpty()) return iso;
    const QDate date = QDate::fromString(iso.left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("d.M.yyyy")) : iso;
}
} // namespace

bool TKartta::LoadPlacesAndImage(const std::string& imagePath, int mapId, const TLookup& lookup,
                                 const std::function<std::optional<QDate>()>& earliestActiveStart,
                                 const std::function<void(const QDate&)>& setSelectedDate) {
    // When the image fails to load, no places are loaded.
    if (!LoadMapImage(imagePath)) return false;
    PlaceDrawingCache::Forget(); // a map load reads icons and colours afresh
    if (OnStatus) OnStatus("Haetaan Paikat");
    LoadPlaces(mapId, lookup);
    // The selected date moves only when both callbacks are given and a start date is found.
    if (earliestActiveStart && setSelectedDate)
        if (const std::optional<QDate> start = earliestActiveStart()) setSelectedDate(*start);
    return true;
}

void TKartta::LoadPlaces(int mapId, const TLookup& lookup) {
    // A map id of 0 or below loads nothing.
    if (mapId <= 0) return;
    const ResultSet r = lookup(
        Statement(
            "SELECT paikka.id, paikka.nimi, paikka.x, paikka.y, paikka.pituus, paikka.leveys, paikka.kulma, "
            "paikka.tyyppi, paikka.kartta, tyyppi.poly, tyyppi.muoto, tyyppi.kuva, piirto.pisteet, "
            "piirto.ala, "
            "paikka.lisakentta1, paikka.lisakentta2, paikka.kuva AS kamerakuva FROM paikka LEFT JOIN tyyppi "
            "ON "
            "tyyppi.id = paikka.tyyppi LEFT JOIN piirto ON piirto.paikan_id = paikka.id WHERE "
            "paikka.kartta=") +
        Value(mapId));
    const int id = r.ColumnIndex("id"), nimi = r.ColumnIndex("nimi"), x = r.ColumnIndex("x"),
              y = r.ColumnIndex("y"), tyyppi = r.ColumnIndex("tyyppi"), poly = r.ColumnIndex("poly"),
              muoto = r.ColumnIndex("muoto"), kuva = r.ColumnIndex("kuva"),
              pisteet = r.ColumnIndex("pisteet"), ala = r.ColumnIndex("ala"),
              lisa1 = r.ColumnIndex("lisakentta1"), lisa2 = r.ColumnIndex("lisakentta2"),
              kamera = r.ColumnIndex("kamerakuva");
    if (r.rows.empty()) return;
    // Read once for the whole map: a bad value stops the load at its first place.
    const bool names = PlaceShowsNames();
    const int size = ReadMarkerSize();
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const Row row{r, i};
        auto place = std::make_unique<TPaikka>();
        place->SetId(row.Int(id), names);
        place->PlaceName = row.Text(nimi);
        place->TypeId = row.Text(tyyppi);
        place->SetShape(row.Int(muoto));
        place->ExtraInfo = row.Text(lisa1);
        place->WebAddress = row.Text(lisa2);
        place->IconFile = row.Text(kuva);
        place->PhotoFile = row.Text(kamera);
        // A place of type 1 takes its points from its own drawing row; any other place takes them
        // from its type's polygon.
        place->ParsePoints(row.Int(tyyppi) == 1 ? row.Text(pisteet) : row.Text(poly));
        place->AreaText = row.Text(ala);
        place->IsArea = row.Text(tyyppi) == QLatin1String("1");
        Places.Add(place.release());
        Places.Items().back()->SetPosition(QPoint(row.Int(x), row.Int(y)), Zoom, size);
    }
}

// Updates the places already loaded with the reservations that hold the day; rows for places not
// loaded are skipped. The first query gives one row per place and matching reservation, so the
// last such row sets a place's fields. The states cleared in that loop are then set again from
// three smaller queries: deposits, offers and, with changeover days, departures.
void TKartta::RefreshDay(const QDate& day, const QString& mapId, const TLookup& lookup, bool clearStates) {
    if (clearStates) Places.ClearStates();
    if (mapId.isEmpty()) return;
    const QString d = SqlDate(day);
    Statement query =
        Statement(
            "SELECT paikka.id, paikka.nimi, paikka.x, paikka.y, IF(varaukset.id!=\"\",\"True\",\"False\") AS "
            "OnVarauksia, varaukset.asiakas, varaukset.pvm, varaukset.loppupvm, varaukset.maksettu, "
            "varaukset.lisatieto1, varaukset.lisatieto2, varaukset.ryhmankoko, tyyppi.kuva, "
            "asiakkaat.yritys, "
            "asiakkaat.etunimi, asiakkaat.sukunimi, asiakkaat.puh, asiakkaat.email, varaukset.saapui IS NOT NULL AS "
            "saapunut FROM paikka LEFT JOIN "
            "tyyppi ON "
            "tyyppi.id = paikka.tyyppi LEFT JOIN varaukset ON (varaukset.paikka = paikka.id AND "
            "varaukset.pvm <= ") +
        Value(d) + " AND varaukset.loppupvm >= " + Value(d) + DayRule::Extra(QStringLiteral("varaukset."), day) +
        // A stay whose guests have left shows its place free from their departure.
        " AND (varaukset.lahti IS NULL OR varaukset.lahti >= " + Value(SqlDate(day.addDays(1))) + ")" +
        ") LEFT JOIN asiakkaat ON asiakkaat.id = varaukset.asiakas WHERE paikka.kartta =" + Value(mapId);
    // Every place of the map meets the day's reservations: hashing those once is many times
    // quicker than looking up each place's reservations in turn.
    query.WithJoinCacheLevel(4);
    const ResultSet r = lookup(query);
    const int id = r.ColumnIndex("id"), nimi = r.ColumnIndex("nimi"), x = r.ColumnIndex("x"),
              y = r.ColumnIndex("y"), on = r.ColumnIndex("OnVarauksia"), asiakas = r.ColumnIndex("asiakas"),
              pvm = r.ColumnIndex("pvm"), loppu = r.ColumnIndex("loppupvm"),
              maksettu = r.ColumnIndex("maksettu"), lisa1 = r.ColumnIndex("lisatieto1"),
              ryhma = r.ColumnIndex("ryhmankoko"), kuva = r.ColumnIndex("kuva"),
              yritys = r.ColumnIndex("yritys"), etu = r.ColumnIndex("etunimi"),
              suku = r.ColumnIndex("sukunimi"), puh = r.ColumnIndex("puh"), email = r.ColumnIndex("email"),
              saapunut = r.ColumnIndex("saapunut");
    if (r.rows.empty()) return;
    const bool names = PlaceShowsNames();
    const int size = ReadMarkerSize();
    // Places by id once: the query returns every place of the map.
    std::unordered_map<int, TPaikka*> byId;
    byId.reserve(Places.Items().size());
    for (TPaikka* p : Places.Items())
        byId.emplace(p->Id, p);
    // The cells are read where they lie; a text becomes a new string only when it differs from the
    // place's own, which on most days is true of few places.
    const TRows& rows = r.rows;
    std::size_t i = 0;
    auto bytes = [&](int column) {
        return column < 0 ? std::string_view() : rows.Utf8(i, std::size_t(column));
    };
    // from_chars leaves 0 when the cell is empty or not a number.
    auto number = [&](int column) {
        const std::string_view b = bytes(column);
        int value = 0;
        std::from_chars(b.data(), b.data() + b.size(), value);
        return value;
    };
    // An empty cell makes the field a null QString. Otherwise the cell's UTF-8 bytes are compared
    // with the field, and a new QString is made only when they differ.
    auto assign = [&](QString& field, int column) {
        const std::string_view b = bytes(column);
        if (b.empty()) {
            if (!field.isNull()) field = QString();
            return;
        }
        const QUtf8StringView view(b.data(), qsizetype(b.size()));
        if (!QAnyStringView::equal(field, view)) field = view.toString();
    };
    // Kept as one shared string, so the comparison below can skip the assignment for a place that
    // shows no period.
    static const QString noPeriod = QStringLiteral(" - ");
    for (; i < rows.size(); ++i) {
        const auto found = byId.find(number(id));
        if (found == byId.end()) continue;
        TPaikka* place = found->second;
        assign(place->PlaceName, nimi);
        place->SetId(found->first, names);
        assign(place->IconFile, kuva);
        assign(place->CustomerId, asiakas);
        assign(place->FirstName, etu);
        assign(place->LastName, suku);
        assign(place->BookingInfo, lisa1);
        assign(place->GroupSize, ryhma);
        assign(place->Phone, puh);
        assign(place->Email, email);
        assign(place->Company, yritys);
        if (bytes(pvm).empty() && bytes(loppu).empty()) {
            if (place->PeriodText != noPeriod) place->PeriodText = noPeriod;
        } else {
            place->PeriodText = DateText(rows.Text(i, std::size_t(pvm))) + noPeriod +
                                DateText(rows.Text(i, std::size_t(loppu)));
        }
        const std::string_view paid = bytes(maksettu), reserved = bytes(on);
        // Paid means maksettu is exactly four bytes reading True in any letter case. Reserved
        // needs the exact True that the query itself writes.
        place->SetPaid(
            paid.size() == 4 &&
            QLatin1StringView(paid.data(), 4).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
        place->SetReserved(reserved == "True");
        // These three are cleared for every place in the result before the queries below set them
        // again, so a previous day's state does not linger.
        place->SetPartlyPaid(false);
        place->SetOffer(false);
        place->SetArrived(bytes(saapunut) == "1");
        place->SetLeaving(false);
        // With KeepPositions, a place keeps its current map position instead of the stored x and
        // y.
        place->SetPosition(KeepPositions ? place->MapPos : QPoint(number(x), number(y)), Zoom, size);
    }
    // Reservations of the day not paid in full but with a deposit: their places' own border.
    const ResultSet deposits = lookup(
        Statement(
            "SELECT varaukset.paikka FROM varaukset JOIN paikka ON paikka.id=varaukset.paikka JOIN maksut ON "
            "maksut.varaus=varaukset.id WHERE paikka.kartta=") +
        Value(mapId) + " AND " + DayRule::HoldsDay(QStringLiteral("varaukset."), day) +
        " AND varaukset.maksettu<>'True' GROUP BY varaukset.id,varaukset.paikka HAVING SUM(maksut.summa) > "
        "0");
    // Only a place that is not fully paid gets the partly paid state.
    for (const auto& row : deposits.rows)
        if (const auto found = byId.find(row.Text(0).toInt()); found != byId.end())
            found->second->SetPartlyPaid(!found->second->Paid);
    // Offers of the day: renewals not yet confirmed.
    const ResultSet offers = lookup(
        Statement("SELECT varaukset.paikka FROM varaukset JOIN paikka ON paikka.id=varaukset.paikka WHERE paikka.kartta=") +
        Value(mapId) + " AND " + DayRule::HoldsDay(QStringLiteral("varaukset."), day) +
        " AND varaukset.tarjous IS NOT NULL");
    for (const auto& row : offers.rows)
        if (const auto found = byId.find(row.Text(0).toInt()); found != byId.end()) found->second->SetOffer(true);
    // With changeover days, the stays leaving on the day (drawn in the marker's left half): by the
    // last days' index.
    if (DayRule::Changeover()) {
        const ResultSet leaving = lookup(
            Statement("SELECT varaukset.paikka,varaukset.maksettu FROM varaukset JOIN paikka ON "
                      "paikka.id=varaukset.paikka WHERE paikka.kartta=") +
            Value(mapId) + " AND varaukset.loppupvm = " + Value(d) + " AND varaukset.pvm < " + Value(d) +
            " AND (varaukset.lahti IS NULL OR varaukset.lahti >= " + Value(SqlDate(day.addDays(1))) + ")");
        // The second column tells whether the leaving stay was paid, read as True in any letter
        // case.
        for (const auto& row : leaving.rows)
            if (const auto found = byId.find(row.Text(0).toInt()); found != byId.end())
                found->second->SetLeaving(true,
                                          row.Text(1).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    }
    // The next Refresh renders the new states and places the squares again.
    Valid = false;
    Places.PlacementValid = false;
}

// Covers the reservations of every map, not only this one, ordered by end date. A date that does
// not parse becomes an invalid QDate.
std::vector<TVaraus> TKartta::PeriodQuery(const QDate& first, const QDate& last, const TLookup& lookup) {
    // Every reservation that overlaps the days, also one that begins before the first and ends after
    // the last: it begins on or before the last day and ends on or after the first.
    const ResultSet r = lookup(Statement("SELECT paikka, pvm, loppupvm FROM varaukset WHERE (pvm <= ") +
                               Value(SqlDate(last)) + ") AND (loppupvm >= " + Value(SqlDate(first)) +
                               ") ORDER BY loppupvm ASC");
    std::vector<TVaraus> spans;
    spans.reserve(r.rows.size());
    for (const auto& row : r.rows)
        spans.push_back({row[0].toInt(), QDate::fromString(row[1].toString().left(10), Qt::ISODate),
                         QDate::fromString(row[2].toString().left(10), Qt::ISODate)});
    return spans;
}

// The right button with Shift fits the view, and without Shift starts a rotation from the
// pointer's angle. The left button starts a new place in edit mode and a pan otherwise.
void TKartta::MapMouseDown(Qt::MouseButton button, bool shift, QPoint at) {
    if (button == Qt::RightButton) {
        if (shift) {
            FitView();
        } else {
            PreviousAngle = ScreenAngle({at.x(), at.y()});
            Rotating = true;
        }
    } else if (button == Qt::LeftButton && Context.editMode) {
        // The new place joins the list at once, with shape 1, at the pointer's map position, and
        // is rendered before the mouse moves.
        auto* place = new TPaikka();
        const TIntPoint m = ScreenToMap({at.x(), at.y()});
        place->SetPosition(QPoint(m.x, m.y), Zoom, ReadMarkerSize());
        place->SetShape(1);
        Places.Add(place);
        NewPlace = place;
        Refresh(true);
        Placing = true;
        LastMouseX = at.x();
        LastMouseY = at.y();
    } else if (button == Qt::LeftButton) {
        LastMouseX = at.x();
        LastMouseY = at.y();
        Panning = true;
    }
}

void TKartta::MapMouseMove(QPoint at) {
    // A move to the same point changes nothing and keeps the last position.
    if (at.x() == LastMouseX && at.y() == LastMouseY) return;
    if (Rotating) {
        const float a = float(ScreenAngle({at.x(), at.y()}));
        // The angle turns by the change in the pointer's angle since the last move.
        SetAngle(float(Angle + a - PreviousAngle));
        PreviousAngle = a;
    }
    if (Panning) {
        // Offsets change by the pointer's move: with a last x of 100 and a new x of 112, an
        // OffsetX of 10 becomes 22.
        SetOffsetX(OffsetX + at.x() - LastMouseX);
        SetOffsetY(OffsetY + at.y() - LastMouseY);
    }
    if (Placing && NewPlace) {
        const TIntPoint m = ScreenToMap({at.x(), at.y()});
        NewPlace->MapPos = QPoint(m.x, m.y);
        // Refresh redraws the map with the place at its new position, and DrawPlace then paints it
        // once more over the others.
        Refresh(true);
        DrawPlace(*NewPlace);
    }
    LastMouseX = at.x();
    LastMouseY = at.y();
}

void TKartta::MapMouseUp(QPoint at) {
    // The button release applies the last part of the rotation or pan and ends it.
    if (Rotating) {
        SetAngle(float(ScreenAngle({at.x(), at.y()}) + Angle - PreviousAngle));
        Rotating = false;
    }
    if (Panning) {
        SetOffsetX(OffsetX + at.x() - LastMouseX);
        SetOffsetY(OffsetY + at.y() - LastMouseY);
        Panning = false;
    }
    if (Placing) {
        Placing = false;
        if (NewPlace) {
            NewPlace->PlaceControl(*this);
            // PlaceAt scans each cell from the end, so this square is found before any square
            // beneath it.
            positioned_.push_back(NewPlace); // raised to the front
            IndexSquares();
            // The icon comes from Context.newPlaceIcon when it is set, and the row is stored only
            // through Context.insertPlaceRow.
            NewPlace->IconFile = Context.newPlaceIcon ? Context.newPlaceIcon() : QString();
            DrawPlace(*NewPlace);
            if (Context.insertPlaceRow) Context.insertPlaceRow(*NewPlace);
        }
    }
}
