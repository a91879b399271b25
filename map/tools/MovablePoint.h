// A corner's handle: a 6-pixel dot over the map that the mouse drags (left or middle button) or
// deletes (right button). The measuring pad's end marks are handles that ignore the mouse.
#pragma once

#include <QWidget>
#include <functional>

class TMovablePoint : public QWidget {
    Q_OBJECT
public:
    static constexpr int HandleSize = 6;

    TMovablePoint(QWidget* parent, int cornerIndex);

    int CornerIndex = 0;
    bool Dragging = false;
    int GrabX = 0, GrabY = 0;
    // The handle was dragged to a new centre; the right button asked to delete the corner (the
    // handle then ends itself).
    std::function<void(TMovablePoint&)> OnMoved, OnDeleted;

    void SetCentre(QPoint centre);
    QPoint Centre() const;
    // Hidden now, freed by the event loop.
    void End();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void MoveBy(QPoint at);
};
