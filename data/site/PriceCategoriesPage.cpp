/*
 * The price categories page of the management window: a grid over the shared areas query, a panel
 * that adds a new category or edits the picked one, and the night-price seasons of the picked one.
 * Picking a row stores its id in pickedId_, and ShowPicked reads the row with its version into
 * pickedVersion_. SaveEdit and the season actions write only while that version still matches,
 * through VersionedWhere or ClaimCategory; otherwise ToldChangedElsewhere tells the user and reads
 * the row again. Each write runs in a TTransaction that is committed only when the write went
 * through. PageShow returns to new mode and clears pickedId_, which FillSeasons turns into a
 * disabled seasons panel.
 */
#include "data/site/PriceCategoriesPage.h"

#include "data/booking/ChangedElsewhere.h"
#include "data/booking/LoginRecord.h"
#include "data/db/RowVersions.h"

#include "data/booking/FormSQL.h"
#include "data/db/Prices.h"
#include "data/db/Transaction.h"
#include "data/site/Reports.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DateEdit.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTreeWidget>

TPriceCategoriesPage::TPriceCategoriesPage(TFormSQL* sql) : TManagementTab(sql, "hinnat") {
    setToolTip(QStringLiteral("Hintojen muokkaus"));
    // The one areas query drives the grid, the export and every refresh; the grid only shows it.
    TQuery* areas = Sql->ZQueryAlueet;
    DBGridAlueet = Named(new TDBGrid(this), "DBGridAlueet");
    // The grid's current row is read from the query's record number, so moving the query moves the
    // grid's mark.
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
    // The page opens in new mode, so only "Tallenna uusi" shows; EditMode swaps the two save
    // buttons.
    ButtonTallennaAlueenMuokkaus->hide();
    buttonPoistaAlue = NewButton(this, "buttonPoistaAlue", QStringLiteral("Poista Valittu"));
    // Delete stays off until a cell of the grid is entered (ColumnEntered below).
    buttonPoistaAlue->setEnabled(false);
    AdvGlowButtonuusihinta = NewButton(this, "AdvGlowButtonuusihinta", QStringLiteral("Tyhjennä"));
    ImageAlueetExceliin =
        NewImageButton(this, "ImageAlueetExceliin", QStringLiteral("XLS"), QStringLiteral("Vie Exceliin"));
    CheckBoxYoittain = Named(new QCheckBox(QStringLiteral("Hinta yötä kohden"), this), "CheckBoxYoittain");
    EditViikonloppuhinta = NewEdit(this, "EditViikonloppuhinta");
    ListKaudet = Named(new QTreeWidget(this), "ListKaudet");
    ListKaudet->setRootIsDecorated(false);
    ListKaudet->setHeaderLabels({Translate(QStringLiteral("Kausi")), Translate(QStringLiteral("Alkaa")),
                                 Translate(QStringLiteral("Loppuu")), Translate(QStringLiteral("Yöhinta")),
                                 Translate(QStringLiteral("Viikonloppuyö"))});
    EditKaudenNimi = NewEdit(this, "EditKaudenNimi");
    // Each season date box pops up a calendar, shows d.M.yyyy and starts at today, so an untouched
    // pair is a one-day season.
    auto dateEdit = [this](const char* name) {
        auto* edit = Named(new TDateEdit(this), name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        edit->setDate(QDate::currentDate());
        return edit;
    };
    DateEditKausiAlkaa = dateEdit("DateEditKausiAlkaa");
    DateEditKausiLoppuu = dateEdit("DateEditKausiLoppuu");
    EditKaudenHinta = NewEdit(this, "EditKaudenHinta");
    EditKaudenVklHinta = NewEdit(this, "EditKaudenVklHinta");
    ButtonLisaaKausi = NewButton(this, "ButtonLisaaKausi", QStringLiteral("Lisää kausi"));
    ButtonPoistaKausi = NewButton(this, "ButtonPoistaKausi", QStringLiteral("Poista kausi"));
    ButtonKopioiKausi = NewButton(this, "ButtonKopioiKausi", QStringLiteral("Kopioi seuraavalle vuodelle"));

    // Column 0 holds the category grid across rows 0 to 7; columns 1 to 3 hold the edit panel,
    // with the seasons block in row 7 taking the spare height.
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
    grid->addLayout(buttons, 6, 1, 1, 3);
    grid->addWidget(CheckBoxYoittain, 4, 2, 1, 2);
    grid->addWidget(NewLabel(this, "LabelViikonloppuhinta", QStringLiteral("Viikonloppuyö (pe, la)")), 5, 1);
    grid->addWidget(EditViikonloppuhinta, 5, 2);
    grid->addWidget(NewLabel(this, "LabelEUR2", QStringLiteral("EUR")), 5, 3);
    // The seasons of the picked category: each night inside one costs the season's price.
    auto* seasons = new QGridLayout;
    seasons->addWidget(NewLabel(this, "LabelKaudet", QStringLiteral("Kaudet (hinnat yötä kohden)")), 0, 0, 1,
                       4);
    seasons->addWidget(ListKaudet, 1, 0, 1, 4);
    seasons->addWidget(NewLabel(this, "LabelKaudenNimi", QStringLiteral("Kausi")), 2, 0);
    seasons->addWidget(EditKaudenNimi, 2, 1);
    seasons->addWidget(NewLabel(this, "LabelKausiAlkaa", QStringLiteral("Alkaa")), 3, 0);
    seasons->addWidget(DateEditKausiAlkaa, 3, 1);
    seasons->addWidget(NewLabel(this, "LabelKausiLoppuu", QStringLiteral("Loppuu")), 3, 2);
    seasons->addWidget(DateEditKausiLoppuu, 3, 3);
    seasons->addWidget(NewLabel(this, "LabelKaudenHinta", QStringLiteral("Yöhinta")), 4, 0);
    seasons->addWidget(EditKaudenHinta, 4, 1);
    seasons->addWidget(NewLabel(this, "LabelKaudenVklHinta", QStringLiteral("Viikonloppuyö")), 4, 2);
    seasons->addWidget(EditKaudenVklHinta, 4, 3);
    auto* seasonButtons = new QHBoxLayout;
    for (QWidget* b : std::initializer_list<QWidget*>{ButtonLisaaKausi, ButtonPoistaKausi, ButtonKopioiKausi})
        seasonButtons->addWidget(b);
    seasonButtons->addStretch(1);
    seasons->addLayout(seasonButtons, 5, 0, 1, 4);
    grid->addLayout(seasons, 7, 1, 1, 3);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // These two connections keep the query and the grid together: the query's row change marks the
    // grid, and a row chosen in the grid moves the query.
    connect(areas, &TQuery::CurrentRowChanged, DBGridAlueet, &TDBGrid::MarkRow);
    connect(DBGridAlueet, &TDBGrid::RowChosen, this, [areas](int row) { areas->MoveTo(row); });
    connect(DBGridAlueet, &TDBGrid::CellClicked, this, &TPriceCategoriesPage::CategoryPicked);
    connect(DBGridAlueet, &TDBGrid::ColumnEntered, this, [this] { buttonPoistaAlue->setEnabled(true); });
    connect(DBGridAlueet, &TDBGrid::TitleClicked, this, [this](const QString& field) {
        // Only a plain name of letters, digits and underscores is appended to ORDER BY; any other
        // title text leaves the order as it is.
        if (field.contains(QRegularExpression(QStringLiteral("^[A-Za-z_0-9]+$"))))
            Sql->RefreshAreas(Statement(QStringLiteral(" ORDER by ") + field));
    });
    // The price box's keys pass through eventFilter below, which only warns.
    EditAlueenHinta->installEventFilter(this);
    connect(AdvGlowButtonuusihinta, &QPushButton::clicked, this, &TPriceCategoriesPage::PageShow);
    connect(ButtonTallennaUusiAlue, &QPushButton::clicked, this, &TPriceCategoriesPage::SaveNew);
    connect(ButtonTallennaAlueenMuokkaus, &QPushButton::clicked, this, &TPriceCategoriesPage::SaveEdit);
    connect(buttonPoistaAlue, &QPushButton::clicked, this, &TPriceCategoriesPage::Delete);
    connect(ImageAlueetExceliin, &QToolButton::clicked, this,
            [this] { ExportToSpreadsheet(Sql->ZQueryAlueet, this); });
    connect(ButtonLisaaKausi, &QPushButton::clicked, this, &TPriceCategoriesPage::AddSeason);
    connect(ButtonPoistaKausi, &QPushButton::clicked, this, &TPriceCategoriesPage::DeleteSeason);
    connect(ButtonKopioiKausi, &QPushButton::clicked, this, &TPriceCategoriesPage::CopySeason);
    // Deleting or copying a season needs a current season row; with none both buttons go off.
    connect(ListKaudet, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        ButtonPoistaKausi->setEnabled(item != nullptr);
        ButtonKopioiKausi->setEnabled(item != nullptr);
    });
    // pickedId_ is still empty here, so this leaves the seasons panel disabled until a category is
    // picked.
    FillSeasons();
}

