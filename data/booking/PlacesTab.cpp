// The "Paikat" tab of the management window: one place at a time, its name, type, notes, photo and
// number.
#include "data/booking/FormSQL.h"

#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "base/FileUtil.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

// Walks the ascending ids and offers only the first free number of each gap, previous + 1. With
// ids 1, 2, 5, 9 and current 2, 5 > 3 offers 3 and 9 > 6 offers 6, while 4, 7, 8 and ids above 9
// are not offered. Since previous starts at 1, id 1 is never offered. The current place's own id
// doesn't test its gap, so ids 1 and 4 with current 4 offer nothing.
QStringList FreePlaceIds(const std::vector<int>& ascendingIds, int currentPlace) {
    QStringList free;
    int previous = 1;
    for (int id : ascendingIds) {
        if (id != currentPlace && id > previous + 1) free << QString::number(previous + 1);
        previous = id;
    }
    return free;
}

// A read-only grid over ZQueryPaikat that selects one row at a time, with one layout row for each
// field below it.
void TFormSQL::CreatePlacesTab() {
    auto* grid = new QGridLayout(TabSheetPaikat);
    DBGridPaikat = new QTableView(TabSheetPaikat);
    DBGridPaikat->setObjectName(QStringLiteral("DBGridPaikat"));
    DBGridPaikat->setModel(ZQueryPaikat);
    DBGridPaikat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridPaikat->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridPaikat->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->addWidget(DBGridPaikat, 0, 0, 1, 4);
    int row = 1;
    // row is captured by reference, so each call fills the next layout row with a caption, a field
    // and an optional extra widget.
    auto label = [this, grid, &row](const char* name, const QString& caption, QWidget* field,
                                    QWidget* extra = nullptr) {
        auto* l = new QLabel(caption, TabSheetPaikat);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
    };
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    EditPaikanNimi = new QLineEdit(TabSheetPaikat);
    label("LabelPaikanNimi", QStringLiteral("Nimi"), named(EditPaikanNimi, "EditPaikanNimi"));
    ComboBoxID = new QComboBox(TabSheetPaikat);
    // Editable so any number can be typed; saving parses the trimmed text and renumbers only to a
    // free id.
    ComboBoxID->setEditable(true);
    label("LabelID", QStringLiteral("ID"), named(ComboBoxID, "ComboBoxID"),
          named(new QLabel(QStringLiteral("Vain vapaat ID:t näytetään"), TabSheetPaikat), "LabelVapaatID"));
    ComboBoxtyyppi = new QComboBox(TabSheetPaikat);
    ComboBoxtyyppi->setEditable(true);
    label("LabelTila", QStringLiteral("Tila"), named(ComboBoxtyyppi, "ComboBoxtyyppi"));
    Editwww = new QLineEdit(TabSheetPaikat);
    label("LabelWww", QStringLiteral("www"), named(Editwww, "Editwww"));
    KameraKuva = new QLabel(TabSheetPaikat);
    AdvGlowButtonKuva = new QToolButton(TabSheetPaikat);
    AdvGlowButtonKuva->setText(QStringLiteral("Kuva..."));
    AdvGlowButtonKuva->setToolTip(QStringLiteral("Lisää tai vaihda paikan valokuva"));
    AdvGlowButtonPoistaKuva = new QToolButton(TabSheetPaikat);
    AdvGlowButtonPoistaKuva->setText(QStringLiteral("X"));
    AdvGlowButtonPoistaKuva->setToolTip(QStringLiteral("Poista valittu"));
    AdvGlowButtonPoistaKuva->hide();
    named(AdvGlowButtonKuva, "AdvGlowButtonKuva");
    named(AdvGlowButtonPoistaKuva, "AdvGlowButtonPoistaKuva");
    label("LabelKuva", QStringLiteral("Kuva"), named(KameraKuva, "KameraKuva"), AdvGlowButtonKuva);
    // row - 1 because label() has already moved past the photo row; the delete button sits in
    // column 3 beside it.
    grid->addWidget(AdvGlowButtonPoistaKuva, row - 1, 3);
    DBMemoPaikanLisatieto = new QTextEdit(TabSheetPaikat);
    DBMemoPaikanLisatieto->setMaximumHeight(70);
    label("LabelLisatieto", QStringLiteral("Lisätieto"), named(DBMemoPaikanLisatieto, "DBMemoPaikanLisatieto"));
    ButtonPaikanNimi = new QPushButton(QStringLiteral("Tallenna"), TabSheetPaikat);
    // Both buttons start off: save waits for an edit or a filled place, and delete waits for a
    // grid click.
    ButtonPaikanNimi->setEnabled(false);
    buttonPoistaPaikka = new QPushButton(QStringLiteral("Poista Valittu"), TabSheetPaikat);
    buttonPoistaPaikka->setEnabled(false);
    grid->addWidget(named(ButtonPaikanNimi, "ButtonPaikanNimi"), row, 1);
    grid->addWidget(named(buttonPoistaPaikka, "buttonPoistaPaikka"), row, 2);
    // This hidden label holds the current place id: StartBooking and a renumbering set it, and
    // TabSheetPaikatShow and the save read it.
    Labelvarauksennro = new QLabel(TabSheetPaikat);
    Labelvarauksennro->setObjectName(QStringLiteral("Labelvarauksennro"));
    Labelvarauksennro->hide();
    QPalette red = LabelUpdate->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LabelUpdate->setPalette(red);
    QFont bold = LabelUpdate->font();
    bold.setBold(true);
    LabelUpdate->setFont(bold);

    // The query's cursor moves to the clicked row first, because FillPlaceEdits reads the current
    // record.
    connect(DBGridPaikat, &QTableView::clicked, this, [this](const QModelIndex& index) {
        ZQueryPaikat->MoveTo(index.row());
        buttonPoistaPaikka->setEnabled(true); // entering a column
        DBGridPaikatCellClick();
    });
    connect(DBGridPaikat->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The header caption is used as the column name after ORDER by; a caption with a space or
        // any other character outside the pattern leaves the order as it is.
        const QString field = ZQueryPaikat->headerData(column, Qt::Horizontal).toString();
        // Only a column of the list itself can order it.
        if (field.contains(QRegularExpression(QStringLiteral("^[A-Za-z_0-9]+$"))))
            RefreshPlaces(Statement(QStringLiteral(" ORDER by ") + field));
    });
    // Any user edit turns save back on and changes the caption back from Tallennettu to Tallenna.
    auto enableSave = [this] {
        ButtonPaikanNimi->setEnabled(true);
        ButtonPaikanNimi->setText(Translate(QStringLiteral("Tallenna")));
    };
    connect(EditPaikanNimi, &QLineEdit::textEdited, this, enableSave);
    connect(DBMemoPaikanLisatieto, &QTextEdit::textChanged, this, [this, enableSave] {
        // textChanged also fires when the text is set in code, so only a change made with focus
        // counts as an edit.
        if (DBMemoPaikanLisatieto->hasFocus()) enableSave();
    });
    // activated fires only on a user's choice, so the clear and refill in FillPlaceEdits don't
    // turn save on.
    connect(ComboBoxtyyppi, qOverload<int>(&QComboBox::activated), this, enableSave);
    connect(ButtonPaikanNimi, &QPushButton::clicked, this, &TFormSQL::ButtonPaikanNimiClick);
    connect(buttonPoistaPaikka, &QPushButton::clicked, this, &TFormSQL::buttonPoistaPaikkaClick);
    // Picking a file only remembers it; the copy into the photo folder waits for save.
    connect(AdvGlowButtonKuva, &QToolButton::clicked, this, [this] {
        const QString path = Dialogs().OpenFile(this, Translate(QStringLiteral("Kuva")), QString(),
                                                Translate(QStringLiteral("Kuvat")) +
                                                    QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif)"));
        if (!path.isEmpty()) ChoosePlacePhoto(path);
    });
    connect(AdvGlowButtonPoistaKuva, &QToolButton::clicked, this, &TFormSQL::AdvGlowButtonPoistaKuvaClick);
    connect(PageAsiakkaat, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageAsiakkaat->widget(index) == TabSheetPaikat) TabSheetPaikatShow();
    });
}

