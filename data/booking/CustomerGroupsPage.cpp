/*
 * Customer-group page, working through a grid on the shared groups query. Picking a row by click
 * or arrow key moves the query there and puts the page in edit mode: the name goes into the box,
 * delete is enabled and the update button replaces the add button. NewMode reads the list again
 * and returns to adding with an empty box and delete disabled. Saving an edit and deleting both
 * end in NewMode, so the list is fresh after each and nothing stays picked.
 */
#include "data/booking/CustomerGroupsPage.h"

#include "data/booking/FormSQL.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TCustomerGroupsPage::TCustomerGroupsPage(TFormSQL* sql) : TManagementTab(sql, "AdvTabSheetASRyhmat") {
    TQuery* groups = Sql->ZQueryASRyhmat;
    DBGridASRyhmat = Named(new TDBGrid(this), "DBGridASRyhmat");
    // The grid shows the query's rows and takes the query's record number as its current row. The
    // query's CurrentRowChanged marks the row back on the grid.
    DBGridASRyhmat->SetSource(groups, [groups] { return groups->RecNo(); });
    DBGridASRyhmat->SetColumns({{QStringLiteral("id")}, {QStringLiteral("nimi"), 180}});
    LabelAsRyhma = Named(new QLabel(QStringLiteral("Lisää uusi asiakasryhmä:"), this), "LabelAsRyhma");
    QFont bold = LabelAsRyhma->font();
    bold.setBold(true);
    LabelAsRyhma->setFont(bold);
    Label14 = Named(new QLabel(QStringLiteral("Nimi"), this), "Label14");
    EditAsRyhma = Named(new QLineEdit(this), "EditAsRyhma");
    TallennaUusiAsRyhma = NewButton(this, "TallennaUusiAsRyhma", QStringLiteral("Tallenna uusi"));
    TallennaAsRyhmaMuokkaus = NewButton(this, "TallennaAsRyhmaMuokkaus", QStringLiteral("Tallenna"));
    TallennaAsRyhmaMuokkaus->hide();
    AdvGlowButtonPoistaAsRyhma =
        NewButton(this, "AdvGlowButtonPoistaAsRyhma", QStringLiteral("Poista Valittu"));
    AdvGlowButtonPoistaAsRyhma->setEnabled(false);
    AdvGlowButton3 = NewButton(this, "AdvGlowButton3", QStringLiteral("Tyhjennä"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(DBGridASRyhmat, 0, 0, 5, 1);
    grid->addWidget(LabelAsRyhma, 0, 1, 1, 2);
    grid->addWidget(Label14, 1, 1);
    grid->addWidget(EditAsRyhma, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {TallennaUusiAsRyhma, TallennaAsRyhmaMuokkaus, AdvGlowButtonPoistaAsRyhma, AdvGlowButton3})
        buttons->addWidget(b);
    grid->addLayout(buttons, 2, 1, 1, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);

    connect(groups, &TQuery::CurrentRowChanged, DBGridASRyhmat, &TDBGrid::MarkRow);
    // This connection is made before the GroupPicked one below, and Qt calls slots in connection
    // order, so the query has moved before GroupPicked reads the chosen row.
    connect(DBGridASRyhmat, &TDBGrid::RowChosen, this, [groups](int row) { groups->MoveTo(row); });
    connect(DBGridASRyhmat, &TDBGrid::CellClicked, this, [this] { GroupPicked(); });
    // An arrow key picks the row it moves to: the heading and the box follow it.
    connect(DBGridASRyhmat, &TDBGrid::RowChosen, this, [this] { GroupPicked(); });
    AdvGlowButtonPoistaAsRyhma->setEnabled(false); // nothing picked yet
    connect(TallennaUusiAsRyhma, &QPushButton::clicked, this, &TCustomerGroupsPage::SaveNew);
    connect(TallennaAsRyhmaMuokkaus, &QPushButton::clicked, this, &TCustomerGroupsPage::SaveEdit);
    connect(AdvGlowButtonPoistaAsRyhma, &QPushButton::clicked, this, &TCustomerGroupsPage::Delete);
    connect(AdvGlowButton3, &QPushButton::clicked, this, &TCustomerGroupsPage::NewMode);
}

QString TCustomerGroupsPage::CurrentId() const {
    TQuery* groups = Sql->ZQueryASRyhmat;
    // The id is empty when the query is inactive, empty, or past its last row; every action below
    // then does nothing, or only returns to new mode.
    if (!groups->Active() || groups->IsEmpty() || groups->Eof()) return {};
    return groups->FieldByName(QStringLiteral("id")).AsString();
}

void TCustomerGroupsPage::NewMode() {
    Sql->RefreshCustomerGroups();
    TallennaAsRyhmaMuokkaus->hide();
    TallennaUusiAsRyhma->show();
    LabelAsRyhma->setText(Translate(QStringLiteral("Lisää uusi asiakasryhmä")));
    EditAsRyhma->clear();
    AdvGlowButtonPoistaAsRyhma->setEnabled(false); // adding: there is no picked group to delete
}

void TCustomerGroupsPage::GroupPicked() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    // The group's id goes into the heading; the update below uses the query's current id, not the
    // heading.
    LabelAsRyhma->setText(Translate(QStringLiteral("Muokkaa asiakasryhmaa nro. ")) + id);
    EditAsRyhma->setText(Sql->ZQueryASRyhmat->FieldByName(Translate(QStringLiteral("nimi"))).AsString());
    AdvGlowButtonPoistaAsRyhma->setEnabled(true);
    TallennaUusiAsRyhma->hide();
    TallennaAsRyhmaMuokkaus->show();
}

void TCustomerGroupsPage::SaveNew() {
    // Only an empty name is refused; the same name can be added twice.
    if (EditAsRyhma->text().isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Tyhjä")));
        return;
    }
    Sql->RunQuery(Sql->ZQueryASRyhmat, 0, false,
                  Statement("INSERT INTO asiakasryhmat (nimi) VALUES (") + Value(EditAsRyhma->text()) + ")");
    // The list is read again, but the page stays in new mode with the typed name left in the box.
    Sql->RefreshCustomerGroups();
}

void TCustomerGroupsPage::SaveEdit() {
    const QString id = CurrentId();
    // With no current row the update is skipped and only NewMode runs.
    if (!id.isEmpty())
        Sql->RunQuery(Sql->ZQueryASRyhmat, 0, false,
                      Statement("UPDATE asiakasryhmat set nimi=") + Value(EditAsRyhma->text()) +
                          " WHERE id=" + Value(id));
    NewMode();
}

void TCustomerGroupsPage::Delete() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    // The question names the group by its id only.
    if (!AskYesNo(Translate(QStringLiteral("Haluatko poistaa Asiakasryhmän nro. ")) + id)) return;
    Sql->RunQuery(Sql->ZQueryASRyhmat, 0, false,
                  Statement("DELETE from asiakasryhmat WHERE id=") + Value(id));
    NewMode();
}
