#include "data/site/PriceCategoriesPage.h"

#include "data/booking/FormSQL.h"
#include "data/site/Reports.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>

TPriceCategoriesPage::TPriceCategoriesPage(TFormSQL* sql) : TManagementTab(sql, "hinnat") {
    setToolTip(QStringLiteral("Hintojen muokkaus"));
    TQuery* areas = Sql->ZQueryAlueet;
    DBGridAlueet = Named(new TDBGrid(this), "DBGridAlueet");
    DBGridAlueet->SetSource(areas, [areas] { return areas->RecNo(); });
    DBGridAlueet->SetColumns({{QStringLiteral("nimi"), 105}, {QStringLiteral("hinta"), 70}});
    Label2 = NewLabel(this, "Label2", QStringLiteral("Lisää uusi hintakategoria:"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    EditAlueenNimi = NewEdit(this, "EditAlueenNimi");
    EditAlueenHinta = NewEdit(this, "EditAlueenHinta");
    LabelEUR = NewLabel(this, "LabelEUR", QStringLiteral("EUR"));
    CheckBoxNelio = Named(new QCheckBox(QStringLiteral("Neliöhinnnoittelu"), this), "CheckBoxNelio");
    ButtonTallennaUusiAlue = NewButton(this, "ButtonTallennaUusiAlue", QStringLiteral("Tallenna uusi"));
    ButtonTallennaAlueenMuokkaus =
        NewButton(this, "ButtonTallennaAlueenMuokkaus", QStringLiteral("Tallenna"));
    ButtonTallennaAlueenMuokkaus->hide();
    buttonPoistaAlue = NewButton(this, "buttonPoistaAlue", QStringLiteral("Poista Valittu"));
    buttonPoistaAlue->setEnabled(false);
    AdvGlowButtonuusihinta = NewButton(this, "AdvGlowButtonuusihinta", QStringLiteral("Tyhjennä"));
    ImageAlueetExceliin =
        NewImageButton(this, "ImageAlueetExceliin", QStringLiteral("XLS"), QStringLiteral("Vie Exceliin"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(DBGridAlueet, 0, 0, 8, 1);
    grid->addWidget(Label2, 0, 1, 1, 3);
    grid->addWidget(NewLabel(this, "LabelAlueenNimi", QStringLiteral("Nimi")), 1, 1);
    grid->addWidget(EditAlueenNimi, 1, 2, 1, 2);
    grid->addWidget(NewLabel(this, "LabelAlueenHinta", QStringLiteral("hinta")), 2, 1);
    grid->addWidget(EditAlueenHinta, 2, 2);
    grid->addWidget(LabelEUR, 2, 3);
    grid->addWidget(CheckBoxNelio, 3, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QWidget* b :
         std::initializer_list<QWidget*>{ButtonTallennaUusiAlue, ButtonTallennaAlueenMuokkaus,
                                         buttonPoistaAlue, AdvGlowButtonuusihinta, ImageAlueetExceliin})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 4, 1, 1, 3);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    connect(areas, &TQuery::CurrentRowChanged, DBGridAlueet, &TDBGrid::MarkRow);
    connect(DBGridAlueet, &TDBGrid::RowChosen, this, [areas](int row) { areas->MoveTo(row); });
    connect(DBGridAlueet, &TDBGrid::CellClicked, this, &TPriceCategoriesPage::CategoryPicked);
    connect(DBGridAlueet, &TDBGrid::ColumnEntered, this, [this] { buttonPoistaAlue->setEnabled(true); });
    connect(DBGridAlueet, &TDBGrid::TitleClicked, this, [this](const QString& field) {
        if (field.contains(QRegularExpression(QStringLiteral("^[A-Za-z_0-9]+$"))))
            Sql->RefreshAreas(Statement(QStringLiteral(" ORDER by ") + field));
    });
    EditAlueenHinta->installEventFilter(this);
    connect(AdvGlowButtonuusihinta, &QPushButton::clicked, this, &TPriceCategoriesPage::PageShow);
    connect(ButtonTallennaUusiAlue, &QPushButton::clicked, this, &TPriceCategoriesPage::SaveNew);
    connect(ButtonTallennaAlueenMuokkaus, &QPushButton::clicked, this, &TPriceCategoriesPage::SaveEdit);
    connect(buttonPoistaAlue, &QPushButton::clicked, this, &TPriceCategoriesPage::Delete);
    connect(ImageAlueetExceliin, &QToolButton::clicked, this,
            [this] { ExportToSpreadsheet(Sql->ZQueryAlueet, this); });
}

bool TPriceCategoriesPage::eventFilter(QObject* watched, QEvent* event) {
    // A decimal point or comma in the price: prices are whole numbers. The key still reaches the box.
    if (watched == EditAlueenHinta && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Comma || key == Qt::Key_Period)
            ShowMessage(Translate(QStringLiteral("Käytä vain kokonaisia neliöitä")));
    }
    return TManagementTab::eventFilter(watched, event);
}

QString TPriceCategoriesPage::CurrentId() const {
    TQuery* areas = Sql->ZQueryAlueet;
    if (!areas->Active() || areas->IsEmpty() || areas->Eof()) return {};
    return areas->FieldByName(QStringLiteral("id")).AsString();
}

void TPriceCategoriesPage::EditMode(bool edit) {
    ButtonTallennaUusiAlue->setVisible(!edit);
    ButtonTallennaAlueenMuokkaus->setVisible(edit);
}

void TPriceCategoriesPage::PageShow() {
    Sql->RefreshAreas();
    EditMode(false);
    pickedId_.clear();
    Label2->setText(Translate(QStringLiteral("Lisää uusi hintaluokka")));
    EditAlueenNimi->clear();
    EditAlueenHinta->clear();
}

void TPriceCategoriesPage::CategoryPicked() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    TQuery* areas = Sql->ZQueryAlueet;
    CheckBoxNelio->setChecked(areas->FieldByName(QStringLiteral("x")).AsString() == QLatin1String("1"));
    Label2->setText(Translate(QStringLiteral("Muokkaa aluetta nro.")) + u' ' + id);
    pickedId_ = id; // the save goes here, whatever row is current by then
    EditAlueenNimi->setText(areas->FieldByName(Translate(QStringLiteral("nimi"))).AsString());
    EditAlueenHinta->setText(areas->FieldByName(Translate(QStringLiteral("hinta"))).AsString());
    buttonPoistaAlue->setEnabled(true);
    EditMode(true);
    AdvGlowButtonuusihinta->show();
}

bool TPriceCategoriesPage::PriceIsWhole() {
    // A price is a whole number of euros, none below zero; an empty one is asked for by name.
    if (EditAlueenHinta->text().trimmed().isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Anna hinta")));
        return false;
    }
    static const QRegularExpression negative(QStringLiteral("^\\s*-\\s*\\d+\\s*$"));
    if (negative.match(EditAlueenHinta->text()).hasMatch()) {
        ShowMessage(Translate(QStringLiteral("Hinta ei voi olla negatiivinen")));
        return false;
    }
    static const QRegularExpression whole(QStringLiteral("^\\s*\\d+\\s*$"));
    if (whole.match(EditAlueenHinta->text()).hasMatch()) return true;
    ShowMessage(Translate(QStringLiteral("Käytä vain kokonaisia neliöitä")));
    return false;
}

void TPriceCategoriesPage::SaveNew() {
    if (EditAlueenNimi->text().isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Tyhjä")));
        return;
    }
    if (!PriceIsWhole()) return;
    const QString x = CheckBoxNelio->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    Sql->RunQuery(Sql->ZQueryAlueet, 0, false,
                  Statement("INSERT INTO alue (nimi,hinta,x) VALUES (") + Value(EditAlueenNimi->text()) +
                      "," + Value(EditAlueenHinta->text().trimmed()) + "," + Value(x) + ")");
    Sql->RefreshAreas();
}

void TPriceCategoriesPage::SaveEdit() {
    const QString id = pickedId_;
    if (id.isEmpty() || !PriceIsWhole()) return;
    const QString x = CheckBoxNelio->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    Sql->RunQuery(Sql->ZQueryAlueet, 0, false,
                  Statement("UPDATE alue set nimi=") + Value(EditAlueenNimi->text()) + ",hinta=" +
                      Value(EditAlueenHinta->text().trimmed()) + ",x=" + Value(x) + " WHERE id=" + Value(id));
    Sql->RefreshAreas();
    EditMode(false);
    pickedId_.clear();
    Label2->setText(Translate(QStringLiteral("Lisää uusi hintaluokka")));
    EditAlueenNimi->clear();
    EditAlueenHinta->clear();
}

void TPriceCategoriesPage::Delete() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    QString question = Translate(QStringLiteral("Haluatko poistaa alueen nro.")) + u' ' + id;
    if (const int reservations = Sql->ReservationsOfCategory(id); reservations > 0)
        question += u'\n' + Translate(QStringLiteral("Varauksia, jotka käyttävät tätä: ")) +
                    QString::number(reservations);
    if (!AskYesNo(question)) return;
    Sql->RunQuery(Sql->ZQueryAlueet, 0, false, Statement("DELETE from alue WHERE id=") + Value(id));
    PageShow();
}
