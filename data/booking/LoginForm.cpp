/*
 * Login dialog over the management window's employee list: the chosen login name and password are
 * checked through the management window, and the outcome goes into one process-wide login record.
 * Execute runs the dialog modally and succeeds only when it is accepted and a login holds. Each
 * show that is not a restore refreshes the employees first. Any way of closing it without a login
 * ends the program.
 */
#include "data/booking/LoginForm.h"

#include "base/DialogSeam.h"
#include "base/IniFile.h"
#include "data/booking/FormSQL.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

// A function-local static, so the whole program shares one record, created on the first call.
TLoginRecord& CurrentLogin() {
    static TLoginRecord record;
    return record;
}

TLoginForm::TLoginForm(TFormSQL* management, QWidget* parent) : QDialog(parent), management_(management) {
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Juhlora - Kirjautuminen"));
    // Only a title, without the usual title-bar buttons, so the dialog is left through its own
    // buttons or Escape, all of which end in done().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout(this);
    Labellogin = new QLabel(QStringLiteral("Kirjaudu"), this);
    Labellogin->setObjectName(QStringLiteral("Labellogin"));
    QFont bold = Labellogin->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Labellogin->setFont(bold);
    LabelTunnus = new QLabel(QStringLiteral("Tunnus"), this);
    LabelTunnus->setObjectName(QStringLiteral("LabelTunnus"));
    DBLookupComboBoxLogin = new TDBLookupComboBox(this);
    DBLookupComboBoxLogin->setObjectName(QStringLiteral("DBLookupComboBoxLogin"));
    DBLookupComboBoxLogin->setMinimumWidth(180);
    DBLookupComboBoxLogin->SetListSource(management_->ZQueryTT, QStringLiteral("tunnus"),
                                         QStringLiteral("tunnus"));
    LabelPasswd = new QLabel(QStringLiteral("Salasana"), this);
    LabelPasswd->setObjectName(QStringLiteral("LabelPasswd"));
    EditPasswd = new QLineEdit(this);
    EditPasswd->setObjectName(QStringLiteral("EditPasswd"));
    EditPasswd->setEchoMode(QLineEdit::Password);
    // The pre-filled password is a setting, empty unless the site chose one.
    EditPasswd->setText(IniFile::Read(QStringLiteral("asetukset.ini"), QStringLiteral("Kirjautuminen"),
                                      QStringLiteral("Oletussalasana")));
    ButtonKirjaudu = new QPushButton(QStringLiteral("Kirjaudu"), this);
    ButtonKirjaudu->setObjectName(QStringLiteral("ButtonKirjaudu"));
    // With autoDefault off, Enter in the password field logs in once, through returnPressed below,
    // and no button takes the same key as well.
    ButtonKirjaudu->setAutoDefault(false);
    ButtonSulje = new QPushButton(QStringLiteral("Sulje"), this);
    ButtonSulje->setObjectName(QStringLiteral("ButtonSulje"));
    ButtonSulje->setAutoDefault(false);
    grid->addWidget(Labellogin, 0, 0, 1, 2);
    grid->addWidget(LabelTunnus, 1, 0);
    grid->addWidget(DBLookupComboBoxLogin, 1, 1);
    grid->addWidget(LabelPasswd, 2, 0);
    grid->addWidget(EditPasswd, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonKirjaudu);
    buttons->addWidget(ButtonSulje);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(ButtonKirjaudu, &QPushButton::clicked, this, &TLoginForm::ButtonKirjauduClick);
    connect(EditPasswd, &QLineEdit::returnPressed, this, &TLoginForm::ButtonKirjauduClick);
    connect(ButtonSulje, &QPushButton::clicked, this, &TLoginForm::ButtonSuljeClick);
    // Runs after every child has been created and named, so it reaches all of them.
    TranslateWindow(this);
}

bool TLoginForm::Execute() {
    // Only a dialog without a parent is centred on the message owner; adjustSize comes first so
    // rect() already has the final size.
    if (parentWidget() == nullptr && MessageOwner()) {
        const QRect owner = MessageOwner()->geometry();
        adjustSize();
        move(owner.center() - rect().center());
    }
    // Accepted alone is not enough: the login must also be recorded as successful.
    return Dialogs().ExecWindow(this) == QDialog::Accepted && LoggedIn();
}

void TLoginForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return; // restored from minimised: shown already
    FormShow();
}

void TLoginForm::FormShow() {
    management_->RefreshEmployees();
    DBLookupComboBoxLogin->SetKeyField(QStringLiteral("tunnus"));
    // Only when the combo shows no row; a row still selected from an earlier show is kept.
    if (DBLookupComboBoxLogin->currentIndex() < 0) DBLookupComboBoxLogin->KeyUp();
    EditPasswd->setFocus();
}

void TLoginForm::ButtonKirjauduClick() {
    Login(DBLookupComboBoxLogin->currentText(), EditPasswd->text());
}

void TLoginForm::Login(const QString& name, const QString& password) {
    TLoginRecord& login = CurrentLogin();
    // An empty password is refused before any database check, and it also clears an earlier login.
    if (password.isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Anna Salasana")));
        login.LoggedIn = false;
    } else if (management_->CheckLogin(password, name)) {
        login.LoggedIn = true;
        accept();
    } else {
        ShowMessage(Translate(QStringLiteral("Salasana väärin tai ei oikeutta kirjautua")));
        login.LoggedIn = false;
    }
}

void TLoginForm::ButtonSuljeClick() {
    reject();
}

void TLoginForm::done(int result) {
    // Closing without a login ends the program.
    if (!LoggedIn()) {
        // Forces Rejected whatever was asked, so Execute returns false, and then tells the
        // application to quit.
        QDialog::done(QDialog::Rejected);
        QCoreApplication::quit();
        return;
    }
    QDialog::done(result);
}
