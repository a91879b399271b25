/*
 * Customer list page, running every search as the shared customer query: the common select plus a
 * clause. The clause comes from the company and name fields, from the checked groups, or from the
 * row limit alone. Clicking a customer loads its reservations, newest first, into the lower grid,
 * and the query's row changes keep the notes box showing the current customer. The buttons that
 * act on a customer read the current row's id when pressed and do nothing without one. They
 * delete, export everything stored about the customer to a zip, erase the personal data, or hand
 * the customer to the edit form, which typing in the notes does too.
 */
#include "data/booking/CustomerListPage.h"

#include "data/booking/ChangedElsewhere.h"

#include "base/Desktop.h"
#include "base/DialogSeam.h"
#include "data/booking/BookingTab.h"
#include "data/booking/CustomerEditTab.h"
#include "data/booking/CustomersTab.h"
#include "data/booking/FormSQL.h"
#include "data/booking/GroupCheckList.h"
#include "data/db/CustomerRows.h"
#include "data/site/AttachedFiles.h"
#include "data/site/CustomerData.h"
#include "data/site/FormTiedosto.h"
#include "data/site/Reports.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/PaintedIcons.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The background of the id and number columns in both grids.
const QColor lightGrey(211, 211, 211);
}

TCustomerListPage::TCustomerListPage(TFormSQL* sql) : TManagementTab(sql, "AdvTabSheetAsiakkaat") {
    LabelHAKU = NewLabel(this, "LabelHAKU", QStringLiteral("Haku:"));
    EditHakuYritys = NewEdit(this, "EditHakuYritys");
    EditHakuEtunimi = NewEdit(this, "EditHakuEtunimi");
    EditHakuSukunimi = NewEdit(this, "EditHakuSukunimi");
    ButtonHae = NewButton(this, "ButtonHae", QStringLiteral("Hae"));
    CheckListBoxHaeAsRyhmat = Named(new TGroupCheckList(this), "CheckListBoxHaeAsRyhmat");
    CheckListBoxHaeAsRyhmat->setMaximumHeight(90);
    AdvGlowButtonHaeAsRyhmilla = NewButton(this, "AdvGlowButtonHaeAsRyhmilla", QStringLiteral("Hae Valitut"));
    Label9 = NewLabel(this, "Label9", QStringLiteral("Näytä"));
    ComboBoxLimit = Named(new QComboBox(this), "ComboBoxLimit");
    // The limit is chosen, never typed: only these reach the statement.
    ComboBoxLimit->addItems({QStringLiteral("100"), QStringLiteral("1000"), QStringLiteral("10000")});
    MuokkaaAsiakasta = NewButton(this, "MuokkaaAsiakasta", QStringLiteral("Muokkaa"));
    MuokkaaAsiakasta->setEnabled(false);
    PoistaAsiakas = NewButton(this, "PoistaAsiakas", QStringLiteral("Poista"));
    PoistaAsiakas->setEnabled(false);
    ButtonVieTiedot = NewButton(this, "ButtonVieTiedot", QStringLiteral("Vie asiakkaan tiedot"));
    ButtonVieTiedot->setToolTip(QStringLiteral("Kaikki asiakkaasta tallennettu yhteen arkistoon"));
    ButtonVieTiedot->setEnabled(false);
    ButtonPoistaHenkilotiedot =
        NewButton(this, "ButtonPoistaHenkilotiedot", QStringLiteral("Poista henkilötiedot"));
    ButtonPoistaHenkilotiedot->setToolTip(
        QStringLiteral("Asiakkaan henkilötiedot pois; varaukset jäävät kirjanpitoa varten"));
    ButtonPoistaHenkilotiedot->setEnabled(false);
    DBGridAsiakkaat = Named(new TDBGrid(this), "DBGridAsiakkaat");
    LabelVA = NewLabel(this, "LabelVA", QStringLiteral("Varaukset asiakkaalle:"));
    Labelnumero = NewLabel(this, "Labelnumero", QString());
    DBGridAV = Named(new TDBGrid(this), "DBGridAV");
    DBGridAV->setEnabled(false);
    LabelAsiakkaanLisatiedot =
        NewLabel(this, "LabelAsiakkaanLisatiedot", QStringLiteral("Asiakkaan lisätiedot :"));
    DBMemoAsiakkaanLisatiedot = Named(new QTextEdit(this), "DBMemoAsiakkaanLisatiedot");
    DBMemoAsiakkaanLisatiedot->setAcceptRichText(false);
    // The notes are read here and edited on the customer's page: selection, copy and the arrow
    // keys work; typing opens the customer for editing.
    DBMemoAsiakkaanLisatiedot->setReadOnly(true);
    DBMemoAsiakkaanLisatiedot->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                                       Qt::TextSelectableByKeyboard);
    DBMemoAsiakkaanLisatiedot->setMaximumHeight(70);
    const QString filesHint = QStringLiteral("Selaa ja liitä asiakkaan tiedostoja");
    // The paperclip button keeps its place while hidden, so showing it when a column is entered
    // does not shift the other buttons in the row.
    ImageTiedostoOn = NewImageButton(this, "ImageTiedostoOn", QString(), filesHint);
    ImageTiedostoOn->setIcon(PaperclipIcon());
    QSizePolicy keep = ImageTiedostoOn->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ImageTiedostoOn->setSizePolicy(keep);
    ImageTiedostoOn->hide();
    ImageExcel =
        NewImageButton(this, "ImageExcel", QStringLiteral("XLS"), QStringLiteral("Lähetä tiedot exceliin"));
    ImageMailto = NewImageButton(this, "ImageMailto", QStringLiteral("@"),
                                 QStringLiteral("Lähetä listatuille asiakkaille sähköpostia"));

    TQuery* customers = Sql->ZQueryAsiakkaat;
    DBGridAsiakkaat->SetSource(customers, [customers] { return customers->RecNo(); });
    // Only the id column gets the extra flag and the grey background; the last column is given no
    // width.
    DBGridAsiakkaat->SetColumns({{QStringLiteral("id"), 20, true, lightGrey},
                                 {QStringLiteral("yritys"), 140},
                                 {QStringLiteral("etunimi"), 120},
                                 {QStringLiteral("sukunimi"), 119},
                                 {QStringLiteral("puh"), 95},
                                 {QStringLiteral("email"), 150},
                                 {QStringLiteral("kansalaisuus"), 70},
                                 {QStringLiteral("postiosoite"), 100},
                                 {QStringLiteral("postinumero"), 63},
                                 {QStringLiteral("katuosoite"), 150},
                                 {QStringLiteral("ytunnus"), 70},
                                 {QStringLiteral("laskutusosoite"), 150},
                                 {QStringLiteral("lisatietoja"), 200},
                                 {QStringLiteral("asiakasryhmat")}});
    TQuery* reservations = Sql->ZQueryAsiakkaanVaraukset;
    DBGridAV->SetSource(reservations, [reservations] { return reservations->RecNo(); });
    DBGridAV->SetColumns({{QStringLiteral("nro"), 20, true, lightGrey},
                          {QStringLiteral("alkupvm"), 59},
                          {QStringLiteral("loppupvm"), 55},
                          {QStringLiteral("Maksettu"), 50},
                          {QStringLiteral("Alue"), 74},
                          {QStringLiteral("Hinta"), 57},
                          {QStringLiteral("Paikka"), 49},
                          {QStringLiteral("Tila"), 60},
                          {QStringLiteral("ryhmankoko")}});

    auto* layout = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{LabelHAKU, EditHakuYritys, EditHakuEtunimi,
                                                      EditHakuSukunimi, ButtonHae})
        search->addWidget(w);
    search->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{Label9, ComboBoxLimit, MuokkaaAsiakasta, PoistaAsiakas,
                                                      ImageTiedostoOn, ImageExcel, ImageMailto})
        search->addWidget(w);
    layout->addLayout(search);
    auto* privacy = new QHBoxLayout;
    privacy->addStretch(1);
    privacy->addWidget(ButtonVieTiedot);
    privacy->addWidget(ButtonPoistaHenkilotiedot);
    layout->addLayout(privacy);
    auto* groups = new QHBoxLayout;
    groups->addWidget(CheckListBoxHaeAsRyhmat, 1);
    groups->addWidget(AdvGlowButtonHaeAsRyhmilla, 0, Qt::AlignTop);
    groups->addStretch(2);
    layout->addLayout(groups);
    layout->addWidget(DBGridAsiakkaat, 3);
    auto* lower = new QGridLayout;
    auto* heading = new QHBoxLayout;
    heading->addWidget(LabelVA);
    heading->addWidget(Labelnumero);
    heading->addStretch(1);
    lower->addLayout(heading, 0, 0);
    lower->addWidget(LabelAsiakkaanLisatiedot, 0, 1);
    lower->addWidget(DBGridAV, 1, 0);
    lower->addWidget(DBMemoAsiakkaanLisatiedot, 1, 1, Qt::AlignTop);
    lower->setColumnStretch(0, 3);
    lower->setColumnStretch(1, 2);
    layout->addLayout(lower, 2);

    connect(ButtonHae, &QPushButton::clicked, this, &TCustomerListPage::ButtonHaeClick);
    for (QLineEdit* e : {EditHakuYritys, EditHakuEtunimi, EditHakuSukunimi})
        connect(e, &QLineEdit::returnPressed, this, &TCustomerListPage::ButtonHaeClick);
    connect(AdvGlowButtonHaeAsRyhmilla, &QPushButton::clicked, this, &TCustomerListPage::GroupSearch);
    // activated, not currentIndexChanged: it fires only on the user's choice, even when the same
    // limit is chosen again. The reset to the first limit in eventFilter therefore does not reload
    // the list.
    connect(ComboBoxLimit, qOverload<int>(&QComboBox::activated), this, [this] { ShowLimited(); });
    ComboBoxLimit->installEventFilter(this);
    DBMemoAsiakkaanLisatiedot->installEventFilter(this);

    connect(customers, &TQuery::CurrentRowChanged, DBGridAsiakkaat, &TDBGrid::MarkRow);
    connect(customers, &TQuery::CurrentRowChanged, this, &TCustomerListPage::ShowCurrentNotes);
    // The notes are also refreshed on a model reset, so after any search the box shows the new
    // current row, or nothing.
    connect(customers, &QAbstractItemModel::modelReset, this, &TCustomerListPage::ShowCurrentNotes);
    connect(DBGridAsiakkaat, &TDBGrid::RowChosen, this, [customers](int row) { customers->MoveTo(row); });
    // Entering a column enables the customer buttons and shows the paperclip; each handler still
    // checks CurrentId itself.
    connect(DBGridAsiakkaat, &TDBGrid::ColumnEntered, this, [this] {
        MuokkaaAsiakasta->setEnabled(true);
        PoistaAsiakas->setEnabled(true);
        ButtonVieTiedot->setEnabled(true);
        ButtonPoistaHenkilotiedot->setEnabled(true);
        ImageTiedostoOn->show();
    });
    connect(DBGridAsiakkaat, &TDBGrid::CellClicked, this, [this] { CustomerClicked(); });
    connect(ButtonVieTiedot, &QPushButton::clicked, this, &TCustomerListPage::ExportCustomer);
    connect(ButtonPoistaHenkilotiedot, &QPushButton::clicked, this, &TCustomerListPage::EraseCustomer);
    connect(DBGridAsiakkaat, &QAbstractItemView::doubleClicked, this, [this] { CustomerDoubleClicked(); });
    connect(DBGridAsiakkaat, &TDBGrid::TitleClicked, this, [this](const QString& field) {
        // Only a column of the list itself can order it.
        if (field.contains(QRegularExpression(QStringLiteral("^[A-Za-z_0-9]+$"))))
            Sql->RefreshCustomers(
                Statement(QStringLiteral(" ORDER by ") + field + QStringLiteral(" LIMIT ") + Limit()));
    });
    connect(reservations, &TQuery::CurrentRowChanged, DBGridAV, &TDBGrid::MarkRow);
    connect(DBGridAV, &TDBGrid::RowChosen, this, [reservations](int row) { reservations->MoveTo(row); });
    connect(DBGridAV, &TDBGrid::CellClicked, this, [this, reservations] {
        // A click on an empty reservation list, or past its last row, does nothing; otherwise that
        // reservation is shown by its number.
        if (reservations->IsEmpty() || reservations->Eof()) return;
        Sql->ShowReservation(reservations->FieldByName(Translate(QStringLiteral("nro"))).AsInteger());
    });
    connect(DBGridAV, &QAbstractItemView::doubleClicked, this,
            [this] { Sql->PageAsiakkaat->setCurrentWidget(Sql->TabAsiakkaat); });
    connect(MuokkaaAsiakasta, &QPushButton::clicked, this, &TCustomerListPage::MuokkaaAsiakastaClick);
    connect(PoistaAsiakas, &QPushButton::clicked, this, &TCustomerListPage::PoistaAsiakasClick);
    connect(ImageTiedostoOn, &QToolButton::clicked, this, &TCustomerListPage::OpenFiles);
    connect(ImageExcel, &QToolButton::clicked, this,
            [this] { ExportToSpreadsheet(Sql->ZQueryAsiakkaat, this); });
    connect(ImageMailto, &QToolButton::clicked, this,
            [this] { OpenWithDesktop(MailToListed(Sql->ZQueryAsiakkaat)); });
}

