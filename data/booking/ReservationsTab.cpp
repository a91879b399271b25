/*
 * The tab lists reservations from the shared query Sql->ZQueryVaraukset and lets the user filter
 * that list, edit a reservation's note, toggle its paid flag, delete, split or swap reservations,
 * and open the payments, history and season windows. Each filter passes a condition fragment to
 * Sql->RefreshReservations and then sets the heading label. The list's CurrentRowChanged and
 * modelReset signals drive ShowCurrentRow, which loads the note and saver fields, and
 * ArmRowButtons, which enables the row buttons. noteOwner_ and noteRead_ record which reservation
 * the memo shows and the stored row it was read from, so an edited note is either asked about when
 * the row changes or saved against that version. Writes go through Sql->Reservations(); successful
 * ones record an undo entry, and those other than notes also call OnReservationsChanged.
 */
#include "data/booking/ReservationsTab.h"

#include "data/booking/ChangeQuestions.h"
#include "data/booking/ChangedElsewhere.h"

#include "base/DialogSeam.h"
#include "data/booking/BookingTab.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginRecord.h"
#include "data/booking/OpenBalancesWindow.h"
#include "data/booking/PaymentsWindow.h"
#include "data/db/Prices.h"
#include "data/site/FormTiedosto.h"
#include "data/site/Reports.h"
#include "i18n/MessageTable.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/DateEdit.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/PaintedIcons.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QToolButton>
#include <optional>

namespace {
// Colours for the period labels: PageShow resets LabelNaytaAikavalille to purple, a period with
// reservations turns it and the changed picker's label navy, and an empty period turns only the
// changed picker's label maroon.
const QColor purple(128, 0, 128), navy(0, 0, 128), maroon(128, 0, 0);

// QLabel draws its text with the WindowText role, so only that role of a copied palette is changed
// and other roles keep what the label inherited.
void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
} // namespace

TPaidCellDelegate::TPaidCellDelegate(QObject* parent) : TCheckBoxDelegate(QStringLiteral("True"), parent) {}

// With no partlyPaid callback, or when it returns false for the row, the base checkbox drawing is
// used; otherwise the cell is filled with colour and an enabled tri-state (NoChange) box is drawn
// in its centre.
void TPaidCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (!partlyPaid || !partlyPaid(index.row())) {
        TCheckBoxDelegate::paint(painter, option, index);
        return;
    }
    painter->fillRect(option.rect, colour);
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    QStyleOptionButton box;
    const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view),
                          style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view));
    // The indicator is centred on the cell and clipped to it: for a cell QRect(0,0,18,20) the
    // centre is (8,9), so a 13×13 indicator starts at (2,3) and ends inside the cell.
    box.rect = QRect(option.rect.center() - QPoint(indicator.width() / 2, indicator.height() / 2), indicator)
                   .intersected(option.rect);
    box.state = QStyle::State_Enabled | QStyle::State_NoChange;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view);
}

// The flag is set before the query runs, so showEvent will not read again until a model reset
// clears it. Only reservations whose maksettu text is not 'True' (NULL counts as '') and whose
// maksut.summa total is above zero are kept: a reservation with payments 5000 and -5000 sums to 0
// and is left out.
void TReservationsTab::ReadDeposits() {
    depositsRead_ = true;
    deposits_.clear();
    for (const auto& row :
         Sql->Lookup(Statement("SELECT maksut.varaus FROM maksut JOIN varaukset ON "
                               "varaukset.id=maksut.varaus WHERE COALESCE(varaukset.maksettu,'')<>'True' "
                               "GROUP BY maksut.varaus HAVING SUM(maksut.summa) > 0"))
             .rows)
        deposits_.insert(row.Text(0).toInt());
}

// Deposits are read lazily: a list reset while the tab was hidden only cleared depositsRead_, so
// they are read here, and the viewport is repainted so the Maksettu cells pick them up.
void TReservationsTab::showEvent(QShowEvent* event) {
    TManagementTab::showEvent(event);
    if (!depositsRead_) {
        ReadDeposits();
        DBGridVaraukset->viewport()->update();
    }
}

// The delegate reads colour only while painting, so the grid has to be repainted for the new
// colour to show on cells already drawn.
void TReservationsTab::SetDepositColour(const QColor& colour) {
    paidCells_->colour = colour;
    DBGridVaraukset->viewport()->update();
}

