/*
 * Builds and runs the space-types page: a grid over the types list Sql->ZQueryTilat beside edits
 * for name, shape kind, outline and icon, with buttons for new, save, delete and spreadsheet
 * export. Picking a row fills the edits from the list and records that row's id and stored version
 * in pickedId_ and pickedVersion_. SaveEdit writes only over that version, so when another desk
 * saved in between no row is affected and the page reads the type again. The shape combo decides
 * whether the outline button or the icon button shows. A bitmap chosen from disk waits in
 * chosenIcon_ until a save copies it into the program's files folder.
 */
#include "data/site/SpaceTypesPage.h"

#include "data/booking/ChangedElsewhere.h"
#include "data/booking/LoginRecord.h"
#include "data/db/RowVersions.h"

#include "base/DialogSeam.h"
#include "data/booking/FormSQL.h"
#include "data/site/AttachedFiles.h"
#include "data/site/Reports.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QRegularExpression>

namespace {
// The shape-kind name whose types are drawn as an outline; ShowOutlineOrIcon compares the combo's
// text with it.
const QString vector = QStringLiteral("Vektori");
}

TSpaceTypesPage::TSpaceTypesPage(TFormSQL* sql) : TManagementTab(sql, "Tilat") {
    TQuery* types = Sql->ZQueryTilat;
    DBGridTilat = Named(new TDBGrid(this), "DBGridTilat");
    // The lambda gives the grid the list's current record number, which it uses to mark its
    // current row.
    DBGridTilat->SetSource(types, [types] { return types->RecNo(); });
    DBGridTilat->SetColumns(
        {{QStringLiteral("nimi"), 81}, {QStringLiteral("muoto")}, {QStringLiteral("poly")}});
    Label3 = NewLabel(this, "Label3", QStringLiteral("Lisää uusi Tila:"));
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    EditTilanNmi = NewEdit(this, "EditTilanNmi");
    ComboBoxMuoto = Named(new QComboBox(this), "ComboBoxMuoto");
    ComboBoxMuoto->setEditable(true);
    ComboBoxMuoto->setInsertPolicy(QComboBox::NoInsert);
    EditMuoto = NewEdit(this, "EditMuoto");
    EditMuoto->hide();
    LabelPoly = NewLabel(this, "LabelPoly", QStringLiteral("Poly"));
    LabelPoly->hide();
    // Kept hidden, but its text is the outline that both saves write, and the draw handler
    // receives it together with the edit itself.
    EditPoly = NewEdit(this, "EditPoly");
    EditPoly->hide();
    AdvGlowButtonPoly = NewButton(this, "AdvGlowButtonPoly", QStringLiteral("Piirrä"));
    AdvGlowButtonIcon =
        NewImageButton(this, "AdvGlowButtonIcon", QStringLiteral("Ikoni..."), QStringLiteral("Lisää iconi"));
    Iconi = NewLabel(this, "Iconi", QString());
    Iconi->setToolTip(QStringLiteral("Tilaan lisätty iconi"));
    AdvGlowButtonDELIcon =
        NewImageButton(this, "AdvGlowButtonDELIcon", QStringLiteral("X"), QStringLiteral("Poista ikoni"));
    AdvGlowButtonDELIcon->hide();
    AdvGlowButtonUusiTila = NewButton(this, "AdvGlowButtonUusiTila", QStringLiteral("Lisää uusi"));
    ButtonTallennaUusiTila = NewButton(this, "ButtonTallennaUusiTila", QStringLiteral("Tallenna uusi Tila"));
    ButtonTallennaTilanMuokkaus = NewButton(this, "ButtonTallennaTilanMuokkaus", QStringLiteral("Tallenna"));
    ButtonTallennaTilanMuokkaus->hide();
    buttonPoistaTila = NewButton(this, "buttonPoistaTila", QStringLiteral("Poista valittu "));
    // Enabled only once a row is picked or a column entered, so a delete never runs before the
    // user has chosen a type.
    buttonPoistaTila->setEnabled(false);
    ImageTilatExceliin =
        NewImageButton(this, "ImageTilatExceliin", QStringLiteral("XLS"), QStringLiteral("Vie Exceliin"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(DBGridTilat, 0, 0, 9, 1);
    grid->addWidget(Label3, 0, 1, 1, 3);
    grid->addWidget(NewLabel(this, "LabelTilanNimi", QStringLiteral("Nimi")), 1, 1);
    grid->addWidget(EditTilanNmi, 1, 2, 1, 2);
    grid->addWidget(NewLabel(this, "LabelMuoto", QStringLiteral("Muoto")), 2, 1);
    grid->addWidget(ComboBoxMuoto, 2, 2, 1, 2);
    // "Piirrä" and the icon button share one place: a type has an outline or an icon.
    auto* shape = new QHBoxLayout;
    shape->addWidget(AdvGlowButtonPoly);
    shape->addWidget(AdvGlowButtonIcon);
    shape->addWidget(Iconi, 1);
    shape->addWidget(AdvGlowButtonDELIcon);
    grid->addLayout(shape, 3, 2, 1, 2);
    grid->addWidget(LabelPoly, 4, 1);
    grid->addWidget(EditPoly, 4, 2, 1, 2);
    grid->addWidget(EditMuoto, 4, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QWidget* b :
         std::initializer_list<QWidget*>{AdvGlowButtonUusiTila, ButtonTallennaUusiTila,
                                         ButtonTallennaTilanMuokkaus, buttonPoistaTila, ImageTilatExceliin})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 5, 1, 1, 3);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);

    // List and grid move together: a move of the list marks the grid's row, and a row chosen in
    // the grid moves the list.
    connect(types, &TQuery::CurrentRowChanged, DBGridTilat, &TDBGrid::MarkRow);
    connect(DBGridTilat, &TDBGrid::RowChosen, this, [types](int row) { types->MoveTo(row); });
    // A click, a double click or a press on a cell: the type is picked.
    connect(DBGridTilat, &TDBGrid::CellClicked, this, &TSpaceTypesPage::TypePicked);
    connect(DBGridTilat, &QAbstractItemView::doubleClicked, this, &TSpaceTypesPage::TypePicked);
    connect(DBGridTilat, &TDBGrid::ColumnEntered, this, [this] { buttonPoistaTila->setEnabled(true); });
    connect(DBGridTilat, &TDBGrid::TitleClicked, this, [this](const QString& field) {
        // The field name goes into the statement text itself, so only plain identifiers are
        // accepted and any other title is ignored.
        if (!field.contains(QRegularExpression(QStringLiteral("^[A-Za-z_0-9]+$")))) return;
        // The list joins the shape kinds, which have an id and a name too: the type's own column.
        static const QStringList own{QStringLiteral("id"), QStringLiteral("nimi"), QStringLiteral("kuva"),
                                     QStringLiteral("poly"), QStringLiteral("muoto")};
        // A click on "nimi" orders by "tyyppi.nimi"; a column that is not among these five, such
        // as "muodon_nimi", is used bare.
        const bool typeColumn = own.contains(field, Qt::CaseInsensitive);
        Sql->RefreshTypes(Statement(QStringLiteral(" ORDER by ") +
                                    (typeColumn ? QStringLiteral("tyyppi.") : QString()) + field));
    });
    connect(ComboBoxMuoto, &QComboBox::currentTextChanged, this, &TSpaceTypesPage::ShowOutlineOrIcon);
    ComboBoxMuoto->installEventFilter(this);
    ComboBoxMuoto->lineEdit()->installEventFilter(this);
    connect(AdvGlowButtonPoly, &QPushButton::clicked, this, [this] {
        // The draw handler is optional; without one the button does nothing.
        if (Sql->OnDrawOutline) Sql->OnDrawOutline(EditPoly->text(), EditPoly);
    });
    connect(AdvGlowButtonIcon, &QToolButton::clicked, this, [this] {
        // The size is only announced here; ChooseIcon checks no more than that the file reads as a
        // bitmap.
        ShowMessage(Translate(QStringLiteral("Iconin pitää olla 24x21 pixeliä")));
        const QString path = Dialogs().OpenFile(this, AdvGlowButtonIcon->toolTip(), QString(),
                                                QStringLiteral("Bitmaps (*.bmp)"));
        if (!path.isEmpty()) ChooseIcon(path);
    });
    connect(AdvGlowButtonDELIcon, &QToolButton::clicked, this, [this] {
        // With both the label and chosenIcon_ empty, IconFileName returns an empty name, so the
        // next save stores no icon.
        Iconi->clear();
        chosenIcon_.clear();
        AdvGlowButtonDELIcon->hide();
    });
    connect(AdvGlowButtonUusiTila, &QPushButton::clicked, this, &TSpaceTypesPage::NewMode);
    connect(ButtonTallennaUusiTila, &QPushButton::clicked, this, &TSpaceTypesPage::SaveNew);
    connect(ButtonTallennaTilanMuokkaus, &QPushButton::clicked, this, &TSpaceTypesPage::SaveEdit);
    connect(buttonPoistaTila, &QPushButton::clicked, this, &TSpaceTypesPage::Delete);
    connect(ImageTilatExceliin, &QToolButton::clicked, this,
            [this] { ExportToSpreadsheet(Sql->ZQueryTilat, this); });
}