bool TCustomerListPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Typing into the limit is not choosing one.
        if (watched == ComboBoxLimit && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            ShowMessage(Translate(QStringLiteral("Valitse!")));
            ComboBoxLimit->setCurrentIndex(0);
            return true;
        }
        // Typing in the notes opens the customer for editing, the cursor at the notes' end and
        // the typed key there.
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool typing = !command && ((!key->text().isEmpty() && key->text().at(0).isPrint()) ||
                                         key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                                         key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        if (watched == DBMemoAsiakkaanLisatiedot && typing) {
            MuokkaaAsiakastaClick();
            QTextEdit* notes = Sql->LisaaAsiakas->lisatietoja;
            // When the edit page did not open (no current customer, or the row is gone), the key
            // is swallowed and nothing more happens.
            if (Sql->PageAsiakkaat->currentWidget() != Sql->LisaaAsiakas) return true;
            notes->setFocus();
            notes->moveCursor(QTextCursor::End);
            // A copy of the key is sent to the notes after the cursor moves to the end, because
            // returning true consumes the original.
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(notes, &again);
            return true;
        }
    }
    return TManagementTab::eventFilter(watched, event);
}

void TCustomerListPage::RunCustomerStatement(const Statement& clause) {
    // Every search passes its clause to one statement built on CustomerBaseSelect, so the clause
    // must begin with WHERE, AND, ORDER or LIMIT text that fits after that select.
    Sql->RunQuery(Sql->ZQueryAsiakkaat, 0, true, Statement(Sql->CustomerBaseSelect()) + clause);
}