// A non-empty chosenPhoto_ marks a newly picked file, and the label shows its full path until
// save.
void TFormSQL::ChoosePlacePhoto(const QString& path) {
    chosenPhoto_ = path;
    KameraKuva->setText(path);
}

// Loads the current record into the edits, with the name column looked up by its translated name.
// Clearing chosenPhoto_ means a save keeps the stored photo name unless a new file is picked.
void TFormSQL::FillPlaceEdits() {
    const QString typeName = ZQueryPaikat->FieldByName(QStringLiteral("tyypin_nimi")).AsString();
    ButtonPaikanNimi->setEnabled(true);
    ButtonPaikanNimi->setText(Translate(QStringLiteral("Tallenna")));
    EditPaikanNimi->setText(ZQueryPaikat->FieldByName(Translate(QStringLiteral("nimi"))).AsString());
    KameraKuva->setText(ZQueryPaikat->FieldByName(QStringLiteral("kuva")).AsString());
    chosenPhoto_.clear();
    Editwww->setText(ZQueryPaikat->FieldByName(QStringLiteral("lisakentta2")).AsString());
    {
        const QSignalBlocker block(DBMemoPaikanLisatieto);
        DBMemoPaikanLisatieto->setPlainText(ZQueryPaikat->FieldByName(QStringLiteral("lisakentta1")).AsString());
    }
    AdvGlowButtonPoistaKuva->setVisible(!KameraKuva->text().isEmpty());
    AdvGlowButtonPoistaKuva->setEnabled(!KameraKuva->text().isEmpty());
    // The type combo gets only this place's type here; AddOtherTypeNames appends the rest.
    ComboBoxtyyppi->clear();
    ComboBoxtyyppi->addItem(typeName);
    ComboBoxtyyppi->setCurrentIndex(0);
}