bool TSpaceTypesPage::eventFilter(QObject* watched, QEvent* event) {
    // Every key in the shape combo reminds what it is for; the key still reaches the combo.
    if ((watched == ComboBoxMuoto || watched == ComboBoxMuoto->lineEdit()) &&
        event->type() == QEvent::KeyPress)
        ShowMessage(Translate(QStringLiteral("Valitse oikea muoto")));
    // The base filter's answer is passed on, so the key is not swallowed here.
    return TManagementTab::eventFilter(watched, event);
}

QString TSpaceTypesPage::CurrentId() const {
    TQuery* types = Sql->ZQueryTilat;
    // A closed list, an empty list or a position past the last row all give an empty id, which
    // every caller takes as "no type".
    if (!types->Active() || types->IsEmpty() || types->Eof()) return {};
    return types->FieldByName(QStringLiteral("id")).AsString();
}

// Only the two save buttons change; the edits keep their contents.
void TSpaceTypesPage::EditMode(bool edit) {
    ButtonTallennaUusiTila->setVisible(!edit);
    ButtonTallennaTilanMuokkaus->setVisible(edit);
}

void TSpaceTypesPage::PageShow() {
    Sql->RefreshTypes();
    TQuery* types = Sql->ZQueryTilat;
    // The grid's current row is the type the edits show: the current place's type, else the first.
    const QString place = Sql->CurrentPlaceNumber();
    if (!place.isEmpty()) {
        const ResultSet r = Sql->Lookup(Statement("SELECT tyyppi FROM paikka WHERE id =") + Value(place));
        // When no such id is found, the list stays on the row the refresh left it on.
        if (!r.rows.empty()) types->Locate(QStringLiteral("id"), r.rows[0][0].toString());
    }
    FillFromCurrentRow();
    // The heading reads "Tallenna:" on opening, even though FillFromCurrentRow has put the page in
    // edit mode.
    Label3->setText(Translate(QStringLiteral("Tallenna:")));
}

