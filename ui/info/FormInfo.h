// The floating info panel: place details, loading progress, tool controls and the about text.
#pragma once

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

    void SetLoadingText(const QString& text);
    void SetDistanceText(const QString& text);
    void SetAreaText(const QString& text);

    QLabel* LabelLataus = nullptr;
    QLabel* LabelEtaisyys = nullptr;
    QLabel* LabelAla = nullptr;
};