bool TPriceCategoriesPage::eventFilter(QObject* watched, QEvent* event) {
    // A decimal point or comma in the price: prices are whole numbers, but for a price by the night
    // (in cents). The key still reaches the box.
    if (watched == EditAlueenHinta && event->type() == QEvent::KeyPress && !CheckBoxYoittain->isChecked()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Comma || key == Qt::Key_Period)
            ShowMessage(Translate(QStringLiteral("Käytä vain kokonaisia neliöitä")));
    }
    // This override never eats a key itself; whether the event stops is left to the base class.
    return TManagementTab::eventFilter(watched, event);
}

// Empty when the query is closed, has no rows or stands past its last one; CategoryPicked and
// Delete then do nothing.
QString TPriceCategoriesPage::CurrentId() const {
    TQuery* areas = Sql->ZQueryAlueet;
    if (!areas->Active() || areas->IsEmpty() || areas->Eof()) return {};
    return areas->FieldByName(QStringLiteral("id")).AsString();
}

void TPriceCategoriesPage::EditMode(bool edit) {
    ButtonTallennaUusiAlue->setVisible(!edit);
    ButtonTallennaAlueenMuokkaus->setVisible(edit);
}

// The square-metre and by-the-night checks are not reset here; they keep whatever the last picked
// category set.
void TPriceCategoriesPage::PageShow() {
    Sql->RefreshAreas();
    EditMode(false);
    pickedId_.clear();
    Label2->setText(Translate(QStringLiteral("Lisää uusi hintaluokka")));
    EditAlueenNimi->clear();
    EditAlueenHinta->clear();
    EditViikonloppuhinta->clear();
    FillSeasons();
}

