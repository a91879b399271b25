// The measuring pad: a line dragged over a feature of known length on the map; its length in
// screen pixels sets the map's scale once the user types the length in metres.
#pragma once

#include "map/model/MapTool.h"

#include <functional>

class TMovablePoint;

class TMeasuringPad : public TMapTool {
    Q_OBJECT
public:
    // A line shorter than this (screen pixels) is no measurement.
    static constexpr double MinimumLength = 10;

    explicit TMeasuringPad(QWidget* mapControl);
    ~TMeasuringPad() override;

    bool Measuring = false;
    bool HasValue = false;
    int StartX = 0, StartY = 0, EndX = 0, EndY = 0;
    TMovablePoint *StartMark = nullptr, *EndMark = nullptr;
    // Told after each release whether a usable line exists.
    std::function<void(bool hasValue)> OnMeasured;

    // The line's length in screen pixels.
    double Distance() const;

protected:
    void Press(Qt::MouseButton button, QPoint at) override;
    void Move(QPoint at) override;
    void Release(Qt::MouseButton button, QPoint at) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TMovablePoint* Mark(TMovablePoint*& mark, int index);
    void FreeMarks();
};
