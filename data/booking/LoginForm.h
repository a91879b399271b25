// The login window: without a successful login the program ends. Keeps the login record.
#pragma once

#include "data/booking/LoginRecord.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBLookupComboBox;
class TFormSQL;

class TLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TLoginForm(TFormSQL* management, QWidget* parent = nullptr);

    // Shows the window modally; false when it closed without a login (the program is then ending).
    bool Execute();
    void Login(const QString& name, const QString& password);

    // The login record, readable after the window has closed.
    int CurrentUserId() const { return CurrentLogin().CurrentUserId; }
    bool LoggedIn() const { return CurrentLogin().LoggedIn; }
    int CurrentUserAdmin() const { return CurrentLogin().CurrentUserAdmin; }
    int CurrentUserWrite() const { return CurrentLogin().CurrentUserWrite; }

    QLabel* Labellogin;
    QLabel* LabelTunnus;
    TDBLookupComboBox* DBLookupComboBoxLogin;
    QLabel* LabelPasswd;
    QLineEdit* EditPasswd;
    QPushButton* ButtonKirjaudu;
    QPushButton* ButtonSulje;

    void FormShow();
    void ButtonKirjauduClick();
    void ButtonSuljeClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TFormSQL* management_;
};
