/*
 * Runs the program's main window: a toolbar, two tabs (the map and the day table) and a menu bar
 * built from a table of entries. Keys reach the map through the window's key preview, and mouse
 * wheel turns reach it through an event filter installed on the whole application; both end in
 * ZoomMap or ToggleEditMode. After the first show, FormShow runs from the event loop: it logs in,
 * ties the map combo to the management window's map query, loads the map and starts the refresh
 * timer. RefreshView then reads the selected day's states into whichever tab is shown, and the
 * Map, ToolActive, EditMode, ZoomStep and WheelCount members are shared by all of these paths.
 */
#include "app/Main.h"
#include "data/db/DayRule.h"
#include "data/db/ChangeWatch.h"

#include "data/booking/Receipt.h"

#include "app/Application.h"
#include "app/FormKayttoaste.h"
#include "app/FormTilastot.h"
#include "app/FormVapaat.h"
#include "app/Forms.h"
#include "app/ViewStates.h"
#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "data/booking/CustomersTab.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginForm.h"
#include "data/booking/LoginRecord.h"
#include "data/booking/ReservationsTab.h"
#include "data/site/FormKartanTiedot.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"
#include "map/image/RotImageWidget.h"
#include "map/model/FormVari.h"
#include "map/model/Kartta.h"
#include "map/tools/DrawingPad.h"
#include "ui/caltable/CalTable.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/DateTimePicker.h"
#include "ui/controls/Messages.h"
#include "ui/info/FormInfo.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <map>

namespace {
// A field the user types into: a line, a text, a number or date field, an editable list.
bool TypedIntoField(QWidget* w) {
    // The walk goes up through the parents and stops at the window, so a key delivered to an inner
    // part of a field (such as the line inside a spin box) is still counted as typing.
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w))
            return true;
        // A combo counts only when editable; a plain drop-down list leaves letters, space and plus
        // or minus to the map.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) return true;
    }
    // The window was reached, or the widget was null: nothing here takes typing.
    return false;
}
} // namespace

// Controls come before menus because CreateMenus connects toolbar buttons made in CreateControls,
// and the later steps look up menu items that must already exist by then.
Tmain::Tmain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Tontora"));
    CreateControls();
    CreateMenus();
    CreatePopupMenu();
    SetMessageOwner(this);

    // Creation handler.
    if (QFileInfo::exists(QStringLiteral("tontora.ico"))) setWindowIcon(QIcon(QStringLiteral("tontora.ico")));
    // Runs only after the controls and menus have been created.
    TranslateWindow(this);
    // A missing database file is reported, but construction carries on and the map folder is still
    // read below.
    if (!QFileInfo::exists(QStringLiteral("tietokanta.ini")))
        ShowError(Translate(QStringLiteral("Ei löydy tiedostoa:")) + QStringLiteral(" tietokanta.ini"));
    MapFolder = IniFile::Read(QStringLiteral("tietokanta.ini"), QStringLiteral("tiedostot"),
                              QStringLiteral("kartat"));
    // Centres on the primary screen's full geometry: for a 1920×1080 screen and the 1024×700 size
    // set in CreateControls, the window moves to (448, 190). With no screen the window stays where
    // it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    // Qt paints every widget double-buffered already (PanelYlaPalkki, PanelKartta).
    WheelCount = 0;
    // Ten percent per step, one of the Zoom menu's choices; these menu radio items start
    // unchecked.
    ZoomStep = 10;
    LoadingBaseMap = false;
    EditMode = false;
    ToolActive = false;
    // Paired with WatchFreedDays(false) in the destructor.
    WatchFreedDays(true);
}

// Undoes what the constructor registered. The message owner is released only if it is still this
// window, so an owner set later is left in place.
Tmain::~Tmain() {
    WatchFreedDays(false);
    TApplication::ClearKeyPreview(this);
    if (MessageOwner() == this) SetMessageOwner(nullptr);
}

