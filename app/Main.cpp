#include "app/Main.h"

#include "app/Forms.h"
#include "app/ViewStates.h"
#include "base/IniFile.h"
#include "data/booking/LoginForm.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"
#include "ui/controls/Messages.h"
#include "ui/info/FormInfo.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <map>

Tmain::Tmain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Tontora"));
    CreateControls();
    CreateMenus();
    SetMessageOwner(this);

    // Creation handler.
    if (QFileInfo::exists(QStringLiteral("tontora.ico"))) setWindowIcon(QIcon(QStringLiteral("tontora.ico")));
    TranslateWindow(this);
    if (!QFileInfo::exists(QStringLiteral("tietokanta.ini")))
        ShowError(Translate(QStringLiteral("Ei löydy tiedostoa:")) + QStringLiteral(" tietokanta.ini"));
    MapFolder = IniFile::Read(QStringLiteral("tietokanta.ini"), QStringLiteral("tiedostot"),
                              QStringLiteral("kartat"));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    // Qt paints every widget double-buffered already (PanelYlaPalkki, PanelKartta).
    WheelCount = 0;
    ZoomStep = 10;
    LoadingBaseMap = false;
    EditMode = false;
    ToolActive = false;
}

Tmain::~Tmain() {
    if (MessageOwner() == this) SetMessageOwner(nullptr);
}

void Tmain::CreateControls() {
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
    auto* labelKartta = new QLabel(QStringLiteral("Kartta:"), PanelYlaPalkki);
    labelKartta->setObjectName(QStringLiteral("LabelKartta"));
    DBLookupComboBoxKartta = new QComboBox(PanelYlaPalkki);
    DBLookupComboBoxKartta->setObjectName(QStringLiteral("DBLookupComboBoxKartta"));
    DBLookupComboBoxKartta->setMinimumWidth(200);
    bar->addStretch(1);
    bar->addWidget(labelKartta);
    bar->addWidget(DBLookupComboBoxKartta);
    layout->addWidget(PanelYlaPalkki);

    PageControlVaraaja = new QTabWidget(central);
    PageControlVaraaja->setObjectName(QStringLiteral("PageControlVaraaja"));
    TabSheetKartta = new QWidget;
    TabSheetKartta->setObjectName(QStringLiteral("TabSheetKartta"));
    TabSheetTaulu = new QWidget;
    TabSheetTaulu->setObjectName(QStringLiteral("TabSheetTaulu"));
    PanelKartta = new QWidget(TabSheetKartta);
    PanelKartta->setObjectName(QStringLiteral("PanelKartta"));
    PanelKartta->setCursor(Qt::CrossCursor);
    PanelTaulu = new QWidget(TabSheetTaulu);
    PanelTaulu->setObjectName(QStringLiteral("PanelTaulu"));
    for (auto [sheet, panel] :
         {std::pair{TabSheetKartta, PanelKartta}, std::pair{TabSheetTaulu, PanelTaulu}}) {
        auto* fill = new QVBoxLayout(sheet);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(panel);
    }
    PageControlVaraaja->addTab(TabSheetKartta, QStringLiteral("Kartta"));
    PageControlVaraaja->addTab(TabSheetTaulu, QStringLiteral("Taulu"));
    layout->addWidget(PageControlVaraaja, 1);
    setCentralWidget(central);

    TimerUpdate = new QTimer(this);
    TimerUpdate->setObjectName(QStringLiteral("TimerUpdate"));
    TimerUpdate->setInterval(20);
}

