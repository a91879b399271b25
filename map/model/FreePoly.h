// An integer polygon with a scale: which places lie in a part of the map, an outline being drawn,
// its area in square metres and the distance from its last corner.
#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;

class TFreePoly {
public:
    TFreePoly();

    QString DistanceUnit = QStringLiteral(" m");
    QString AreaUnit = QString::fromUtf8(" m\u00b2");
    int32_t DistanceDecimals = 2;
    int32_t AreaDecimals = 2;
    double Scale = 1.0; // polygon units per metre; 0: no scale

    int32_t CornerCount() const { return cornerCount_; }
    // CornerCount + 1 entries; the last repeats the first once there are corners.
    const std::vector<QPoint>& Corners() const { return corners_; }

    void SetCorners(const std::vector<QPoint>& points);
    void AddCorner(QPoint p);
    void RemoveLastCorner();
    void DeleteCorner(int32_t i);
    void MoveCorner(int32_t i, QPoint p);
    void ClearCorners();
    void SetScale(double s) { Scale = s; }

    // Square metres by the shoelace formula; 0 below three corners or without a scale.
    double Area() const;
    // Metres from the last corner to (x, y); 0 without corners or scale.
    double DistanceFromLast(int32_t x, int32_t y) const;
    // Inside every edge's half-plane (a point on an edge is outside); exact for convex outlines whose
    // corners run clockwise on the screen.
    bool Contains(int32_t x, int32_t y);
    void DrawOutline(QPainter& painter) const;

    // The area and distance texts: fixed notation with the decimals, then the unit.
    QString AreaText(double area) const;
    QString DistanceText(double distance) const;

private:
    struct Edge {
        int64_t a, b, c;
    };
    void Close();

    int32_t cornerCount_ = 0;
    std::vector<QPoint> corners_;
    std::vector<Edge> edges_;
    bool edgesDirty_ = false;
};