void Tmain::CreateControls() {
    // This size is in place before the constructor's centring reads width() and height().
    resize(1024, 700);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelYlaPalkki = new QWidget(central);
    PanelYlaPalkki->setObjectName(QStringLiteral("PanelYlaPalkki"));
    PanelYlaPalkki->setFixedHeight(27);
    auto* bar = new QHBoxLayout(PanelYlaPalkki);
    bar->setContentsMargins(4, 0, 4, 0);
    // Builds one toolbar button: checkable ones keep their state (edit, drawing, queue), the
    // others act only on a click.
    auto tool = [this](const char* name, const QString& caption, const QString& hint, bool checkable) {
        auto* b = new QToolButton(PanelYlaPalkki);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        // Picture buttons: they never take the keyboard (the space bar toggles edit mode).
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    ImageZoomOut = tool("ImageZoomOut", QStringLiteral("−"), QStringLiteral("Loitonna"), false);
    ImageZoomIn = tool("ImageZoomIn", QStringLiteral("+"), QString::fromUtf8("Lähennä"), false);
    AdvGlowButton2 = tool("AdvGlowButton2", QStringLiteral("Reset"),
                          QStringLiteral("Muokkaustila päälle tai pois"), false);
    ImageEilinen = tool("ImageEilinen", QStringLiteral("◀"), QString(), false);
    // The picker starts at noon today; stepping days changes only the date, so the noon time stays
    // in every selected date.
    DateTimePickerKartta = new TDateTimePicker(QDateTime(QDate::currentDate(), QTime(12, 0)), PanelYlaPalkki);
    DateTimePickerKartta->setObjectName(QStringLiteral("DateTimePickerKartta"));
    DateTimePickerKartta->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    ImageHuominen = tool("ImageHuominen", QStringLiteral("▶"), QString(), false);
    AdvGlowButtonEdit = tool("AdvGlowButtonEdit", QStringLiteral("Muokkaus"),
                             QStringLiteral("Muokkaustila päälle tai pois"), true);
    AdvGlowButtonPiirto = tool("AdvGlowButtonPiirto", QStringLiteral("Alueen Piirto"),
                               QStringLiteral("Siirry alueen piirtotilaan"), true);
    AdvGlowButtonVapaat = tool("AdvGlowButtonVapaat", QStringLiteral("Vapaat"),
                               QStringLiteral("Näytä kartalla vapaat paikat valitulle ajalle"), false);
    AdvGlowButtonKayttoaste = tool("AdvGlowButtonKayttoaste", QStringLiteral("Käyttöaste"),
                                   QStringLiteral("Värittää paikat kauden käyttöasteen mukaan"), false);
    AdvGlowButtonJono = tool("AdvGlowButtonJono", QStringLiteral("Jono"),
                             QStringLiteral("Näytä vapailla paikoilla, moniko jonottaja niille sopii"), true);
    auto* labelKartta = new QLabel(QStringLiteral("Kartta:"), PanelYlaPalkki);
    labelKartta->setObjectName(QStringLiteral("LabelKartta"));
    DBLookupComboBoxKartta = new TDBLookupComboBox(PanelYlaPalkki);
    DBLookupComboBoxKartta->setObjectName(QStringLiteral("DBLookupComboBoxKartta"));
    DBLookupComboBoxKartta->setMinimumWidth(140);
    // The list's order is the left-to-right order on the bar; AdvGlowButtonJono is made on the bar
    // but placed in the tab row later.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ImageZoomOut, ImageZoomIn, AdvGlowButton2, ImageEilinen, DateTimePickerKartta, ImageHuominen,
             AdvGlowButtonEdit, AdvGlowButtonPiirto, AdvGlowButtonVapaat, AdvGlowButtonKayttoaste,
             labelKartta, DBLookupComboBoxKartta})
        bar->addWidget(w);
    // The stretch keeps the buttons packed at the left.
    bar->addStretch(1);
    // Beside the toolbar, directly on the window: they stay usable while a tool disables the
    // toolbar.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 4, 0);
    top->setSpacing(4);
    top->addWidget(PanelYlaPalkki, 1);
    // Hidden until edit mode is switched on; ToggleEditMode shows it and hides it again.
    ComboBoxMuokkaa = new QComboBox(central);
    ComboBoxMuokkaa->setObjectName(QStringLiteral("ComboBoxMuokkaa"));
    ComboBoxMuokkaa->setMinimumWidth(140);
    ComboBoxMuokkaa->hide();
    top->addWidget(ComboBoxMuokkaa);
    AdvGlowButton1 = new QToolButton(central);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setText(QStringLiteral("Hallinta"));
    AdvGlowButton1->setToolTip(QStringLiteral("Avaa Hallinta"));
    AdvGlowButton1->setAutoRaise(true);
    AdvGlowButton1->setFocusPolicy(Qt::NoFocus);
    top->addWidget(AdvGlowButton1);
    layout->addLayout(top);
    connect(ImageZoomIn, &QToolButton::clicked, this, &Tmain::ZoomIn);
    connect(ImageZoomOut, &QToolButton::clicked, this, &Tmain::ZoomOut);
    // Yesterday and tomorrow go through SetSelectedDate, which refreshes the view only when the
    // date really changes.
    connect(ImageEilinen, &QToolButton::clicked, this,
            [this] { SetSelectedDate(SelectedDate().addDays(-1)); });
    connect(ImageHuominen, &QToolButton::clicked, this,
            [this] { SetSelectedDate(SelectedDate().addDays(1)); });
    // A day chosen in the drop-down calendar, or stepped with a key or the wheel, is shown at once.
    connect(DateTimePickerKartta, &TDateTimePicker::CloseUp, this, &Tmain::RefreshView);
    connect(DateTimePickerKartta, &TDateTimePicker::Stepped, this, &Tmain::RefreshView);
    // A typed day shows when it is whole: Enter, Tab or leaving the field.
    auto showTyped = [this] {
        // refreshedDay_ is set by every RefreshView, so when editingFinished and Committed both
        // fire for the same typed day, or the day has not changed, the view is read only once.
        if (SelectedDate().date() != refreshedDay_) RefreshView();
    };
    connect(DateTimePickerKartta, &QDateTimeEdit::editingFinished, this, showTyped);
    connect(DateTimePickerKartta, &TDateTimePicker::Committed, this, showTyped);
    connect(AdvGlowButtonEdit, &QToolButton::clicked, this, &Tmain::ToggleEditMode);
    // Opens a booking in the management window for the last place it used and the selected day,
    // then shows its customer page.
    connect(AdvGlowButton1, &QToolButton::clicked, this, [this] {
        TFormSQL* sql = Forms().FormSQL;
        if (!sql) return;
        sql->StartBooking(sql->LastPlaceId(), SelectedDate().date());
        // Nobody chose a place here: the reservation list shows the active reservations when it
        // is shown.
        sql->TabVaraukset->ListActiveWhenShown(true);
        sql->PageAsiakkaat->setCurrentWidget(sql->TabAsiakkaat);
    });
    // The reset button fits the whole map into the view; without a loaded map it does nothing.
    connect(AdvGlowButton2, &QToolButton::clicked, this, [this] {
        if (Map) Map->FitView();
    });

    PageControlVaraaja = new QTabWidget(central);
    PageControlVaraaja->setObjectName(QStringLiteral("PageControlVaraaja"));
    // The sheets are made without a parent; addTab below gives them the tab widget as owner.
    TabSheetKartta = new QWidget;
    TabSheetKartta->setObjectName(QStringLiteral("TabSheetKartta"));
    TabSheetTaulu = new QWidget;
    TabSheetTaulu->setObjectName(QStringLiteral("TabSheetTaulu"));
    PanelKartta = new QWidget(TabSheetKartta);
    PanelKartta->setObjectName(QStringLiteral("PanelKartta"));
    PanelKartta->setCursor(Qt::CrossCursor);
    PanelTaulu = new QWidget(TabSheetTaulu);
    PanelTaulu->setObjectName(QStringLiteral("PanelTaulu"));
    // Each panel fills its sheet with no margins, so panel coordinates match the sheet's.
    for (auto [sheet, panel] :
         {std::pair{TabSheetKartta, PanelKartta}, std::pair{TabSheetTaulu, PanelTaulu}}) {
        auto* fill = new QVBoxLayout(sheet);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(panel);
    }
    PageControlVaraaja->addTab(TabSheetKartta, QStringLiteral("Kartta"));
    PageControlVaraaja->addTab(TabSheetTaulu, QStringLiteral("Taulu"));
    // The queue's counts on the map: at the tabs' right end, where the row has room.
    PageControlVaraaja->setCornerWidget(AdvGlowButtonJono, Qt::TopRightCorner);
    layout->addWidget(PageControlVaraaja, 1);
    setCentralWidget(central);

    // Zero margins make MapView cover PanelKartta exactly, which MapCentre relies on when it takes
    // the panel's centre as the map's centre.
    MapView = new TRotImageWidget(PanelKartta);
    MapView->setObjectName(QStringLiteral("MapView"));
    auto* mapLayout = new QVBoxLayout(PanelKartta);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->addWidget(MapView);
    MapView->setMouseTracking(true);
    // Click focus lets the map take focus without taking keys away from the preview; the preview
    // still sees them first.
    MapView->setFocusPolicy(Qt::ClickFocus); // keys go to the window's preview, not to the list
    MapView->setCursor(Qt::CrossCursor);
    MapView->installEventFilter(this);
    // The filter on the application sees wheel events for every widget, so eventFilter must itself
    // check that a widget belongs to this window.
    qApp->installEventFilter(this); // the wheel anywhere over the window

    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
    // A 20 ms tick redraws the map up to 50 times a second. FormShow starts it, and TabChanged
    // stops it while the table is shown.
    TimerUpdate->setInterval(20);
    connect(TimerUpdate, &QTimer::timeout, this, &Tmain::TimerUpdateTimer);
    // Key preview: the window sees every key of its controls first and passes it on.
    TApplication::SetKeyPreview(this, [this](QObject* receiver, QKeyEvent* key) {
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget || widget->window() != this) return;
        if (key->key() == Qt::Key_Escape && MovingReservation) {
            // The move asked for from a place's menu is given up.
            MovingReservation = 0;
            MapView->setCursor(Qt::CrossCursor);
            QToolTip::hideText();
            return;
        }
        if (key->key() == Qt::Key_Escape && DrawingPad) {
            AbandonAreaDrawing();
            return;
        }
        // A key typed into a text or date field is the field's, and one held with Ctrl, Alt or the
        // logo key is a shortcut's: neither works the map.
        if (TypedIntoField(widget) ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return;
        // Holding space toggles edit mode once, not on every auto-repeat, while held plus or minus
        // keys go on zooming.
        if (!key->isAutoRepeat() || key->key() != Qt::Key_Space)
            FormKeyDown(VirtualKey(key->key(), key->modifiers() & Qt::KeypadModifier));
    });
    connect(PageControlVaraaja, &QTabWidget::currentChanged, this, [this](int) { TabChanged(); });
}

