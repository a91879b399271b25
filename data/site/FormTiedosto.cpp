/*
 * Shows the attachments of one customer, place or reservation from Sql->ZQueryTiedostot, without
 * modality. OpenFor sets the three ids, of which only the owner's keeps its value. Each
 * programmatic show runs FormShow, which binds the grid once, resets the window to adding a new
 * file and refreshes the list with OwnerClause. The window then works in two modes: Selaa stores a
 * chosen path in chosenFile_ and Tallenna copies it into the attachments folder and adds a row,
 * while a click on a row sets Editing so that Tallenna only changes that row's comment. Opening
 * and deleting act on the query's current row, and saving and deleting close the window.
 */
#include "data/site/FormTiedosto.h"

#include "base/Desktop.h"
#include "base/DialogSeam.h"
#include "data/booking/FormSQL.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Messages.h"
#include "ui/controls/NamedControls.h"
#include "ui/controls/PaintedIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFormTiedosto::TFormTiedosto(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormTiedosto"));
    setWindowTitle(QStringLiteral("Tiedosto"));
    LabelAsiakas = NewLabel(this, "LabelAsiakas", QStringLiteral("Lisää tiedosto:"));
    QFont bold = LabelAsiakas->font();
    bold.setBold(true);
    LabelAsiakas->setFont(bold);
    LabelAsiakkaanNimi = NewLabel(this, "LabelAsiakkaanNimi", QString());
    LabelAsiakkaanNimi->setFont(bold);
    LabelKommentti = NewLabel(this, "LabelKommentti", QStringLiteral("Kommentti :"));
    EditKommentti = Named(new QLineEdit(this), "EditKommentti");
    LabelTiedosto = NewLabel(this, "LabelTiedosto", QStringLiteral("Tiedosto :"));
    LabelTNimi = NewLabel(this, "LabelTNimi", QString());
    LabelTNimi->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonSelaa = Named(new QPushButton(QStringLiteral("Selaa"), this), "ButtonSelaa");
    ButtonTallenna = Named(new QPushButton(QStringLiteral("Tallenna"), this), "ButtonTallenna");
    LabelLisatyt = NewLabel(this, "LabelLisatyt", QStringLiteral("Lisätyt tiedostot"));
    DBGridTiedostot = Named(new TDBGrid(this), "DBGridTiedostot");
    // The open button stays hidden and delete stays disabled until RowPicked finds a current row.
    AdvGlowButtonAvaaFilu = Named(new QToolButton(this), "AdvGlowButtonAvaaFilu");
    AdvGlowButtonAvaaFilu->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    AdvGlowButtonAvaaFilu->setToolTip(QStringLiteral("Avaa valittu tiedosto"));
    AdvGlowButtonAvaaFilu->hide();
    AdvGlowButtonPoista = Named(new QToolButton(this), "AdvGlowButtonPoista");
    AdvGlowButtonPoista->setText(QStringLiteral("X"));
    AdvGlowButtonPoista->setToolTip(QStringLiteral("Poista valittu tiedosto"));
    AdvGlowButtonPoista->setEnabled(false);
    ButtonSulje = Named(new QToolButton(this), "ButtonSulje");
    ButtonSulje->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    ButtonSulje->setAutoRaise(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(LabelAsiakas);
    top->addWidget(LabelAsiakkaanNimi, 1);
    top->addWidget(ButtonSulje);
    layout->addLayout(top);
    auto* fields = new QGridLayout;
    fields->addWidget(LabelKommentti, 0, 0);
    fields->addWidget(EditKommentti, 0, 1, 1, 2);
    fields->addWidget(LabelTiedosto, 1, 0);
    fields->addWidget(LabelTNimi, 1, 1);
    fields->addWidget(ButtonSelaa, 1, 2);
    fields->addWidget(ButtonTallenna, 2, 2);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
    auto* listHeading = new QHBoxLayout;
    listHeading->addWidget(LabelLisatyt, 1);
    listHeading->addWidget(AdvGlowButtonAvaaFilu);
    listHeading->addWidget(AdvGlowButtonPoista);
    layout->addLayout(listHeading);
    layout->addWidget(DBGridTiedostot, 1);
    resize(380, 330);

    connect(ButtonSelaa, &QPushButton::clicked, this, &TFormTiedosto::ButtonSelaaClick);
    connect(ButtonTallenna, &QPushButton::clicked, this, &TFormTiedosto::ButtonTallennaClick);
    // A single click picks a row for editing; a double click opens its file.
    connect(DBGridTiedostot, &TDBGrid::CellClicked, this, [this] { RowPicked(); });
    connect(DBGridTiedostot, &QAbstractItemView::doubleClicked, this, [this] { OpenPickedFile(); });
    connect(AdvGlowButtonAvaaFilu, &QToolButton::clicked, this, &TFormTiedosto::OpenPickedFile);
    connect(AdvGlowButtonPoista, &QToolButton::clicked, this, &TFormTiedosto::DeletePickedFile);
    connect(ButtonSulje, &QToolButton::clicked, this, &QDialog::close);
    TranslateWindow(this);
}