// Order matters: all places are read by ascending id to find the free ids, and only then is the
// query narrowed to the current place for the edits. The id combo's first, selected entry is the
// current id, followed by the free ones.
void TFormSQL::TabSheetPaikatShow() {
    KameraKuva->clear();
    Editwww->clear();
    AdvGlowButtonPoistaKuva->setEnabled(false);
    const QString current = Labelvarauksennro->text();
    ComboBoxID->clear();
    ComboBoxID->addItem(current);
    RefreshPlaces(Statement(" ORDER BY id ASC"));
    std::vector<int> ids;
    // The ORDER BY id ASC above gives FreePlaceIds the ascending order it relies on.
    for (ZQueryPaikat->First(); !ZQueryPaikat->Eof(); ZQueryPaikat->Next())
        ids.push_back(ZQueryPaikat->FieldByName(QStringLiteral("id")).AsInteger());
    ComboBoxID->addItems(FreePlaceIds(ids, current.toInt()));
    ComboBoxID->setCurrentIndex(0);
    RefreshPlaces(Statement(" WHERE paikka.id =") + Value(current));
    RefreshTypes();
    ZQueryPaikat->First();
    FillPlaceEdits();
    // false leaves the area type out here; a grid click passes true.
    AddOtherTypeNames(false);
}

void TFormSQL::DBGridPaikatCellClick() {
    RefreshTypes();
    FillPlaceEdits();
    AddOtherTypeNames(true);
}

// Appends every type name from ZQueryTilat except the one already shown, and adds the area type
// (Alue or Area) only with withAreaType. With own A and types A, Alue and B, false adds B and true
// adds Alue and B.
void TFormSQL::AddOtherTypeNames(bool withAreaType) {
    const QString own = ComboBoxtyyppi->currentText();
    const QString nameColumn = Translate(QStringLiteral("nimi"));
    for (ZQueryTilat->First(); !ZQueryTilat->Eof(); ZQueryTilat->Next()) {
        const QString name = ZQueryTilat->FieldByName(nameColumn).AsString();
        const bool area = name == QLatin1String("Alue") || name == QLatin1String("Area");
        if (name != own && (withAreaType || !area)) ComboBoxtyyppi->addItem(name);
    }
}