QString TCustomerListPage::Limit() const {
    return ComboBoxLimit->currentText();
}

QString TCustomerListPage::CurrentId() const {
    TQuery* customers = Sql->ZQueryAsiakkaat;
    if (!customers->Active() || customers->IsEmpty() || customers->Eof()) return {};
    return customers->FieldByName(QStringLiteral("id")).AsString();
}

void TCustomerListPage::ShowLimited() {
    // Choosing a limit runs the select with only LIMIT, e.g. base + " LIMIT 1000", so an earlier
    // name or group filter is dropped.
    RunCustomerStatement(Statement(QStringLiteral(" LIMIT ") + Limit()));
}

void TCustomerListPage::PageShow() {
    Sql->RefreshCustomerGroups();
    // The group checks are filled with none checked each time the page shows, clearing earlier
    // checks.
    CheckListBoxHaeAsRyhmat->Fill(*Sql->ZQueryASRyhmat, {});
}

void TCustomerListPage::Search(const QString& company, const QString& firstName, const QString& lastName) {
    EditHakuYritys->setText(company);
    EditHakuEtunimi->setText(firstName);
    EditHakuSukunimi->setText(lastName);
    ButtonHaeClick();
}

void TCustomerListPage::ButtonHaeClick() {
    RunCustomerStatement(
        CustomerTextSearch(EditHakuYritys->text(), EditHakuEtunimi->text(), EditHakuSukunimi->text()));
}

