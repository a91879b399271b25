#include "data/booking/LoginForm.h"

#include "i18n/TranslateWindow.h"

TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Juhlora - Kirjautuminen"));
    TranslateWindow(this);
}

// Employees and their passwords come with the database; until then nobody is asked.
bool TLoginForm::Login() { return true; }
