/*
 * Builds the places tab of the management window: a grid over Sql->ZQueryPaikat and edits for one
 * place's name, id, type, web field, photo and note. PageShow lists the current place number and
 * the free ids in the ID combo, then narrows the query to the current place and fills the edits;
 * choosing a grid row fills them from that row instead. ButtonPaikanNimiClick writes the edits
 * back, copying a newly chosen photo into files/kamerakuvat, and renumbers the place when a free
 * id is picked. Other buttons delete the place, delete its photo file, open the attachment window
 * for it and export the query to a spreadsheet.
 */
#include "data/site/PlacesTab.h"

#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "base/FileUtil.h"
#include "data/booking/FormSQL.h"
#include "data/site/FormTiedosto.h"
#include "data/site/Reports.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/PaintedIcons.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>

// Walks the ascending ids and, wherever an id leaves a gap after the previous one, offers only the
// first number of that gap; previous starts at 1, so 1 itself is never offered. For example, {1,
// 2, 5, 9} gives "3" and "6". With currentPlace 5, {1, 5, 9} gives nothing for 5 but "6" for 9,
// since the current id still moves previous on.
QStringList FreePlaceIds(const std::vector<int>& ascendingIds, int currentPlace) {
    QStringList free;
    int previous = 1;
    for (int id : ascendingIds) {
        if (id != currentPlace && id > previous + 1) free << QString::number(previous + 1);
        previous = id;
    }
    return free;
}

