/*
 * Customer form: ten one-line fields and a notes box in a grid, with the group check list beside
 * them. In new mode, saving inserts the customer, narrows the customer query to it and switches to
 * the booking tab. EditCustomer switches to edit mode and keeps the row's groups and version.
 * Saving the changes then writes an update guarded by that version, and shows a message and
 * reloads when another desk got there first. filling_ is set while the code fills fields or groups
 * itself, so only a change by the user enables the change button.
 */
#include "data/booking/CustomerEditTab.h"

#include "data/booking/ChangedElsewhere.h"

#include "data/booking/BookingTab.h"
#include "data/booking/CustomersTab.h"
#include "data/booking/FormSQL.h"
#include "data/booking/GroupCheckList.h"
#include "data/booking/LoginRecord.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTextEdit>

TCustomerEditTab::TCustomerEditTab(TFormSQL* sql) : TManagementTab(sql, "LisaaAsiakas") {
    auto* grid = new QGridLayout(this);
    int row = 0;
    // field puts each label in column 0 and its control in column 1 of the current row, then
    // advances row. After the eleven calls row is 11, which sizes the group list and places the
    // buttons below.
    auto field = [this, grid, &row](const char* labelName, const QString& caption, QWidget* control,
                                    const char* name) {
        // Beside a one-line box in its middle, beside the notes at their top.
        const Qt::Alignment beside = qobject_cast<QLineEdit*>(control) ? Qt::AlignVCenter : Qt::AlignTop;
        grid->addWidget(Named(new QLabel(caption, this), labelName), row, 0, beside);
        grid->addWidget(Named(control, name), row++, 1);
    };
    auto edit = [this] { return new QLineEdit(this); };
    field("LabelYritys", QStringLiteral("Yritys:"), yritys = edit(), "yritys");
    field("LabelEtunimi", QStringLiteral("Etunimi:"), etunimi = edit(), "etunimi");
    field("LabelSukunimi", QStringLiteral("Sukunimi:"), sukunimi = edit(), "sukunimi");
    field("LabelLaskutusosoite", QStringLiteral("Laskutusosoite:"), laskutusosoite = edit(),
          "laskutusosoite");
    field("LabelPostinumero", QStringLiteral("Postinumero:"), postinumero = edit(), "postinumero");
    field("LabelPostiosoite", QStringLiteral("Postiosoite:"), postiosoite = edit(), "postiosoite");
    field("LabelKatuosoite", QStringLiteral("Katuosoite:"), katuosoite = edit(), "katuosoite");
    field("LabelPuhelin", QStringLiteral("Puhelin:"), puh = edit(), "puh");
    field("LabelSahkoposti", QStringLiteral("Sähköposti:"), email = edit(), "email");
    field("LabelKansalaisuus", QStringLiteral("Kansalaisuus:"), EditKansalaisuus = edit(),
          "EditKansalaisuus");
    lisatietoja = new QTextEdit(this);
    lisatietoja->setAcceptRichText(false);
    lisatietoja->setMaximumHeight(90);
    field("LabelLisatietoja", QStringLiteral("Lisätietoja:"), lisatietoja, "lisatietoja");
    DBListBoxVA = new TGroupCheckList(this);
    grid->addWidget(Named(new QLabel(QStringLiteral("Valitse asiakasryhmät"), this), "LabelValitseRyhmat"), 0,
                    2);
    // The group list spans rows 1 to 10 in column 2, under its heading in row 0, so it ends beside
    // the notes row.
    grid->addWidget(Named(DBListBoxVA, "DBListBoxVA"), 1, 2, row - 1, 1);
    ButtonTallenna = Named(new QPushButton(QStringLiteral("Tallenna uusi Asiakas"), this), "ButtonTallenna");
    TallennaMuutokset =
        Named(new QPushButton(QStringLiteral("Tallenna muutokset"), this), "TallennaMuutokset");
    // The change button starts hidden and disabled. EditCustomer shows it, and EditMode reads its
    // visibility as the page's mode.
    TallennaMuutokset->hide();
    TallennaMuutokset->setEnabled(false);
    AdvGlowButtontyhjenna = Named(new QPushButton(QStringLiteral("Tyhjennä"), this), "AdvGlowButtontyhjenna");
    asiakkaan_ID = Named(new QLabel(this), "asiakkaan_ID");
    asiakkaan_ID->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonTallenna);
    buttons->addWidget(TallennaMuutokset);
    buttons->addWidget(AdvGlowButtontyhjenna);
    buttons->addStretch(1);
    // The buttons take row 11 across columns 1 and 2, and row 12 gets the stretch, so spare height
    // goes below the form.
    grid->addLayout(buttons, row++, 1, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    connect(ButtonTallenna, &QPushButton::clicked, this, &TCustomerEditTab::ButtonTallennaClick);
    connect(TallennaMuutokset, &QPushButton::clicked, this, &TCustomerEditTab::TallennaMuutoksetClick);
    connect(AdvGlowButtontyhjenna, &QPushButton::clicked, this,
            &TCustomerEditTab::AdvGlowButtontyhjennaClick);
    // Any change the user makes to any field, the groups included, allows saving the changes.
    auto changed = [this] {
        if (!filling_) TallennaMuutokset->setEnabled(true);
    };
    for (QLineEdit* e : {yritys, etunimi, sukunimi, postiosoite, postinumero, katuosoite, laskutusosoite, puh,
                         email, EditKansalaisuus})
        connect(e, &QLineEdit::textEdited, this, changed);
    connect(lisatietoja, &QTextEdit::textChanged, this, changed);
    connect(DBListBoxVA, &QListWidget::itemChanged, this, changed);
}