void TSpaceTypesPage::TypePicked() {
    const QString id = CurrentId();
    // A pick with no current row changes nothing.
    if (id.isEmpty()) return;
    FillFromCurrentRow();
    Label3->setText(Translate(QStringLiteral("Muokkaa tilaa nro.")) + u' ' + id);
    buttonPoistaTila->setEnabled(true);
}

void TSpaceTypesPage::FillFromCurrentRow() {
    TQuery* types = Sql->ZQueryTilat;
    bool any = !CurrentId().isEmpty();
    pickedId_ = CurrentId(); // the save goes here, whatever row is current by then
    // The type as stored now, with its version: what the page shows is what its save goes over. A
    // list read before another desk's save is read again first.
    pickedVersion_ = -1;
    if (any) {
        const ResultSet stored =
            Sql->Lookup(Statement("SELECT nimi,kuva,poly,versio FROM tyyppi WHERE id=") + Value(pickedId_));
        // Name, icon and outline of the stored row are compared with the list's row; any
        // difference means the list is older than the table.
        const bool asListed = !stored.rows.empty() &&
                              stored.rows[0].Text(0) == types->FieldByName(Translate(QStringLiteral("nimi"))).AsString() &&
                              stored.rows[0].Text(1) == types->FieldByName(QStringLiteral("kuva")).AsString() &&
                              stored.rows[0].Text(2) == types->FieldByName(QStringLiteral("poly")).AsString();
        if (!asListed) {
            Sql->RefreshTypes();
            // After the refresh the id is searched for again; a type deleted elsewhere is no
            // longer found, so pickedId_ is emptied and every edit is cleared.
            any = types->Locate(QStringLiteral("id"), pickedId_);
            if (!any) pickedId_.clear();
        }
        // The version comes back as text; text that is not a number gives 0.
        if (!stored.rows.empty()) pickedVersion_ = stored.rows[0].Text(3).toLongLong();
    }
    // With no row, every field reads as empty, so each edit is cleared rather than keeping the
    // previous type.
    auto field = [types, any](const QString& name) {
        return any ? types->FieldByName(name).AsString() : QString();
    };
    // Dropping the pending bitmap means a save keeps the stored icon name until a new bitmap is
    // chosen.
    chosenIcon_.clear();
    Iconi->setText(field(QStringLiteral("kuva")));
    AdvGlowButtonDELIcon->setVisible(!Iconi->text().isEmpty());
    EditTilanNmi->setText(field(Translate(QStringLiteral("nimi"))));
    EditMuoto->setText(field(Translate(QStringLiteral("muoto"))));
    EditPoly->setText(field(QStringLiteral("poly")));
    // Edit mode is set even without a row; SaveEdit then stops at the empty pickedId_.
    EditMode(true);
    FillShapes(field(QStringLiteral("muodon_nimi")));
}

