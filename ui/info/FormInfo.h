// The floating info panel: place details, loading progress, tool controls and the about text.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

class TFormInfo : public QWidget {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* parent = nullptr);

    // Motion: the opacity it fades to (0..255), the steps per tick and the ticks before fading.
    void SetMotion(int maxOpacity, int fadeInStep, int fadeOutStep, int fadeInDelay, int fadeOutDelay);
    int MaxOpacity = 255;
    int FadeInStep = 20;
    int FadeOutStep = 2;
    int FadeInDelay = 0;
    int FadeOutDelay = 50;

    // The panel's colour (black until chosen) and its motion: following the mouse, or dragging and
    // throwing.
    QColor PanelColour = Qt::black;
    bool FollowMouse = false;
    bool Throwing = false;
    void SetPanelColour(const QColor& colour) { PanelColour = colour; }
    void SetMotionStyle(bool follow, bool throwing) {
        FollowMouse = follow;
        Throwing = throwing;
    }

    void SetLoadingText(const QString& text);
    void SetDistanceText(const QString& text);
    void SetAreaText(const QString& text);

    QLabel* LabelLataus = nullptr;
    QLabel* LabelEtaisyys = nullptr;
    QLabel* LabelAla = nullptr;
};
