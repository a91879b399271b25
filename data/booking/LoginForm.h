// The login window; keeps the record of the logged-in employee.
#pragma once

#include <QDialog>

class TLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);

    // Asks for a login; false when the user cancelled (the program is then ending).
    bool Login();
};