TAttachmentOwner TFormTiedosto::Owner() const {
    // Customer is checked first, then place, and with both at "0" the owner is the reservation;
    // for example, CustomerId "0" and PlaceId "12" give Place.
    if (CustomerId != QLatin1String("0")) return TAttachmentOwner::Customer;
    if (PlaceId != QLatin1String("0")) return TAttachmentOwner::Place;
    return TAttachmentOwner::Reservation;
}

Statement TFormTiedosto::OwnerClause() const {
    switch (Owner()) {
    case TAttachmentOwner::Customer:
        return Statement(" WHERE asiakkaat=") + Value(CustomerId);
    case TAttachmentOwner::Place:
        return Statement(" WHERE paikka=") + Value(PlaceId);
    case TAttachmentOwner::Reservation:
        break;
    }
    // The reservation case leaves the switch and ends here.
    return Statement(" WHERE varaukset=") + Value(ReservationId);
}

void TFormTiedosto::OpenFor(TAttachmentOwner owner, const QString& id, const QString& customerName,
                            const QString& heading) {
    // Only the given owner's id keeps its value and the others become "0", so Owner() gives back
    // that owner unless the id itself is "0": OpenFor(Customer, "0", …) makes Owner() return
    // Reservation.
    CustomerId = owner == TAttachmentOwner::Customer ? id : QStringLiteral("0");
    PlaceId = owner == TAttachmentOwner::Place ? id : QStringLiteral("0");
    ReservationId = owner == TAttachmentOwner::Reservation ? id : QStringLiteral("0");
    CustomerName = customerName;
    LabelAsiakas->setText(heading);
    // show() on a window that is already visible sends no show event, so FormShow is called
    // directly to reload for the new owner.
    if (isVisible())
        FormShow(); // another owner in the open window
    else
        show();
    // Over the middle of the main window.
    if (QWidget* main = MessageOwner(); main && main != this)
        move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    // Raising and activating also bring an already open window to the front.
    raise();
    activateWindow();
}

void TFormTiedosto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormTiedosto::FormShow() {
    if (!Sql) return;
    // The grid is bound only on the first show that has Sql; the model check keeps the connections
    // below from being made twice.
    if (!DBGridTiedostot->model()) {
        TQuery* files = Sql->ZQueryTiedostot;
        DBGridTiedostot->SetSource(files, [files] { return files->RecNo(); });
        DBGridTiedostot->SetColumns({{QStringLiteral("tiedosto"), 133}, {QStringLiteral("kommentti"), 192}});
        // These two connections keep grid and query in step both ways: a new current row marks the
        // grid row, and a chosen grid row moves the query.
        connect(files, &TQuery::CurrentRowChanged, DBGridTiedostot, &TDBGrid::MarkRow);
        connect(DBGridTiedostot, &TDBGrid::RowChosen, this, [files](int row) { files->MoveTo(row); });
    }
    ButtonSelaa->setEnabled(true);
    // Back to adding mode: browsing is allowed, and Tallenna copies a new file unless a row is
    // picked again.
    Editing = false;
    AdvGlowButtonAvaaFilu->hide();
    // Nothing chosen or picked yet for this owner.
    AdvGlowButtonPoista->setEnabled(false);
    chosenFile_.clear();
    LabelTNimi->clear();
    EditKommentti->clear();
    // A customer is shown by name, and a place or reservation by number, for example "nro.12".
    LabelAsiakkaanNimi->setText(Owner() == TAttachmentOwner::Customer ? CustomerName
                                : Owner() == TAttachmentOwner::Place
                                    ? QStringLiteral("nro.") + PlaceId
                                    : QStringLiteral("nro.") + ReservationId);
    Sql->RefreshFiles(OwnerClause());
    // The working directory at show time; Tallenna builds the copy's target folder from it and
    // makes it current again afterwards.
    WindowFolder = QDir::currentPath();
}