void TCustomerEditTab::StartNewCustomer() {
    AdvGlowButtontyhjennaClick();
    // Clearing first also leaves edit mode, so the page never opens on a customer left over from
    // editing.
    Sql->PageAsiakkaat->setCurrentWidget(this);
}

bool TCustomerEditTab::EditMode() const {
    return !TallennaMuutokset->isHidden();
}

TCustomerFields TCustomerEditTab::Fields() const {
    TCustomerFields f;
    f.yritys = yritys->text();
    f.etunimi = etunimi->text();
    f.sukunimi = sukunimi->text();
    f.postiosoite = postiosoite->text();
    f.postinumero = postinumero->text();
    f.katuosoite = katuosoite->text();
    f.laskutusosoite = laskutusosoite->text();
    f.puh = puh->text();
    f.email = email->text();
    f.kansalaisuus = EditKansalaisuus->text();
    f.lisatietoja = lisatietoja->toPlainText();
    return f;
}

void TCustomerEditTab::SetFields(const TCustomerFields& f) {
    // The rollback restores filling_ to its earlier value when SetFields returns, so a fill nested
    // in another fill leaves the outer guard in place.
    const QScopedValueRollback<bool> filling(filling_, true);
    yritys->setText(f.yritys);
    etunimi->setText(f.etunimi);
    sukunimi->setText(f.sukunimi);
    postiosoite->setText(f.postiosoite);
    postinumero->setText(f.postinumero);
    katuosoite->setText(f.katuosoite);
    laskutusosoite->setText(f.laskutusosoite);
    puh->setText(f.puh);
    email->setText(f.email);
    EditKansalaisuus->setText(f.kansalaisuus);
    lisatietoja->setPlainText(f.lisatietoja);
}

bool TCustomerEditTab::EditCustomer(const QString& id) {
    const std::optional<TCustomerRow> row = ReadCustomer(Sql->Connection(), id);
    // When the row is missing the form is left as it was; the caller tells the user.
    if (!row) return false;
    asiakkaan_ID->setText(id);
    SetFields(row->fields);
    editedGroups_ = row->groups;
    editedVersion_ = row->version;
    // Disabled again because the stored row was just loaded; the first change by the user enables
    // it.
    TallennaMuutokset->setEnabled(false);
    TallennaMuutokset->show();
    ButtonTallenna->hide();
    // Setting a tab that is already current changes nothing, so PageShow is called directly here
    // to check this customer's groups.
    if (Sql->PageAsiakkaat->currentWidget() == this)
        PageShow();
    else
        Sql->PageAsiakkaat->setCurrentWidget(this);
    return true;
}

