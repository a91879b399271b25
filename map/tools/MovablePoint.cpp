/*
 * Draws a small dot widget that the mouse can drag or delete, and reports through OnMoved and
 * OnDeleted. Any press other than a right click starts a drag and records the grab point inside
 * the dot. Moves and the release then shift the widget by the pointer's offset from that point.
 * With both callbacks empty, the dot ignores presses.
 */
#include "map/tools/MovablePoint.h"

#include <QMouseEvent>
#include <QPainter>

TMovablePoint::TMovablePoint(QWidget* parent, int cornerIndex) : QWidget(parent), CornerIndex(cornerIndex) {
    resize(HandleSize, HandleSize);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::SizeAllCursor);
    show();
    raise();
}

void TMovablePoint::SetCentre(QPoint centre) {
    // Centre (10, 10) puts the top-left at (7, 7), and Centre gives (10, 10) back.
    move(centre.x() - HandleSize / 2, centre.y() - HandleSize / 2);
}

QPoint TMovablePoint::Centre() const {
    return QPoint(x() + HandleSize / 2, y() + HandleSize / 2);
}

void TMovablePoint::End() {
    hide();
    // With the callbacks cleared, a later press on the ending handle passes through to the widget
    // below.
    OnMoved = nullptr;
    OnDeleted = nullptr;
    deleteLater();
}

void TMovablePoint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 50, 50));
    p.setBrush(QColor(200, 100, 100));
    p.drawEllipse(QRectF(0.5, 0.5, HandleSize - 1, HandleSize - 1));
}

void TMovablePoint::mousePressEvent(QMouseEvent* event) {
    if (!OnMoved && !OnDeleted) {
        event->ignore(); // a mark: the layer below takes the mouse
        return;
    }
    if (event->button() == Qt::RightButton) {
        // OnDeleted is copied because End clears it. The widget is only deleted later by the event
        // loop, so passing *this to the copy still reaches it.
        const auto deleted = OnDeleted;
        End();
        if (deleted) deleted(*this);
        return;
    }
    Dragging = true;
    GrabX = int(event->position().x());
    GrabY = int(event->position().y());
}

void TMovablePoint::mouseMoveEvent(QMouseEvent* event) {
    if (!Dragging) return;
    Dragging = false; // a nested event does not move it twice
    MoveBy(event->position().toPoint());
    Dragging = true;
}

void TMovablePoint::mouseReleaseEvent(QMouseEvent* event) {
    if (!Dragging) return;
    Dragging = false;
    MoveBy(event->position().toPoint());
}

void TMovablePoint::MoveBy(QPoint at) {
    // A grab at (3, 3) and a move event at (5, 1) shift the dot by (2, -2).
    move(x() + at.x() - GrabX, y() + at.y() - GrabY);
    if (OnMoved) OnMoved(*this);
}