std::optional<QString> TFormTiedosto::Folder() const {
    // The ini file is named relative to the current working directory.
    const std::optional<QString> folder = AttachmentFolder(QStringLiteral("./tietokanta.ini"));
    if (!folder)
        ShowMessage(Translate(QStringLiteral("Liitetiedostojen kansio ei kelpaa (tietokanta.ini, polku)")));
    return folder;
}

void TFormTiedosto::ButtonSelaaClick() {
    const QString file =
        Dialogs().OpenFile(this, Translate(QStringLiteral("Liitä tiedosto")), QString(), QString());
    // A cancelled dialog returns an empty name and leaves the earlier choice in place.
    if (file.isEmpty()) return;
    chosenFile_ = QFileInfo(file).absoluteFilePath();
    LabelTNimi->setText(chosenFile_);
}

void TFormTiedosto::RowPicked() {
    TQuery* files = Sql->ZQueryTiedostot;
    // With no current row nothing changes, and the window stays in adding mode.
    if (files->IsEmpty() || files->Eof()) return;
    // From here LabelTNimi shows the stored name rather than a path, and Tallenna updates this row
    // instead of copying a file.
    Editing = true;
    ButtonSelaa->setEnabled(false);
    AdvGlowButtonPoista->setEnabled(true);
    LabelTNimi->setText(files->FieldByName(QStringLiteral("tiedosto")).AsString());
    EditKommentti->setText(files->FieldByName(QStringLiteral("kommentti")).AsString());
    AdvGlowButtonAvaaFilu->show();
}

void TFormTiedosto::ButtonTallennaClick() {
    // With neither a chosen file nor a picked row, there is nothing to save.
    if (LabelTNimi->text().isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Ei tiedostoa")));
        return;
    }
    if (!Editing) {
        const std::optional<QString> folder = Folder();
        if (!folder) return;
        // The file is copied under WindowFolder joined with the ini folder, with a name StoredName
        // builds from the three ids and the path; the name StoreAttachment returns is what the row
        // stores.
        const QString stored = StoreAttachment(chosenFile_, WindowFolder + u'/' + *folder,
                                               StoredName(CustomerId, PlaceId, ReservationId, chosenFile_));
        // The third argument is true for this newly copied file and false in the branch below,
        // where only the comment of the picked row is saved.
        Sql->LisaaTiedosto(CustomerId, PlaceId, true, EditKommentti->text(), stored, ReservationId);
    } else {
        Sql->LisaaTiedosto(CustomerId, PlaceId, false, EditKommentti->text(), LabelTNimi->text(),
                           ReservationId);
    }
    QDir::setCurrent(WindowFolder);
    // The customer list is refreshed as well, but only when the owner is a customer.
    if (Owner() == TAttachmentOwner::Customer) Sql->RefreshCustomers();
    close();
}

void TFormTiedosto::OpenPickedFile() {
    TQuery* files = Sql->ZQueryTiedostot;
    if (files->IsEmpty() || files->Eof()) return;
    const std::optional<QString> folder = Folder();
    if (!folder) return;
    const QString stored = files->FieldByName(QStringLiteral("tiedosto")).AsString();
    // AttachmentPath can give no path; both that case and a path that is not an existing file end
    // in the message naming the folder and the stored name.
    const std::optional<QString> path = AttachmentPath(*folder, stored);
    if (!path || !QFileInfo(*path).isFile()) {
        ShowMessage(Translate(QStringLiteral("Tiedostoa ")) + *folder + u'/' + stored +
                    Translate(QStringLiteral(
                        " ei löydy! Tarkistathan että se on oikeassa hakemistossa ja on luettavissa.")));
        return;
    }
    // The absolute path becomes a file URL for the desktop's program.
    OpenWithDesktop(QUrl::fromLocalFile(QFileInfo(*path).absoluteFilePath()));
}

void TFormTiedosto::DeletePickedFile() {
    TQuery* files = Sql->ZQueryTiedostot;
    if (files->IsEmpty() || files->Eof()) return;
    const std::optional<QString> folder = Folder();
    if (!folder) return;
    const QString stored = files->FieldByName(QStringLiteral("tiedosto")).AsString();
    // The row and its file go through PoistaTiedosto with the ini folder; closing means the list
    // is reloaded on the next show.
    Sql->PoistaTiedosto(CustomerId, PlaceId, stored, *folder, ReservationId);
    close();
}