void TPriceCategoriesPage::CategoryPicked() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    pickedId_ = id; // the save goes here, whatever row is current by then
    ShowPicked();
}

// The columns come back as nimi, hinta, x, versio, read by position 0 to 3; a row no longer stored
// sends the page back to new mode.
void TPriceCategoriesPage::ShowPicked() {
    const QString id = pickedId_;
    // Read as stored now, with its version: what the page shows is what its saves go over.
    const ResultSet r = Sql->Lookup(Statement("SELECT nimi,hinta,x,versio FROM alue WHERE id=") + Value(id));
    if (r.rows.empty()) {
        PageShow();
        return;
    }
    pickedVersion_ = r.rows[0].Text(3).toLongLong();
    // x is stored as the text "1" or "0"; only "1" checks the square-metre box.
    CheckBoxNelio->setChecked(r.rows[0].Text(2) == QLatin1String("1"));
    Label2->setText(Translate(QStringLiteral("Muokkaa aluetta nro.")) + u' ' + id);
    EditAlueenNimi->setText(r.rows[0].Text(0));
    EditAlueenHinta->setText(r.rows[0].Text(1));
    buttonPoistaAlue->setEnabled(true);
    EditMode(true);
    AdvGlowButtonuusihinta->show();
    // When Category finds nothing, the by-the-night check and the weekend box keep their earlier
    // values.
    if (const std::optional<TPriceCategory> category = TPrices(Sql->Connection()).Category(id.toInt())) {
        CheckBoxYoittain->setChecked(category->perNight);
        EditViikonloppuhinta->setText(category->weekendCents ? CentsDisplay(*category->weekendCents)
                                                             : QString());
    }
    FillSeasons();
}