void TCustomerListPage::GroupSearch() {
    const QStringList ids = CheckListBoxHaeAsRyhmat->CheckedIds();
    // With no group checked the button does nothing and the list stays as it was.
    if (!ids.isEmpty()) RunCustomerStatement(CustomerGroupSearch(ids));
}

void TCustomerListPage::ShowCurrentNotes() {
    TQuery* customers = Sql->ZQueryAsiakkaat;
    const QString column = Translate(QStringLiteral("lisatietoja"));
    // The HasField check leaves the box empty when the current statement's rows have no notes
    // column, instead of reading a missing field.
    const bool any = !CurrentId().isEmpty() && customers->HasField(column);
    DBMemoAsiakkaanLisatiedot->setPlainText(any ? customers->FieldByName(column).AsString() : QString());
}

void TCustomerListPage::CustomerClicked() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    Labelnumero->setText(id);
    DBGridAV->setEnabled(true);
    // The clause is appended to the reservations query's own select, narrowing it to this
    // customer, highest reservation id first.
    Sql->RefreshCustomerReservations(Statement(" AND varaukset.asiakas=") + Value(id) +
                                     " ORDER BY varaukset.id DESC");
}

void TCustomerListPage::CustomerDoubleClicked() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    // The filter is kept before the query is narrowed to this one customer, as when a new customer
    // is added, so the booking tab offers this customer.
    Sql->KeepCustomerFilter = true;
    RunCustomerStatement(Statement(" WHERE asiakkaat.ID=") + Value(id));
    Sql->PageAsiakkaat->setCurrentWidget(Sql->TabSheetTeeVaraus);
}