TReservationsTab::TReservationsTab(TFormSQL* sql) : TManagementTab(sql, "TabVaraukset") {
    setToolTip(QStringLiteral("Tulosta"));
    // Both period pickers start on today, show a calendar popup and use the day.month.year format
    // that PageShow and the period filter expect to be edited.
    auto picker = [this](const char* name) {
        auto* p = Named(new TDateEdit(QDate::currentDate(), this), name);
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("d.M.yyyy"));
        return p;
    };
    LabelVaraukset = NewLabel(this, "LabelVaraukset", QStringLiteral("Varaukset paikalle nro. "));
    QFont bold = LabelVaraukset->font();
    bold.setBold(true);
    LabelVaraukset->setFont(bold);
    // The heading stays hidden until SetHeading first gives it text and shows it.
    LabelVaraukset->hide();
    CheckBoxMaksanutHaku = Named(new QCheckBox(QStringLiteral("Maksettu"), this), "CheckBoxMaksanutHaku");
    LabelNVPN = NewLabel(this, "LabelNVPN", QStringLiteral("Näytä varaukset paikalle nro. "));
    DBLookupComboBoxPaikka = Named(new TDBLookupComboBox(this), "DBLookupComboBoxPaikka");
    DBLookupComboBoxPaikka->setToolTip(QStringLiteral("Näytä kaikki varaukset valitulle paikalle"));
    DBLookupComboBoxPaikka->setMinimumWidth(120);
    DBGridVaraukset = Named(new TDBGrid(this), "DBGridVaraukset");
    ButtonkaikkiVaraukset = NewButton(this, "ButtonkaikkiVaraukset", QStringLiteral("Näytä kaikki"));
    ButtonNaytaKaikkiAkt = NewButton(this, "ButtonNaytaKaikkiAkt", QStringLiteral("Näytä kaikki aktiiviset"));
    ButtonNaytaKaikkiMenneet =
        NewButton(this, "ButtonNaytaKaikkiMenneet", QStringLiteral("Näytä kaikki menneet"));
    LabelNaytaAikavalille =
        NewLabel(this, "LabelNaytaAikavalille", QStringLiteral("Näytä varaukset aikavälille"));
    LabelAlkaa = NewLabel(this, "LabelAlkaa", QStringLiteral("Alkaa"));
    DateTimePickerNaytaAlku = picker("DateTimePickerNaytaAlku");
    LabelLoppuu = NewLabel(this, "LabelLoppuu", QStringLiteral("Loppuu"));
    DateTimePickerNaytaLoppu = picker("DateTimePickerNaytaLoppu");
    LabelVarauksenLisatiedot =
        NewLabel(this, "LabelVarauksenLisatiedot", QStringLiteral("Varauksen Lisätiedot :"));
    DBMemoVarauksenLisatiedot = Named(new QTextEdit(this), "DBMemoVarauksenLisatiedot");
    DBMemoVarauksenLisatiedot->setAcceptRichText(false);
    DBMemoVarauksenLisatiedot->setMaximumHeight(80);
    ButtonTallennaLisatieto =
        NewButton(this, "ButtonTallennaLisatieto", QStringLiteral("Tallenna lisatieto varaukselle"));
    // Every row button starts disabled; ArmRowButtons enables them once the list has a current or
    // a picked row.
    ButtonTallennaLisatieto->setEnabled(false);
    DBTextTallennettu = NewLabel(this, "DBTextTallennettu", QString());
    DBTextTallentaja = NewLabel(this, "DBTextTallentaja", QString());
    DBTextTallentaja->setToolTip(QStringLiteral("Varauksen Tallentaja"));
    ButtonPoistaVaraus = NewButton(this, "ButtonPoistaVaraus", QStringLiteral("Poista Valittu Varaus"));
    ButtonPoistaVaraus->setEnabled(false);
    ButtonMuutaVaraus = NewButton(this, "ButtonMuutaVaraus", QStringLiteral("Muuta"));
    ButtonMuutaVaraus->setToolTip(
        QStringLiteral("Muuta valittua varausta (myös kaksoisnapsautus tai Enter sen rivillä)"));
    ButtonMuutaVaraus->setEnabled(false);
    ButtonHistoria = NewButton(this, "ButtonHistoria", QStringLiteral("Historia"));
    ButtonHistoria->setToolTip(QStringLiteral("Mitä valitulle varaukselle on tehty, kuka ja milloin"));
    ButtonHistoria->setEnabled(false);
    ButtonMaksamattomat = NewButton(this, "ButtonMaksamattomat", QStringLiteral("Maksamattomat"));
    ButtonMaksamattomat->setToolTip(QStringLiteral("Varaukset, joilla on avointa saldoa, vanhimmat ensin"));
    ButtonUusiKausi = NewButton(this, "ButtonUusiKausi", QStringLiteral("Uusi kausi..."));
    ButtonUusiKausi->setToolTip(QStringLiteral("Kausivaraukset uudelle kaudelle tarjouksina"));
    ButtonTarjoukset = NewButton(this, "ButtonTarjoukset", QStringLiteral("Tarjoukset"));
    ButtonTarjoukset->setToolTip(QStringLiteral("Vahvistamattomat tarjoukset ja niiden vastausajat"));
    ButtonJonotuslista = NewButton(this, "ButtonJonotuslista", QStringLiteral("Jonotuslista"));
    ButtonJonotuslista->setToolTip(QStringLiteral("Paikkaa jonottavat asiakkaat"));
    ButtonMaksut = NewButton(this, "ButtonMaksut", QStringLiteral("Maksut"));
    ButtonMaksut->setToolTip(QStringLiteral("Valitun varauksen maksut ja avoin saldo; uuden maksun kirjaus"));
    ButtonMaksut->setEnabled(false);
    ButtonJaaVaraus = NewButton(this, "ButtonJaaVaraus", QStringLiteral("Jaa"));
    ButtonJaaVaraus->setToolTip(QStringLiteral("Jaa valittu varaus kahdeksi valitusta päivästä"));
    ButtonJaaVaraus->setEnabled(false);
    ButtonVaihdaVaraus = NewButton(this, "ButtonVaihdaVaraus", QStringLiteral("Vaihda paikka"));
    ButtonVaihdaVaraus->setToolTip(QStringLiteral("Vaihda valitun ja toisen varauksen paikat keskenään"));
    ButtonVaihdaVaraus->setEnabled(false);
    TulostaVaraukset = NewImageButton(this, "TulostaVaraukset", QString(), QStringLiteral("Tulosta"));
    TulostaVaraukset->setIcon(PrinterIcon());
    ImageExeliinVaraukset =
        NewImageButton(this, "ImageExeliinVaraukset", QStringLiteral("XLS"), QStringLiteral("Vie Exceliin"));
    ImageVaraukselleTiedosto = NewImageButton(this, "ImageVaraukselleTiedosto", QString(),
                                              QStringLiteral("Selaa ja liitä asiakkaan tiedostoja"));
    ImageVaraukselleTiedosto->setIcon(PaperclipIcon());
    // Its place stays kept while it is hidden: the row does not widen the window when it shows.
    QSizePolicy keep = ImageVaraukselleTiedosto->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ImageVaraukselleTiedosto->setSizePolicy(keep);
    ImageVaraukselleTiedosto->hide();

    // The grid has two columns: most rows span both, and only the note row puts its label in
    // column 0 and the memo in column 1, which takes the spare width through setColumnStretch(1,
    // 1).
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto* filters = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{LabelNVPN, DBLookupComboBoxPaikka, CheckBoxMaksanutHaku,
                                                      ButtonkaikkiVaraukset, ButtonNaytaKaikkiAkt,
                                                      ButtonNaytaKaikkiMenneet, ButtonMaksamattomat, ButtonUusiKausi,
                                                      ButtonTarjoukset, ButtonJonotuslista})
        filters->addWidget(w);
    filters->addStretch(1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{TulostaVaraukset, ImageExeliinVaraukset, ImageVaraukselleTiedosto})
        filters->addWidget(w);
    grid->addLayout(filters, row++, 0, 1, 2);
    auto* period = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelNaytaAikavalille, LabelAlkaa, DateTimePickerNaytaAlku,
                                         LabelLoppuu, DateTimePickerNaytaLoppu})
        period->addWidget(w);
    period->addStretch(1);
    grid->addLayout(period, row++, 0, 1, 2);
    grid->addWidget(LabelVaraukset, row++, 0, 1, 2);
    grid->addWidget(DBGridVaraukset, row++, 0, 1, 2);
    // row has already moved past the list, so row - 1 is the grid's row, and it alone takes spare
    // height.
    grid->setRowStretch(row - 1, 1);
    grid->addWidget(LabelVarauksenLisatiedot, row, 0, Qt::AlignTop);
    grid->addWidget(DBMemoVarauksenLisatiedot, row++, 1);
    auto* saved = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{ButtonTallennaLisatieto, DBTextTallennettu, DBTextTallentaja})
        saved->addWidget(w);
    saved->addStretch(1);
    saved->addWidget(ButtonMuutaVaraus);
    saved->addWidget(ButtonJaaVaraus);
    saved->addWidget(ButtonVaihdaVaraus);
    saved->addWidget(ButtonMaksut);
    saved->addWidget(ButtonHistoria);
    saved->addWidget(ButtonPoistaVaraus);
    grid->addLayout(saved, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    TQuery* list = Sql->ZQueryVaraukset;
    DBGridVaraukset->SetSource(list, [list] { return list->RecNo(); });
    // The columns are listed by field name in display order; the Maksettu column is narrow because
    // TPaidCellDelegate draws only a check indicator in it.
    DBGridVaraukset->SetColumns({{QStringLiteral("nro"), 27, true, QColor(211, 211, 211)},
                                 {QStringLiteral("alkupvm"), 62},
                                 {QStringLiteral("loppupvm"), 58},
                                 {QStringLiteral("Maksettu"), 18, true, {}, false},
                                 {QStringLiteral("Yritys"), 124},
                                 {QStringLiteral("Etunimi"), 70},
                                 {QStringLiteral("Sukunimi"), 74},
                                 {QStringLiteral("Alue"), 59},
                                 {QStringLiteral("Hinta"), 40},
                                 {QStringLiteral("Paikka"), 51},
                                 {QStringLiteral("Tila"), 81},
                                 {QStringLiteral("ryhmankoko")}});
    // The delegate is parented to the grid, so the grid deletes it.
    paidCells_ = new TPaidCellDelegate(DBGridVaraukset);
    // The nro column index is looked up by its translated name on every paint, and the row's
    // number is tested against deposits_, the set ReadDeposits fills.
    paidCells_->partlyPaid = [this, list](int row) {
        const int number =
            list->Value(row, list->Result().ColumnIndex(Translate(QStringLiteral("nro")))).toInt();
        return deposits_.contains(number);
    };
    DBGridVaraukset->SetColumnDelegate(QStringLiteral("Maksettu"), paidCells_);
    // The reservations with a deposit and a balance left, read again with the list while it shows;
    // a list read unseen (the booking's checks read it too) has them read when it shows.
    connect(list, &QAbstractItemModel::modelReset, this, [this] {
        if (DBGridVaraukset->isVisible())
            ReadDeposits();
        else
            depositsRead_ = false;
    });
    // The place combo offers the place of each listed reservation.
    DBLookupComboBoxPaikka->SetListSource(list, QStringLiteral("Paikka"), QStringLiteral("nro"));

    // The grid marks the new current row, and the note, saver fields and row buttons follow it;
    // ButtonPoistaVaraus's enabled state is passed back in so a picked row stays armed while the
    // other buttons are updated.
    connect(list, &TQuery::CurrentRowChanged, DBGridVaraukset, &TDBGrid::MarkRow);
    connect(list, &TQuery::CurrentRowChanged, this, [this] {
        ShowCurrentRow();
        ArmRowButtons(ButtonPoistaVaraus->isEnabled());
    });
    // Connected after the deposit handler and before the disarming one, so on a reset the deposits
    // are read first, then the note is loaded, then the buttons are disarmed.
    connect(list, &QAbstractItemModel::modelReset, this, [this] { ShowCurrentRow(); });
    // A row chosen in the grid becomes the list's current row, which then fires CurrentRowChanged.
    connect(DBGridVaraukset, &TDBGrid::RowChosen, this, [list](int row) { list->MoveTo(row); });
    connect(DBGridVaraukset, &TDBGrid::CellClicked, this,
            [this](int, const QString& field) { DBGridVarauksetCellClick(field); });
    // The row buttons act on a row the user has picked: entering a column, moving to a row or
    // clicking a cell arms them; a list read again disarms them, so that a click never acts on a
    // row that merely became current.
    auto arm = [this] { ArmRowButtons(true); };
    connect(DBGridVaraukset, &TDBGrid::ColumnEntered, this, arm);
    connect(DBGridVaraukset, &TDBGrid::RowChosen, this, arm);
    connect(DBGridVaraukset, &TDBGrid::CellClicked, this, arm);
    connect(list, &QAbstractItemModel::modelReset, this, [this] { ArmRowButtons(false); });
    // A column title sorts the whole, unfiltered list by that field; the heading text is set
    // without SetHeading, so a heading not yet shown stays hidden.
    connect(DBGridVaraukset, &TDBGrid::TitleClicked, this, [this](const QString& field) {
        LabelVaraukset->setText(Translate(QStringLiteral("Kaikki Varaukset")));
        Sql->RefreshReservations(Statement(QStringLiteral(" ORDER by ") + field));
    });
    // The list first moves to the chosen row, because DBLookupComboBoxPaikkaClick reads the place
    // from the current row.
    connect(DBLookupComboBoxPaikka, &TDBLookupComboBox::RowChosen, this, [this, list](int row) {
        list->MoveTo(row);
        DBLookupComboBoxPaikkaClick();
    });
    connect(ButtonkaikkiVaraukset, &QPushButton::clicked, this,
            &TReservationsTab::ButtonkaikkiVarauksetClick);
    connect(ButtonNaytaKaikkiAkt, &QPushButton::clicked, this, &TReservationsTab::ButtonNaytaKaikkiAktClick);
    connect(ButtonNaytaKaikkiMenneet, &QPushButton::clicked, this,
            &TReservationsTab::ButtonNaytaKaikkiMenneetClick);
    connect(CheckBoxMaksanutHaku, &QCheckBox::clicked, this, &TReservationsTab::CheckBoxMaksanutHakuClick);
    connect(DateTimePickerNaytaAlku, &QDateEdit::dateChanged, this, [this] { PeriodChanged(LabelAlkaa); });
    connect(DateTimePickerNaytaLoppu, &QDateEdit::dateChanged, this, [this] { PeriodChanged(LabelLoppuu); });
    connect(ButtonTallennaLisatieto, &QPushButton::clicked, this,
            &TReservationsTab::ButtonTallennaLisatietoClick);
    connect(ButtonPoistaVaraus, &QPushButton::clicked, this, &TReservationsTab::ButtonPoistaVarausClick);
    // A reservation is changed from its button, a double click on its row or Enter in the list.
    auto change = [this] {
        // The enabled check keeps a double click or Enter from starting a change while the button
        // is disabled, for example before any row is current.
        if (const int n = CurrentNumber(); n > 0 && ButtonMuutaVaraus->isEnabled())
            Sql->TabSheetTeeVaraus->StartChange(n);
    };
    connect(ButtonMuutaVaraus, &QPushButton::clicked, this, change);
    connect(DBGridVaraukset, &QAbstractItemView::doubleClicked, this, change);
    // Enter is caught in eventFilter, which calls onEnter_, instead of being left to the grid.
    DBGridVaraukset->installEventFilter(this);
    onEnter_ = change;
    connect(ButtonJaaVaraus, &QPushButton::clicked, this, &TReservationsTab::SplitChosen);
    connect(ButtonVaihdaVaraus, &QPushButton::clicked, this, &TReservationsTab::SwapChosen);
    connect(ButtonHistoria, &QPushButton::clicked, this, [this] {
        if (const int n = CurrentNumber(); n > 0) Sql->ShowHistory(n);
    });
    connect(ButtonMaksamattomat, &QPushButton::clicked, this,
            [this] { (new TFormMaksamattomat(Sql))->show(); });
    // window is copied into the lambda's own capture because a structured binding cannot be
    // captured directly in C++17; each of the three buttons opens its season window by name, and
    // nothing happens while OpenSeasonWindow is unset.
    for (auto [button, window] : {std::pair{ButtonUusiKausi, "UusiKausi"}, std::pair{ButtonTarjoukset, "Tarjoukset"},
                                  std::pair{ButtonJonotuslista, "Jonotuslista"}})
        connect(button, &QPushButton::clicked, this, [this, window = window] {
            if (Sql->OpenSeasonWindow) Sql->OpenSeasonWindow(QString::fromLatin1(window));
        });
    connect(ButtonMaksut, &QPushButton::clicked, this, [this] {
        const int n = CurrentNumber();
        if (n <= 0) return;
        auto* payments = new TFormMaksut(Sql, n);
        // After a payment is recorded, the other views are told and the list is narrowed to that
        // reservation so its new paid state shows.
        payments->OnPaid = [this, n] {
            if (Sql->OnReservationsChanged) Sql->OnReservationsChanged();
            ShowReservation(n);
        };
        payments->show();
    });
    // The attachment browser opens for the current reservation, keyed by its number as text; with
    // no current reservation a message is shown instead.
    connect(ImageVaraukselleTiedosto, &QToolButton::clicked, this, [this] {
        const int n = CurrentNumber();
        if (n <= 0) {
            ShowMessage(Translate(QStringLiteral("Ei varausta")));
            return;
        }
        if (Sql->Files)
            Sql->Files->OpenFor(TAttachmentOwner::Reservation, QString::number(n), QString(),
                                Translate(QStringLiteral("Lisää tiedosto varaukselle ")));
    });
    // The print takes the list as it stands together with the two picker dates, whichever filter
    // produced the list.
    connect(TulostaVaraukset, &QToolButton::clicked, this, [this] {
        PrintReservations(Sql->ZQueryVaraukset, DateTimePickerNaytaAlku->date(),
                          DateTimePickerNaytaLoppu->date(), this);
    });
    connect(ImageExeliinVaraukset, &QToolButton::clicked, this,
            [this] { ExportToSpreadsheet(Sql->ZQueryVaraukset, this); });
}