// cents is reset first, so an empty box returns true with no value, and the caller stores no
// weekend price.
bool TPriceCategoriesPage::WeekendPriceReadable(std::optional<qint64>& cents) {
    cents.reset();
    if (EditViikonloppuhinta->text().trimmed().isEmpty()) return true;
    cents = ParseCents(EditViikonloppuhinta->text());
    if (cents && *cents >= 0) return true;
    ShowMessage(Translate(QStringLiteral("Anna summa muodossa 1 250,50")));
    return false;
}

// Both callers run this inside their own transaction, so the night pricing is written or dropped
// together with the category row.
void TPriceCategoriesPage::StoreNightPricing(int category, std::optional<qint64> weekend) {
    TPrices(Sql->Connection()).SetNightPricing(category, CheckBoxYoittain->isChecked(), weekend);
}

int TPriceCategoriesPage::PickedSeason() const {
    const QTreeWidgetItem* item = ListKaudet->currentItem();
    // The season's id is kept in column 0's user data by FillSeasons; 0 means no season is
    // current, which both callers treat as nothing to do.
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TPriceCategoriesPage::FillSeasons() {
    ListKaudet->clear();
    const bool picked = !pickedId_.isEmpty();
    // Seasons belong to a stored category: a new one is saved first.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ListKaudet, EditKaudenNimi, DateEditKausiAlkaa, DateEditKausiLoppuu,
                                         EditKaudenHinta, EditKaudenVklHinta, ButtonLisaaKausi})
        w->setEnabled(picked);
    ButtonPoistaKausi->setEnabled(false);
    ButtonKopioiKausi->setEnabled(false);
    if (!picked) return;
    // Seasons are read by the category's number, taken from pickedId_ rather than from the grid's
    // current row.
    for (const TSeason& season : TPrices(Sql->Connection()).Seasons(pickedId_.toInt())) {
        auto* item = new QTreeWidgetItem(
            ListKaudet, {season.name, season.first.toString(QStringLiteral("d.M.yyyy")),
                         season.last.toString(QStringLiteral("d.M.yyyy")), CentsDisplay(season.cents),
                         season.weekendCents ? CentsDisplay(*season.weekendCents) : QString()});
        item->setData(0, Qt::UserRole, season.id);
    }
}

// Checked in order: a name, an end not before the start (a one-day season passes), a readable
// price, then an optional weekend price.
void TPriceCategoriesPage::AddSeason() {
    if (pickedId_.isEmpty()) return;
    TSeason season;
    season.name = EditKaudenNimi->text().trimmed();
    season.first = DateEditKausiAlkaa->date();
    season.last = DateEditKausiLoppuu->date();
    if (season.name.isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Tyhjä")));
        return;
    }
    if (season.last < season.first) {
        ShowMessage(Translate(QStringLiteral("Loppupvm. pitää olla suurempi kuin Alkupvm.")));
        return;
    }
    const std::optional<qint64> price = ParseCents(EditKaudenHinta->text());
    const std::optional<qint64> weekend = EditKaudenVklHinta->text().trimmed().isEmpty()
                                              ? std::optional<qint64>()
                                              : ParseCents(EditKaudenVklHinta->text());
    // A price box left empty, "abc" or "-1", or a weekend box holding text that is not an amount
    // not below zero, stops here with the format message.
    if (!price || *price < 0 ||
        (!EditKaudenVklHinta->text().trimmed().isEmpty() && (!weekend || *weekend < 0))) {
        ShowMessage(Translate(QStringLiteral("Anna summa muodossa 1 250,50")));
        return;
    }
    season.cents = *price;
    season.weekendCents = weekend;
    TPrices::TSeasonSaved saved;
    {
        TTransaction transaction(Sql->Connection());
        // The claim runs first, so a season is written only while the category is as the page last
        // read it.
        if (!ClaimCategory()) {
            transaction.Commit(); // nothing was written
            ToldChangedElsewhere();
            return;
        }
        saved = TPrices(Sql->Connection()).SaveSeason(pickedId_.toInt(), season);
        if (saved.overlapping) {
            // Nothing was committed, so pickedVersion_ must drop back to the stored version, or
            // every later save would miss.
            --pickedVersion_; // the claim goes back with the transaction
            ShowOverlap(saved.tried, *saved.overlapping);
            return;
        }
        transaction.Commit();
    }
    // Only the name and price boxes are cleared; the dates stay for the next season.
    EditKaudenNimi->clear();
    EditKaudenHinta->clear();
    EditKaudenVklHinta->clear();
    FillSeasons();
}