// The given name goes first even when it is empty, then every other kind follows once. With kinds
// A, Vektori, B and "Vektori" given, the combo reads Vektori, A, B. Signals are blocked while it
// fills, so ShowOutlineOrIcon runs once, at the end.
void TSpaceTypesPage::FillShapes(const QString& shapeName) {
    Sql->RefreshShapes();
    const QSignalBlocker quiet(ComboBoxMuoto);
    ComboBoxMuoto->clear();
    ComboBoxMuoto->addItem(shapeName);
    TQuery* shapes = Sql->ZQueryMuodot;
    for (shapes->First(); !shapes->Eof(); shapes->Next()) {
        const QString name = shapes->FieldByName(QStringLiteral("nimi")).AsString();
        if (name != shapeName) ComboBoxMuoto->addItem(name);
    }
    ComboBoxMuoto->setCurrentIndex(0);
    ShowOutlineOrIcon();
}

void TSpaceTypesPage::ShowOutlineOrIcon() {
    const bool drawn = ComboBoxMuoto->currentText() == vector;
    AdvGlowButtonPoly->setVisible(drawn);
    AdvGlowButtonIcon->setVisible(!drawn);
}

// Only the name is cleared; the outline, icon and shape kind keep their values and go into the new
// type. The save-new button is enabled again because SaveNew disables it after each insert.
void TSpaceTypesPage::NewMode() {
    Sql->RefreshTypes();
    EditMode(false);
    pickedId_.clear();
    ButtonTallennaUusiTila->setEnabled(true);
    Label3->setText(Translate(QStringLiteral("Lisää uusi tila:")));
    EditTilanNmi->clear();
}

bool TSpaceTypesPage::ChooseIcon(const QString& path) {
    // The whole image is read as BMP; a null image means the file is missing or unreadable.
    QImageReader reader(path, "bmp");
    if (reader.read().isNull()) {
        ShowMessage(path + u' ' + Translate(QStringLiteral("ei ole luettava BMP-kuva")));
        return false;
    }
    chosenIcon_ = path;
    Iconi->setText(path);
    AdvGlowButtonDELIcon->show();
    return true;
}

// Three cases. With no icon shown, the name is empty. With no chosen file, the stored name is
// kept. A chosen file is copied in and renamed. With number 7 and a file chair.bmp from another
// folder, the copy is asked for as "icon7chair.bmp", and StoreAttachment returns the name actually
// stored.
QString TSpaceTypesPage::IconFileName(const QString& number) {
    if (Iconi->text().isEmpty()) return {};
    if (chosenIcon_.isEmpty()) return Iconi->text();
    const QFileInfo chosen(chosenIcon_);
    const QString folder = Sql->ProgramFolder + QStringLiteral("/files");
    // A bitmap of the icons' folder itself is named as it is.
    if (chosen.absoluteDir().canonicalPath() == QDir(folder).canonicalPath()) return chosen.fileName();
    // A different bitmap never takes the name of another type's icon.
    const QString kuva = StoreAttachment(chosen.absoluteFilePath(), folder,
                                         QStringLiteral("icon") + number + chosen.fileName());
    QDir::setCurrent(Sql->ProgramFolder);
    // The label now shows the stored name and nothing is pending, so a second save does not copy
    // the file again.
    chosenIcon_.clear();
    Iconi->setText(kuva);
    return kuva;
}

