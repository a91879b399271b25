#include "ui/info/FormInfo.h"

#include "i18n/TranslateWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <QVBoxLayout>

TFormInfo::TFormInfo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("FormInfo"));
    resize(250, 120);
    auto* layout = new QVBoxLayout(this);
    LabelLataus = new QLabel(this);
    LabelLataus->setObjectName(QStringLiteral("LabelLataus"));
    LabelEtaisyys = new QLabel(this);
    LabelEtaisyys->setObjectName(QStringLiteral("LabelEtaisyys"));
    LabelAla = new QLabel(this);
    LabelAla->setObjectName(QStringLiteral("LabelAla"));
    layout->addWidget(LabelLataus);
    layout->addWidget(LabelEtaisyys);
    layout->addWidget(LabelAla);
    Motion.setOpacity = [this](int o) { setWindowOpacity(o / 255.0); };
    Motion.opacity = [this] { return int(std::lround(windowOpacity() * 255)); };
    Motion.moveTo = [this](QPoint p) { move(p); };
    Motion.geometry = [this] { return frameGeometry(); };
    Motion.monitorAt = [](QPoint p) {
        const QScreen* screen = QGuiApplication::screenAt(p);
        if (!screen) screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    };
    Motion.desktopSize = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->virtualSize() : QSize(1024, 768);
    };
    Motion.hide = [this] { hide(); };
    Motion.PosX = x();
    Motion.PosY = y();
    auto timer = [this](const char* name, int interval) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        return t;
    };
    TimerFade = timer("TimerFade", 20);
    TimerFollowMouse = timer("TimerFollowMouse", 20);
    TimerThrow = timer("TimerThrow", 10);
    connect(TimerFade, &QTimer::timeout, this, [this] {
        Motion.FadeTick();
        FollowTimers();
    });
    connect(TimerThrow, &QTimer::timeout, this, [this] {
        Motion.ThrowTick();
        FollowTimers();
    });
    connect(TimerFollowMouse, &QTimer::timeout, this, [this] { Motion.FollowTick(QCursor::pos()); });
    TranslateWindow(this);
}

void TFormInfo::FollowTimers() {
    if (Motion.FadeRunning != TimerFade->isActive()) Motion.FadeRunning ? TimerFade->start() : TimerFade->stop();
    if (Motion.ThrowRunning != TimerThrow->isActive()) Motion.ThrowRunning ? TimerThrow->start() : TimerThrow->stop();
}

void TFormInfo::SetMotion(int maxOpacity, int fadeInStep, int fadeOutStep, int fadeInDelay, int fadeOutDelay) {
    Motion.SetMaxOpacity(maxOpacity);
    Motion.FadeInStep = fadeInStep;
    Motion.FadeOutStep = fadeOutStep;
    Motion.FadeInDelay = fadeInDelay;
    Motion.FadeOutDelay = fadeOutDelay;
}

void TFormInfo::SetMaxOpacity(int opacity) { Motion.SetMaxOpacity(opacity); }

void TFormInfo::SetMotionStyle(bool follow, bool throwing) {
    Motion.ThrowEnabled = throwing;
    if (follow != Motion.FollowMouse) {
        Motion.FollowMouse = follow;
        follow ? TimerFollowMouse->start() : TimerFollowMouse->stop();
    }
}

void TFormInfo::ShowFading() {
    if (!isVisible()) show();
    Motion.StartFadeIn();
    FollowTimers();
}

void TFormInfo::HideFading() {
    if (!isVisible()) return;
    Motion.StartFadeOut();
    FollowTimers();
}

void TFormInfo::mousePressEvent(QMouseEvent* event) {
    Motion.DragDown(event->globalPosition().toPoint());
    FollowTimers();
}

void TFormInfo::mouseMoveEvent(QMouseEvent* event) { Motion.DragMove(event->globalPosition().toPoint()); }

void TFormInfo::mouseReleaseEvent(QMouseEvent*) {
    Motion.DragUp();
    FollowTimers();
}

void TFormInfo::SetLoadingText(const QString& text) {
    LabelLataus->setText(text);
}
void TFormInfo::SetDistanceText(const QString& text) {
    LabelEtaisyys->setText(text);
}
void TFormInfo::SetAreaText(const QString& text) {
    LabelAla->setText(text);
}