// Both Return and the keypad's Enter start a change; the key is consumed so the grid does not act
// on it too, and every other event goes to the base class.
bool TReservationsTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGridVaraukset && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && onEnter_) {
            onEnter_();
            return true;
        }
    }
    return TManagementTab::eventFilter(watched, event);
}

// armed tells whether the user picked the row. For example, after a list reset (armed false) with
// reservation 12 current, Muuta, Historia and Maksut are enabled while Poista, Jaa, Vaihda and the
// note save stay disabled. The attachment button is only ever shown here, never hidden again.
void TReservationsTab::ArmRowButtons(bool armed) {
    ButtonPoistaVaraus->setEnabled(armed);
    // What only opens a window on the row (a change, the payments, the history) follows the
    // current row, however it became current; what acts at once waits for a pick.
    const bool current = armed || CurrentNumber() > 0;
    ButtonMuutaVaraus->setEnabled(current);
    ButtonHistoria->setEnabled(current);
    ButtonMaksut->setEnabled(current);
    ButtonJaaVaraus->setEnabled(armed);
    ButtonVaihdaVaraus->setEnabled(armed);
    ButtonTallennaLisatieto->setEnabled(armed);
    if (armed) ImageVaraukselleTiedosto->show();
}

// Every filter ends here, so the heading becomes visible the first time any of them runs.
void TReservationsTab::SetHeading(const QString& text) {
    LabelVaraukset->setText(text);
    LabelVaraukset->show();
}