namespace {
// One menu bar entry. A null group gives a plain item, an empty group a checkable item on its own
// (such as the label toggle), and a named group puts the item in one exclusive set with every
// entry of the same name.
struct MenuEntry {
    const char* parent; // menu that holds it
    const char* name;   // component name
    const char* caption;
    const char* hint;
    const char* group; // radio group, or nullptr
    const char* shortcut;
    bool submenu;
};

// The image quality items and their resampling modes.
const std::pair<const char*, int> qualityItems[] = {{"menuKuvanLaatuRaakaInt", 1},
                                                    {"menuKuvanLaatuKolmiotasoInt", 3},
                                                    {"menuKuvanLaatuBilinear", 5},
                                                    {"menuKuvanLaatuBicubic", 6}};

// The main menu as designed; radio items start unchecked.
const MenuEntry menuEntries[] = {
    {"menuMain", "menuTiedosto", "&Tiedosto", nullptr, nullptr, nullptr, true},
    {"menuTiedosto", "menuLisaaKartta", "Lisää kartta",
     "Tällä voit lisätä kartan sovellukseen ja tietokantaan", nullptr, nullptr, false},
    {"menuTiedosto", "menuPoistakartta", "Poista kartta",
     "Tämä poistaa nykyisen kartan ja kaiken siihen liittyvän tiedon sovelluksesta ja tietokannasta", nullptr,
     nullptr, false},
    {"menuTiedosto", "menuLopeta", "&Lopeta", "Lopettaa ohjelman", nullptr, nullptr, false},
    {"menuMain", "menuAsetukset", "&Asetukset", nullptr, nullptr, nullptr, true},
    {"menuAsetukset", "menuKuvanLaatu", "&Kuvan Laatu", "Vaikuttaa kuvan laatuun", nullptr, nullptr, true},
    {"menuKuvanLaatu", "menuKuvanLaatuRaakaInt", "&1 - Huono (Nearest Neighbour)",
     "Nopein, raaka kaunistelematon lopputulos.", "laatu", "F5", false},
    {"menuKuvanLaatu", "menuKuvanLaatuKolmiotasoInt", "&2 - Hyvä (Linear Plane)",
     "Kohtalaisen nopea, erittäin hyvä viivoille.", "laatu", "F6", false},
    {"menuKuvanLaatu", "menuKuvanLaatuBilinear", "&3 - Hyvä (Bilinear)",
     "Kohtalaisen nopea, kuvanlaatu melko hyvä", "laatu", "F7", false},
    {"menuKuvanLaatu", "menuKuvanLaatuBicubic", "&4 - Paras (Bicubic)",
     "Hidas, mutta tuottaa laadukkaan lopputuloksen.", "laatu", "F8", false},
    {"menuAsetukset", "menuZoom", "&Zoom", "Kuinka paljon kuvan kokoa muutetaan kerralla", nullptr, nullptr,
     true},
    {"menuZoom", "menuZoom5", "&5%", nullptr, "zoom", nullptr, false},
    {"menuZoom", "menuZoom10", "&10%", nullptr, "zoom", nullptr, false},
    {"menuZoom", "menuZoom20", "&20%", nullptr, "zoom", nullptr, false},
    {"menuZoom", "menuZoom30", "&30%", nullptr, "zoom", nullptr, false},
    {"menuAsetukset", "menuPaikka", "&Paikka", nullptr, nullptr, nullptr, true},
    {"menuPaikka", "menuPaikkaTeksti", "&Teksti", nullptr, "", nullptr, false},
    {"menuPaikka", "menuPaikkaAsetukset", "&Asetukset", nullptr, nullptr, nullptr, false},
    {"menuAsetukset", "menuKuitti", "Kuitin t&iedot",
     "Yrityksen nimi, osoite ja arvonlisäverokanta kuitteja varten", nullptr, nullptr, false},
    {"menuAsetukset", "menuVaihtopaiva", "Lähtöpäivä on vapaa seuraavalle",
     "Vaihtopäivät: varaus voi alkaa samana päivänä, jona edellinen päättyy", "", nullptr, false},
    {"menuAsetukset", "menuKalenterit", "Kalenterit (iCal)...", "Paikkojen kalenterit ja varauskanavat", nullptr,
     nullptr, false},
    {"menuAsetukset", "menuInforuutu", "Info-ruutu", "Info-ruudun asetukset", nullptr, nullptr, true},
    {"menuInforuutu", "menuInfoNakyvyys", "&Näkyvyys", nullptr, nullptr, nullptr, true},
    {"menuInfoNakyvyys", "menuInfoNakyvyys100", "&100%", nullptr, "nakyvyys", nullptr, false},
    {"menuInfoNakyvyys", "menuInfoNakyvyys90", "&90%", nullptr, "nakyvyys", nullptr, false},
    {"menuInfoNakyvyys", "menuInfoNakyvyys80", "&80%", nullptr, "nakyvyys", nullptr, false},
    {"menuInfoNakyvyys", "menuInfoNakyvyys70", "&70%", nullptr, "nakyvyys", nullptr, false},
    {"menuInfoNakyvyys", "menuInfoNakyvyys60", "&60%", nullptr, "nakyvyys", nullptr, false},
    {"menuInfoNakyvyys", "menuInfoNakyvyys50", "&50%", nullptr, "nakyvyys", nullptr, false},
    {"menuInfoNakyvyys", "menuInfoNakyvyys0", "&0%", nullptr, "nakyvyys", nullptr, false},
    {"menuInforuutu", "menuInfoVari", "&Väri", nullptr, nullptr, nullptr, true},
    {"menuInfoVari", "menuInfoVariSininen", "&Sininen", nullptr, "vari", nullptr, false},
    {"menuInfoVari", "menuInfoVariHarmaa", "&Harmaa", nullptr, "vari", nullptr, false},
    {"menuInfoVari", "menuInfoVariValkoinen", "&Valkoinen", nullptr, "vari", nullptr, false},
    {"menuInforuutu", "menuInfoLiike", "Liike", nullptr, nullptr, nullptr, true},
    {"menuInfoLiike", "menuInfoLiikeSeuraa", "&Seuraa", nullptr, "liike", nullptr, false},
    {"menuInfoLiike", "menuInfoLiikeVetoHeitto", "&Veto/Heitto", nullptr, "liike", nullptr, false},
    {"menuAsetukset", "menuTallenna", "&Tallenna", "Tallentaa nykyiset asetukset", nullptr, nullptr, false},
    {"menuAsetukset", "menuLataa", "&Lataa", "Lataa tallennetut asetukset", nullptr, nullptr, false},
    {"menuMain", "menuKaytto", "&Käyttö", nullptr, nullptr, nullptr, true},
    {"menuKaytto", "menuZoomIn", "&Lähennä", nullptr, nullptr, nullptr, false},
    {"menuKaytto", "menuZoomOut", "L&oitonna", nullptr, nullptr, nullptr, false},
    {"menuKaytto", "menuKumoa", "&Kumoa", "Kumoaa viimeisimmän varausmuutoksen", nullptr, "Ctrl+Z", false},
    {"menuMain", "menuTyokalut", "T&yökalut", nullptr, nullptr, nullptr, true},
    {"menuTyokalut", "menuSkaalaus", "Skaalaus", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "menuMassaPoisto", "Massapoisto", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "menuVaihdapohjakartta", "Vaihda pohjakartta", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "menuKarttojenTiedot", "&Karttojen Tiedot", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "menuTulosta", "&Tulosta", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "menuAsetaMittakaava", "&Aseta Mittakaava", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "Varmuuskopiointi", "&Varmuuskopiointi", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "menuVapaatPaikat", "Va&paat paikat", "Näytä kartalla vapaat paikat valitulle ajalle",
     nullptr, nullptr, false},
    {"menuTyokalut", "menuSaapuvatLahtevat", "&Saapuvat ja lähtevät", "Päivän saapuvat ja lähtevät varaukset",
     nullptr, nullptr, false},
    {"menuTyokalut", "menuKayttoaste", "Käyttö&aste", "Värittää paikat kauden käyttöasteen mukaan", nullptr,
     nullptr, false},
    {"menuTyokalut", "menuTilastot", "Ti&lastot", "Käyttöaste, tulot ja saapumiset kaavioina", nullptr,
     nullptr, false},
    {"menuTyokalut", "menuUusiKausi", "&Uusi kausi...", "Kausivaraukset uudelle kaudelle tarjouksina", nullptr,
     nullptr, false},
    {"menuTyokalut", "menuTarjoukset", "Ta&rjoukset", "Vahvistamattomat tarjoukset ja niiden vastausajat", nullptr,
     nullptr, false},
    {"menuTyokalut", "menuJonotuslista", "&Jonotuslista", "Paikkaa jonottavat asiakkaat", nullptr, nullptr,
     false},
    {"menuMain", "menuInfo", "&Info", nullptr, nullptr, nullptr, true},
    {"menuInfo", "menuTietoja", "&Tietoja", nullptr, nullptr, nullptr, false},
    {"menuInfo", "menuOhjeet", "&Ohjeet", nullptr, nullptr, nullptr, false},
};
} // namespace

