/*
 * Keeps an outline's corners in map coordinates, with one handle widget per corner at the same
 * index, and converts them through the shared map image each time. Clicks add a corner and its
 * handle. Handle callbacks move or remove corners and keep each CornerIndex equal to its position.
 * Follow puts the handles back in place after the view changes. Each change repaints the hatched
 * outline and the area line; mouse moves refresh the distance line.
 */
#include "map/tools/DrawingPad.h"

#include "i18n/MessageTable.h"
#include "map/image/RotImage.h"
#include "map/tools/MovablePoint.h"
#include "ui/controls/Messages.h"

#include <QPainter>
#include <cmath>

TDrawingPad::TDrawingPad(QWidget* mapControl, std::shared_ptr<const TRotImage> map,
                         const std::vector<QPoint>& corners, int placeId)
    : TMapTool(mapControl), PlaceId(placeId), map_(std::move(map)) {
    setCursor(Qt::CrossCursor);
    for (const QPoint& c : corners) {
        // Corners past MaxCorners are dropped, and each handle's index is its position in the
        // list.
        if (int(corners_.size()) == MaxCorners) break;
        corners_.push_back(c);
        handles_.push_back(NewHandle(int(handles_.size())));
    }
    // Puts the new handles on the screen positions of their corners.
    Follow();
}

// The handles are children of the map control rather than of the pad, so the pad frees them
// itself.
TDrawingPad::~TDrawingPad() {
    for (TMovablePoint* h : handles_)
        delete h;
}

QPoint TDrawingPad::ToScreen(QPoint m) const {
    const TIntPoint s = map_->MapToScreen({m.x(), m.y()});
    return QPoint(s.x, s.y);
}

QPoint TDrawingPad::ToMap(QPoint s) const {
    const TIntPoint m = map_->ScreenToMap({s.x(), s.y()});
    return QPoint(m.x, m.y);
}

TMovablePoint* TDrawingPad::NewHandle(int index) {
    auto* handle = new TMovablePoint(parentWidget(), index);
    handle->OnMoved = [this](TMovablePoint& h) { CornerMoved(h); };
    handle->OnDeleted = [this](TMovablePoint& h) { CornerDeleted(h); };
    return handle;
}

TFreePoly TDrawingPad::ScreenOutline() const {
    TFreePoly outline;
    std::vector<QPoint> screen;
    for (const QPoint& c : corners_)
        screen.push_back(ToScreen(c));
    outline.SetCorners(screen);
    return outline;
}

double TDrawingPad::Area() const {
    // The area is computed from map coordinates, so MapScale, in map pixels per metre, applies
    // without the view's zoom.
    if (MapScale <= 0 || corners_.size() < 3) return 0;
    TFreePoly outline;
    outline.SetCorners(corners_);
    outline.SetScale(MapScale);
    return outline.Area();
}

QString TDrawingPad::AreaText() const {
    if (MapScale <= 0) return Translate(QStringLiteral("Aseta Skaala"));
    return TFreePoly().AreaText(Area());
}

void TDrawingPad::ShowAreaLine() {
    ShowArea(AreaText());
}

void TDrawingPad::Follow() {
    for (std::size_t i = 0; i < handles_.size(); ++i) {
        handles_[i]->SetCentre(ToScreen(corners_[i]));
        handles_[i]->raise();
    }
    update();
}

void TDrawingPad::AddCornerAt(QPoint screen) {
    // The outline holds at most its number of corners; a further click adds nothing.
    if (int(corners_.size()) >= MaxCorners) return;
    corners_.push_back(ToMap(screen));
    TMovablePoint* handle = NewHandle(int(handles_.size()));
    handle->SetCentre(screen);
    handles_.push_back(handle);
    update();
}

void TDrawingPad::UndoLastCorner() {
    if (corners_.empty()) return;
    corners_.pop_back();
    // End hides the handle and defers its deletion, so removing the pointer from handles_ right
    // after is enough.
    handles_.back()->End();
    handles_.pop_back();
    ShowAreaLine();
    update();
}

void TDrawingPad::Press(Qt::MouseButton button, QPoint at) {
    if (button != Qt::LeftButton) return;
    AddCornerAt(at);
    ShowAreaLine();
}

void TDrawingPad::Move(QPoint at) {
    TFreePoly outline = ScreenOutline();
    // The outline here is in screen points, so its scale is MapScale over the view's Zoom: 4 and 2
    // give 2, and it is 0 when either is not positive.
    const double screenPerMetre = MapScale > 0 && map_->Zoom > 0 ? MapScale / map_->Zoom : 0;
    outline.SetScale(screenPerMetre);
    ShowDistance(outline.DistanceText(outline.DistanceFromLast(at.x(), at.y())));
}

void TDrawingPad::CornerMoved(TMovablePoint& handle) {
    const int i = handle.CornerIndex;
    // An index outside the corners changes nothing.
    if (i < 0 || i >= int(corners_.size())) return;
    corners_[std::size_t(i)] = ToMap(handle.Centre());
    ShowAreaLine();
    update();
}

void TDrawingPad::CornerDeleted(TMovablePoint& handle) {
    // The handle has already ended itself before this runs, so only its entries are dropped. The
    // later handles are renumbered: deleting 1 of 4 makes 2 and 3 into 1 and 2. An index outside
    // the corners is ignored.
    const int i = handle.CornerIndex;
    if (i < 0 || i >= int(corners_.size())) return;
    corners_.erase(corners_.begin() + i);
    handles_.erase(handles_.begin() + i);
    for (std::size_t k = std::size_t(i); k < handles_.size(); ++k)
        handles_[k]->CornerIndex = int(k);
    ShowAreaLine();
    update();
}

void TDrawingPad::paintEvent(QPaintEvent*) {
    // With fewer than two corners there is no outline to draw.
    if (corners_.size() < 2) return;
    QPainter canvas(this);
    canvas.setPen(QColor(20, 20, 20));
    canvas.setBrush(QBrush(QColor(180, 180, 180), Qt::DiagCrossPattern));
    ScreenOutline().DrawOutline(canvas);
}