// With listActive_ set the tab reopens on the active reservations; otherwise it shows the
// reservations of the place that Sql->CurrentPlaceNumber() returns.
void TReservationsTab::PageShow() {
    if (listActive_)
        ButtonNaytaKaikkiAktClick();
    else
        Sql->RefreshReservations(Statement(" AND varaukset.paikka =") + Value(Sql->CurrentPlaceNumber()));
    // The pickers go to the day the booking view shows, or to today when no ShownDay callback is
    // set.
    const QDate day = Sql->ShownDay ? Sql->ShownDay() : QDate::currentDate();
    {
        // Setting the pickers is not a choice of a period.
        const QSignalBlocker first(DateTimePickerNaytaAlku), last(DateTimePickerNaytaLoppu);
        DateTimePickerNaytaAlku->setDate(day);
        DateTimePickerNaytaLoppu->setDate(day);
    }
    SetTextColour(LabelNaytaAikavalille, purple);
}

// Returns 0 when the list is closed, empty or past its end, and also when the nro text is not a
// number, since toInt then yields 0; callers treat any n <= 0 as having no reservation.
int TReservationsTab::CurrentNumber() const {
    TQuery* list = Sql->ZQueryVaraukset;
    if (!list->Active() || list->IsEmpty() || list->Eof()) return 0;
    return list->FieldByName(Translate(QStringLiteral("nro"))).AsString().toInt();
}

