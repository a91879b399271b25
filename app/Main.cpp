#include "app/Main.h"

#include "app/Forms.h"
#include "base/IniFile.h"
#include "data/booking/LoginForm.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"
#include "ui/controls/Messages.h"
#include "ui/info/FormInfo.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

Tmain::Tmain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Tontora"));
    CreateControls();
    SetMessageOwner(this);

    // Creation handler.
    if (QFileInfo::exists(QStringLiteral("tontora.ico"))) setWindowIcon(QIcon(QStringLiteral("tontora.ico")));
    TranslateWindow(this);
    if (!QFileInfo::exists(QStringLiteral("tietokanta.ini")))
        ShowError(Translate(QStringLiteral("Ei löydy tiedostoa:")) + QStringLiteral(" tietokanta.ini"));
    MapFolder = IniFile::Read(QStringLiteral("tietokanta.ini"), QStringLiteral("tiedostot"), QStringLiteral("kartat"));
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
    for (auto [sheet, panel] : {std::pair{TabSheetKartta, PanelKartta}, std::pair{TabSheetTaulu, PanelTaulu}}) {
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
    ShowReservationOnLabel =
        IniFile::Read(QStringLiteral("asetukset.ini"), QStringLiteral("Karttanakyma"), QStringLiteral("Naytavaraus"));
    TimerUpdate->start();
    RefreshView();
    if (forms.FormInfo) {
        const QRect screen = forms.FormInfo->screen() ? forms.FormInfo->screen()->geometry() : QRect();
        forms.FormInfo->move(screen.width() - forms.FormInfo->width() - 50,
                             screen.height() - forms.FormInfo->height() - 50);
    }
}

void Tmain::RefreshView() {}

void Tmain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // The program ends with its main window, whatever other windows are open.
    QCoreApplication::quit();
}
