// The drawing pad: an area's outline drawn by hand over the map. Each left click adds a corner;
// each corner has a handle that is dragged to move it or right-clicked to delete it; the outline
// shows hatched; the info panel's lines show the area in square metres and the distance from the
// last corner to the mouse.
//
// The corners are kept in map coordinates: a corner the user does not touch stays exactly where it
// was, whatever the view does meanwhile, and the outline is drawn from them at each repaint.
#pragma once

#include "map/model/FreePoly.h"
#include "map/model/MapTool.h"

#include <QPoint>
#include <memory>
#include <vector>

class TRotImage;
class TMovablePoint;

class TDrawingPad : public TMapTool {
    Q_OBJECT
public:
    static constexpr int MaxCorners = 1001;

    // Laid over the map control that shows the map; corners are map points, for the place redrawn
    // (0 for a new area).
    TDrawingPad(QWidget* mapControl, std::shared_ptr<const TRotImage> map, const std::vector<QPoint>& corners,
                int placeId);
    ~TDrawingPad() override;

    int PlaceId = 0;
    // Map pixels per metre; 0 when the map has no scale.
    double MapScale = 0;

    const std::vector<QPoint>& Corners() const { return corners_; }
    int CornerCount() const { return int(corners_.size()); }
    // The corners on the screen now (the outline drawn).
    TFreePoly ScreenOutline() const;
    // The area of the corners in square metres (0 below three corners or without a scale), and
    // its text as the area line shows it: "25,00 m²", or "Aseta Skaala" without a scale.
    double Area() const;
    QString AreaText() const;

    void AddCornerAt(QPoint screen);
    void UndoLastCorner();
    // The handles follow the view (after a pan, a zoom or a resize of the map control).
    void Follow();

protected:
    void Press(Qt::MouseButton button, QPoint at) override;
    void Move(QPoint at) override;
    void Release(Qt::MouseButton, QPoint) override {}
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint ToScreen(QPoint map) const;
    QPoint ToMap(QPoint screen) const;
    TMovablePoint* NewHandle(int index);
    void CornerMoved(TMovablePoint& handle);
    void CornerDeleted(TMovablePoint& handle);
    void ShowAreaLine();

    std::shared_ptr<const TRotImage> map_;
    std::vector<QPoint> corners_;
    std::vector<TMovablePoint*> handles_;
};