void TReservationsTab::ShowCurrentRow() {
    TQuery* list = Sql->ZQueryVaraukset;
    const bool any = list->Active() && !list->IsEmpty() && !list->Eof();
    // A field reads as empty when there is no current row or the list lacks that column, so a list
    // without lisatieto or Tallennettu still shows without error.
    auto field = [list, any](const char* name) {
        return any && list->HasField(QString::fromLatin1(name))
                   ? list->FieldByName(QString::fromLatin1(name)).AsString()
                   : QString();
    };
    const int n = CurrentNumber();
    // A changed note that belongs to another reservation than the new current row is asked about
    // before the memo is overwritten.
    if (DBMemoVarauksenLisatiedot->document()->isModified() && noteOwner_ > 0 && n != noteOwner_)
        KeepOrAskNote();
    // The memo is reloaded when it holds no edit or when the row has changed; an edit stays when
    // the same reservation comes back as current, for instance after a refresh.
    if (!DBMemoVarauksenLisatiedot->document()->isModified() || n != noteOwner_) {
        // The note as stored now, with the version it is saved over.
        noteRead_ = n > 0 ? Sql->Reservations().Row(n) : QString();
        const QString note =
            noteRead_.isEmpty()
                ? field("lisatieto")
                : QJsonDocument::fromJson(noteRead_.toUtf8()).object().value(QStringLiteral("lisatieto1")).toString();
        DBMemoVarauksenLisatiedot->setPlainText(note);
        // setPlainText counts as a change to the document, so the flag is cleared; otherwise
        // loading a note would look like an edit and trigger the save question.
        DBMemoVarauksenLisatiedot->document()->setModified(false);
        noteOwner_ = n;
    }
    DBTextTallennettu->setText(field("Tallennettu"));
    DBTextTallentaja->setText(field("Tyontekija"));
}

void TReservationsTab::ButtonkaikkiVarauksetClick() {
    Sql->RefreshReservations();
    SetHeading(Translate(QStringLiteral("Kaikki Varaukset")));
}

void TReservationsTab::ButtonNaytaKaikkiAktClick() {
    // CURDATE() is taken on the database server, so an active reservation is one whose last day is
    // today or later by the server's clock.
    Sql->RefreshReservations(Statement(" AND varaukset.loppupvm >= CURDATE()"));
    SetHeading(Translate(QStringLiteral("Kaikki aktiiviset Varaukset")));
}

void TReservationsTab::ButtonNaytaKaikkiMenneetClick() {
    Sql->RefreshReservations(Statement(" AND varaukset.loppupvm < CURDATE()"));
    SetHeading(Translate(QStringLiteral("Kaikki menneet Varaukset")));
}

void TReservationsTab::CheckBoxMaksanutHakuClick() {
    const bool paid = CheckBoxMaksanutHaku->isChecked();
    // The paid filter matches the text stored in maksettu, 'True' or 'False', the same values
    // ReadDeposits compares against.
    Sql->RefreshReservations(Statement(" AND varaukset.maksettu=") + Value(paid ? "True" : "False"));
    SetHeading(
        Translate(paid ? QStringLiteral("Maksetut Varaukset") : QStringLiteral("Maksamattomat Varaukset")));
}

// The place name is read before the refresh, because after it the current row may be another one;
// the heading then shows that name.
void TReservationsTab::DBLookupComboBoxPaikkaClick() {
    TQuery* list = Sql->ZQueryVaraukset;
    if (list->IsEmpty() || list->Eof()) return;
    const QString name = list->FieldByName(Translate(QStringLiteral("Paikka"))).AsString();
    // The chosen row's place itself, whatever its name (names need not be numbers, nor unique).
    Sql->RefreshReservations(
        Statement(" AND varaukset.paikka = (SELECT v.paikka FROM varaukset v WHERE v.id=") +
        Value(CurrentNumber()) + ")");
    SetHeading(Translate(QStringLiteral("Varaukset paikalle nro.")) + name);
}

bool TReservationsTab::ReservationsInPeriod(const QDate& first, const QDate& last) {
    Sql->RefreshReservations(Statement("AND not (varaukset.pvm > ") + Value(SqlDate(last)) +
                             " OR varaukset.loppupvm < " + Value(SqlDate(first)) + ")");
    const bool any = !Sql->ZQueryVaraukset->IsEmpty();
    SetHeading(Translate(any ? QStringLiteral("Varaukset aikavälille")
                             : QStringLiteral("Ei Varauksia aikavälille")));
    return any;
}

// beside is the label of the picker that changed; when the period has no reservations only that
// label turns maroon, and LabelNaytaAikavalille keeps its colour.
void TReservationsTab::PeriodChanged(QLabel* beside) {
    if (ReservationsInPeriod(DateTimePickerNaytaAlku->date(), DateTimePickerNaytaLoppu->date())) {
        SetTextColour(beside, navy);
        SetTextColour(LabelNaytaAikavalille, navy);
    } else {
        SetTextColour(beside, maroon);
    }
}

// Only a click in the Maksettu column toggles the paid flag; clicks elsewhere only arm the row
// buttons.
void TReservationsTab::DBGridVarauksetCellClick(const QString& field) {
    if (field != QLatin1String("Maksettu")) return;
    const int n = CurrentNumber();
    if (n <= 0) return;
    const bool paid =
        Sql->ZQueryVaraukset->FieldByName(QStringLiteral("Maksettu")).AsString() != QLatin1String("False");
    // Money that changes hands is asked how and when: the balance paid, or what was paid given back.
    const TReservations::TBalance balance = Sql->Reservations().Balance(n);
    // Marking paid moves the open balance if it is positive (balance 12500 cents asks to pay
    // 125,00 €, a balance of -300 moves nothing); marking unpaid gives back what was paid (paid
    // 5000 gives -5000, a refund of 50,00 €).
    const qint64 moving = paid ? -balance.paid : std::max<qint64>(balance.balance, 0);
    QString method;
    QDate day;
    // With nothing to move no window opens, and SetPaid gets an empty method and a null date.
    if (moving != 0) {
        const QString what = Translate(QStringLiteral("Varaus nro. ")) + QString::number(n) + QStringLiteral(": ") +
                             Translate(moving > 0 ? QStringLiteral("maksetaan") : QStringLiteral("palautetaan")) +
                             u' ' + CentsDisplay(moving < 0 ? -moving : moving) + QStringLiteral(" €");
        TFormKirjaaMaksu ask(this, what,
                             moving > 0 ? LastUsedPaymentMethod() : Sql->Reservations().LastMethodOf(n));
        // Cancelling the window leaves the paid flag as it was.
        if (Dialogs().ExecWindow(&ask) != QDialog::Accepted) return;
        method = ask.Method();
        day = ask.DateEditMaksuPaiva->date();
        if (moving > 0) RememberPaymentMethod(method);
    }
    // A false result means the reservation is no longer in the database, so the list falls back to
    // all reservations.
    if (!Sql->Reservations().SetPaid(n, !paid, CurrentLogin().CurrentUserId, day, method)) {
        ReportGone(n);
        return;
    }
    Sql->RememberUndo(n, Translate(QStringLiteral("Maksutieto")));
    if (Sql->OnReservationsChanged) Sql->OnReservationsChanged();
    SetHeading(Translate(QStringLiteral("Varaus nro. ")) + QString::number(n) +
               Translate(paid ? QStringLiteral(" merkitty maksamattomaksi")
                              : QStringLiteral(" merkitty maksetuksi")));
    // The list then holds that reservation alone.
    Sql->RefreshReservations(Statement(" AND varaukset.id=") + Value(n));
}

