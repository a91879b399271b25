/*
 * Implements the tool layer. The constructor fits it to the parent, raises and shows it, then
 * follows the parent's resizes through an event filter. Mouse events reach Press, Move and Release
 * only until End runs.
 */
#include "map/model/MapTool.h"

#include <QEvent>
#include <QMouseEvent>

TMapTool::TMapTool(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setGeometry(parent->rect());
    parent->installEventFilter(this); // the layer follows the map control's size
    raise();
    show();
}

void TMapTool::End() {
    if (ended_) return;
    ended_ = true;
    hide();
    // deleteLater frees the layer once control is back in the event loop, so End may be called
    // from a tool's own Press or Release; the flag makes a second End do nothing.
    deleteLater();
}

void TMapTool::SetTakesMouse(bool takes) {
    setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
    if (takes) raise();
}

void TMapTool::mousePressEvent(QMouseEvent* event) {
    if (ended_) return;
    pressed_ = true;
    Press(event->button(), event->position().toPoint());
}

void TMapTool::mouseMoveEvent(QMouseEvent* event) {
    if (!ended_) Move(event->position().toPoint());
}

void TMapTool::mouseReleaseEvent(QMouseEvent* event) {
    if (ended_ || !pressed_) return;
    pressed_ = false;
    Release(event->button(), event->position().toPoint());
}

bool TMapTool::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
