// The management window: owns the database connection and every query object.
#pragma once

#include <QWidget>

class TFormSQL : public QWidget {
    Q_OBJECT
public:
    explicit TFormSQL(QWidget* parent = nullptr);
};
