// The two overlays the picker shows over the map while the mouse drags: a hatched selection
// rectangle and a thick line. Both are transparent child widgets that ignore the mouse.
#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

// The selection rectangle: a hatched box with a dark and a light frame.
class TSuoraKulmio : public QWidget {
    Q_OBJECT
public:
    explicit TSuoraKulmio(QWidget* parent = nullptr);
    // Places the box between the two points; a box without width or height is left as it was.
    void SetCorners(QPoint p1, QPoint p2);
    QPoint Start, End;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The arrow line, drawn with a five-pixel margin around it.
class TNuoli : public QWidget {
    Q_OBJECT
public:
    explicit TNuoli(QWidget* parent = nullptr);
    void SetEnds(QPoint p1, QPoint p2);
    QPoint Start, End;

protected:
    void paintEvent(QPaintEvent* event) override;
};