// The limit counts UTF-8 bytes, not characters: 40000 copies of "ä" make 80000 bytes and are
// refused, although they are far fewer than 65535 characters.
bool TReservationsTab::NoteFits(const QString& note) {
    // The note column holds 65535 bytes; the database refuses more rather than cutting it.
    if (note.toUtf8().size() <= 65535) return true;
    ShowMessage(Translate(QStringLiteral("Lisätieto on liian pitkä tallennettavaksi. Lyhennä sitä.")));
    return false;
}

void TReservationsTab::KeepOrAskNote() {
    // askingNote_ stops a second question from opening while the first is still waiting for an
    // answer.
    if (askingNote_) return;
    askingNote_ = true;
    // The owner and the text are copied before asking, so the answer is applied to the reservation
    // and text that were shown when the question opened.
    const int owner = noteOwner_;
    const QString note = DBMemoVarauksenLisatiedot->toPlainText();
    const bool save =
        AskYesNo(Translate(QStringLiteral("Tallennetaanko muutettu lisätieto varaukselle nro.")) + u' ' +
                 QString::number(owner) + u'?');
    askingNote_ = false;
    // The flag is cleared whatever the answer, so the same edit is never asked about twice.
    DBMemoVarauksenLisatiedot->document()->setModified(false);
    if (!save || !NoteFits(note)) return;
    const QString read = noteRead_;
    // The version taken from noteRead_ lets SetNote refuse to overwrite a note changed since it
    // was read, which comes back as ChangedSince and is reported with what changed.
    switch (Sql->Reservations().SetNote(owner, note, CurrentLogin().CurrentUserId, TReservations::VersionIn(read))) {
    case TReservations::TSaveResult::Saved:
        Sql->RememberUndo(owner, Translate(QStringLiteral("Lisätieto")));
        break;
    case TReservations::TSaveResult::Gone:
        ShowMessage(Translate(QStringLiteral("Varaus nro. ")) + QString::number(owner) +
                    Translate(QStringLiteral(" on jo poistettu")));
        break;
    case TReservations::TSaveResult::ChangedSince:
        ShowMessage(ReservationChangedElsewhere(owner, Sql->Reservations().ChangedSince(owner, read)));
        break;
    }
}

void TReservationsTab::ButtonTallennaLisatietoClick() {
    const int n = CurrentNumber();
    if (n <= 0) return;
    const QString note = DBMemoVarauksenLisatiedot->toPlainText();
    if (!NoteFits(note)) return;
    // When the memo shows this reservation, the version it was read with is used; otherwise the
    // row is read now and serves as the base.
    const QString read = n == noteOwner_ ? noteRead_ : Sql->Reservations().Row(n);
    const TReservations::TSaveResult saved =
        Sql->Reservations().SetNote(n, note, CurrentLogin().CurrentUserId, TReservations::VersionIn(read));
    DBMemoVarauksenLisatiedot->document()->setModified(false);
    if (saved == TReservations::TSaveResult::Gone) {
        ReportGone(n);
        return;
    }
    // Not saved over another desk's change: that is told, and the row shows as it now is.
    if (saved == TReservations::TSaveResult::ChangedSince)
        ShowMessage(ReservationChangedElsewhere(n, Sql->Reservations().ChangedSince(n, read)));
    else
        Sql->RememberUndo(n, Translate(QStringLiteral("Lisätieto")));
    // Resetting the owner makes ShowCurrentRow reload the memo after the refresh, since n no
    // longer equals noteOwner_, so the stored note, or the other desk's, is what shows.
    noteOwner_ = 0;
    Sql->RefreshReservations(Statement(" AND varaukset.id=") + Value(n));
}

// The missing reservation is reported and the list returns to all reservations, so no row is left
// current for it.
void TReservationsTab::ReportGone(int n) {
    ShowMessage(Translate(QStringLiteral("Varaus nro. ")) + QString::number(n) +
                Translate(QStringLiteral(" on jo poistettu")));
    Sql->RefreshReservations();
    SetHeading(Translate(QStringLiteral("Kaikki Varaukset")));
}