// Builds the menu bar from menuEntries in table order. A parent is found by object name among the
// menus made so far, so every entry must come after its parent; "menuMain" stands for the bar
// itself.
void Tmain::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuMain"));
    // One action group per group name, created when the name is first used; a QActionGroup is
    // exclusive by default, so one item of each set is checked at a time.
    std::map<QString, QActionGroup*> groups;
    for (const MenuEntry& e : menuEntries) {
        const QString parentName = QString::fromLatin1(e.parent);
        QMenu* parentMenu = parentName == QLatin1String("menuMain") ? nullptr : Menu(parentName);
        const QString caption = QString::fromUtf8(e.caption);
        if (e.submenu) {
            QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : bar->addMenu(caption);
            menu->setObjectName(QString::fromLatin1(e.name));
            // The submenu's own action gets an "Action" suffix, so MenuItem looking up the menu's
            // name never returns it in place of a real item.
            menu->menuAction()->setObjectName(QString::fromLatin1(e.name) + QStringLiteral("Action"));
            if (e.hint) menu->menuAction()->setStatusTip(QString::fromUtf8(e.hint));
            // Lets each item's hint show as a tooltip while its menu is open.
            menu->setToolTipsVisible(true);
            continue;
        }
        QAction* item = parentMenu->addAction(caption);
        item->setObjectName(QString::fromLatin1(e.name));
        if (e.hint) {
            item->setStatusTip(QString::fromUtf8(e.hint));
            item->setToolTip(QString::fromUtf8(e.hint));
        }
        if (e.shortcut) item->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        if (e.group) {
            item->setCheckable(true);
            // An empty group name makes the item checkable but joins it to no group, so it toggles
            // freely.
            if (*e.group) {
                QActionGroup*& group = groups[QString::fromLatin1(e.group)];
                if (!group) group = new QActionGroup(this);
                group->addAction(item);
            }
        }
    }
    // Closing the window ends the program through closeEvent.
    connect(MenuItem(QStringLiteral("menuLopeta")), &QAction::triggered, this, &QWidget::close);
    // Connects a named item's trigger to a lambda or a member function, with this window as the
    // receiver so the connection is dropped when the window is destroyed.
    auto on = [this](const char* item, auto action) {
        connect(MenuItem(QString::fromLatin1(item)), &QAction::triggered, this, action);
    };
    for (auto [item, mode] : qualityItems)
        on(item, [this, mode = mode] {
            if (Map) Map->SetResamplingMode(mode);
        });
    // Builds the names "menuZoom5" to "menuZoom30". The qPrintable buffer lives until the end of
    // the full expression, which covers the lookup inside on.
    for (int step : {5, 10, 20, 30})
        on(qPrintable(QStringLiteral("menuZoom%1").arg(step)), [this, step] { ZoomStep = step; });
    on("menuPaikkaTeksti", [this] {
        if (Map) Map->SetShowLabels(MenuItem(QStringLiteral("menuPaikkaTeksti"))->isChecked());
    });
    on("menuPaikkaAsetukset", [] {
        if (Forms().FormVari) Forms().FormVari->show();
    });
    on("menuKuitti", [this] { (new TFormKuitti(this))->show(); });
    // Maps percent to an opacity from 0 to 255, truncated: 90% of 255 is 229.5, which gives 229,
    // and 50% gives 127.
    const std::pair<int, int> visibility[] = {{100, 255}, {90, 229}, {80, 204}, {70, 178},
                                              {60, 153},  {50, 127}, {0, 0}};
    for (auto [percent, opacity] : visibility)
        on(qPrintable(QStringLiteral("menuInfoNakyvyys%1").arg(percent)), [opacity = opacity] {
            if (Forms().FormInfo) Forms().FormInfo->SetMaxOpacity(opacity);
        });
    const std::pair<const char*, QColor> colours[] = {{"menuInfoVariSininen", QColor(10, 20, 100)},
                                                      {"menuInfoVariHarmaa", QColor(10, 20, 30)},
                                                      {"menuInfoVariValkoinen", QColor(253, 254, 255)}};
    for (auto [item, colour] : colours)
        on(item, [colour = colour] {
            if (Forms().FormInfo) Forms().FormInfo->SetPanelColour(colour);
        });
    on("menuInfoLiikeSeuraa", [] {
        if (Forms().FormInfo) Forms().FormInfo->SetMotionStyle(true, false);
    });
    on("menuInfoLiikeVetoHeitto", [] {
        if (Forms().FormInfo) Forms().FormInfo->SetMotionStyle(false, true);
    });
    on("menuZoomIn", &Tmain::ZoomIn);
    on("menuZoomOut", &Tmain::ZoomOut);
    // Items whose work comes later say so instead of doing nothing.
    const QString imageFilter = QStringLiteral("JPG (*.jpg *.JPG);;BMP (*.bmp *.BMP)");
    // An empty path means the dialog was cancelled. A new map starts in the dialog's default
    // folder, while a base image starts in the current folder.
    on("menuLisaaKartta", [this, imageFilter] {
        const QString path =
            Dialogs().OpenFile(this, Translate(QStringLiteral("Kuvatiedosto")), QString(), imageFilter);
        if (!path.isEmpty()) AddMap(path);
    });
    on("menuVaihdapohjakartta", [this, imageFilter] {
        const QString path = Dialogs().OpenFile(this, Translate(QStringLiteral("Kuvatiedosto")),
                                                QStringLiteral("."), imageFilter);
        if (!path.isEmpty()) ReplaceBaseImage(path);
    });
    on("menuPoistakartta", &Tmain::DeleteCurrentMap);
    on("menuTietoja", &Tmain::ShowAbout);
    on("menuKarttojenTiedot", [this] {
        if (Forms().FormKartanTiedot) Dialogs().ExecWindow(Forms().FormKartanTiedot);
    });
    on("menuTulosta", &Tmain::PrintMap);
    on("Varmuuskopiointi", &Tmain::StartBackup);
    on("menuVapaatPaikat", &Tmain::OpenFreePlaces);
    on("menuSaapuvatLahtevat", &Tmain::OpenMovements);
    on("menuUusiKausi", &Tmain::OpenRenewals);
    on("menuTarjoukset", &Tmain::OpenOffers);
    on("menuJonotuslista", &Tmain::OpenWaitingList);
    // The item is checkable, so triggered carries its new checked state straight to
    // SetChangeoverDays.
    connect(MenuItem(QStringLiteral("menuVaihtopaiva")), &QAction::triggered, this,
            [this](bool on) { SetChangeoverDays(on); });
    on("menuKalenterit", &Tmain::OpenCalendars);
    connect(AdvGlowButtonVapaat, &QToolButton::clicked, this, &Tmain::OpenFreePlaces);
    // Toggling the queue button shows or clears the queue counts and redraws the map at once,
    // without waiting for the timer.
    connect(AdvGlowButtonJono, &QToolButton::toggled, this, [this] {
        ShowQueueCounts();
        if (Map) Map->Refresh(false);
    });
    on("menuKayttoaste", &Tmain::OpenOccupancy);
    // The charts cover the whole season that contains the selected day.
    on("menuTilastot", [this] {
        const auto [first, last] = TFormKayttoaste::SeasonOf(SelectedDate().date());
        OpenCharts(first, last);
    });
    connect(AdvGlowButtonKayttoaste, &QToolButton::clicked, this, &Tmain::OpenOccupancy);
    // Saving and loading both cover only the choices under the settings menu, kept in varaaja.cfg.
    connect(MenuItem(QStringLiteral("menuTallenna")), &QAction::triggered, this, &Tmain::SaveSettings);
    connect(MenuItem(QStringLiteral("menuLataa")), &QAction::triggered, this, &Tmain::ReloadSettings);
    connect(MenuItem(QStringLiteral("menuOhjeet")), &QAction::triggered, this,
            [] { ShowMessage(Translate(QStringLiteral("Under Construction"))); });
}

