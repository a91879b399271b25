/*
 * Lets the user drag once over the map and hands the drag's start and end to OnPicked. StartVector
 * or StartRectangle must come first. It creates the arrow or box overlay on the parent widget the
 * first time it is needed, sets the mode and takes the mouse. Press, Move and Release then stretch
 * that overlay from Start to the pointer. A negative Start.x means no press has come yet, so moves
 * before a press do nothing.
 */
#include "map/model/Poimuri.h"

#include "map/model/Overlays.h"

TPoimuri::TPoimuri(QWidget* parent) : TMapTool(parent) {}

TPoimuri::~TPoimuri() {
    delete Arrow;
    delete Box;
}

void TPoimuri::StartVector() {
    if (!Arrow) Arrow = new TNuoli(parentWidget());
    Arrow->hide();
    Arrow->raise();
    mode_ = Mode::Vector;
    // A negative x marks that the drag has not begun; Move and Release ignore the pointer until
    // Press sets a real start.
    Start = QPoint(-1, 0);
    SetTakesMouse(true);
}

void TPoimuri::StartRectangle() {
    if (!Box) Box = new TSuoraKulmio(parentWidget());
    Box->hide();
    Box->raise();
    mode_ = Mode::Rectangle;
    Start = QPoint(-1, 0);
    SetTakesMouse(true);
}

void TPoimuri::Press(Qt::MouseButton, QPoint at) {
    if (mode_ == Mode::None) return;
    Start = at;
    if (mode_ == Mode::Vector) {
        Arrow->SetEnds(at, at);
        Arrow->show();
    } else {
        Box->SetCorners(at, at);
        Box->show();
    }
}

void TPoimuri::Move(QPoint at) {
    if (Start.x() < 0) return;
    if (mode_ == Mode::Vector) Arrow->SetEnds(Start, at);
    if (mode_ == Mode::Rectangle) {
        Box->SetCorners(Start, at);
        Box->show();
    }
}

void TPoimuri::Release(Qt::MouseButton, QPoint at) {
    if (Start.x() < 0 || mode_ == Mode::None) return;
    // The mode and start are copied first because the state is reset before OnPicked runs, so the
    // callback can start a new pick.
    const Mode mode = mode_;
    const QPoint start = Start;
    // The map takes the mouse again; later moves change nothing.
    mode_ = Mode::None;
    Start = QPoint(-5, 0);
    SetTakesMouse(false);
    if (Arrow) Arrow->hide();
    if (Box) Box->hide();
    if (mode == Mode::Rectangle) End(); // one drag, whatever the owner does
    if (OnPicked) OnPicked(start, at);
}
