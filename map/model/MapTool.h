// The face every map tool shares: a transparent layer over the whole map control that takes the
// mouse while the tool runs, so that neither the map nor its places see the drag. A tool is ended
// with End(): it is hidden at once and freed by the event loop, never inside its own handler.
#pragma once

#include <QPoint>
#include <QWidget>

class TMapTool : public QWidget {
    Q_OBJECT
public:
    explicit TMapTool(QWidget* parent);

    // Hidden now, freed later.
    void End();
    bool Ended() const { return ended_; }
    // Whether the layer takes the mouse; a tool that waits behind the map lets it through.
    void SetTakesMouse(bool takes);

protected:
    virtual void Press(Qt::MouseButton button, QPoint at) = 0;
    virtual void Move(QPoint at) = 0;
    // Only after a press on the tool: a release without its press does nothing.
    virtual void Release(Qt::MouseButton button, QPoint at) = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool pressed_ = false;

private:
    bool ended_ = false;
};