// Gives a freshly loaded map the menu's view choices. With no quality item checked, the map keeps
// its own resampling mode; the exclusive group allows at most one to be checked.
void Tmain::ApplyViewSettings(TKartta& map) {
    for (auto [item, mode] : qualityItems)
        if (MenuItem(QString::fromLatin1(item))->isChecked()) map.SetResamplingMode(mode);
    map.SetShowLabels(MenuItem(QStringLiteral("menuPaikkaTeksti"))->isChecked());
}

// findChild searches every descendant and returns the first object with this name, or null if
// there is none.
QMenu* Tmain::Menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

QAction* Tmain::MenuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

// A spontaneous show (one sent by the system, such as restoring from minimised) and any show after
// the first never run FormShow again.
void Tmain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return; // restored from minimised: shown already
    if (shown_) return;
    shown_ = true;
    // Runs once the window is on screen, through the event loop so that errors reach the error window.
    QMetaObject::invokeMethod(this, &Tmain::FormShow, Qt::QueuedConnection);
}

// The start-up sequence. If the login is cancelled, it returns before any map is loaded and before
// the timer starts, so the window stays empty.
void Tmain::FormShow() {
    TForms& forms = Forms();
    if (forms.LoginForm && !forms.LoginForm->Execute()) return;
    ProgramFolder = QDir::currentPath();
    // The table is created once, on the first successful show, and its layout fills the table
    // panel.
    if (!CalendarTable) {
        CalendarTable = new TCalTable(PanelTaulu);
        auto* fill = new QVBoxLayout(PanelTaulu);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(CalendarTable);
    }
    if (forms.FormSQL) {
        // The map list of the management window is the combo's list.
        forms.FormSQL->RefreshMaps();
        DBLookupComboBoxKartta->SetListSource(forms.FormSQL->ZQueryKartat, QStringLiteral("nimi"),
                                              QStringLiteral("nimi"));
        TQuery* maps = forms.FormSQL->ZQueryKartat;
        // Choosing a row moves the shared query's cursor to that map, and activated then lets
        // MapComboCloseUp load it.
        connect(DBLookupComboBoxKartta, &TDBLookupComboBox::RowChosen, maps,
                [maps](int row) { maps->MoveTo(row); });
        connect(DBLookupComboBoxKartta, qOverload<int>(&QComboBox::activated), this,
                [this] { MapComboCloseUp(); });
        // Whenever the shared list is read again (narrowed by another window, or after a write),
        // the combo goes on showing the map that is shown.
        connect(maps, &QAbstractItemModel::modelReset, this, &Tmain::ShowShownMapInCombo);
        // With no maps stored, the user is asked to add one; otherwise the combo's key is the map
        // name.
        if (forms.FormSQL->ZQueryKartat->RecordCount() == 0)
            ShowMessage(Translate(QStringLiteral("Tietokannasta ei löydy yhtään karttaa, lisääthän uuden")));
        else
            DBLookupComboBoxKartta->SetKeyField(QStringLiteral("nimi"));
        DBLookupComboBoxKartta->KeyUp(); // with no map chosen yet: the first one
    }
    if (TFormInfo* info = forms.FormInfo) {
        info->SetMotion(200, 20, 2, 0, 50);
        // Until the first map has loaded the panel stands over the middle of this window.
        info->SelectPanel(info->PanelLadataan);
        // Centres the loading panel over the window: a frame centred at (960, 540) with a 300×200
        // panel puts the panel at (810, 440). The motion position is set to match so the panel's
        // movement starts from there.
        info->move(frameGeometry().center() - QPoint(info->width() / 2, info->height() / 2));
        info->Motion.PosX = info->x();
        info->Motion.PosY = info->y();
    }
    // A missing settings file is reported, and the setting below is still read.
    if (!QFileInfo::exists(QStringLiteral("asetukset.ini")))
        ShowMessage(Translate(QStringLiteral("Ei löydy kaikia ohjelman asetuksia, tarkista asetukset.ini")));
    ShowReservationOnLabel = IniFile::Read(QStringLiteral("asetukset.ini"), QStringLiteral("Karttanakyma"),
                                           QStringLiteral("Naytavaraus"));
    // The site's own settings before the map's first day is read.
    StartDesksDay();
    if (forms.FormSQL) LoadMap(MapImageFileName());
    ReloadSettings();
    TimerUpdate->start();
    StartWatchingOtherDesks();
    // The view's refresh: the map load above has just read the shown day's states.
    if (forms.FormInfo) {
        // After the load, the panel moves 50 px in from the screen's right and bottom edges: a
        // 1920×1080 screen and a 300×200 panel give (1570, 830).
        const QRect screen = forms.FormInfo->screen() ? forms.FormInfo->screen()->geometry() : QRect();
        forms.FormInfo->move(screen.width() - forms.FormInfo->width() - 50,
                             screen.height() - forms.FormInfo->height() - 50);
    }
}