void TFormSQL::ButtonPaikanNimiClick() {
    if (ZQueryPaikat->RecordCount() == 0 || ZQueryPaikat->Eof()) return;
    const QString oldId = ZQueryPaikat->FieldByName(QStringLiteral("id")).AsString();
    // Stays empty when the photo label is empty, which is how a removed photo is saved.
    QString photo;
    if (!KameraKuva->text().isEmpty()) {
        if (!chosenPhoto_.isEmpty()) {
            const QFileInfo chosen(chosenPhoto_);
            const QDir target(ProgramFolder + QStringLiteral("/files/kamerakuvat"));
            // Compared by canonical path, so links or relative parts don't make the same folder
            // look different.
            if (chosen.absoluteDir().canonicalPath() == target.canonicalPath()) {
                // Already in the photo folder: the row names the file as it is.
                photo = chosen.fileName();
            } else {
                // A file from elsewhere is copied under kk, the old id and its own name: id 12
                // with x.jpg becomes kk12x.jpg.
                photo = QStringLiteral("kk") + oldId + chosen.fileName();
                const QString copy = target.absoluteFilePath(photo);
                // The copy lands in the photo folder itself, whatever the name.
                if (QFileInfo(copy).absoluteDir().absolutePath() != target.absolutePath())
                    throw EInOutError(QStringLiteral("Invalid file name: ") + photo);
                CopyFileKeepDate(chosen.absoluteFilePath(), copy);
            }
            // The working directory goes back to the program folder, which the relative photo path
            // used when removing a photo depends on.
            QDir::setCurrent(ProgramFolder);
        } else {
            // No new file, so the stored name shown in the label is kept.
            photo = KameraKuva->text();
        }
    }
    const QString typeId = TypeIdByName(ComboBoxtyyppi->currentText());
    // The row is updated under its old id before any renumbering.
    RunQuery(ZQueryPaikat, 0, false,
             Statement("UPDATE paikka set nimi=") + Value(EditPaikanNimi->text()) + ", tyyppi=" + Value(typeId) +
                 ", lisakentta1=" + Value(DBMemoPaikanLisatieto->toPlainText()) + ", lisakentta2=" +
                 Value(Editwww->text()) + ", kuva=" + Value(photo) + " WHERE id=" + Value(oldId));
    chosenPhoto_.clear();
    const QString picked = ComboBoxID->currentText().trimmed();
    bool ok = false;
    const int newId = picked.toInt(&ok);
    // Renumbers only to a positive number that PlaceIdIsFree accepts; the hidden label follows so
    // that the reload below finds the place.
    if (ok && newId > 0) {
        if (PlaceIdIsFree(newId)) {
            RenumberPlace(oldId.toInt(), newId);
            Labelvarauksennro->setText(QString::number(newId));
        } else {
            ShowMessage(Translate(QStringLiteral("Paikan id oli jo käytössä.")));
        }
    }
    // Reloads just the saved place, by its new id, or by the old one when the label is empty.
    RefreshPlaces(Statement(" WHERE paikka.id =") + Value(Labelvarauksennro->text().isEmpty() ? oldId
                                                                                              : Labelvarauksennro->text()));
    // Save stays off, with the caption Tallennettu, until the next edit.
    ButtonPaikanNimi->setEnabled(false);
    ButtonPaikanNimi->setText(Translate(QStringLiteral("Tallennettu")));
    ShowReloadNote();
}

void TFormSQL::buttonPoistaPaikkaClick() {
    if (ZQueryPaikat->RecordCount() == 0 || ZQueryPaikat->Eof()) return;
    // Deletes the place under the cursor, then reloads the list.
    DeletePlaceRow(ZQueryPaikat->FieldByName(QStringLiteral("id")).AsInteger());
    RefreshPlaces();
    ShowReloadNote();
}

void TFormSQL::AdvGlowButtonPoistaKuvaClick() {
    // The path is relative to the working directory. The label and chosenPhoto_ are cleared even
    // when the removal fails, and the place row keeps the photo name until the place is saved.
    const QString path = QStringLiteral("files/kamerakuvat/") + KameraKuva->text();
    KameraKuva->clear();
    chosenPhoto_.clear();
    // Only a file of the photo folder itself is deleted.
    const QFileInfo file(path);
    // A name such as ../x resolves outside the folder, so nothing is removed.
    const bool inside = file.absoluteDir().absolutePath() == QDir(QStringLiteral("files/kamerakuvat")).absolutePath();
    if (inside && file.isFile() && QFile::remove(path))
        ShowMessage(path + Translate(QStringLiteral(" Tiedosto poistettu, muista painaa Tallennusta!")));
    else
        ShowMessage(path + Translate(QStringLiteral(" Ei voitu poistaa")));
}

void TFormSQL::ShowReloadNote() {
    LabelUpdate->setText(Translate(QStringLiteral("Kartta-Näkymään päivittyy tilanne kun tämä suljetaan")));
    LabelUpdate->show();
}

// Sets the current place so the Paikat tab opens on it, brings the window forward and shows a
// status message for 8000 ms; the day appears only in that message.
void TFormSQL::StartBooking(int placeId, const QDate& day) {
    Labelvarauksennro->setText(QString::number(placeId));
    show();
    raise();
    StatusBar1->showMessage(QStringLiteral("Tee Varaus (%1, %2): not available yet")
                                .arg(placeId)
                                .arg(day.toString(QStringLiteral("d.M.yyyy"))),
                            8000);
}