void TCustomerEditTab::PageShow() {
    const QScopedValueRollback<bool> filling(filling_, true);
    Sql->RefreshCustomerGroups();
    // The groups are read again and filled under filling_, so the itemChanged signals from filling
    // do not enable saving.
    DBListBoxVA->Fill(*Sql->ZQueryASRyhmat, EditMode() ? editedGroups_ : QStringList());
}

void TCustomerEditTab::ButtonTallennaClick() {
    const TCustomerFields f = Fields();
    const QString groups = DBListBoxVA->CheckedIds().join(u',');
    // A customer needs at least one of company, first name or last name; the groups and the other
    // fields may be empty.
    if (f.yritys.isEmpty() && f.etunimi.isEmpty() && f.sukunimi.isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Täytä ainakin Yritys tai Etunimi tai Sukunimi")));
        return;
    }
    Sql->RunQuery(Sql->ZQueryAsiakkaat, 0, false, CustomerInsert(f, CurrentLogin().CurrentUserId, groups));
    // The new id is read from the same query right after the insert, before the query runs again.
    const qint64 id = Sql->ZQueryAsiakkaat->LastInsertId();
    ShowMessage(Translate(QStringLiteral("Lisätty asiakas: ")) + f.yritys + u' ' + f.etunimi + u' ' +
                f.sukunimi);
    // The booking offers just this customer, also when a namesake exists.
    Sql->KeepCustomerFilter = true;
    Sql->RunQuery(Sql->ZQueryAsiakkaat, 0, true,
                  Statement(Sql->CustomerBaseSelect()) + " WHERE asiakkaat.id=" + Value(id));
    Sql->PageAsiakkaat->setCurrentWidget(Sql->TabSheetTeeVaraus);
    // The fields are cleared after the switch, so a second click fails the name check instead of
    // inserting the same customer again.
    SetFields({});
}

void TCustomerEditTab::TallennaMuutoksetClick() {
    const QString id = asiakkaan_ID->text();
    // The update carries editedVersion_, and RowsAffected 0 means it matched no row at that
    // version.
    Sql->RunQuery(Sql->ZQueryAsiakkaat, 0, false,
                  CustomerUpdate(Fields(), DBListBoxVA->CheckedIds().join(u','), id, editedVersion_,
                                 CurrentLogin().CurrentUserId));
    if (Sql->ZQueryAsiakkaat->RowsAffected() == 0) {
        // Another desk saved or deleted the customer after the form read it: nothing was written.
        const TRowState now = RowState(Sql->Connection(), QStringLiteral("asiakkaat"), id);
        ShowMessage(RowChangedElsewhere(TEditedRow::Customer, id, now));
        // When the customer still exists and can be read again, the form stays in edit mode with
        // the new fields and version. When it is gone, or cannot be read again, the code falls
        // through, leaves edit mode and goes back to the list.
        if (!now.Gone() && EditCustomer(id)) return; // the form shows the customer as it now is
    }
    TallennaMuutokset->hide();
    ButtonTallenna->show();
    Sql->PageAsiakkaat->setCurrentWidget(Sql->TabAsiakkaat);
}

void TCustomerEditTab::AdvGlowButtontyhjennaClick() {
    SetFields({});
    ButtonTallenna->show();
    TallennaMuutokset->hide();
    editedGroups_.clear();
    // The fields are cleared under SetFields' own guard first; the guard here then covers the
    // group refill, which leaves nothing checked.
    const QScopedValueRollback<bool> filling(filling_, true);
    Sql->RefreshCustomerGroups();
    DBListBoxVA->Fill(*Sql->ZQueryASRyhmat, {});
}
