#include "map/model/Kartta.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// A painter over the map's bitmap, without copying it.
class BitmapPainter {
public:
    explicit BitmapPainter(TBitmap24& b)
        : image_(b.bytes.data(), b.width, b.height, b.stride, QImage::Format_BGR888), painter_(&image_) {}
    QPainter& Painter() { return painter_; }

private:
    QImage image_;
    QPainter painter_;
};
} // namespace

TKartta::TKartta() {
    SetResamplingMode(1);
    Context.map = this;
    SetHitAreasOnTop(true);
    StableTicks = 0;
}

TKartta::~TKartta() = default;

void TKartta::SetHitAreasOnTop(bool b) {
    if (b == Places.HitAreasOnTop) return;
    Places.HitAreasOnTop = b;
    squaresOnTop_ = b;
}

TFreePoly TKartta::VisiblePolygon() const {
    const int m = int(std::nearbyint(10 / Zoom / 2));
    const int w = Width(), h = Height();
    TFreePoly polygon;
    std::vector<QPoint> corners;
    for (TIntPoint s : {TIntPoint{-m, -m}, TIntPoint{w + m, -m}, TIntPoint{w + m, h + m}, TIntPoint{-m, h + m}}) {
        const TIntPoint p = ScreenToMap(s);
        corners.emplace_back(p.x, p.y);
    }
    polygon.SetCorners(corners);
    return polygon;
}

void TKartta::DrawPlace(TPaikka& place) {
    if (Bitmap().width <= 0 || Bitmap().height <= 0) return;
    BitmapPainter canvas(const_cast<TBitmap24&>(Bitmap()));
    place.Draw(canvas.Painter(), Context);
}

void TKartta::ShowVisible(TFreePoly& polygon, bool position) {
    if (!position) squaresOnTop_ = false; // the picture goes to the front
    Places.PlacementValid = true;
    std::unique_ptr<BitmapPainter> canvas;
    if (!position && Bitmap().width > 0 && Bitmap().height > 0)
        canvas = std::make_unique<BitmapPainter>(const_cast<TBitmap24&>(Bitmap()));
    if (position) positioned_.clear();
    for (TPaikka* place : Places.Items()) {
        if (!place->IsArea && !polygon.Contains(place->MapPos.x(), place->MapPos.y())) continue;
        place->SetZoom(Zoom);
        if (position) {
            place->PlaceControl(*this);
            positioned_.push_back(place);
            squaresOnTop_ = true;
        } else if (canvas) {
            place->Draw(canvas->Painter(), Context);
        }
    }
}

TPaikka* TKartta::PlaceAt(QPoint screen) const {
    if (!squaresOnTop_ || !Places.PlacesVisible) return nullptr;
    for (auto it = positioned_.rbegin(); it != positioned_.rend(); ++it)
        if ((*it)->Square().contains(screen)) {
            // Only places still in the list take the mouse.
            TPaikka* place = Places.Find((*it)->Id);
            if (place == *it) return place;
        }
    return nullptr;
}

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
    if (!Places.PlacementValid) {
        TFreePoly visible = VisiblePolygon();
        ShowVisible(visible, true);
    }
    if (Refreshing || (!force && Valid)) return;
    Refreshing = true;
    Render();
    TFreePoly visible = VisiblePolygon();
    ShowVisible(visible, false);
    if (OnRepaint) OnRepaint();
    Refreshing = false;
}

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
    const int c = int(std::nearbyint(10 / (Zoom * 2)));
    const QPoint q1 = p1 + QPoint(c, c), q2 = p2 - QPoint(c, c);
    std::vector<QPoint> corners;
    for (QPoint s : {QPoint(q1.x(), q1.y()), QPoint(q2.x(), q1.y()), QPoint(q2.x(), q2.y()), QPoint(q1.x(), q2.y())}) {
        const TIntPoint m = ScreenToMap({s.x(), s.y()});
        corners.emplace_back(m.x, m.y);
    }
    TFreePoly polygon;
    polygon.SetCorners(corners);
    return SelectInside(polygon);
}

void TKartta::Deselect(TPaikkalista& list, bool remove) {
    const std::vector<TPaikka*> places = list.Items();
    for (TPaikka* place : places) {
        place->SetSelected(false);
        DrawPlace(*place);
        if (remove) Places.Remove(place);
    }
}

void TKartta::DeletePlace(int id) {
    Places.RemoveById(id);
    Valid = false;
}

void TKartta::DeletePlaces(const TPaikkalista& list) { Places.RemoveAll(list); }

void TKartta::SetShowLabels(bool b) {
    if (b == Places.ShowLabels) return;
    Places.SetShowLabels(b);
    Valid = false;
}

void TKartta::MoveAll(QPoint from, QPoint to) {
    const QPoint d = to - from;
    for (TPaikka* place : Places.Items()) {
        const TIntPoint p = MapToScreen({place->MapPos.x(), place->MapPos.y()});
        const QPoint centre = QPoint(p.x, p.y) + d;
        place->SetScreenCentreX(centre.x());
        place->SetScreenCentreY(centre.y());
        const TIntPoint m = ScreenToMap({centre.x(), centre.y()});
        place->MapPos = QPoint(m.x, m.y);
    }
}

void TKartta::StretchAll(QPoint anchor, QPoint from, QPoint to) {
    if (from.x() == anchor.x() || from.y() == anchor.y()) return;
    const double sx = double(to.x() - anchor.x()) / double(from.x() - anchor.x());
    const double sy = double(to.y() - anchor.y()) / double(from.y() - anchor.y());
    for (TPaikka* place : Places.Items()) {
        const TIntPoint p = MapToScreen({place->MapPos.x(), place->MapPos.y()});
        const QPoint centre(anchor.x() + int(std::nearbyint(sx * (p.x - anchor.x()))),
                            anchor.y() + int(std::nearbyint(sy * (p.y - anchor.y()))));
        place->SetScreenCentreX(centre.x());
        place->SetScreenCentreY(centre.y());
        const TIntPoint m = ScreenToMap({centre.x(), centre.y()});
        place->MapPos = QPoint(m.x, m.y);
    }
}

void TKartta::SaveAllPositions(const std::function<void(int, int, int)>& movePlaceRow) const {
    for (const TPaikka* place : Places.Items()) movePlaceRow(place->Id, place->MapPos.x(), place->MapPos.y());
}
