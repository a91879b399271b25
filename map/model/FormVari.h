// Colour and place display settings (paikat.ini).
#pragma once

#include <QWidget>

class TFormVari : public QWidget {
    Q_OBJECT
public:
    explicit TFormVari(QWidget* parent = nullptr);
};