// Records the shown day first, so the typed-date check sees this refresh whichever branch returns.
void Tmain::RefreshView() {
    TFormSQL* sql = Forms().FormSQL;
    refreshedDay_ = SelectedDate().date();
    // On the table tab, rows are rebuilt for the current map and filled with reservations from the
    // selected day up to the table's last column.
    if (!KartaTabActive()) {
        if (!CalendarTable || !sql) return;
        // The rows are the shown map's places, whichever map that is now.
        FillCalendarRows();
        CalendarTable->SetStartDate(SelectedDate().date());
        CalendarTable->Fill(TKartta::PeriodQuery(SelectedDate().date(), CalendarTable->LastDate(),
                                                 [sql](const Statement& s) { return sql->Lookup(s); }),
                            DayRule::Changeover());
        CalendarTable->viewport()->update();
        return;
    }
    if (!Map || !sql) return;
    // A map without a positive id is read with an empty id string.
    const QString mapId = Map->MapId > 0 ? QString::number(Map->MapId) : QString();
    Map->RefreshDay(SelectedDate().date(), mapId, [sql](const Statement& s) { return sql->Lookup(s); });
    ShowQueueCounts();
    FollowPlaceInfo();
    // The free places were asked for the day they were opened on: another day ends the question,
    // the same day (after a save, say) asks it again.
    if (FormVapaat && FormVapaat->isVisible()) {
        if (SelectedDate().date() != FormVapaat->ShownDay())
            FormVapaat->hide();
        else
            FormVapaat->Search();
    }
    // The charts are of the shown map: another map, other charts.
    if (FormTilastot && FormTilastot->isVisible() && FormTilastot->MapShown() != Map->MapId)
        FormTilastot->Search();
    // The shares belong to the day the window was opened on, likewise.
    if (FormKayttoaste && FormKayttoaste->isVisible()) {
        if (SelectedDate().date() != FormKayttoaste->ShownDay())
            FormKayttoaste->hide();
        else
            FormKayttoaste->Search();
    }
}

// The value includes the picker's time of day, not only the date.
QDateTime Tmain::SelectedDate() const {
    return DateTimePickerKartta->Value();
}

