#include "ui/info/FormInfo.h"

#include "i18n/TranslateWindow.h"

#include <QLabel>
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
    TranslateWindow(this);
}

void TFormInfo::SetMotion(int maxOpacity, int fadeInStep, int fadeOutStep, int fadeInDelay,
                          int fadeOutDelay) {
    MaxOpacity = maxOpacity;
    FadeInStep = fadeInStep;
    FadeOutStep = fadeOutStep;
    FadeInDelay = fadeInDelay;
    FadeOutDelay = fadeOutDelay;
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
