// How the info panel moves: fading along a sine curve with delays, following the mouse at a
// distance of 300 pixels, and being dragged and thrown with bounces off the monitor edges. Plain
// logic over a few callbacks, so that every tick can be tested.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class TInfoMotion {
public:
    // The window as the motion sees it.
    std::function<void(int opacity)> setOpacity;
    std::function<int()> opacity;
    std::function<void(QPoint topLeft)> moveTo;
    std::function<QRect()> geometry;
    std::function<QRect(QPoint)> monitorAt; // the monitor nearest to a point
    std::function<QSize()> desktopSize;
    std::function<void()> hide;
    // Timers: the owner starts and stops its own; these say which should run.
    bool FadeRunning = false;
    bool ThrowRunning = false;

    int MaxOpacity = 0;
    int FadeInStep = 20;
    int FadeOutStep = 20;
    int FadeInDelay = 0;
    int FadeOutDelay = 0;
    int FadeDirection = 0;
    int FadeLevel = 0;
    int FadeTicks = 0;
    double PosX = 0, PosY = 0;
    double VelX = 0, VelY = 0;
    bool Dragging = false;
    int DragX = 0, DragY = 0;
    bool FollowMouse = false;
    bool ThrowEnabled = false;
    int Margin = 8;

    void SetMaxOpacity(int v);
    // The opacity for a level inside a fade.
    int Curve(int level) const;
    void StartFadeIn();
    void StartFadeOut();
    void FadeTick();
    void DragDown(QPoint cursor);
    void DragMove(QPoint cursor);
    void DragUp();
    void ThrowTick();
    void FollowTick(QPoint cursor);
};
