// The polygon editor of space-type outline templates.
#pragma once

#include <QWidget>

class TFormPoly : public QWidget {
    Q_OBJECT
public:
    explicit TFormPoly(QWidget* parent = nullptr);
};