// Each season is shown by name and its d.M.yyyy span, the one tried first and then the one it
// collides with.
void TPriceCategoriesPage::ShowOverlap(const TSeason& season, const TSeason& other) {
    auto days = [](const TSeason& s) {
        return s.first.toString(QStringLiteral("d.M.yyyy")) + QStringLiteral(" - ") +
               s.last.toString(QStringLiteral("d.M.yyyy"));
    };
    ShowMessage(Translate(QStringLiteral("Kaudet menevät päällekkäin:")) + u' ' + season.name + u' ' +
                days(season) + QStringLiteral(", ") + other.name + u' ' + days(other));
}

bool TPriceCategoriesPage::ClaimCategory() {
    // The update changes no value; it hits a row only where VersionedWhere matches the id, the
    // version read and the user, so affectedRows tells whether the claim held.
    const bool claimed =
        Sql->Connection()
            .Execute(Statement("UPDATE alue SET id=id") +
                     VersionedWhere(pickedId_, pickedVersion_, CurrentLogin().CurrentUserId))
            .affectedRows > 0;
    // Kept in step with the stored version: read at 4, a claim leaves 5, which the next versioned
    // write in the same page is matched against.
    if (claimed) ++pickedVersion_;
    return claimed;
}

void TPriceCategoriesPage::ToldChangedElsewhere() {
    // The row's state is read before the list refresh, so the message can tell a changed row from
    // a deleted one.
    const TRowState now = RowState(Sql->Connection(), QStringLiteral("alue"), pickedId_);
    ShowMessage(RowChangedElsewhere(TEditedRow::PriceCategory, pickedId_, now));
    Sql->RefreshAreas();
    // A deleted category sends the page back to new mode; a changed one is shown again with its
    // new version.
    if (now.Gone())
        PageShow();
    else
        ShowPicked();
}

void TPriceCategoriesPage::DeleteSeason() {
    const int id = PickedSeason();
    if (id <= 0) return;
    // The question names the season by its first column.
    if (!AskYesNo(Translate(QStringLiteral("Poistetaanko kausi")) + u' ' +
                  ListKaudet->currentItem()->text(0) + u'?'))
        return;
    {
        TTransaction transaction(Sql->Connection());
        // Deleting a season counts as a change of its category, so it also needs the claim.
        if (!ClaimCategory()) {
            transaction.Commit(); // nothing was written
            ToldChangedElsewhere();
            return;
        }
        TPrices(Sql->Connection()).DeleteSeason(id);
        transaction.Commit();
    }
    FillSeasons();
}

// Copying asks nothing; a copy that would overlap a season already stored is left uncommitted and
// shown by ShowOverlap.
void TPriceCategoriesPage::CopySeason() {
    const int id = PickedSeason();
    if (id <= 0) return;
    {
        TTransaction transaction(Sql->Connection());
        if (!ClaimCategory()) {
            transaction.Commit(); // nothing was written
            ToldChangedElsewhere();
            return;
        }
        const TPrices::TSeasonSaved saved = TPrices(Sql->Connection()).CopySeasonToNextYear(id);
        if (saved.overlapping) {
            --pickedVersion_;
            ShowOverlap(saved.tried, *saved.overlapping);
            return;
        }
        transaction.Commit();
    }
    FillSeasons();
}

// Checked in order: empty, a negative whole number, a whole number, then an amount only when
// priced by the night. " 350 " passes; "-5" gets the negative message; "12,50" passes only with
// the night check on, otherwise the square-metre message is shown.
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
    // A price by the night is an amount in cents, read as every amount is.
    if (CheckBoxYoittain->isChecked()) {
        if (ParseCents(EditAlueenHinta->text())) return true;
        ShowMessage(Translate(QStringLiteral("Anna summa muodossa 1 250,50")));
        return false;
    }
    ShowMessage(Translate(QStringLiteral("Käytä vain kokonaisia neliöitä")));
    return false;
}