QString TSpaceTypesPage::ChosenShapeName() const {
    return ComboBoxMuoto->currentText();
}

// An empty name is refused. The shape id is looked up from the combo text and is "0" when no kind
// has that name; that same id also names the icon copy. After the insert the button is disabled,
// so a repeated click inserts nothing until NewMode enables it again.
void TSpaceTypesPage::SaveNew() {
    Sql->ShowReloadNote();
    const QString name = EditTilanNmi->text();
    if (name.isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Tyhjä")));
        return;
    }
    const QString shapeId = Sql->ShapeIdByName(ChosenShapeName());
    const QString kuva = IconFileName(shapeId);
    Sql->RunQuery(Sql->ZQueryTilat, 0, false,
                  Statement("INSERT INTO tyyppi (nimi,kuva,poly,muoto) VALUES (") + Value(name) + "," +
                      Value(kuva) + "," + Value(EditPoly->text()) + "," + Value(shapeId) + ")");
    Sql->RefreshTypes();
    ButtonTallennaUusiTila->setEnabled(false);
}

// Writes to pickedId_, the type the edits were filled from, not to the grid's current row. Type
// "1" is refused. VersionedWhere limits the update to the version that was read, so a zero count
// of affected rows means the row changed or disappeared elsewhere.
void TSpaceTypesPage::SaveEdit() {
    Sql->ShowReloadNote();
    const QString id = pickedId_;
    if (id.isEmpty()) return;
    if (id == QLatin1String("1")) {
        ShowMessage(Translate(QStringLiteral("Alueen muotoa tai nimeä ei voi vaihtaa")));
        return;
    }
    const QString kuva = IconFileName(id);
    Sql->RunQuery(Sql->ZQueryTilat, 0, false,
                  Statement("UPDATE tyyppi set nimi=") + Value(EditTilanNmi->text()) +
                      ", kuva=" + Value(kuva) + ", poly=" + Value(EditPoly->text()) +
                      ", muoto=" + Value(Sql->ShapeIdByName(ChosenShapeName())) +
                      VersionedWhere(id, pickedVersion_, CurrentLogin().CurrentUserId));
    if (Sql->ZQueryTilat->RowsAffected() == 0) {
        // Another desk saved or deleted the type after the page read it: nothing was written, and
        // the page shows the type as it now is.
        const TRowState now = RowState(Sql->Connection(), QStringLiteral("tyyppi"), id);
        ShowMessage(RowChangedElsewhere(TEditedRow::SpaceType, id, now));
        Sql->RefreshTypes();
        if (!now.Gone() && Sql->ZQueryTilat->Locate(QStringLiteral("id"), id)) {
            // The type still exists, so the edits are filled again with its present values and
            // version.
            FillFromCurrentRow();
            return;
        }
        NewMode();
        return;
    }
    // The map shows the changed type at once; it reads its type list from the same list, so the
    // page reads the list again after it.
    if (Sql->OnReloadMap) Sql->OnReloadMap();
    Sql->RefreshTypes();
    // After a successful save the page is left in the new-type state: save-new button shown, no
    // picked type, name empty.
    EditMode(false);
    pickedId_.clear();
    Label3->setText(Translate(QStringLiteral("Lisää uusi tila:")));
    EditTilanNmi->clear();
}

void TSpaceTypesPage::Delete() {
    // Delete goes by the grid's current row, not by pickedId_. Type "1" is refused.
    // DeleteSpaceType may still refuse or be cancelled; the page refreshes and returns to new mode
    // either way.
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    if (id == QLatin1String("1")) {
        ShowMessage(Translate(QStringLiteral("Aluetta ei voi poistaa")));
        return;
    }
    Sql->ShowReloadNote();
    Sql->DeleteSpaceType(id);
    Sql->RefreshTypes();
    EditMode(false);
    Label3->setText(Translate(QStringLiteral("Lisää uusi tila:")));
    EditTilanNmi->clear();
}
