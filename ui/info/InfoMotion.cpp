/*
 * Drives the info panel's fading, following, dragging and throwing through the callbacks
 * TInfoMotion holds, so each step only computes an opacity or a position and passes it to
 * setOpacity or moveTo. The owner calls FadeTick, ThrowTick and FollowTick from its timers and
 * reads FadeRunning and ThrowRunning to know which timers to keep running. A drag runs DragDown,
 * DragMove, then DragUp, which stores the window's position in PosX and PosY and, if ThrowEnabled,
 * starts a throw with the last move's speed.
 */
#include "ui/info/InfoMotion.h"

#include <algorithm>
#include <cmath>

void TInfoMotion::SetMaxOpacity(int v) {
    if (v == MaxOpacity) return;
    MaxOpacity = v;
    if (v == 0 && hide) hide();
}

// Maps levels 0..MaxOpacity onto a quarter sine, so opacity rises fast at first and levels off
// near the top: with MaxOpacity 200, level 100 gives sin(π/4)·200 ≈ 141.
int TInfoMotion::Curve(int level) const {
    return int(std::nearbyint(std::sin(level * M_PI / (2.0 * MaxOpacity)) * MaxOpacity));
}

void TInfoMotion::StartFadeIn() {
    FadeDirection = FadeInStep;
    FadeRunning = true;
}

void TInfoMotion::StartFadeOut() {
    FadeDirection = -FadeOutStep;
    FadeRunning = true;
}

void TInfoMotion::FadeTick() {
    ++FadeTicks;
    if (FadeDirection > 0 && FadeTicks < FadeInDelay) return;
    if (FadeDirection <= 0 && FadeTicks < FadeOutDelay) return;
    const int level = FadeLevel + FadeDirection;
    // At either end the opacity is set exactly to MaxOpacity or 0 instead of a curve value, and
    // the fade stops.
    if (level >= MaxOpacity || level <= 0) {
        setOpacity(level >= MaxOpacity ? MaxOpacity : 0);
        FadeTicks = 0;
        FadeRunning = false;
        // Faded out, the panel goes: where the desktop draws no transparency it would stay in sight,
        // and elsewhere it would still take the clicks meant for the map beneath it.
        if (level <= 0 && hide) hide();
        return;
    }
    FadeLevel = level;
    setOpacity(Curve(level));
}

void TInfoMotion::DragDown(QPoint cursor) {
    DragX = cursor.x();
    DragY = cursor.y();
    Dragging = true;
    ThrowRunning = false;
}

void TInfoMotion::DragMove(QPoint cursor) {
    if (!Dragging) return;
    const int dx = cursor.x() - DragX, dy = cursor.y() - DragY;
    // The speed is the last move's pixel offset, and a throw moves by that much per tick.
    VelX = dx;
    VelY = dy;
    if (dx == 0 && dy == 0) return;
    moveTo(geometry().topLeft() + QPoint(dx, dy));
    DragX = cursor.x();
    DragY = cursor.y();
}

void TInfoMotion::DragUp() {
    Dragging = false;
    PosX = geometry().left();
    PosY = geometry().top();
    if (ThrowEnabled) ThrowRunning = true;
}

void TInfoMotion::ThrowTick() {
    if (Dragging || (std::fabs(VelX) < 0.01 && std::fabs(VelY) < 0.01)) {
        ThrowRunning = false;
        return;
    }
    PosX += VelX;
    PosY += VelY;
    const QSize size = geometry().size();
    const QPoint at(int(std::nearbyint(PosX)), int(std::nearbyint(PosY)));
    const QRect a = monitorAt(at), b = monitorAt(at + QPoint(size.width(), size.height()));
    // Edge a comes from the monitor at the top-left corner and edge b from the monitor at the
    // bottom-right corner. On a hit, the hit axis reverses at a fifth of its speed and the other
    // axis keeps 80%: VelX 10 at the left edge becomes -2.
    if (PosX < a.left()) {
        PosX = a.left();
        VelX = -0.2 * VelX;
        VelY = 0.8 * VelY;
    }
    if (PosY < a.top()) {
        PosY = a.top();
        VelY = -0.2 * VelY;
        VelX = 0.8 * VelX;
    }
    if (PosX + size.width() > b.left() + b.width()) {
        PosX = b.left() + b.width() - size.width();
        VelX = -0.2 * VelX;
        VelY = 0.8 * VelY;
    }
    if (PosY + size.height() > b.top() + b.height()) {
        PosY = b.top() + b.height() - size.height();
        VelY = -0.2 * VelY;
        VelX = 0.8 * VelX;
    }
    moveTo(QPoint(int(std::nearbyint(PosX)), int(std::nearbyint(PosY))));
    // Friction of 5% per tick makes the speed fall below 0.01 in time, which ends the throw.
    VelX = 0.95 * VelX;
    VelY = 0.95 * VelY;
}

void TInfoMotion::FollowTick(QPoint cursor) {
    if (!FollowMouse || opacity() <= 0 || Dragging) return;
    const QSize size = geometry().size();
    const double dx = cursor.x() - PosX - size.width() / 2.0, dy = cursor.y() - PosY - size.height() / 2.0;
    // Distance beyond 300 px: a centre 500 px away gives d 200 and moves a fifth of the offset
    // (100 px) toward the cursor, while a closer one gets a negative d and moves away.
    const double d = std::sqrt(dx * dx + dy * dy) - 300;
    PosX += dx * d / 1000;
    PosY += dy * d / 1000;
    const QSize desktop = desktopSize();
    // A window wider than the desktop keeps to its left and top edges.
    PosX = std::max(double(-Margin), std::min(PosX, double(desktop.width() + Margin - size.width())));
    PosY = std::max(double(-Margin), std::min(PosY, double(desktop.height() + Margin - size.height())));
    moveTo(QPoint(int(std::nearbyint(PosX)), int(std::nearbyint(PosY))));
}