// Runs after PriceIsWhole in both saves; text that ParseCents cannot read is stored as the text of
// 0 cents.
QString TPriceCategoriesPage::StoredPrice() const {
    return CentsText(ParseCents(EditAlueenHinta->text()).value_or(0));
}

void TPriceCategoriesPage::SaveNew() {
    if (EditAlueenNimi->text().isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Tyhjä")));
        return;
    }
    std::optional<qint64> weekend;
    // The weekend price is read before anything is written, so a bad one stops the save with
    // nothing stored.
    if (!PriceIsWhole() || !WeekendPriceReadable(weekend)) return;
    const QString x = CheckBoxNelio->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    {
        // The category and its night pricing are one row: stored together or not at all.
        TTransaction transaction(Sql->Connection());
        Sql->RunQuery(Sql->ZQueryAlueet, 0, false,
                      Statement("INSERT INTO alue (nimi,hinta,x) VALUES (") + Value(EditAlueenNimi->text()) +
                          "," + Value(StoredPrice()) + "," + Value(x) + ")");
        // The new row's id is taken from the same query right after its insert, before anything
        // else runs on it.
        StoreNightPricing(int(Sql->ZQueryAlueet->LastInsertId()), weekend);
        transaction.Commit();
    }
    // The list shows the new category, but the boxes keep their text for the next one.
    Sql->RefreshAreas();
}

// The row saved is pickedId_, not the grid's current row, and only while the version the page read
// still holds.
void TPriceCategoriesPage::SaveEdit() {
    const QString id = pickedId_;
    std::optional<qint64> weekend;
    if (id.isEmpty() || !PriceIsWhole() || !WeekendPriceReadable(weekend)) return;
    const QString x = CheckBoxNelio->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    bool saved = false;
    {
        TTransaction transaction(Sql->Connection());
        Sql->RunQuery(Sql->ZQueryAlueet, 0, false,
                      Statement("UPDATE alue set nimi=") + Value(EditAlueenNimi->text()) +
                          ",hinta=" + Value(StoredPrice()) + ",x=" + Value(x) +
                          VersionedWhere(id, pickedVersion_, CurrentLogin().CurrentUserId));
        // Nothing is written over another desk's change.
        saved = Sql->ZQueryAlueet->RowsAffected() > 0;
        // The night pricing is written and the transaction committed only when the category row
        // itself was updated.
        if (saved) {
            StoreNightPricing(id.toInt(), weekend);
            transaction.Commit();
        }
    }
    if (!saved) {
        ToldChangedElsewhere();
        return;
    }
    // On success the page is reset as PageShow resets it, back to new mode with the seasons
    // disabled.
    Sql->RefreshAreas();
    EditMode(false);
    pickedId_.clear();
    Label2->setText(Translate(QStringLiteral("Lisää uusi hintaluokka")));
    EditAlueenNimi->clear();
    EditAlueenHinta->clear();
    EditViikonloppuhinta->clear();
    FillSeasons();
}

void TPriceCategoriesPage::Delete() {
    // Delete works on the grid's current row, which may differ from the category open in the
    // panel.
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    QString question = Translate(QStringLiteral("Haluatko poistaa alueen nro.")) + u' ' + id;
    // Reservations using the category are only counted into the question; nothing here changes
    // them.
    if (const int reservations = Sql->ReservationsOfCategory(id); reservations > 0)
        question += u'\n' + Translate(QStringLiteral("Varauksia, jotka käyttävät tätä: ")) +
                    QString::number(reservations);
    if (!AskYesNo(question)) return;
    {
        // Its seasons go with it.
        TTransaction transaction(Sql->Connection());
        Sql->RunQuery(Sql->ZQueryAlueet, 0, false, Statement("DELETE from alue WHERE id=") + Value(id));
        // The seasons of the category are deleted in the same transaction, so a category never
        // goes while its seasons stay.
        Sql->Connection().Execute(Statement("DELETE FROM kaudet WHERE alue=") + Value(id));
        transaction.Commit();
    }
    PageShow();
}
