// Files attached to customers, places and reservations.
#pragma once

#include <QDialog>

class TFormTiedosto : public QDialog {
    Q_OBJECT
public:
    explicit TFormTiedosto(QWidget* parent = nullptr);
};
