/*
 * Lets administrators add, edit and delete employees, and works in two modes. After PageShow the
 * page is in new mode: the edits are empty and only "Lisää uusi" is shown. Choosing an employee in
 * the lookup combo moves ZQueryTT to that row and switches to edit mode, where save and delete
 * read the row's id from ZQueryTT. Each change is sent as a kind 0 statement through
 * Sql->RunQuery, so it runs exactly as built, and RefreshEmployees then fetches the list again.
 * Passwords are stored only as HashPassword results, and the rights are stored as "1" or "0"
 * texts.
 */
#include "data/booking/EmployeesTab.h"

#include "data/booking/FormSQL.h"
#include "data/booking/LoginRecord.h"
#include "data/db/PasswordHash.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Turns a check box into the text flag "1" or "0" stored in the tyontekijat flag columns;
// DBLookupComboBoxTTClick reads the same texts back, counting only "1" as checked.
QString Flag(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

TEmployeesTab::TEmployeesTab(TFormSQL* sql) : TManagementTab(sql, "TabSheetTT") {
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Each helper makes a child widget of the page and sets its object name from the Latin-1 name,
    // so each widget's object name matches its member name.
    auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto edit = [this](const char* name, bool password) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (password) e->setEchoMode(QLineEdit::Password);
        return e;
    };
    auto check = [this](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    LabelTTTOP = label("LabelTTTOP", QStringLiteral("Valitse muokattava työntekijä tai lisää uusi"));
    QFont bold = LabelTTTOP->font();
    bold.setBold(true);
    LabelTTTOP->setFont(bold);
    // The heading spans all three columns; column 2 holds only the "(2 kertaa)" note, and the
    // stretch set on column 2 at the end takes up the spare width.
    grid->addWidget(LabelTTTOP, row++, 0, 1, 3);
    LabelTT = label("LabelTT", QStringLiteral("Muokattava"));
    DBLookupComboBoxTT = new TDBLookupComboBox(this);
    DBLookupComboBoxTT->setObjectName(QStringLiteral("DBLookupComboBoxTT"));
    // The combo lists and keys on ZQueryTT's nimi column, so its rows are whatever
    // RefreshEmployees last fetched.
    DBLookupComboBoxTT->SetListSource(Sql->ZQueryTT, QStringLiteral("nimi"), QStringLiteral("nimi"));
    grid->addWidget(LabelTT, row, 0);
    grid->addWidget(DBLookupComboBoxTT, row++, 1);
    LabelTTtunnus = label("LabelTTtunnus", QStringLiteral("Tunnus :"));
    EditTTtunnus = edit("EditTTtunnus", false);
    grid->addWidget(LabelTTtunnus, row, 0);
    grid->addWidget(EditTTtunnus, row++, 1);
    LabelTTsalasana = label("LabelTTsalasana", QStringLiteral("Salasana :"));
    EditTTsalasana = edit("EditTTsalasana", true);
    EditPassu = edit("EditPassu", true);
    LabelPassu = label("LabelPassu", QStringLiteral("(2 kertaa)"));
    grid->addWidget(LabelTTsalasana, row, 0);
    grid->addWidget(EditTTsalasana, row++, 1);
    // The repeat box sits one row below the first password box, and the two are compared in
    // ValidateEmployee.
    grid->addWidget(EditPassu, row, 1);
    grid->addWidget(LabelPassu, row++, 2);
    LabelTTnimi = label("LabelTTnimi", QStringLiteral("Nimi :"));
    EditTTnimi = edit("EditTTnimi", false);
    grid->addWidget(LabelTTnimi, row, 0);
    grid->addWidget(EditTTnimi, row++, 1);
    LabelTThallinta = label("LabelTThallinta", QStringLiteral("Hallinta :"));
    CheckBoxTTadmin = check("CheckBoxTTadmin", QStringLiteral(" (Työntekijöiden muokkaus)"));
    grid->addWidget(LabelTThallinta, row, 0);
    grid->addWidget(CheckBoxTTadmin, row++, 1);
    LabelTTpaikat = label("LabelTTpaikat", QStringLiteral("Paikat :"));
    CheckBoxTTpaikat = check("CheckBoxTTpaikat", QStringLiteral("(Paikkojen muokkaus)"));
    grid->addWidget(LabelTTpaikat, row, 0);
    grid->addWidget(CheckBoxTTpaikat, row++, 1);
    LabelTTaktiivinen = label("LabelTTaktiivinen", QStringLiteral("Aktiivinen :"));
    CheckBoxTTakt = check("CheckBoxTTakt", QStringLiteral("(Oikeus kirjautua)"));
    grid->addWidget(LabelTTaktiivinen, row, 0);
    grid->addWidget(CheckBoxTTakt, row++, 1);
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ButtonTTtallenna = button("ButtonTTtallenna", QStringLiteral("Tallenna"));
    ButtonTTpoista = button("ButtonTTpoista", QStringLiteral("Poista"));
    ButtonTTlisaauusi = button("ButtonTTlisaauusi", QStringLiteral("Lisää uusi"));
    grid->addWidget(ButtonTTtallenna, row, 0);
    grid->addWidget(ButtonTTpoista, row, 1);
    grid->addWidget(ButtonTTlisaauusi, row++, 0);
    LabelTTuusi = label("LabelTTuusi", QString());
    grid->addWidget(LabelTTuusi, row++, 0, 1, 3);
    // The empty stretching row after the last widget keeps the form packed at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);

    // The query is moved to the chosen row before the click handler runs, because that handler and
    // the save and delete handlers all read ZQueryTT's current row.
    connect(DBLookupComboBoxTT, &TDBLookupComboBox::RowChosen, this, [this](int row) {
        Sql->ZQueryTT->MoveTo(row);
        DBLookupComboBoxTTClick();
    });
    connect(ButtonTTlisaauusi, &QPushButton::clicked, this, &TEmployeesTab::ButtonTTlisaauusiClick);
    connect(ButtonTTtallenna, &QPushButton::clicked, this, &TEmployeesTab::ButtonTTtallennaClick);
    connect(ButtonTTpoista, &QPushButton::clicked, this, &TEmployeesTab::ButtonTTpoistaClick);
}

// Used by PageShow and after an add, so the next entry starts with no flags and empty texts.
void TEmployeesTab::ClearEmployeeEdits() {
    for (QCheckBox* box : {CheckBoxTTadmin, CheckBoxTTpaikat, CheckBoxTTakt})
        box->setChecked(false);
    for (QLineEdit* edit : {EditTTtunnus, EditTTsalasana, EditPassu, EditTTnimi})
        edit->clear();
}

void TEmployeesTab::PageShow() {
    // With no clause, RefreshEmployees runs the employees base statement file (kind 6) into
    // ZQueryTT, so the list reflects changes made elsewhere.
    Sql->RefreshEmployees();
    DBLookupComboBoxTT->SetKeyField(QStringLiteral("nimi"));
    // New mode: save and delete stay hidden until a row is chosen, since with no chosen row they
    // would act on whatever row ZQueryTT happens to hold.
    ButtonTTtallenna->hide();
    ButtonTTpoista->hide();
    ButtonTTlisaauusi->show();
    ButtonTTlisaauusi->setEnabled(true);
    ButtonTTlisaauusi->setText(Translate(QStringLiteral("Lisää uusi")));
    ClearEmployeeEdits();
    LabelTTuusi->clear();
}

void TEmployeesTab::DBLookupComboBoxTTClick() {
    ButtonTTtallenna->show();
    ButtonTTtallenna->setEnabled(true);
    ButtonTTtallenna->setText(Translate(QStringLiteral("Tallenna")));
    ButtonTTpoista->show();
    ButtonTTpoista->setEnabled(true);
    ButtonTTlisaauusi->hide();
    // A flag counts as set only when the column's text is exactly "1"; any other text leaves the
    // box unchecked.
    auto is = [this](const char* column) {
        return Sql->ZQueryTT->FieldByName(QString::fromLatin1(column)).AsString() == QLatin1String("1");
    };
    CheckBoxTTadmin->setChecked(is("admin"));
    CheckBoxTTpaikat->setChecked(is("kirjoitus"));
    CheckBoxTTakt->setChecked(is("aktiivinen"));
    EditTTtunnus->setText(Sql->ZQueryTT->FieldByName(QStringLiteral("tunnus")).AsString());
    // Stored passwords are hashes: the boxes stay empty, and empty boxes keep the password.
    EditTTsalasana->clear();
    EditPassu->clear();
    EditTTnimi->setText(Sql->ZQueryTT->FieldByName(QStringLiteral("nimi")).AsString());
}

// The mismatch check comes first, so two different passwords report only the mismatch even when
// other fields are short. Each checked field needs at least two characters: "ab" passes and "a"
// fails. With passwordRequired false, two empty password boxes pass because they are equal.
bool TEmployeesTab::ValidateEmployee(bool passwordRequired) {
    if (EditTTsalasana->text() != EditPassu->text()) {
        ShowMessage(Translate(QStringLiteral("Salasanat ei täsmää")));
        return false;
    }
    if ((passwordRequired && EditTTsalasana->text().size() < 2) || EditTTtunnus->text().size() < 2 ||
        EditTTnimi->text().size() < 2) {
        ShowMessage(
            Translate(QStringLiteral("Joka kentässä (nimi, salasana sekä tunnus) pitää olla jotain")));
        return false;
    }
    return true;
}

void TEmployeesTab::ButtonTTlisaauusiClick() {
    // Adding always needs a password, since a new row has no stored hash to keep.
    if (!ValidateEmployee(true)) return;
    // The two texts are kept so the message can name the employee even after the edits are cleared
    // further down.
    const QString tunnus = EditTTtunnus->text(), nimi = EditTTnimi->text();
    // Kind 0 adds no base statement, and open false runs it with ExecSQL; only the hash of the
    // password is written, never the typed text.
    Sql->RunQuery(
        Sql->ZQueryTT, 0, false,
        Statement("INSERT INTO tyontekijat(tunnus,salasana,nimi,aktiivinen,kirjoitus,admin) VALUES (") +
            Value(tunnus) + "," + Value(HashPassword(EditTTsalasana->text())) + "," + Value(nimi) + "," +
            Value(Flag(CheckBoxTTakt)) + "," + Value(Flag(CheckBoxTTpaikat)) + "," +
            Value(Flag(CheckBoxTTadmin)) + ")");
    ShowMessage(Translate(QStringLiteral("Lisätty työntekijä: ")) + tunnus + u' ' + nimi);
    // The list is read again so the combo shows the new employee; the page stays in new mode with
    // blank edits for a further add.
    Sql->RefreshEmployees();
    ClearEmployeeEdits();
    LabelTTuusi->setText(Translate(QStringLiteral("Uusi työntekijä lisätty")));
}

void TEmployeesTab::ButtonTTtallennaClick() {
    // A new password is wanted when either box holds text. When both are empty the salasana column
    // is left out of the UPDATE and the stored hash is kept. For example, if only the repeat box
    // is filled, newPassword is true and the mismatch check stops the save.
    const bool newPassword = !EditTTsalasana->text().isEmpty() || !EditPassu->text().isEmpty();
    if (!ValidateEmployee(newPassword)) return;
    // The id must be read before RefreshEmployees fetches ZQueryTT again; it comes from the row
    // chosen in the combo.
    const QString id = Sql->ZQueryTT->FieldByName(QStringLiteral("id")).AsString();
    Statement update = Statement("UPDATE tyontekijat set tunnus=") + Value(EditTTtunnus->text());
    if (newPassword) update += Statement(",salasana=") + Value(HashPassword(EditTTsalasana->text()));
    update += Statement(",nimi=") + Value(EditTTnimi->text()) + ",aktiivinen=" + Value(Flag(CheckBoxTTakt)) +
              ",kirjoitus=" + Value(Flag(CheckBoxTTpaikat)) + ",admin=" + Value(Flag(CheckBoxTTadmin)) +
              " WHERE id=" + Value(id);
    Sql->RunQuery(Sql->ZQueryTT, 0, false, update);
    Sql->RefreshEmployees();
    // Both buttons are disabled after saving, so repeated clicks do nothing until another row is
    // chosen; DBLookupComboBoxTTClick enables them again.
    ButtonTTtallenna->setEnabled(false);
    ButtonTTtallenna->setText(Translate(QStringLiteral("Tallennettu")));
    ButtonTTpoista->setEnabled(false);
    LabelTTuusi->setText(Translate(QStringLiteral("Tallennettu")));
}

void TEmployeesTab::ButtonTTpoistaClick() {
    const QString id = Sql->ZQueryTT->FieldByName(QStringLiteral("id")).AsString();
    const QString name = Sql->ZQueryTT->FieldByName(QStringLiteral("nimi")).AsString();
    // The current row's id text is compared with the logged-in user's id, so the account in use
    // can never be deleted from here.
    if (id == QString::number(CurrentLogin().CurrentUserId)) {
        ShowMessage(Translate(QStringLiteral("Omaa tunnustaan ei saa poistaa")));
        return;
    }
    DeleteEmployee(id, name);
}

void TEmployeesTab::DeleteEmployee(const QString& id, const QString& name) {
    // A "no" answer returns before any statement runs, leaving the table and the page as they
    // were.
    if (!AskYesNo(Translate(QStringLiteral("Haluatko poistaa työntekijän ")) + name)) return;
    Sql->RunQuery(Sql->ZQueryTT, 0, false, Statement("DELETE from tyontekijat WHERE id=") + Value(id));
    // The list is read again so the deleted employee no longer appears in the combo.
    Sql->RefreshEmployees();
    DBLookupComboBoxTT->KeyUp();
    LabelTTuusi->setText(Translate(QStringLiteral("Poistettu")));
}