void TReservationsTab::ButtonPoistaVarausClick() {
    const int n = CurrentNumber();
    if (n <= 0) return; // no reservation chosen: nothing to delete
    // The question names what the user picked: its number, place and customer.
    const std::optional<TReservationSummary> picked = Sql->Reservations().Summary(n);
    if (!picked) {
        ReportGone(n);
        return;
    }
    if (!AskYesNo(Translate(QStringLiteral("Poistetaanko varaus nro.")) + u' ' + QString::number(n) + u'\n' +
                  Translate(QStringLiteral("Paikka")) + QStringLiteral(": ") + picked->place + u'\n' +
                  Translate(QStringLiteral("Asiakas")) + QStringLiteral(": ") +
                  (picked->customer.isEmpty() ? Translate(QStringLiteral("(poistettu)")) : picked->customer)))
        return;
    // What was paid stays in the books; the user says whether it is given back.
    const qint64 paid = Sql->Reservations().Balance(n).paid;
    // The refund question comes only when the payments total is not zero, negative totals
    // included.
    const bool refund = paid != 0 && AskYesNo(Translate(QStringLiteral("Varauksella on maksuja")) + u' ' +
                                               CentsDisplay(paid) + QStringLiteral(" €. ") +
                                               Translate(QStringLiteral("Kirjataanko palautus?")));
    // The buttons are disarmed before the delete, so nothing can act on the row while it goes.
    ArmRowButtons(false);
    if (noteOwner_ == n) DBMemoVarauksenLisatiedot->document()->setModified(false); // its note goes with it
    // A failed delete is treated as already gone.
    if (!Sql->Reservations().Delete(n, CurrentLogin().CurrentUserId, refund)) {
        ReportGone(n);
        return;
    }
    Sql->RememberUndo(n, Translate(QStringLiteral("Poistettu")));
    if (Sql->OnReservationsChanged) Sql->OnReservationsChanged();
    ShowMessage(Translate(QStringLiteral("POISTETTU VARAUS NRO.")) + u' ' + QString::number(n));
    Sql->RefreshReservations();
    // The heading text is set without showing the label, unlike SetHeading.
    LabelVaraukset->setText(Translate(QStringLiteral("Kaikki Varaukset")));
}

// The customer pages switch to this tab first, then the list is narrowed to the one reservation.
void TReservationsTab::ShowReservation(int reservationId) {
    Sql->PageAsiakkaat->setCurrentWidget(this);
    SetHeading(Translate(QStringLiteral("Varaus nro. ")) + u' ' + QString::number(reservationId));
    Sql->RefreshReservations(Statement(" AND varaukset.id=") + Value(reservationId));
}

void TReservationsTab::ReadAgain() {
    TQuery* list = Sql->ZQueryVaraukset;
    // Nothing is read again while the list is closed or the memo holds unsaved text, so that text
    // stays as typed.
    if (!list->Active() || DBMemoVarauksenLisatiedot->document()->isModified()) return;
    const int n = CurrentNumber();
    // The armed state is read before the reopen and given back only when Locate finds the same
    // number; otherwise the buttons stay as the reopen left them.
    const bool armed = ButtonPoistaVaraus->isEnabled();
    list->SQL = list->LastStatement();
    list->Open();
    // The row the user had picked is still picked, where it is still listed.
    if (n > 0 && list->Locate(Translate(QStringLiteral("nro")), QString::number(n))) ArmRowButtons(armed);
}

namespace {
// A price in cents, read as the lists write it ("350", "12.5", "12,50"); none when it is no price.
// A price typed for a part: an amount not below zero.
std::optional<qint64> Cents(const QString& text) {
    // A negative amount is refused like unreadable text: "-5" gives none.
    const std::optional<qint64> cents = ParseCents(text);
    return cents && *cents >= 0 ? cents : std::nullopt;
}

// The window's fields answered: its action button (accept) and "Peruuta" below them, the keyboard
// back to the owner's window after it; whether the action was chosen.
bool AskInWindow(QDialog& window, QFormLayout& form, const QString& action, const char* actionName) {
    auto* ok = new QPushButton(action, &window);
    ok->setObjectName(QString::fromLatin1(actionName));
    auto* cancel = new QPushButton(Translate(QStringLiteral("Peruuta")), &window);
    cancel->setObjectName(QStringLiteral("ButtonPeruuta"));
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form.addRow(buttons);
    const int answer = Dialogs().ExecWindow(&window);
    if (window.parentWidget()) window.parentWidget()->window()->activateWindow();
    return answer == QDialog::Accepted;
}

} // namespace

// The stored row gives the days, price, category and place; the days are read from the first ten
// characters as ISO dates.
void TReservationsTab::SplitChosen() {
    const int n = CurrentNumber();
    if (n <= 0) return;
    const ResultSet r =
        Sql->Lookup(Statement("SELECT pvm,loppupvm,hinta,alue,paikka FROM varaukset WHERE id=") + Value(n));
    if (r.rows.empty()) {
        ReportGone(n);
        return;
    }
    const QDate first = QDate::fromString(r.rows[0].Text(0).left(10), Qt::ISODate);
    const QDate last = QDate::fromString(r.rows[0].Text(1).left(10), Qt::ISODate);
    const std::optional<qint64> total = Cents(r.rows[0].Text(2));
    QDialog window(this);
    window.setObjectName(QStringLiteral("FormJako"));
    window.setWindowTitle(Translate(QStringLiteral("Jaa varaus nro.")) + u' ' + QString::number(n));
    // The second part is proposed to start halfway: for 1.–10.6, daysTo is 9, 9 / 2 + 1 = 5, so
    // the day is 6.6 and the parts are 1.–5.6 and 6.–10.6; a two-day stay 1.–2.6 gives 2.6.
    auto* day = new TDateEdit(first.addDays(std::max<qint64>(1, first.daysTo(last) / 2 + 1)), &window);
    day->setObjectName(QStringLiteral("DateTimePickerJako"));
    day->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    day->setCalendarPopup(true);
    auto* price1 = new QLineEdit(&window);
    price1->setObjectName(QStringLiteral("EditHinta1"));
    auto* price2 = new QLineEdit(&window);
    price2->setObjectName(QStringLiteral("EditHinta2"));
    // A category priced by the night prices each part by its own nights; otherwise the price is
    // divided by the days of each part, exact in cents.
    std::optional<TPriceCategory> category = TPrices(Sql->Connection()).Category(r.rows[0].Text(3).toInt());
    // Only a category priced by the night is kept; the place's area is looked up only for a
    // category priced by square metres.
    if (category && !category->ByNight()) category.reset();
    const QString area = category && category->squareMetres ? TPrices(Sql->Connection()).PlaceArea(r.rows[0].Text(4).toInt())
                                                            : QString();
    // Each part is first priced by its own nights, the first ending the day before the split; only
    // when both prices are found are they used.
    auto propose = [&] {
        if (category) {
            const std::optional<TStayPrice> before = PriceStay(*category, first, day->date().addDays(-1), area);
            const std::optional<TStayPrice> after = PriceStay(*category, day->date(), last, area);
            if (before && after) {
                price1->setText(CentsText(before->cents));
                price2->setText(CentsText(after->cents));
                return;
            }
        }
        // Without a readable total and without night prices, both price fields are left as they
        // are.
        if (!total) return;
        // Otherwise the total is divided by inclusive days: (2·total·before + days) / (2·days)
        // rounds half up, so 10000 cents over 3 days with 1 before gives 20003 / 6 = 3333, and the
        // second part gets 6667, which keeps the sum exact.
        const qint64 days = first.daysTo(last) + 1,
                     before = std::clamp<qint64>(first.daysTo(day->date()), 0, days);
        const qint64 firstCents = (2 * *total * before + days) / (2 * days); // to the nearest cent
        price1->setText(CentsText(firstCents));
        price2->setText(CentsText(*total - firstCents));
    };
    propose();
    // The prices follow the split day; the window lives on the stack for the whole run, so the
    // references captured in propose stay valid.
    connect(day, &QDateEdit::dateChanged, &window, propose);
    auto* form = new QFormLayout(&window);
    form->addRow(Translate(QStringLiteral("Toinen osa alkaa")), day);
    form->addRow(Translate(QStringLiteral("Ensimmäisen osan hinta")), price1);
    form->addRow(Translate(QStringLiteral("Toisen osan hinta")), price2);
    if (!AskInWindow(window, *form, Translate(QStringLiteral("Jaa")), "ButtonJaa")) return;
    // Both prices must be readable amounts not below zero, and they are passed on in the form
    // CentsText writes.
    if (!Cents(price1->text()) || !Cents(price2->text())) {
        ShowMessage(Translate(QStringLiteral("Anna summa muodossa 1 250,50")));
        return;
    }
    const TReservations::TSplit split =
        Sql->Reservations().Split(n, day->date(), CentsText(*Cents(price1->text())),
                                  CentsText(*Cents(price2->text())), CurrentLogin().CurrentUserId);
    if (split.gone) {
        ReportGone(n);
        return;
    }
    // The day rule itself is checked by Split; this only reports its refusal.
    if (split.badDay) {
        ShowMessage(Translate(QStringLiteral("Jakopäivän pitää olla varauksen ensimmäisen päivän jälkeen ja "
                                             "viimeistään sen viimeisenä päivänä")));
        return;
    }
    // One undo entry covers both the original and the new reservation.
    Sql->RememberUndo(std::vector<int>{n, split.newId}, Translate(QStringLiteral("Jaettu")));
    if (Sql->OnReservationsChanged) Sql->OnReservationsChanged();
    Sql->RefreshReservations(Statement(" AND varaukset.id IN (") + Value(n) + "," + Value(split.newId) + ")");
    SetHeading(Translate(QStringLiteral("Varaus nro. ")) + QString::number(n) + QStringLiteral(", ") +
               QString::number(split.newId));
}