void TCustomerListPage::MuokkaaAsiakastaClick() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    // The edit page reads the customer as it is stored now, whatever the list showed.
    if (!Sql->LisaaAsiakas->EditCustomer(id)) {
        ShowMessage(RowChangedElsewhere(TEditedRow::Customer, id, TRowState{}));
        // The list is read again, newest first, so a customer that can no longer be read drops out
        // of it.
        Sql->RefreshCustomers(Statement(" ORDER BY asiakkaat.id DESC"));
    }
}

void TCustomerListPage::PoistaAsiakasClick() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    QString question = Translate(QStringLiteral("Haluatko poistaa asiakkaan nro.")) + u' ' + id;
    // The customer's reservations stay, listed under a deleted customer: how many, and those still
    // to come or going on by number.
    const ResultSet count =
        Sql->Lookup(Statement("SELECT COUNT(*) FROM varaukset WHERE asiakas=") + Value(id));
    // COUNT(*) gives one row; an empty result counts as 0, and 0 adds no line to the question.
    if (const int reservations = count.rows.empty() ? 0 : count.rows[0].Text(0).toInt(); reservations > 0)
        question += u'\n' + Translate(QStringLiteral("Varauksia, jotka käyttävät tätä: ")) +
                    QString::number(reservations);
    QStringList open;
    for (const auto& row : Sql->Lookup(Statement("SELECT id FROM varaukset WHERE asiakas=") + Value(id) +
                                       " AND loppupvm >= CURDATE() ORDER BY id")
                               .rows)
        open << row.Text(0);
    if (!open.isEmpty())
        question += u'\n' + Translate(QStringLiteral("Asiakkaan voimassa olevat varaukset nro.")) + u' ' +
                    open.join(QStringLiteral(", "));
    if (!AskYesNo(question)) return;
    // The delete touches only the asiakkaat row with this id, at most one row.
    Sql->RunQuery(Sql->ZQueryAsiakkaat, 0, false,
                  Statement("DELETE FROM asiakkaat WHERE id=") + Value(id) + " LIMIT 1");
    Sql->RefreshCustomers();
}

