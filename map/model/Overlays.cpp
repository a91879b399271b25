/*
 * Draws the two drag overlays. MakeOverlay makes each widget translucent and lets the mouse pass
 * through it. The setters store the points and fit the widget's geometry around them, and
 * paintEvent draws in the widget's own coordinates.
 */
#include "map/model/Overlays.h"

#include <QPainter>
#include <cstdlib>

namespace {
void MakeOverlay(QWidget* w) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setAttribute(Qt::WA_NoSystemBackground);
    w->setAttribute(Qt::WA_TranslucentBackground);
}
} // namespace

TSuoraKulmio::TSuoraKulmio(QWidget* parent) : QWidget(parent) {
    MakeOverlay(this);
}

void TSuoraKulmio::SetCorners(QPoint p1, QPoint p2) {
    Start = p1;
    End = p2;
    const int width = std::abs(p2.x() - p1.x()), height = std::abs(p2.y() - p1.y());
    // Start and End are stored even when the box is left as it was; p1 (30,20) and p2 (10,50) give
    // the geometry (10,20,20,30).
    if (width <= 0 || height <= 0) return;
    setGeometry(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y()), width, height);
    update();
}

void TSuoraKulmio::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width(), h = height();
    // The dark frame around a transparent inside.
    painter.setPen(QColor(50, 50, 50));
    painter.setBrush(Qt::NoBrush);
    // The dark frame is inset one pixel so that the light frame can run along the outer edge.
    painter.drawRect(1, 1, w - 2, h - 2);
    // The hatch.
    painter.fillRect(QRect(2, 2, w - 3, h - 3), QBrush(QColor(100, 100, 150), Qt::DiagCrossPattern));
    // The light frame.
    painter.setPen(QColor(200, 200, 200));
    const QPoint frame[] = {{0, 0}, {w - 2, 0}, {w - 2, h - 2}, {0, h - 2}, {0, 0}};
    painter.drawPolyline(frame, 5);
}

TNuoli::TNuoli(QWidget* parent) : QWidget(parent) {
    MakeOverlay(this);
}

void TNuoli::SetEnds(QPoint p1, QPoint p2) {
    Start = p1;
    End = p2;
    // The five pixels on each side keep the 3-pixel pen inside the widget; (10,10) to (40,20)
    // gives the geometry (5,5,40,20).
    setGeometry(std::min(p1.x(), p2.x()) - 5, std::min(p1.y(), p2.y()) - 5, std::abs(p2.x() - p1.x()) + 10,
                std::abs(p2.y() - p1.y()) + 10);
    update();
}

void TNuoli::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(QColor(50, 100, 150), 3));
    // Start and End are in the parent's coordinates, so subtracting pos() turns them into the
    // widget's own.
    painter.drawLine(Start - pos(), End - pos());
}