namespace {
struct MenuEntry {
    const char* parent; // menu that holds it
    const char* name;   // component name
    const char* caption;
    const char* hint;
    const char* group; // radio group, or nullptr
    const char* shortcut;
    bool submenu;
};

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
    {"menuMain", "menuTyokalut", "T&yökalut", nullptr, nullptr, nullptr, true},
    {"menuTyokalut", "menuSkaalaus", "Skaalaus", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "menuMassaPoisto", "Massapoisto", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "menuVaihdapohjakartta", "Vaihda pohjakartta", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "menuKarttojenTiedot", "&Karttojen Tiedot", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "menuTulosta", "&Tulosta", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "menuAsetaMittakaava", "&Aseta Mittakaava", nullptr, nullptr, nullptr, false},
    {"menuTyokalut", "Varmuuskopiointi", "&Varmuuskopiointi", nullptr, nullptr, nullptr, false},
    {"menuMain", "menuInfo", "&Info", nullptr, nullptr, nullptr, true},
    {"menuInfo", "menuTietoja", "&Tietoja", nullptr, nullptr, nullptr, false},
    {"menuInfo", "menuOhjeet", "&Ohjeet", nullptr, nullptr, nullptr, false},
};
} // namespace

void Tmain::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuMain"));
    std::map<QString, QActionGroup*> groups;
    for (const MenuEntry& e : menuEntries) {
        const QString parentName = QString::fromLatin1(e.parent);
        QMenu* parentMenu = parentName == QLatin1String("menuMain") ? nullptr : Menu(parentName);
        const QString caption = QString::fromUtf8(e.caption);
        if (e.submenu) {
            QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : bar->addMenu(caption);
            menu->setObjectName(QString::fromLatin1(e.name));
            menu->menuAction()->setObjectName(QString::fromLatin1(e.name) + QStringLiteral("Action"));
            if (e.hint) menu->menuAction()->setStatusTip(QString::fromUtf8(e.hint));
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
            if (*e.group) {
                QActionGroup*& group = groups[QString::fromLatin1(e.group)];
                if (!group) group = new QActionGroup(this);
                group->addAction(item);
            }
        }
    }
    connect(MenuItem(QStringLiteral("menuLopeta")), &QAction::triggered, this, &QWidget::close);
    connect(MenuItem(QStringLiteral("menuTallenna")), &QAction::triggered, this, &Tmain::SaveSettings);
    connect(MenuItem(QStringLiteral("menuLataa")), &QAction::triggered, this, &Tmain::ReloadSettings);
    connect(MenuItem(QStringLiteral("menuOhjeet")), &QAction::triggered, this,
            [] { ShowMessage(Translate(QStringLiteral("Under Construction"))); });
}

QMenu* Tmain::Menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

QAction* Tmain::MenuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

void Tmain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // Runs once the window is on screen, through the event loop so that errors reach the error window.
    QMetaObject::invokeMethod(this, &Tmain::FormShow, Qt::QueuedConnection);
}

void Tmain::FormShow() {
    TForms& forms = Forms();
    if (forms.LoginForm && !forms.LoginForm->Execute()) return;
    ProgramFolder = QDir::currentPath();
    if (forms.FormInfo) forms.FormInfo->SetMotion(200, 20, 2, 0, 50);
    if (!QFileInfo::exists(QStringLiteral("asetukset.ini")))
        ShowMessage(Translate(QStringLiteral("Ei löydy kaikia ohjelman asetuksia, tarkista asetukset.ini")));
    ShowReservationOnLabel = IniFile::Read(QStringLiteral("asetukset.ini"), QStringLiteral("Karttanakyma"),
                                           QStringLiteral("Naytavaraus"));
    ReloadSettings();
    TimerUpdate->start();
    RefreshView();
    if (forms.FormInfo) {
        const QRect screen = forms.FormInfo->screen() ? forms.FormInfo->screen()->geometry() : QRect();
        forms.FormInfo->move(screen.width() - forms.FormInfo->width() - 50,
                             screen.height() - forms.FormInfo->height() - 50);
    }
}

void Tmain::RefreshView() {}

void Tmain::SaveSettings() { SaveMenuChoices(Menu(QStringLiteral("menuAsetukset")), QStringLiteral("varaaja.cfg")); }

void Tmain::ReloadSettings() { ReloadMenuChoices(Menu(QStringLiteral("menuAsetukset")), QStringLiteral("varaaja.cfg")); }

void Tmain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // The program ends with its main window, whatever other windows are open.
    QCoreApplication::quit();
}