void TReservationsTab::SwapChosen() {
    const int n = CurrentNumber();
    if (n <= 0) return;
    QDialog window(this);
    window.setObjectName(QStringLiteral("FormVaihto"));
    window.setWindowTitle(Translate(QStringLiteral("Vaihda paikka")));
    auto* other = new QLineEdit(&window);
    other->setObjectName(QStringLiteral("EditToinenVaraus"));
    auto* form = new QFormLayout(&window);
    form->addRow(Translate(QStringLiteral("Varaus, jonka kanssa vaihdetaan (nro.)")), other);
    if (!AskInWindow(window, *form, Translate(QStringLiteral("Vaihda paikka")), "ButtonVaihda")) return;
    bool isNumber = false;
    // The number is trimmed and must be a positive integer.
    const int second = other->text().trimmed().toInt(&isNumber);
    if (!isNumber || second <= 0) {
        ShowMessage(Translate(QStringLiteral("Annathan luvun numeroina!")));
        return;
    }
    // Each one's price on the other's place, asked about where it changes (square metres).
    const ResultSet r = Sql->Lookup(Statement("SELECT id,alue,paikka,pvm,loppupvm,hinta FROM varaukset WHERE id IN (") +
                                    Value(n) + "," + Value(second) + ")");
    // Both rows must exist and be two different reservations; swapping a reservation with itself
    // is reported as not found.
    if (r.rows.size() != 2 || n == second) {
        ShowMessage(Translate(QStringLiteral("Varausta ei löydy:")) + u' ' + QString::number(second));
        return;
    }
    // IN returns the rows in no set order, so a is picked as the row of n and b as the other.
    const auto a = r.rows[0].Text(0).toInt() == n ? r.rows[0] : r.rows[1];
    const auto b = r.rows[0].Text(0).toInt() == n ? r.rows[1] : r.rows[0];
    auto priceOn = [&](const auto& row, int place) {
        return PriceOnNewTerms(Sql->Connection(), row.Text(5), row.Text(1).toInt(), place,
                               QDate::fromString(row.Text(3).left(10), Qt::ISODate),
                               QDate::fromString(row.Text(4).left(10), Qt::ISODate),
                               Translate(QStringLiteral("Varaus nro. ")) + row.Text(0));
    };
    // Reservations on the same place keep their prices; otherwise each is priced on the other's
    // place through PriceOnNewTerms, labelled with its number.
    const QString priceA = a.Text(2) == b.Text(2) ? a.Text(5) : priceOn(a, b.Text(2).toInt());
    const QString priceB = a.Text(2) == b.Text(2) ? b.Text(5) : priceOn(b, a.Text(2).toInt());
    // The save runs through SaveAskingOverlaps, which hands the callback the overlaps accepted so
    // far; the callback reports the swap's outcome and flags the missing and same-place cases
    // alongside any collisions.
    const bool swapped = SaveAskingOverlaps([&](const std::vector<int>& accepted) {
        const TReservations::TSwap swap =
            Sql->Reservations().Swap(n, second, CurrentLogin().CurrentUserId, accepted, priceA, priceB);
        if (swap.gone)
            ShowMessage(Translate(QStringLiteral("Varausta ei löydy:")) + u' ' + QString::number(second));
        else if (swap.samePlace)
            ShowMessage(Translate(QStringLiteral("Varaukset ovat samalla paikalla")));
        return TSaveTry{swap.done, swap.gone || swap.samePlace, swap.collisions};
    });
    // Nothing is recorded or refreshed unless the swap was done.
    if (!swapped) return;
    Sql->RememberUndo(std::vector<int>{n, second}, Translate(QStringLiteral("Paikat vaihdettu")));
    if (Sql->OnReservationsChanged) Sql->OnReservationsChanged();
    Sql->RefreshReservations(Statement(" AND varaukset.id IN (") + Value(n) + "," + Value(second) + ")");
    SetHeading(Translate(QStringLiteral("Varaus nro. ")) + QString::number(n) + QStringLiteral(", ") +
               QString::number(second));
}
