// Map details: name, size and scale of the maps.
#pragma once

#include <QDialog>

class TFormKartanTiedot : public QDialog {
    Q_OBJECT
public:
    explicit TFormKartanTiedot(QWidget* parent = nullptr);
};
