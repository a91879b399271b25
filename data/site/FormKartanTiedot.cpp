/*
 * Edits the name, length, width and scale of the maps held in Sql->ZQueryKartat. Each
 * non-spontaneous show refreshes the whole list, binds the combo to its "tiedosto" column and
 * fills the edits from the current row. It then replaces the scale with the value ReadMapScale
 * gives for that file. Choosing a map or saving narrows the query to that one file and refills the
 * edits, while a click on the scale label writes the scale alone. Closing refreshes the full list
 * again and calls OnClosed, and Sql has to be set before the window is used.
 */
#include "data/site/FormKartanTiedot.h"

#include "base/Numbers.h"
#include "data/booking/FormSQL.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

TFormKartanTiedot::TFormKartanTiedot(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormKartanTiedot"));
    setWindowTitle(QStringLiteral("Kartan Tiedot"));
    auto* form = new QFormLayout(this);
    auto* title = new QLabel(QStringLiteral("Karttojen tiedot"), this);
    title->setObjectName(QStringLiteral("LabelOtsikko"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    form->addRow(title);
    DBLookupComboBoxKartta = new TDBLookupComboBox(this);
    DBLookupComboBoxKartta->setObjectName(QStringLiteral("DBLookupComboBoxKartta"));
    auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    form->addRow(label("LabelMuokattava", QStringLiteral("Muokattava :")), DBLookupComboBoxKartta);
    // With a unit name, the edit and a label reading "M" share one horizontal row, so length and
    // width show their unit; the name row passes nullptr and gets the edit alone.
    auto edit = [this, form, label](const char* name, QLabel* caption, const char* unitName) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (!unitName) {
            form->addRow(caption, e);
        } else {
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(label(unitName, QStringLiteral("M")));
            form->addRow(caption, row);
        }
        return e;
    };
    DBEditNimi = edit("DBEditNimi", label("LabelNimi", QStringLiteral("Nimi :")), nullptr);
    DBEditPituuus =
        edit("DBEditPituuus", label("LabelPituus", QStringLiteral("Pituus :")), "LabelPituusYksikko");
    DBEditLeveys =
        edit("DBEditLeveys", label("LabelLeveys", QStringLiteral("Leveys :")), "LabelLeveysYksikko");
    // The scale row is built by hand because its caption is clickable: the pointing cursor and the
    // event filter make a release on Label6 run Label6Click.
    DBEditMittakaava = new QLineEdit(this);
    DBEditMittakaava->setObjectName(QStringLiteral("DBEditMittakaava"));
    Label6 = new QLabel(QStringLiteral("Mittakaava :"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setCursor(Qt::PointingHandCursor);
    Label6->installEventFilter(this);
    form->addRow(Label6, DBEditMittakaava);
    AdvGlowButtonTallenna = new QPushButton(QStringLiteral("Tallenna"), this);
    AdvGlowButtonTallenna->setObjectName(QStringLiteral("AdvGlowButtonTallenna"));
    LabelTallennettu = new QLabel(QStringLiteral("Tiedot tallennettu"), this);
    LabelTallennettu->setObjectName(QStringLiteral("LabelTallennettu"));
    // Hidden from the start and again on every show; only a save that UpdateMapDetails reports as
    // done makes it visible.
    LabelTallennettu->hide();
    form->addRow(AdvGlowButtonTallenna, LabelTallennettu);
    connect(AdvGlowButtonTallenna, &QPushButton::clicked, this,
            &TFormKartanTiedot::AdvGlowButtonTallennaClick);
    // The query is moved to the picked row first, because DBLookupComboBoxKarttaCloseUp reads the
    // file name from the current row.
    connect(DBLookupComboBoxKartta, &TDBLookupComboBox::RowChosen, this, [this](int row) {
        if (Sql) Sql->ZQueryKartat->MoveTo(row);
        DBLookupComboBoxKarttaCloseUp();
    });
    TranslateWindow(this);
}

QString TFormKartanTiedot::CurrentFile() const {
    // An empty name stands for no Sql, no rows or a position past the last row, so callers never
    // read a field from a missing row.
    if (!Sql || Sql->ZQueryKartat->RecordCount() == 0 || Sql->ZQueryKartat->Eof()) return {};
    return Sql->ZQueryKartat->FieldByName(QStringLiteral("tiedosto")).AsString();
}

void TFormKartanTiedot::ShowCurrentRow() {
    TQuery* maps = Sql->ZQueryKartat;
    // With no current row, every edit is cleared instead of keeping the previous map's values.
    const bool any = maps->RecordCount() > 0 && !maps->Eof();
    auto field = [maps, any](const char* name) {
        return any ? maps->FieldByName(QString::fromLatin1(name)).AsString() : QString();
    };
    DBEditNimi->setText(field("nimi"));
    DBEditPituuus->setText(field("pituus"));
    DBEditLeveys->setText(field("leveys"));
    DBEditMittakaava->setText(field("mittakaava"));
}

void TFormKartanTiedot::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return; // restored from minimised: shown already
    FormShow();
}

void TFormKartanTiedot::FormShow() {
    if (!Sql) return;
    // The full list is loaded unfiltered, so the combo offers every map even after an earlier
    // choice or save narrowed the query to one file.
    Sql->RefreshMaps();
    LabelTallennettu->hide();
    DBLookupComboBoxKartta->SetListSource(Sql->ZQueryKartat, QStringLiteral("tiedosto"),
                                          QStringLiteral("tiedosto"));
    ShowCurrentRow();
    const QString file = CurrentFile();
    // The scale as stored, to its last digit: saving it again changes nothing.
    if (!file.isEmpty()) DBEditMittakaava->setText(DecimalText(Sql->ReadMapScale(file)));
    // An empty table gets a message, and index -1 leaves the combo with nothing chosen; otherwise
    // the first map is shown as chosen.
    if (Sql->ZQueryKartat->RecordCount() == 0)
        ShowMessage(Translate(QStringLiteral("Tietokannasta ei löydy yhtään karttaa, lisääthän uuden")));
    DBLookupComboBoxKartta->setCurrentIndex(Sql->ZQueryKartat->RecordCount() > 0 ? 0 : -1);
}

void TFormKartanTiedot::DBLookupComboBoxKarttaCloseUp() {
    const QString file = CurrentFile();
    // The query now holds only the chosen file's rows, and First makes that row current before the
    // edits are filled.
    Sql->RefreshMaps(Statement("WHERE tiedosto=") + Value(file));
    Sql->ZQueryKartat->First();
    ShowCurrentRow();
}

void TFormKartanTiedot::AdvGlowButtonTallennaClick() {
    const QString file = CurrentFile();
    // The arguments go name, file, scale, width, length, which is not the order of the rows in the
    // window.
    const bool saved = Sql->UpdateMapDetails(DBEditNimi->text(), file, DBEditMittakaava->text(),
                                             DBEditLeveys->text(), DBEditPituuus->text());
    // The note only when something was saved.
    LabelTallennettu->setVisible(saved);
    if (!saved) return; // the typed values stay for mending
    Sql->RefreshMaps(Statement("WHERE tiedosto=") + Value(file));
    Sql->ZQueryKartat->First();
    ShowCurrentRow();
}

void TFormKartanTiedot::Label6Click() {
    // Text that ReadDecimal cannot read as a number gives an error and writes nothing; only the
    // scale is written here, not the other edits.
    const std::optional<double> scale = ReadDecimal(DBEditMittakaava->text());
    if (!scale) {
        ShowError(Translate(QStringLiteral("Annathan luvun numeroina!")));
        return;
    }
    Sql->WriteMapScale(CurrentFile(), *scale);
}

bool TFormKartanTiedot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label6 && event->type() == QEvent::MouseButtonRelease) {
        Label6Click();
        // Returning true keeps the release from reaching the label itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every close, accept or reject, reports Accepted and then runs FormClose.
void TFormKartanTiedot::done(int result) {
    Q_UNUSED(result);
    QDialog::done(QDialog::Accepted);
    FormClose();
}

void TFormKartanTiedot::FormClose() {
    // Refreshing with no filter gives the list back in full after CloseUp or a save narrowed it.
    if (Sql) Sql->RefreshMaps();
    if (OnClosed) OnClosed();
}