TPlacesTab::TPlacesTab(TFormSQL* sql) : TManagementTab(sql, "TabSheetPaikat") {
    auto* grid = new QGridLayout(this);
    DBGridPaikat = new TDBGrid(this);
    DBGridPaikat->setObjectName(QStringLiteral("DBGridPaikat"));
    // The grid is given the query's RecNo as its current-row function.
    DBGridPaikat->SetSource(Sql->ZQueryPaikat, [sql] { return sql->ZQueryPaikat->RecNo(); });
    DBGridPaikat->SetColumns({{QStringLiteral("id"), 40},
                              {QStringLiteral("nimi"), 60},
                              {QStringLiteral("tyyppi")},
                              {QStringLiteral("x"), 36},
                              {QStringLiteral("y"), 27},
                              {QStringLiteral("lisakentta1")},
                              {QStringLiteral("lisakentta2")}});
    grid->addWidget(DBGridPaikat, 0, 0, 1, 5);
    int row = 1;
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // Each call puts a caption in column 0, the field in column 1 and an optional extra in column
    // 2, then moves row on; row is captured by reference, so consecutive calls fill consecutive
    // rows.
    auto label = [this, grid, &row, named](const char* name, const QString& caption, QWidget* field,
                                           QWidget* extra = nullptr) {
        grid->addWidget(named(new QLabel(caption, this), name), row, 0);
        grid->addWidget(field, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
    };
    EditPaikanNimi = new QLineEdit(this);
    label("LabelPaikanNimi", QStringLiteral("Nimi"), named(EditPaikanNimi, "EditPaikanNimi"));
    ComboBoxID = new QComboBox(this);
    // Editable, so any number can be typed besides the offered free ids.
    ComboBoxID->setEditable(true);
    label("LabelID", QStringLiteral("ID"), named(ComboBoxID, "ComboBoxID"),
          named(new QLabel(QStringLiteral("Vain vapaat ID:t näytetään"), this), "LabelVapaatID"));
    ComboBoxtyyppi = new QComboBox(this);
    ComboBoxtyyppi->setEditable(true);
    label("LabelTila", QStringLiteral("Tila"), named(ComboBoxtyyppi, "ComboBoxtyyppi"));
    Editwww = new QLineEdit(this);
    label("LabelWww", QStringLiteral("www"), named(Editwww, "Editwww"));
    KameraKuva = new QLabel(this);
    AdvGlowButtonKuva = new QToolButton(this);
    AdvGlowButtonKuva->setText(QStringLiteral("Kuva..."));
    AdvGlowButtonKuva->setToolTip(QStringLiteral("Lisää tai vaihda paikan valokuva"));
    AdvGlowButtonPoistaKuva = new QToolButton(this);
    AdvGlowButtonPoistaKuva->setText(QStringLiteral("X"));
    AdvGlowButtonPoistaKuva->setToolTip(QStringLiteral("Poista valittu"));
    AdvGlowButtonPoistaKuva->hide();
    named(AdvGlowButtonKuva, "AdvGlowButtonKuva");
    named(AdvGlowButtonPoistaKuva, "AdvGlowButtonPoistaKuva");
    label("LabelKuva", QStringLiteral("Kuva"), named(KameraKuva, "KameraKuva"), AdvGlowButtonKuva);
    // row - 1 is the photo row just added, since the lambda has already advanced row.
    grid->addWidget(AdvGlowButtonPoistaKuva, row - 1, 3);
    DBMemoPaikanLisatieto = new QTextEdit(this);
    DBMemoPaikanLisatieto->setMaximumHeight(70);
    label("LabelLisatieto", QStringLiteral("Lisätieto"),
          named(DBMemoPaikanLisatieto, "DBMemoPaikanLisatieto"));
    ButtonPaikanNimi = new QPushButton(QStringLiteral("Tallenna"), this);
    // Save waits for a click or edit in the fields, and delete waits for a column entered in the
    // grid.
    ButtonPaikanNimi->setEnabled(false);
    buttonPoistaPaikka = new QPushButton(QStringLiteral("Poista Valittu"), this);
    buttonPoistaPaikka->setEnabled(false);
    grid->addWidget(named(ButtonPaikanNimi, "ButtonPaikanNimi"), row, 1);
    grid->addWidget(named(buttonPoistaPaikka, "buttonPoistaPaikka"), row, 2);
    ImagePaikalleTiedosto = new QToolButton(this);
    ImagePaikalleTiedosto->setIcon(PaperclipIcon());
    ImagePaikalleTiedosto->setAutoRaise(true);
    ImagePaikalleTiedosto->setToolTip(QStringLiteral("Selaa ja liitä asiakkaan tiedostoja"));
    // Because it keeps its size while hidden, the export button's column does not shift when the
    // paperclip appears.
    QSizePolicy keep = ImagePaikalleTiedosto->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ImagePaikalleTiedosto->setSizePolicy(keep);
    ImagePaikalleTiedosto->hide();
    grid->addWidget(named(ImagePaikalleTiedosto, "ImagePaikalleTiedosto"), row, 3, Qt::AlignLeft);
    ImagePaikatExceliin =
        NewImageButton(this, "ImagePaikatExceliin", QStringLiteral("XLS"), QStringLiteral("Vie Exceliin"));
    grid->addWidget(ImagePaikatExceliin, row, 4, Qt::AlignLeft);
    connect(ImagePaikatExceliin, &QToolButton::clicked, this,
            [this] { ExportToSpreadsheet(Sql->ZQueryPaikat, this); });

    connect(Sql->ZQueryPaikat, &TQuery::CurrentRowChanged, DBGridPaikat, &TDBGrid::MarkRow);
    // The query is moved before the edits are refilled from its current row.
    connect(DBGridPaikat, &TDBGrid::RowChosen, this, [this](int row) {
        Sql->ZQueryPaikat->MoveTo(row);
        DBGridPaikatCellClick();
    });
    // Entering a column of the grid makes the place deletable.
    connect(DBGridPaikat, &TDBGrid::ColumnEntered, this, [this] {
        buttonPoistaPaikka->setEnabled(true);
        ImagePaikalleTiedosto->show();
    });
    connect(ImagePaikalleTiedosto, &QToolButton::clicked, this, [this] {
        TQuery* places = Sql->ZQueryPaikat;
        // With no current place or no attachment window, the click does nothing.
        if (places->IsEmpty() || places->Eof() || !Sql->Files) return;
        Sql->Files->OpenFor(TAttachmentOwner::Place, places->FieldByName(QStringLiteral("id")).AsString(),
                            QString(), Translate(QStringLiteral("Lisää tiedosto paikalle: ")));
    });
    connect(DBGridPaikat, &TDBGrid::TitleClicked, this, [this](const QString& field) {
        // Only a column of the list itself can order it.
        if (field.contains(QRegularExpression(QStringLiteral("^[A-Za-z_0-9]+$"))))
            Sql->RefreshPlaces(Statement(QStringLiteral(" ORDER by ") + field));
    });
    // A click in the name, the note or the type, and a change of the name, allow a save.
    for (QWidget* w : std::initializer_list<QWidget*>{EditPaikanNimi, DBMemoPaikanLisatieto->viewport(),
                                                      ComboBoxtyyppi, ComboBoxtyyppi->lineEdit()})
        w->installEventFilter(this);
    connect(EditPaikanNimi, &QLineEdit::textEdited, this, &TPlacesTab::EnableSave);
    connect(ComboBoxtyyppi, qOverload<int>(&QComboBox::activated), this, &TPlacesTab::EnableSave);
    connect(ButtonPaikanNimi, &QPushButton::clicked, this, &TPlacesTab::ButtonPaikanNimiClick);
    connect(buttonPoistaPaikka, &QPushButton::clicked, this, &TPlacesTab::buttonPoistaPaikkaClick);
    connect(AdvGlowButtonKuva, &QToolButton::clicked, this, [this] {
        const QString path = Dialogs().OpenFile(this, Translate(QStringLiteral("Kuva")), QString(),
                                                Translate(QStringLiteral("Kuvat")) +
                                                    QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif)"));
        if (!path.isEmpty()) ChoosePlacePhoto(path);
    });
    connect(AdvGlowButtonPoistaKuva, &QToolButton::clicked, this, &TPlacesTab::AdvGlowButtonPoistaKuvaClick);
}

bool TPlacesTab::eventFilter(QObject* watched, QEvent* event) {
    // Keys may arrive at either the combo or its line edit, so both count as the type combo.
    const bool typeCombo = watched == ComboBoxtyyppi || watched == ComboBoxtyyppi->lineEdit();
    // Any mouse button press counts, and the event is still passed on, so the widget handles it as
    // usual.
    if (event->type() == QEvent::MouseButtonPress) EnableSave();
    // Every key in the type combo reminds what it is for; the key still reaches the combo.
    if (typeCombo && event->type() == QEvent::KeyPress)
        ShowMessage(Translate(QStringLiteral("Valitse varattavan paikan tila")));
    return TManagementTab::eventFilter(watched, event);
}

void TPlacesTab::EnableSave() {
    ButtonPaikanNimi->setEnabled(true);
    ButtonPaikanNimi->setText(Translate(QStringLiteral("Tallenna")));
}

void TPlacesTab::ChoosePlacePhoto(const QString& path) {
    chosenPhoto_ = path;
    KameraKuva->setText(path);
}

void TPlacesTab::FillPlaceEdits() {
    TQuery* places = Sql->ZQueryPaikat;
    // With no current row, every field is read as empty.
    const bool any = !places->IsEmpty() && !places->Eof();
    auto field = [places, any](const QString& name) {
        return any ? places->FieldByName(name).AsString() : QString();
    };
    EnableSave();
    // The name column is looked up through Translate, so the column read follows the language.
    EditPaikanNimi->setText(field(Translate(QStringLiteral("nimi"))));
    KameraKuva->setText(field(QStringLiteral("kuva")));
    // Clearing chosenPhoto_ makes KameraKuva stand for the stored name again, which Tallenna keeps
    // unless a new photo is chosen.
    chosenPhoto_.clear();
    Editwww->setText(field(QStringLiteral("lisakentta2")));
    {
        // Signals of the note are blocked while it is refilled from the row.
        const QSignalBlocker block(DBMemoPaikanLisatieto);
        DBMemoPaikanLisatieto->setPlainText(field(QStringLiteral("lisakentta1")));
    }
    // The photo delete button appears only when the place has a photo name.
    AdvGlowButtonPoistaKuva->setVisible(!KameraKuva->text().isEmpty());
    AdvGlowButtonPoistaKuva->setEnabled(!KameraKuva->text().isEmpty());
    // The combo is cut down to the place's own type; AddOtherTypeNames adds the rest afterwards.
    ComboBoxtyyppi->clear();
    ComboBoxtyyppi->addItem(field(QStringLiteral("tyypin_nimi")));
    ComboBoxtyyppi->setCurrentIndex(0);
}

void TPlacesTab::PageShow() {
    KameraKuva->clear();
    Editwww->clear();
    AdvGlowButtonPoistaKuva->setEnabled(false);
    const QString current = Sql->CurrentPlaceNumber();
    ComboBoxID->clear();
    ComboBoxID->addItem(current);
    // The full list ordered by id feeds FreePlaceIds, so it has to be read before the query is
    // narrowed to the current place.
    Sql->RefreshPlaces(Statement(" ORDER BY id ASC"));
    std::vector<int> ids;
    for (Sql->ZQueryPaikat->First(); !Sql->ZQueryPaikat->Eof(); Sql->ZQueryPaikat->Next())
        ids.push_back(Sql->ZQueryPaikat->FieldByName(QStringLiteral("id")).AsInteger());
    // An empty or non-numeric current number becomes 0 here, so no id is skipped as the current
    // one.
    ComboBoxID->addItems(FreePlaceIds(ids, current.toInt()));
    ComboBoxID->setCurrentIndex(0);
    Sql->RefreshPlaces(Statement(" WHERE paikka.id =") + Value(current));
    Sql->RefreshTypes();
    FillPlaceEdits();
    // false leaves the area type out when the tab is shown; a grid click passes true and offers
    // it.
    AddOtherTypeNames(false);
}

void TPlacesTab::DBGridPaikatCellClick() {
    Sql->RefreshTypes();
    FillPlaceEdits();
    AddOtherTypeNames(true);
}

void TPlacesTab::AddOtherTypeNames(bool withAreaType) {
    // own is the single entry FillPlaceEdits put in the combo; skipping it below avoids a
    // duplicate.
    const QString own = ComboBoxtyyppi->currentText();
    const QString nameColumn = Translate(QStringLiteral("nimi"));
    TQuery* types = Sql->ZQueryTilat;
    for (types->First(); !types->Eof(); types->Next()) {
        const QString name = types->FieldByName(nameColumn).AsString();
        const bool area = name == QLatin1String("Alue") || name == QLatin1String("Area");
        if (name != own && (withAreaType || !area)) ComboBoxtyyppi->addItem(name);
    }
    // The combo is sorted; the place's own type stays the chosen one.
    ComboBoxtyyppi->model()->sort(0);
    // Sorting moves the entries, so the own type is found again by its text and chosen.
    ComboBoxtyyppi->setCurrentIndex(ComboBoxtyyppi->findText(own));
}

void TPlacesTab::ButtonPaikanNimiClick() {
    TQuery* places = Sql->ZQueryPaikat;
    if (places->IsEmpty() || places->Eof()) return;
    const QString oldId = places->FieldByName(QStringLiteral("id")).AsString();
    QString photo;
    // The photo name has three cases: an empty KameraKuva stores an empty name, a newly chosen
    // file is stored by its file name, and otherwise the shown stored name is kept.
    if (!KameraKuva->text().isEmpty()) {
        if (!chosenPhoto_.isEmpty()) {
            const QFileInfo chosen(chosenPhoto_);
            const QDir target(Sql->ProgramFolder + QStringLiteral("/files/kamerakuvat"));
            if (chosen.absoluteDir().canonicalPath() == target.canonicalPath()) {
                // Already in the photo folder: the row names the file as it is.
                photo = chosen.fileName();
            } else {
                // A file from elsewhere is copied under a name prefixed with "kk" and the old id,
                // so id 7 and talo.jpg give kk7talo.jpg.
                photo = QStringLiteral("kk") + oldId + chosen.fileName();
                const QString copy = target.absoluteFilePath(photo);
                // The copy lands in the photo folder itself, whatever the name.
                if (QFileInfo(copy).absoluteDir().absolutePath() != target.absolutePath())
                    throw EInOutError(QStringLiteral("Invalid file name: ") + photo);
                CopyFileKeepDate(chosen.absoluteFilePath(), copy);
            }
            // With the program folder current, the relative "files/kamerakuvat" used when deleting
            // a photo points at the same folder as the copy.
            QDir::setCurrent(Sql->ProgramFolder);
        } else {
            photo = KameraKuva->text();
        }
    }
    const QString typeId = Sql->TypeIdByName(ComboBoxtyyppi->currentText());
    // The row is updated under its old id; any renumbering comes after this.
    Sql->RunQuery(places, 0, false,
                  Statement("UPDATE paikka set nimi=") + Value(EditPaikanNimi->text()) + ", tyyppi=" +
                      Value(typeId) + ", lisakentta1=" + Value(DBMemoPaikanLisatieto->toPlainText()) +
                      ", lisakentta2=" + Value(Editwww->text()) + ", kuva=" + Value(photo) +
                      " WHERE id=" + Value(oldId));
    chosenPhoto_.clear();
    const QString picked = ComboBoxID->currentText().trimmed();
    bool ok = false;
    const int newId = picked.toInt(&ok);
    // Only a positive whole number is taken as a new id; any other text leaves the id as it was.
    if (ok && newId > 0) {
        if (Sql->PlaceIdIsFree(newId)) {
            // A free id renumbers the place and becomes the current place number; a taken one only
            // gives a message.
            Sql->RenumberPlace(oldId.toInt(), newId);
            Sql->SetCurrentPlaceNumber(QString::number(newId));
        } else {
            ShowMessage(Translate(QStringLiteral("Paikan id oli jo käytössä.")));
        }
    }
    const QString current = Sql->CurrentPlaceNumber();
    // The query is narrowed to the current number, or to the old id when that number is empty.
    Sql->RefreshPlaces(Statement(" WHERE paikka.id =") + Value(current.isEmpty() ? oldId : current));
    ButtonPaikanNimi->setEnabled(false);
    // The button stays disabled, reading Tallennettu, until the next click or edit enables it
    // again.
    ButtonPaikanNimi->setText(Translate(QStringLiteral("Tallennettu")));
    Sql->ShowReloadNote();
}

void TPlacesTab::buttonPoistaPaikkaClick() {
    TQuery* places = Sql->ZQueryPaikat;
    if (places->IsEmpty() || places->Eof()) return;
    // The row is deleted by id, and the list is then refreshed without a filter.
    Sql->DeletePlaceRow(places->FieldByName(QStringLiteral("id")).AsInteger());
    Sql->RefreshPlaces();
    Sql->ShowReloadNote();
}

void TPlacesTab::AdvGlowButtonPoistaKuvaClick() {
    // The path is relative to the working directory, which a photo save sets to the program
    // folder.
    const QString path = QStringLiteral("files/kamerakuvat/") + KameraKuva->text();
    // The name is cleared whether or not the file goes, so the next save writes an empty photo
    // name.
    KameraKuva->clear();
    chosenPhoto_.clear();
    // Only a file of the photo folder itself is deleted.
    const QFileInfo file(path);
    const bool inside =
        file.absoluteDir().absolutePath() == QDir(QStringLiteral("files/kamerakuvat")).absolutePath();
    // Only an existing file lying directly in the photo folder is removed; anything else, such as
    // a name with a folder part, gets the could-not-delete message.
    if (inside && file.isFile() && QFile::remove(path))
        ShowMessage(path + Translate(QStringLiteral(" Tiedosto poistettu, muista painaa Tallennusta!")));
    else
        ShowMessage(path + Translate(QStringLiteral(" Ei voitu poistaa")));
}
