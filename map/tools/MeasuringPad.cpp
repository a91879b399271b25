/*
 * Measures a straight line dragged with the left button. Press fixes both ends at the pointer and
 * shows two marks, and Move drags the end point and its mark. Release keeps the line only if it is
 * at least MinimumLength long, and reports the result through OnMeasured. The marks are made on
 * the map control when first needed and freed when a line is dropped or the pad goes.
 */
#include "map/tools/MeasuringPad.h"

#include "map/tools/MovablePoint.h"

#include <QPainter>
#include <cmath>

TMeasuringPad::TMeasuringPad(QWidget* mapControl) : TMapTool(mapControl) {
    setCursor(Qt::CrossCursor);
}

TMeasuringPad::~TMeasuringPad() {
    FreeMarks();
}

double TMeasuringPad::Distance() const {
    // Two ends (3, 4) apart give 5.
    return std::hypot(double(EndX - StartX), double(EndY - StartY));
}

TMovablePoint* TMeasuringPad::Mark(TMovablePoint*& mark, int index) {
    if (!mark) {
        mark = new TMovablePoint(parentWidget(), index);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents); // a mark only: the pad keeps the mouse
    }
    return mark;
}

void TMeasuringPad::FreeMarks() {
    delete StartMark;
    delete EndMark;
    StartMark = EndMark = nullptr;
}

void TMeasuringPad::Press(Qt::MouseButton button, QPoint at) {
    // Any other button ends a press in progress and leaves the current line as it is.
    if (button != Qt::LeftButton) {
        pressed_ = false;
        return;
    }
    Measuring = true;
    StartX = EndX = at.x();
    StartY = EndY = at.y();
    Mark(StartMark, 0)->SetCentre(at);
    Mark(EndMark, 1)->SetCentre(at);
    StartMark->show();
    EndMark->show();
    update();
}

void TMeasuringPad::Move(QPoint at) {
    if (!Measuring) return;
    EndX = at.x();
    EndY = at.y();
    if (EndMark) EndMark->SetCentre(at);
    update();
}

void TMeasuringPad::Release(Qt::MouseButton, QPoint) {
    Measuring = false;
    if (Distance() >= MinimumLength) {
        HasValue = true;
    } else {
        FreeMarks();
        // Moving the start onto the end makes paintEvent draw nothing. A drag 6 across and 8 down
        // is exactly 10 long and is kept.
        StartX = EndX;
        StartY = EndY;
        HasValue = false;
    }
    update();
    // The callback runs after the state is settled, so it reads HasValue and the ends as final.
    if (OnMeasured) OnMeasured(HasValue);
}

void TMeasuringPad::paintEvent(QPaintEvent*) {
    if (StartX == EndX && StartY == EndY) return;
    QPainter canvas(this);
    canvas.setPen(QColor(20, 20, 20));
    canvas.drawLine(StartX, StartY, EndX, EndY);
}