void TCustomerListPage::OpenFiles() {
    const QString id = CurrentId();
    // The file dialog needs both a current customer and a files window; without either, nothing
    // happens.
    if (id.isEmpty() || !Sql->Files) return;
    Sql->Files->OpenFor(TAttachmentOwner::Customer, id,
                        Sql->ZQueryAsiakkaat->FieldByName(QStringLiteral("kokonimi")).AsString(),
                        Translate(QStringLiteral("Lisää tiedosto asiakkaalle: ")));
}

namespace {
QString AttachmentsFolder() {
    // value_or gives an empty folder name when the ini names none; export and erase receive it as
    // it is.
    return AttachmentFolder(QStringLiteral("./tietokanta.ini")).value_or(QString());
}
} // namespace

void TCustomerListPage::ExportCustomer() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The proposed file is asiakas-<id>.zip in the documents folder, e.g. asiakas-42.zip. A
    // cancelled dialog gives an empty name and nothing is exported.
    const QString file = Dialogs().SaveFile(this, Translate(QStringLiteral("Vie asiakkaan tiedot")),
                                            QDir(folder).filePath(QStringLiteral("asiakas-%1.zip").arg(id)),
                                            QStringLiteral("Zip (*.zip)"));
    if (file.isEmpty()) return;
    ExportCustomerData(Sql->Connection(), id.toInt(), AttachmentsFolder(), file);
    ShowMessage(Translate(QStringLiteral("Asiakkaan tiedot tallennettiin tiedostoon:")) + u' ' +
                QDir::toNativeSeparators(file));
}

void TCustomerListPage::EraseCustomer() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    // The question names the person too: what goes cannot be brought back.
    TQuery* customers = Sql->ZQueryAsiakkaat;
    // Names with no non-space character are dropped: an empty company, first name "A" and last
    // name "B" give "A B". When all three are empty, the question has no parentheses.
    const QString person = QStringList{customers->FieldByName(QStringLiteral("yritys")).AsString(),
                                       customers->FieldByName(QStringLiteral("etunimi")).AsString(),
                                       customers->FieldByName(QStringLiteral("sukunimi")).AsString()}
                               .filter(QRegularExpression(QStringLiteral("\\S")))
                               .join(u' ');
    if (!AskYesNo(Translate(QStringLiteral("Poistetaanko asiakkaan henkilötiedot pysyvästi? Varaukset jäävät "
                                           "kirjanpitoa varten. Asiakas nro.")) +
                  u' ' + id + (person.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(person))))
        return;
    // EraseCustomerData returns the files it could not delete, and they are listed in the final
    // message.
    const QStringList left = EraseCustomerData(Sql->Connection(), id.toInt(), AttachmentsFolder());
    Sql->RefreshCustomers();
    // The erased customer stays the current row, with its reservations below: the buttons act on it,
    // never on whichever row the refresh left first.
    customers->Locate(QStringLiteral("id"), id);
    QString text = Translate(QStringLiteral("Henkilötiedot poistettu, asiakas nro.")) + u' ' + id;
    if (!left.isEmpty())
        text += u'\n' + Translate(QStringLiteral("Näitä tiedostoja ei voitu poistaa:")) + u' ' +
                left.join(QStringLiteral(", "));
    ShowMessage(text);
}