void Tmain::SetSelectedDate(const QDateTime& date) {
    // Compares the full date and time. Callers such as OnDayChanged pass the current time of day,
    // so only a change of day leads to a refresh.
    if (date == SelectedDate()) return;
    DateTimePickerKartta->setDate(date.date()); // the picker keeps its time of day
    RefreshView();
}

// A null map only clears Map; the view keeps the image and repaint callback it already had.
void Tmain::SetMap(std::shared_ptr<TKartta> map) {
    Map = std::move(map);
    if (Map) {
        MapView->SetImage(Map);
        Map->OnRepaint = [this] {
            MapView->update();
            // A drawing's corners follow the view.
            if (DrawingPad) DrawingPad->Follow();
        };
    }
}

// Sorting reorders the map's place list in place. Place i goes to row i + TCalTable::FixedRows,
// with the place id as the row's key.
void Tmain::FillCalendarRows() {
    if (!CalendarTable) return;
    // A row for each place of the map, in number order.
    if (Map) Map->Places.SortById();
    // Without a map the table is left with no place rows.
    const int count = Map ? Map->Places.Count() : 0;
    CalendarTable->SetPlaceCount(count);
    for (int i = 0; i < count; ++i) {
        const TPaikka* place = Map->Places.Get(i);
        CalendarTable->SetRowLabel(i + TCalTable::FixedRows, place->PlaceName);
        CalendarTable->SetRowKey(i + TCalTable::FixedRows, place->Id);
    }
}

bool Tmain::KartaTabActive() const {
    return PageControlVaraaja->currentWidget() == TabSheetKartta;
}

// Only the visible map is redrawn; the table tab costs nothing per tick.
void Tmain::TimerUpdateTimer() {
    if (KartaTabActive() && Map) Map->Refresh(false);
}

// Leaving the map stops the timer and sets the table's callbacks again on each switch (replacing
// them does no harm), then fills the table. Going back to the map refreshes it and restarts the
// timer, but only if a map is loaded.
void Tmain::TabChanged() {
    if (!KartaTabActive()) {
        TimerUpdate->stop();
        if (CalendarTable) {
            // When the table adds day columns, it is filled again, but only while it is still the
            // tab shown.
            CalendarTable->OnColumnsAdded = [this] {
                if (!KartaTabActive()) RefreshView();
            };
            CalendarTable->DayDetails = [](int placeId, const QDate& day) {
                return Forms().FormSQL ? Forms().FormSQL->ReservationDetails(placeId, day) : QString();
            };
            // A reservation dragged on the table: its place and days are changed as a change is.
            CalendarTable->ReservationAt = [](int placeId, const QDate& day) {
                TCalTable::TSpan span;
                const QString d = SqlDate(day);
                // Finds the reservation at the place that covers the day (pvm ≤ day ≤ loppupvm).
                // The order puts the one DayRule holds first, then the earliest start and the
                // lowest id, and only one row is kept.
                const ResultSet r = Forms().FormSQL->Lookup(
                    Statement("SELECT id,pvm,loppupvm FROM varaukset WHERE paikka=") + Value(placeId) +
                    " AND pvm <= " + Value(d) + " AND loppupvm >= " + Value(d) + DayRule::OrderHoldingFirst(day) + " pvm,id LIMIT 1");
                // No covering reservation: the span is returned as default-constructed.
                if (r.rows.empty()) return span;
                span.id = r.rows[0].Text(0).toInt();
                // Only the first 10 characters (the yyyy-MM-dd date part) are parsed, so any time
                // part of the stored value is ignored.
                span.first = QDate::fromString(r.rows[0].Text(1).left(10), Qt::ISODate);
                span.last = QDate::fromString(r.rows[0].Text(2).left(10), Qt::ISODate);
                return span;
            };
            CalendarTable->PeriodFree = [](int reservation, int placeId, const QDate& first,
                                           const QDate& last) {
                // The period is free when the only collision is the dragged reservation itself:
                // moving reservation 12 over days only 12 occupies counts as free, while any other
                // id refuses the drop.
                for (const TReservationCollision& c :
                     Forms().FormSQL->Reservations().Collisions(placeId, first, last))
                    if (c.id != reservation) return false;
                return true;
            };
            CalendarTable->OnReservationDropped = [this](int reservation, int placeId, const QDate& first,
                                                         const QDate& last) {
                MoveReservationTo(reservation, placeId, first, last);
            };
            CalendarTable->OnDropRefused = [](const QString& why) { ShowMessage(Translate(why)); };
            CalendarTable->DragHint = Translate(
                QStringLiteral("Vedä varausta siirtääksesi sitä, ensimmäisestä tai viimeisestä päivästä muuttaaksesi "
                               "päiviä (Vaihto pohjassa: lyhyen varauksen päivät)"));
            CalendarTable->OnBooking = [](int placeId, const QDate& day) {
                if (TFormSQL* sql = Forms().FormSQL) sql->StartBooking(placeId, day);
            };
            // A day picked from the table becomes the selected day. The same day forces a refresh,
            // because SetSelectedDate would skip it.
            CalendarTable->OnDayChanged = [this](const QDate& day) {
                // A drag that ends on the day it began still shows the reservations again.
                if (day == SelectedDate().date())
                    RefreshView();
                else
                    SetSelectedDate(QDateTime(day, SelectedDate().time()));
            };
        }
        RefreshView();
        return;
    }
    // Back on the map: it shows what is stored now, whatever was done on "Taulu" meanwhile.
    if (Map) {
        RefreshView();
        TimerUpdate->start();
    }
}

// Keeps the map point under the cursor fixed: the screen point becomes the centre, and the offset
// is shifted by the gap between the point and where the centre now lands. The zoom then grows by
// step percent or shrinks by the inverse, so 2.0 with step 10 becomes 2.2 and with step −10
// becomes 2.0×100/110 ≈ 1.818. The result is clamped to between 0.01 and 100.
void Tmain::ZoomMap(int step, QPoint point) {
    // No zooming while a tool runs or when no map is loaded.
    if (ToolActive || !Map) return;
    const TIntPoint c = Map->ScreenToMap({point.x(), point.y()});
    Map->SetCentreX(c.x);
    Map->SetCentreY(c.y);
    const TIntPoint s = Map->MapToScreen(c);
    Map->SetOffsetX(Map->OffsetX + point.x() - s.x);
    Map->SetOffsetY(Map->OffsetY + point.y() - s.y);
    if (step > 0) Map->SetZoom(Map->Zoom * (100 + step) / 100);
    if (step < 0) Map->SetZoom(Map->Zoom * 100 / (100 - step));
    if (Map->Zoom < 0.01) Map->SetZoom(0.01);
    if (Map->Zoom > 100) Map->SetZoom(100);
}

