#include "app/Forms.h"

#include "app/FormVirhe.h"
#include "app/Main.h"
#include "base/Exceptions.h"
#include "data/booking/CustomerListPage.h"
#include "data/booking/CustomersTab.h"
#include "data/booking/FormSQL.h"
#include "data/booking/LoginForm.h"
#include "data/booking/ReservationsTab.h"
#include "data/site/FormKartanTiedot.h"
#include "data/site/FormTiedosto.h"
#include "i18n/Lng.h"
#include "map/model/FormVari.h"
#include "map/model/PlaceSettings.h"
#include "map/tools/FormPoly.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Messages.h"
#include "ui/info/FormInfo.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

TForms& Forms() {
    static TForms forms;
    return forms;
}

void CreateForms() {
    TForms& f = Forms();
    // The lists' column widths are kept with the display options of the program folder.
    TDBGrid::SetWidthFile(QDir::current().absoluteFilePath(QStringLiteral("asetukset.ini")));
    f.main = new Tmain;
    f.FormVirhe = new TFormVirhe;
    f.FormSQL = new TFormSQL;
    f.FormSQL->ShownDay = [] { return Forms().main->SelectedDate().date(); };
    // With a database server there is nothing in the program folder worth a backup of its own.
    if (f.FormSQL->ServerMode()) f.main->MenuItem(QStringLiteral("Varmuuskopiointi"))->setEnabled(false);
    f.FormSQL->OnClosed = [](bool reloadMap) {
        Tmain* main = Forms().main;
        if (reloadMap && main->Map && main->ToolActive) {
            main->ReloadAfterTool = true; // the running tool's outline stays where it is
            return;
        }
        if (reloadMap && main->Map) {
            main->SyncMapRow();
            main->LoadMap(main->MapImageFileName());
            // The note has been acted on.
            Forms().FormSQL->LabelUpdate->clear();
            Forms().FormSQL->LabelUpdate->hide();
            return; // the load has read the shown day's states
        }
        main->RefreshView();
    };
    // Ctrl+Z undoes the user's last reservation change, from the main window's menu or here.
    f.FormSQL->OnReservationsChanged = [] {
        Forms().main->RefreshView();
        Forms().main->SeasonWindowsReadAgain();
    };
    f.FormSQL->OpenSeasonWindow = [](const QString& window) {
        Tmain* main = Forms().main;
        if (window == QLatin1String("UusiKausi")) main->OpenRenewals();
        if (window == QLatin1String("Tarjoukset")) main->OpenOffers();
        if (window == QLatin1String("Jonotuslista")) main->OpenWaitingList();
    };
    auto* undo = new QAction(f.FormSQL);
    undo->setObjectName(QStringLiteral("ActionKumoa"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WindowShortcut);
    f.FormSQL->addAction(undo);
    QObject::connect(undo, &QAction::triggered, f.FormSQL, [] { Forms().FormSQL->UndoLast(); });
    QObject::connect(f.main->MenuItem(QStringLiteral("menuKumoa")), &QAction::triggered, f.main,
                     [] { Forms().FormSQL->UndoLast(); });
    f.FormInfo = new TFormInfo;
    f.main->ConnectTools();
    // The management window covers the info panel, except the running tool's panel: its buttons
    // are the only way to end the tool.
    f.FormSQL->OnShown = [] {
        if (Forms().main->ToolActive)
            Forms().main->ShowToolPanel();
        else
            Forms().FormInfo->HideNow();
    };
    // The reservation's customer found in the management window's customer list.
    f.FormInfo->OnCustomerSearch = [](bool switchPage) {
        TFormSQL* sql = Forms().FormSQL;
        TFormInfo* info = Forms().FormInfo;
        if (!sql || !info) return;
        sql->show();
        sql->raise();
        if (switchPage) sql->PageAsiakkaat->setCurrentWidget(sql->TabAsiakkaat);
        sql->TabAsiakkaat->AdvTabSheetAsiakkaat->Search(info->yritys->text(), info->etunimi->text(),
                                                        info->sukunimi->text());
    };
    SetInfoLineSink([](InfoLine line, const QString& text) {
        TFormInfo* info = Forms().FormInfo;
        if (!info) return;
        if (line == InfoLine::Loading) info->SetLoadingText(text);
        if (line == InfoLine::Distance) info->SetDistanceText(text);
        if (line == InfoLine::Area) info->SetAreaText(text);
    });
    f.Lng = new TLng;
    f.LoginForm = new TLoginForm(f.FormSQL);
    f.FormTiedosto = new TFormTiedosto;
    f.FormTiedosto->Sql = f.FormSQL;
    f.FormSQL->Files = f.FormTiedosto;
    f.FormPoly = new TFormPoly;
    f.FormSQL->OnDrawOutline = [](const QString& outline, QLineEdit* field) {
        TFormPoly* poly = Forms().FormPoly;
        // A window of the management window: closed, it gives the focus back there (it is freed
        // before the management window).
        if (field && poly->parentWidget() != field->window()) poly->setParent(field->window(), Qt::Window);
        poly->EditPoly = field;
        poly->LoadPolygon(outline);
        poly->show();
        poly->raise();
        poly->activateWindow();
    };
    f.FormSQL->OnReloadMap = [] {
        Tmain* main = Forms().main;
        if (!main->Map) return;
        if (main->ToolActive) {
            main->ReloadAfterTool = true; // the running tool's outline stays where it is
            return;
        }
        main->SyncMapRow();
        main->LoadMap(main->MapImageFileName());
        TFormSQL* sql = Forms().FormSQL;
        sql->LabelUpdate->clear();
        sql->LabelUpdate->hide();
        // The loading panel has shown over the map; the user goes on in the management window.
        sql->raise();
        sql->activateWindow();
    };
    f.FormKartanTiedot = new TFormKartanTiedot;
    f.FormKartanTiedot->Sql = f.FormSQL;
    f.FormKartanTiedot->OnClosed = [] {
        Tmain* main = Forms().main;
        main->SyncMapRow();
        main->LoadMap(main->MapImageFileName());
        main->ReloadSettings();
    };
    f.FormVari = new TFormVari;
    // Closing the colour window shows the map again with the settings it saved.
    auto depositColour = [] {
        try {
            Forms().FormSQL->TabVaraukset->SetDepositColour(ToQColor(ReadPlaceColour(PlaceColour::Osamaksu)));
        } catch (const EConvertError&) {
            // A colour setting that is no colour: the list keeps its colour.
        }
    };
    depositColour();
    f.FormVari->OnClosed = [depositColour] {
        Tmain* main = Forms().main;
        main->SyncMapRow();
        main->LoadMap(main->MapImageFileName());
        main->ReloadSettings();
        depositColour();
    };
}

namespace {
template <typename T> void Free(T*& window) {
    delete window;
    window = nullptr;
}
} // namespace

void DestroyForms() {
    TForms& f = Forms();
    SetInfoLineSink({});
    Free(f.FormVari);
    Free(f.FormKartanTiedot);
    Free(f.FormPoly);
    Free(f.FormTiedosto);
    Free(f.LoginForm);
    Free(f.Lng);
    Free(f.FormInfo);
    Free(f.FormSQL);
    Free(f.FormVirhe);
    Free(f.main);
}
