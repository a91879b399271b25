/*
 * Keeps a polygon's corners in a vector closed by a copy of the first corner, so edge loops can
 * read corner i and corner i + 1 without wrapping. Every edit rebuilds that closing entry and
 * marks the cached edge equations stale. Contains rebuilds the edge equations lazily on its next
 * call.
 */
#include "map/model/FreePoly.h"

#include "base/Numbers.h"
#include <QPainter>
#include <QPolygon>
#include <cmath>

TFreePoly::TFreePoly() : corners_(1) {}

void TFreePoly::Close() {
    // After the resize the vector holds exactly cornerCount_ + 1 entries. This drops or adds the
    // closing slot, which is then refilled from the first corner.
    corners_.resize(std::size_t(cornerCount_) + 1);
    if (cornerCount_ > 0) corners_.back() = corners_.front();
    edgesDirty_ = true;
}

void TFreePoly::SetCorners(const std::vector<QPoint>& points) {
    corners_ = points;
    cornerCount_ = int32_t(points.size());
    corners_.push_back(points.empty() ? QPoint() : points.front());
    edgesDirty_ = true;
}

void TFreePoly::AddCorner(QPoint p) {
    corners_.resize(std::size_t(cornerCount_));
    corners_.push_back(p);
    ++cornerCount_;
    Close();
}

void TFreePoly::RemoveLastCorner() {
    if (cornerCount_ > 0) --cornerCount_;
    Close();
}

void TFreePoly::DeleteCorner(int32_t i) {
    if (i < 0 || i >= cornerCount_) return;
    corners_.erase(corners_.begin() + i);
    --cornerCount_;
    Close();
}

void TFreePoly::MoveCorner(int32_t i, QPoint p) {
    if (i < 0 || i >= cornerCount_) return;
    corners_[std::size_t(i)] = p;
    Close();
}

void TFreePoly::ClearCorners() {
    cornerCount_ = 0;
    corners_.assign(1, QPoint());
    edgesDirty_ = true;
}

double TFreePoly::Area() const {
    // A 10 by 10 square gives a shoelace sum of plus or minus 200. That is 100 m² at Scale 1 and
    // 25 m² at Scale 2; fabs makes the corner order irrelevant.
    if (cornerCount_ < 3 || Scale == 0) return 0;
    double sum = 0;
    for (int32_t i = 0; i < cornerCount_; ++i) {
        const QPoint& p = corners_[std::size_t(i)];
        const QPoint& q = corners_[std::size_t(i) + 1];
        sum += double(int64_t(p.x()) * q.y() - int64_t(q.x()) * p.y());
    }
    return std::fabs(sum / (2 * Scale * Scale));
}

double TFreePoly::DistanceFromLast(int32_t x, int32_t y) const {
    if (cornerCount_ < 1 || Scale == 0) return 0;
    const QPoint& last = corners_[std::size_t(cornerCount_) - 1];
    const double dx = (x - last.x()) / Scale, dy = (y - last.y()) / Scale;
    return std::sqrt(dx * dx + dy * dy);
}

bool TFreePoly::Contains(int32_t x, int32_t y) {
    if (edgesDirty_) {
        edges_.clear();
        for (int32_t i = 0; i < cornerCount_; ++i) {
            const QPoint& p = corners_[std::size_t(i)];
            const QPoint& q = corners_[std::size_t(i) + 1];
            // Each (a, b, c) makes a*x + b*y + c equal the cross product of the edge and the
            // point. For the edge from (0,0) to (10,0) it is (0, 10, 0): the point (5,5) gives 50,
            // inside; the point (5,0) gives 0, outside.
            edges_.push_back({int64_t(p.y()) - q.y(), int64_t(q.x()) - p.x(),
                              int64_t(p.x()) * q.y() - int64_t(p.y()) * q.x()});
        }
        edgesDirty_ = false;
    }
    // With no corners there are no edges, so every point counts as inside.
    for (const Edge& e : edges_)
        if (e.a * x + e.b * y + e.c <= 0) return false;
    return true;
}

void TFreePoly::DrawOutline(QPainter& painter) const {
    QPolygon polygon;
    for (const QPoint& p : corners_)
        polygon << p;
    painter.drawPolygon(polygon);
}

QString TFreePoly::AreaText(double area) const {
    return DecimalText(area, AreaDecimals) + AreaUnit;
}

QString TFreePoly::DistanceText(double distance) const {
    return DecimalText(distance, DistanceDecimals) + DistanceUnit;
}
