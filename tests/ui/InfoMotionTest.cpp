#include "ui/info/InfoMotion.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace {
struct Window {
    QRect geometry{100, 100, 200, 150};
    int opacity = 0;
    std::vector<int> opacities;
    bool hidden = false;
};

TInfoMotion Motion(Window& w) {
    TInfoMotion m;
    m.setOpacity = [&w](int o) {
        w.opacity = o;
        w.opacities.push_back(o);
    };
    m.opacity = [&w] { return w.opacity; };
    m.moveTo = [&w](QPoint p) { w.geometry.moveTopLeft(p); };
    m.geometry = [&w] { return w.geometry; };
    m.monitorAt = [](QPoint) { return QRect(0, 0, 1000, 800); };
    m.desktopSize = [] { return QSize(1000, 800); };
    m.hide = [&w] { w.hidden = true; };
    return m;
}
} // namespace

TEST(InfoMotion, FadeFollowsTheSineCurveWithItsDelays) {
    Window w;
    TInfoMotion m = Motion(w);
    m.SetMaxOpacity(200);
    m.FadeInStep = 20;
    m.FadeOutStep = 50;
    m.FadeOutDelay = 3;
    m.StartFadeIn();
    while (m.FadeRunning) m.FadeTick();
    // sin(level / 200 * pi / 2) * 200 for the levels 20, 40, ... 180, then the maximum itself.
    EXPECT_EQ(w.opacities, (std::vector<int>{31, 62, 91, 118, 141, 162, 178, 190, 198, 200}));
    EXPECT_EQ(m.FadeLevel, 180); // the last level inside the fade
    EXPECT_FALSE(w.hidden);
    // Fading out waits three ticks, then steps from the last level.
    w.opacities.clear();
    m.StartFadeOut();
    m.FadeTick();
    m.FadeTick();
    EXPECT_TRUE(w.opacities.empty());
    while (m.FadeRunning) m.FadeTick();
    EXPECT_EQ(w.opacities, (std::vector<int>{171, 118, 47, 0})); // levels 130, 80, 30
    // Faded out, the window is hidden: at opacity 0 it would still be drawn where the desktop has
    // no transparency, and take the map's clicks where it has.
    EXPECT_TRUE(w.hidden);
    w.hidden = false;
    EXPECT_EQ(m.Curve(100), 141); // sin(pi/4) * 200 = 141.42
    m.SetMaxOpacity(0);
    EXPECT_TRUE(w.hidden);
}

TEST(InfoMotion, ThrowBouncesOffTheEdges) {
    Window w;
    TInfoMotion m = Motion(w);
    m.ThrowEnabled = true;
    m.DragDown({150, 150});
    m.DragMove({190, 150}); // 40 pixels right in one move
    EXPECT_EQ(w.geometry.topLeft(), QPoint(140, 100));
    m.DragUp();
    EXPECT_TRUE(m.ThrowRunning);
    EXPECT_EQ(m.VelX, 40);
    double maxX = 0;
    int ticks = 0;
    bool bounced = false;
    while (m.ThrowRunning && ticks < 2000) {
        const double before = m.VelX;
        m.ThrowTick();
        maxX = std::max(maxX, m.PosX);
        if (before > 0 && m.VelX < 0) {
            bounced = true;
            EXPECT_NEAR(m.VelX, -0.2 * before * 0.95, 1e-9); // reflected at a fifth, then damped
            EXPECT_EQ(w.geometry.right() + 1, 1000);         // against the right edge
        }
        ++ticks;
    }
    EXPECT_TRUE(bounced);
    EXPECT_LE(maxX + 200, 1000);
    EXPECT_FALSE(m.ThrowRunning);
    EXPECT_LT(ticks, 2000);
    // A new drag stops a throw at once.
    m.VelX = 10;
    m.ThrowRunning = true;
    m.DragDown({0, 0});
    EXPECT_FALSE(m.ThrowRunning);
}

TEST(InfoMotion, FollowingSettlesThreeHundredPixelsAway) {
    Window w;
    w.opacity = 200;
    TInfoMotion m = Motion(w);
    m.FollowMouse = true;
    m.PosX = 100;
    m.PosY = 100;
    for (int i = 0; i < 500; ++i) m.FollowTick({800, 225});
    const double dx = 800 - m.PosX - 100, dy = 225 - m.PosY - 75;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 300, 1.0);
    // Not while invisible or dragged.
    w.opacity = 0;
    const double x = m.PosX;
    m.FollowTick({0, 0});
    EXPECT_EQ(m.PosX, x);
}