// The centre in the panel's own coordinates, which match MapView's because the view fills the
// panel with no margins.
QPoint Tmain::MapCentre() const {
    return QPoint(PanelKartta->width() / 2, PanelKartta->height() / 2);
}

void Tmain::ZoomIn() {
    ZoomMap(-ZoomStep, MapCentre());
}

void Tmain::ZoomOut() {
    ZoomMap(ZoomStep, MapCentre());
}

// Zooms only on every wheelScrollLines-th event: with 3, the first two notches are counted and the
// third zooms and resets the count. A forward turn (delta > 0) zooms the same way as ZoomIn.
void Tmain::MouseWheel(int delta, QPoint mapPoint) {
    ++WheelCount;
    if (WheelCount < QApplication::wheelScrollLines()) return;
    WheelCount = 0;
    ZoomMap(delta > 0 ? -ZoomStep : ZoomStep, mapPoint);
}

// Acts on the low byte of the codes VirtualKey gives: 32 for space, 65 for A, and two codes each
// for plus and minus (keypad and main keys). Code 0 and every other code does nothing.
void Tmain::FormKeyDown(int keyCode) {
    switch (keyCode & 0xFF) {
    case 32:
        ToggleEditMode();
        break;
    case 65:
        // A only starts an area drawing when a handler is set and no tool is running.
        if (OnStartAreaDrawing && !ToolActive) OnStartAreaDrawing();
        break;
    case 107:
    case 187:
        ZoomIn();
        break;
    case 109:
    case 189:
        ZoomOut();
        break;
    default:
        break;
    }
}

// Letters map in order from 65 (Key_C gives 67) and digits from 48. The keypad flag separates
// keypad plus and minus from the main-row keys, and '=' is treated as main-row plus.
int Tmain::VirtualKey(int qtKey, bool keypad) {
    switch (qtKey) {
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Plus:
        return keypad ? 107 : 187;
    case Qt::Key_Equal:
        return 187;
    case Qt::Key_Minus:
        return keypad ? 109 : 189;
    default:
        break;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
    // Every other key (Shift, Control, function and multimedia keys) has no code the table knows.
    return 0;
}

namespace {
// Controls that step their own value with the wheel (the date picker, the combos).
bool TurnsItsOwnWheel(QWidget* w) {
    // Walks up to the window, so the inner parts of a spin box or combo count as the control
    // itself.
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)) return true;
    return false;
}
} // namespace

// Wheel turns over this window zoom the map and are consumed, so the widget under the cursor does
// not scroll. Wheel turns over controls that step their own value, over the table, or while the
// table tab is shown are passed on.
bool Tmain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        // The wheel zooms wherever it turns over the window (this filter is the application's).
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this || TurnsItsOwnWheel(widget)) return false;
        // Over "Taulu" the table scrolls itself: the hidden map is never zoomed.
        if (!KartaTabActive() || (CalendarTable && CalendarTable->isAncestorOf(widget))) return false;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // A purely sideways turn has no vertical delta and is passed on.
        if (wheel->angleDelta().y() == 0) return false; // sideways or tilted: no zoom
        // The global position is converted into MapView's coordinates, so the point under the
        // cursor stays fixed even when the wheel turns over another widget of the window.
        MouseWheel(wheel->angleDelta().y(), MapView->mapFromGlobal(wheel->globalPosition()).toPoint());
        return true;
    }
    // The view is centred through the event loop, after the resize has been applied.
    if (watched == MapView && event->type() == QEvent::Resize) {
        // After the control has taken its new size.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (Map) Map->CentreView();
            },
            Qt::QueuedConnection);
    } else if (watched == MapView && MapMouseEvent(event)) {
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tmain::ToggleEditMode() {
    // Only a login whose write flag is exactly 1 may switch edit mode.
    if (CurrentLogin().CurrentUserWrite != 1) {
        ShowMessage(Translate(QStringLiteral("Ei oikeutta muokkaukseen")));
        return;
    }
    EditMode = !EditMode;
    // The loaded map gets the new mode, and the type combo and button follow it. setChecked keeps
    // the button in step when the space key toggles the mode.
    if (Map) Map->Context.editMode = EditMode;
    ComboBoxMuokkaa->setVisible(EditMode);
    AdvGlowButtonEdit->setChecked(EditMode);
}

// Reads the place types into the edit combo, with the type id as each item's data. Types named
// "Alue" or "Area" are left out.
void Tmain::FillTypeCombo() {
    TFormSQL* sql = Forms().FormSQL;
    sql->RefreshTypes();
    ComboBoxMuokkaa->clear();
    ComboBoxMuokkaa->setIconSize(QSize(16, 16));
    TQuery* types = sql->ZQueryTilat;
    // The name column is looked up by its translated name.
    const QString nameColumn = Translate(QStringLiteral("nimi"));
    for (types->First(); !types->Eof(); types->Next()) {
        const QString name = types->FieldByName(nameColumn).AsString();
        if (name == QLatin1String("Alue") || name == QLatin1String("Area")) continue;
        QString icon = types->FieldByName(QStringLiteral("kuva")).AsString();
        if (icon.isEmpty()) icon = QStringLiteral("file_small.bmp");
        // A missing icon stops the filling here, like a bitmap that does not load.
        const QString file = QStringLiteral("files/") + icon;
        QPixmap pixmap(file);
        // The exception ends the loop; items added before it stay in the combo.
        if (pixmap.isNull()) throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(file));
        ComboBoxMuokkaa->addItem(QIcon(pixmap), name, types->FieldByName(QStringLiteral("id")).AsString());
    }
}

// Only the bar's top-level actions are switched, which enables or disables each whole menu at
// once.
void Tmain::SetMenusEnabled(bool enabled) {
    for (QAction* a : menuBar()->actions())
        a->setEnabled(enabled);
}

void Tmain::SaveSettings() {
    SaveMenuChoices(Menu(QStringLiteral("menuAsetukset")), QStringLiteral("varaaja.cfg"));
}

void Tmain::ReloadSettings() {
    ReloadMenuChoices(Menu(QStringLiteral("menuAsetukset")), QStringLiteral("varaaja.cfg"));
}

// Quitting here ends the event loop even if other top-level windows are still open.
void Tmain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // The program ends with its main window, whatever other windows are open.
    QCoreApplication::quit();
}
