// The picker: one drag over the map, its start and end handed to the owner. In vector mode it
// shows an arrow from the start to the pointer (moving and stretching all places); in rectangle
// mode a hatched box (mass delete), and it ends itself after the one drag.
#pragma once

#include "map/model/MapTool.h"

#include <functional>

class TNuoli;
class TSuoraKulmio;

class TPoimuri : public TMapTool {
    Q_OBJECT
public:
    explicit TPoimuri(QWidget* parent);
    ~TPoimuri() override;

    QPoint Start{-1, 0};
    TNuoli* Arrow = nullptr;
    TSuoraKulmio* Box = nullptr;
    // The drag's start and end, in the map control's coordinates.
    std::function<void(QPoint start, QPoint end)> OnPicked;

    void StartVector();
    void StartRectangle();

protected:
    void Press(Qt::MouseButton button, QPoint at) override;
    void Move(QPoint at) override;
    void Release(Qt::MouseButton button, QPoint at) override;

private:
    enum class Mode { None, Vector, Rectangle } mode_ = Mode::None;
};
