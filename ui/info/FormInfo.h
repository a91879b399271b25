// The floating info panel: place details, loading progress, tool controls and the about text. It
// fades in and out, follows the mouse or is dragged and thrown (TInfoMotion drives it).
#pragma once

#include "ui/info/InfoMotion.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

class TFormInfo : public QWidget {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* parent = nullptr);

    TInfoMotion Motion;
    QTimer* TimerFade = nullptr;
    QTimer* TimerFollowMouse = nullptr;
    QTimer* TimerThrow = nullptr;

    // Motion: the opacity it fades to (0..255), the steps per tick and the ticks before fading.
    void SetMotion(int maxOpacity, int fadeInStep, int fadeOutStep, int fadeInDelay, int fadeOutDelay);
    void SetMaxOpacity(int opacity);
    // "&Seuraa": following on, throwing off; "&Veto/Heitto": the reverse.
    void SetMotionStyle(bool follow, bool throwing);
    void ShowFading();
    void HideFading();

    // The panel's colour (black until chosen).
    QColor PanelColour = Qt::black;
    void SetPanelColour(const QColor& colour) { PanelColour = colour; }

    void SetLoadingText(const QString& text);
    void SetDistanceText(const QString& text);
    void SetAreaText(const QString& text);

    QLabel* LabelLataus = nullptr;
    QLabel* LabelEtaisyys = nullptr;
    QLabel* LabelAla = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FollowTimers();
};
