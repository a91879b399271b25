// The shown map: choosing and loading it, adding a map, replacing its base image, deleting it; the
// places' mouse and the info panel's place details.
#include "app/Forms.h"
#include "app/Main.h"
#include "data/db/DayRule.h"
#include "data/booking/BookingTab.h"
#include "data/booking/ChangeQuestions.h"
#include "data/booking/LoginRecord.h"
#include "ui/controls/DateTimePicker.h"

#include "app/FormKayttoaste.h"
#include "app/FormVapaat.h"
#include "base/DialogSeam.h"
#include "base/Exceptions.h"
#include "base/FileUtil.h"
#include "base/IniFile.h"
#include "data/booking/FormSQL.h"
#include "i18n/MessageTable.h"
#include "map/image/RotImageWidget.h"
#include "map/model/ImageMessages.h"
#include "map/model/Kartta.h"
#include "map/model/PlaceSettings.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"
#include "ui/info/FormInfo.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QToolTip>

namespace {
// Returns the named field of the map list's current row as text, or an empty string when the SQL
// form is missing, its map query is inactive or empty, or the cursor stands past the last row;
// callers treat the empty result as "no map chosen".
QString CurrentMapField(const char* field) {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql || !sql->ZQueryKartat->Active() || sql->ZQueryKartat->RecordCount() == 0 ||
        sql->ZQueryKartat->Eof())
        return {};
    return sql->ZQueryKartat->FieldByName(QString::fromLatin1(field)).AsString();
}
} // namespace

// Reads the fallback image name from kuva.ini in the program folder, section "Asetukset", key
// "Tiedosto". A missing ini file shows an error and returns an empty name, which sends LoadMap
// down its not-found branch.
QString Tmain::DefaultMapImage() {
    const QString file = ProgramFolder + QStringLiteral("/kuva.ini");
    if (!QFileInfo::exists(file)) {
        ShowError(Translate(QStringLiteral("Ei löydy tiedostoa:")) + file);
        return {};
    }
    return IniFile::Read(file, QStringLiteral("Asetukset"), QStringLiteral("Tiedosto"));
}

// Writes the same kuva.ini key that DefaultMapImage reads, so the next fallback lookup finds this
// name.
void Tmain::SetDefaultMapImage(const QString& fileName) {
    IniFile(ProgramFolder + QStringLiteral("/kuva.ini"))
        .WriteString(QStringLiteral("Asetukset"), QStringLiteral("Tiedosto"), fileName);
}

// The current map row's image wins only when its file lies in MapFolder; for example a row naming
// "a.jpg" that is not on disk gives the kuva.ini name instead.
QString Tmain::MapImageFileName() {
    const QString file = CurrentMapField("tiedosto");
    if (!file.isEmpty() && QFileInfo::exists(MapFolder + u'/' + file)) return file;
    return DefaultMapImage();
}

// Replaces the shown map in a fixed order: stop the update timer, end any pick, show the loading
// panel, save the old view, build and connect a new map, then load with fallbacks. The fallbacks
// are the requested file, then a folder the user picks, then the "varaaja.jpg" placeholder. If
// even the placeholder cannot be read, the window closes.
void Tmain::LoadMap(const QString& requested) {
    TimerUpdate->stop();
    // A stretch pick belongs to the map it began on.
    EndPickSequence();
    TFormInfo* info = Forms().FormInfo;
    // The loading panel and the wait below happen only while the info panel is turned on
    // (MaxOpacity above zero).
    if (info && info->MaxOpacity() > 0) {
        ShowLoadingPanel();
        // The user sees the loading panel before the heavy work starts.
        QElapsedTimer waited;
        waited.start();
        // Events are pumped so the panel can fade in and paint. Each round runs at most 10 ms of
        // events and sleeps 2 ms, and the wait gives up after 3000 ms even if full opacity is
        // never reached.
        while (info->Motion.opacity() < info->MaxOpacity() && waited.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
    }
    // The old view is saved under its image file name, so RestoreViewState below gets it back when
    // the same image is loaded again.
    if (Map) ViewStates.PutState(Map->CaptureViewState(), Map->ImageFileName);
    // These ids and the press flag refer to the old map's places, so they are cleared before that
    // map is replaced.
    hoveredPlace_ = pressedPlace_ = 0;
    mapPressed_ = false;
    SetMap(nullptr);
    auto map = std::make_shared<TKartta>();
    // The callbacks are wired before the load, so anything the load calls back into already
    // reaches this window.
    ConnectMap(*map);
    SetMap(map);

    QString fileName = requested;
    QString path = MapFolder + u'/' + fileName;
    // The folder dialog and the loads may change the working directory, so it is put back before
    // each load and again afterwards.
    const QString currentDir = QDir::currentPath();
    TFormSQL* sql = Forms().FormSQL;
    // Without the SQL form the map loads with id 0 and no database lookups.
    const int mapId = sql ? sql->CurrentMapId() : 0;
    // The lambda captures `map` by reference, so after the placeholder branch assigns a fresh map,
    // the next call loads into the new object. It returns whether the image was read.
    auto load = [&](const QString& imagePath) {
        return map->LoadPlacesAndImage(
            imagePath.toStdString(), mapId,
            [sql](const Statement& s) { return sql ? sql->Lookup(s) : ResultSet(); },
            [sql]() -> std::optional<QDate> {
                if (!sql) return std::nullopt;
                return sql->EarliestActiveStart();
            },
            // Only the picker: the view is refreshed once, when the map is loaded.
            [this](const QDate& day) { DateTimePickerKartta->setDate(day); });
    };
    // loaded tells whether an image was read; done marks that the folder branch already made its
    // load, so the general load below is skipped.
    bool loaded = false, done = false;
    if (fileName.isEmpty() || !QFileInfo::exists(path)) {
        ShowMessage(Translate(QStringLiteral("Ei löydy tiedostoa ")) + path +
                    Translate(QStringLiteral(" tarkista asetukset tietokanta.ini:stä")));
        const QString folder =
            Dialogs().Folder(this, Translate(QStringLiteral("Valitse karttojen kansio")), MapFolder);
        if (!folder.isEmpty()) {
            const QString found = folder + u'/' + fileName;
            // The user's folder is used only when the requested name is non-empty and exists there
            // as a regular file.
            if (!fileName.isEmpty() && QFileInfo(found).isFile()) {
                QDir::setCurrent(currentDir);
                // The image found there is what the user asked for: it stays shown.
                loaded = load(found);
                done = true;
                // The chosen folder is written to tietokanta.ini under "tiedostot"/"kartat".
                IniFile(ProgramFolder + QStringLiteral("/tietokanta.ini"))
                    .WriteString(QStringLiteral("tiedostot"), QStringLiteral("kartat"), folder);
            } else {
                ShowMessage(Translate(QStringLiteral("Ei löydy tiedostoa:")) + found);
            }
        } else {
            ShowMessage(Translate(QStringLiteral("Karttojen lataaminen peruttu")));
        }
        // Nothing usable was found, so the placeholder in MapFolder is tried instead.
        if (!done) {
            fileName = QStringLiteral("varaaja.jpg");
            path = MapFolder + QStringLiteral("/varaaja.jpg");
        }
    }
    if (!done) loaded = load(path);
    // The retry runs only when the failed file was not the placeholder itself, so a failing
    // placeholder goes straight to close(). A fresh map object, connected and set like the first
    // one, receives the placeholder.
    if (!loaded && fileName != QLatin1String("varaaja.jpg")) {
        // An unreadable map image (the loader has said so) leaves the placeholder shown; only a
        // placeholder that cannot be read either ends the program.
        map = std::make_shared<TKartta>();
        ConnectMap(*map);
        SetMap(map);
        fileName = QStringLiteral("varaaja.jpg");
        path = MapFolder + QStringLiteral("/varaaja.jpg");
        QDir::setCurrent(currentDir);
        loaded = load(path);
    }
    QDir::setCurrent(currentDir);
    if (!loaded) {
        // Without a picture there is nothing to work on: the program ends.
        close();
        return;
    }
    // The bare file name, not the path, is what view states, the stored scale and
    // MapComboCloseUp's comparison are keyed on.
    map->ImageFileName = fileName;
    map->MapId = mapId;
    map->RestoreViewState(ViewStates.FindState(fileName));
    ApplyViewSettings(*map);
    // Without the SQL form the scale is 0.
    map->MapScale = sql ? sql->ReadMapScale(fileName) : 0;
    if (info) info->HideNow();
    // The timer runs again only after a successful load; on the close() path above it stays
    // stopped.
    TimerUpdate->start();
    FillTypeCombo();
    // The new map's places get the shown day's states, now that the map knows its id (a day set
    // during the load found none yet).
    RefreshView();
    MapView->setFocus();
}

// Makes the map query's current row the shown map. When the combo has no row selected, KeyUp moves
// to the first map in the list.
void Tmain::SyncMapRow() {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql) return;
    ShowShownMapInCombo();
    if (DBLookupComboBoxKartta->currentIndex() >= 0)
        sql->ZQueryKartat->MoveTo(DBLookupComboBoxKartta->currentIndex());
    else
        DBLookupComboBoxKartta->KeyUp(); // the shown map is gone: the first one
}

// Finds the column headed "id" (any case; the last such column wins). It then selects the row
// whose id text equals the shown map's id. Signals are blocked, so this selection does not fire
// the combo's change handlers.
void Tmain::ShowShownMapInCombo() {
    TFormSQL* sql = Forms().FormSQL;
    // The placeholder or an unsaved map has no positive id and leaves the combo alone.
    if (!sql || !Map || Map->MapId <= 0) return;
    TQuery* maps = sql->ZQueryKartat;
    int column = -1;
    for (int c = 0; c < maps->columnCount(); ++c)
        if (maps->headerData(c, Qt::Horizontal)
                .toString()
                .compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            column = c;
    if (column < 0) return;
    const QString id = QString::number(Map->MapId);
    for (int row = 0; row < maps->rowCount(); ++row)
        if (maps->index(row, column).data().toString() == id) {
            const QSignalBlocker quiet(DBLookupComboBoxKartta);
            DBLookupComboBoxKartta->setCurrentIndex(row);
            return;
        }
}

// Reselecting the map already shown does nothing. Any other choice loads it and then reloads the
// settings. The working directory is set to the program folder first.
void Tmain::MapComboCloseUp() {
    QDir::setCurrent(ProgramFolder);
    const QString file = CurrentMapField("tiedosto");
    if (Map && file == Map->ImageFileName) return;
    LoadMap(file);
    ReloadSettings();
}

// Returns the name under which the chosen image lies in the map folder. A file already in that
// folder keeps its name and is not copied. Otherwise it is copied under a new name, for example
// "C:/x/Harbour.JPG" becomes "v_harbour.jpg", then "v_harbour_2.jpg", "v_harbour_3.jpg" while
// those exist. An empty result means nothing was stored.
QString Tmain::StoreMapImage(const QString& chosenPath) {
    const QFileInfo chosen(chosenPath);
    const QString fileName = chosen.fileName();
    const QDir mapDir(QDir(ProgramFolder).absoluteFilePath(MapFolder));
    if (chosen.absoluteDir().canonicalPath() == mapDir.canonicalPath()) return fileName;
    // "v_" and the name in lower case; when another image already lies under that name (two maps
    // whose names differ only in case, from two folders) the next free "v_name_2.jpg" and so on.
    const QString lower = fileName.toLower();
    // dot > 0 means a name that starts with its only dot, like ".jpg", is treated as all base and
    // no extension.
    const int dot = int(lower.lastIndexOf(u'.'));
    const QString base = dot > 0 ? lower.left(dot) : lower, extension = dot > 0 ? lower.mid(dot) : QString();
    QString stored = QStringLiteral("v_") + lower;
    for (int n = 2; QFileInfo::exists(mapDir.absoluteFilePath(stored)); ++n)
        stored = QStringLiteral("v_%1_%2%3").arg(base).arg(n).arg(extension);
    const QString target = mapDir.absoluteFilePath(stored);
    // Whatever the chosen file is called, the copy lands in the map folder itself.
    if (fileName.isEmpty() || QFileInfo(target).absoluteDir().absolutePath() != mapDir.absolutePath())
        return {};
    CopyFileKeepDate(chosen.absoluteFilePath(), target);
    return stored;
}

// Copies the image into the map folder and then runs work with the stored name. The result is true
// only if work ran. LoadingBaseMap refuses a second call while one runs, and HandOverFolder also
// treats it as busy.
bool Tmain::StoreBaseMapImage(const QString& chosenPath,
                              const std::function<void(const QString& stored)>& work) {
    if (LoadingBaseMap) {
        ShowMessage(Translate(QStringLiteral("Kuvaa ladataan jo pohjakartaksi, odota hetki...")));
        return false;
    }
    QCoreApplication::processEvents();
    LoadingBaseMap = true;
    // The guard clears the flag on every exit, including an empty store or an exception thrown by
    // work.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{LoadingBaseMap};
    const QString stored = StoreMapImage(chosenPath);
    if (stored.isEmpty()) return false;
    work(stored);
    return true;
}

// The new map's row is inserted, and the list is re-read newest id first so row 0 is the new map.
// That map is chosen, written as the kuva.ini default and loaded. Settings are reloaded only when
// the image was stored and work ran.
void Tmain::AddMap(const QString& chosenPath) {
    const bool added = StoreBaseMapImage(chosenPath, [&](const QString& stored) {
        TFormSQL* sql = Forms().FormSQL;
        sql->InsertMap(QFileInfo(chosenPath).fileName(), stored);
        QDir::setCurrent(ProgramFolder);
        sql->RefreshMaps(Statement(" ORDER BY id DESC"));
        DBLookupComboBoxKartta->ChooseRow(0); // the new map, the first of the list
        QDir::setCurrent(ProgramFolder);
        SetDefaultMapImage(CurrentMapField("tiedosto"));
        LoadMap(MapImageFileName());
    });
    if (added) ReloadSettings();
}

// SyncMapRow first, so the image replaced is the one on screen. The combo key is kept across
// RefreshMaps so the same row can be found again. If the key is not found, MapImageFileName
// decides what loads from wherever the row stands.
void Tmain::ReplaceBaseImage(const QString& chosenPath) {
    SyncMapRow(); // the shown map gets the image
    StoreBaseMapImage(chosenPath, [&](const QString& stored) {
        TFormSQL* sql = Forms().FormSQL;
        const QString key = DBLookupComboBoxKartta->KeyValue();
        sql->ReplaceMapImage(stored);
        QDir::setCurrent(ProgramFolder);
        sql->RefreshMaps();
        // The same map stays the current one.
        if (DBLookupComboBoxKartta->SetKeyValue(key))
            sql->ZQueryKartat->MoveTo(DBLookupComboBoxKartta->currentIndex());
        LoadMap(MapImageFileName());
    });
}

// The shown map is synced to the current row, then deleted by id. An id of 0 or less asks the user
// to pick a map. A false result from DeleteMap stops here. Afterwards the first remaining row is
// loaded, or the placeholder when no row or file name is left.
void Tmain::DeleteCurrentMap() {
    TFormSQL* sql = Forms().FormSQL;
    SyncMapRow(); // the shown map is the one deleted
    const int id = sql->CurrentMapId();
    const QString name = CurrentMapField("nimi");
    if (id <= 0) {
        ShowMessage(Translate(QStringLiteral("Valitse poistettava kartta aktiiviseksi")));
        return;
    }
    if (!sql->DeleteMap(id, name)) return;
    DBLookupComboBoxKartta->KeyUp();
    const QString file = CurrentMapField("tiedosto");
    if (sql->ZQueryKartat->RecordCount() > 0 && !file.isEmpty()) {
        LoadMap(file);
    } else {
        // The placeholder only when no map is left.
        ShowMessage(Translate(QStringLiteral("Kaikki kartat poistettu, Lisää uusi kartta")));
        LoadMap(QStringLiteral("varaaja.jpg"));
    }
}

// A place lit in the free-places window books its lit stay from first to last day. Any other place
// books from the selected date. Nothing happens without the SQL form.
void Tmain::OpenBooking(int placeId) {
    if (!Forms().FormSQL) return;
    if (FormVapaat && FormVapaat->IsLit(placeId)) {
        const auto [first, last] = FormVapaat->StayOf(placeId);
        Forms().FormSQL->StartBooking(placeId, first, last);
    } else {
        Forms().FormSQL->StartBooking(placeId, SelectedDate().date());
    }
}

namespace {
// Copies the place fields that the info panel shows into a plain details record.
TPlaceDetails DetailsOf(const TPaikka& place) {
    TPlaceDetails d;
    d.IdText = place.IdText();
    d.PlaceName = place.PlaceName;
    d.CustomerId = place.CustomerId;
    d.Company = place.Company;
    d.FirstName = place.FirstName;
    d.LastName = place.LastName;
    d.PeriodText = place.PeriodText;
    d.Phone = place.Phone;
    d.Email = place.Email;
    d.Size = place.Size;
    d.BookingInfo = place.BookingInfo;
    d.GroupSize = place.GroupSize;
    d.ExtraInfo = place.ExtraInfo;
    d.WebAddress = place.WebAddress;
    d.AreaText = place.AreaText;
    d.PhotoFile = place.PhotoFile;
    return d;
}
} // namespace

// Occupancy rows are added only when the occupancy window exists, the map is coloured by shares,
// and that window has an entry for this place id.
TPlaceDetails Tmain::PanelDetailsOf(const TPaikka& place) const {
    TPlaceDetails details = DetailsOf(place);
    // While the map shows the season's shares the panel tells the place's share, not the day's
    // booking.
    if (const TOccupancy* share = FormKayttoaste && Map && Map->Context.shares ? FormKayttoaste->Of(place.Id) : nullptr)
        details.Occupancy = OccupancyRows(*share);
    return details;
}

// Nothing is shown while the panel is turned off (MaxOpacity zero or less). Otherwise it shows the
// details page with this place's data.
void Tmain::ShowPlaceInfo(const TPaikka& place) {
    TFormInfo* info = Forms().FormInfo;
    if (!info || info->MaxOpacity() <= 0) return;
    info->SetPlaceDetails(PanelDetailsOf(place));
    info->SelectPanel(info->PanelTiedot);
    info->SetFadeOutDelay(50);
    info->ShowFading(this);
}

namespace {
// A tool's panel (keepForTools) appears also with the panel turned off, fully opaque: a started
// tool must always be finishable.
void ShowPanel(Tmain* main, QWidget* TFormInfo::*panel, bool keepForTools = false) {
    // One routine serves every panel through a pointer to a TFormInfo member. With the panel
    // turned off, only tool panels appear, at full opacity and without fading.
    TFormInfo* info = Forms().FormInfo;
    if (!info) return;
    if (info->MaxOpacity() <= 0) {
        if (!keepForTools) return;
        info->SelectPanel(info->*panel);
        info->setWindowOpacity(1.0);
        info->show();
        return;
    }
    info->SelectPanel(info->*panel);
    info->SetFadeOutDelay(5);
    info->ShowFading(main);
}
} // namespace

// No keepForTools here, so the loading panel stays hidden while the info panel is turned off;
// LoadMap skips its wait in that case too.
void Tmain::ShowLoadingPanel() {
    ShowPanel(this, &TFormInfo::PanelLadataan);
}
void Tmain::ShowAreaPanel() {
    ShowPanel(this, &TFormInfo::PanelAlueInfo, true);
}
void Tmain::ShowScalePanel() {
    ShowPanel(this, &TFormInfo::PanelMittakaava, true);
}

// Refreshes the details only when a place is hovered, the panel is visible and its current page is
// the details page. A hovered id whose place is gone updates nothing.
void Tmain::FollowPlaceInfo() {
    // The place the mouse rests on keeps its panel open over a refresh: it shows the new day's or
    // the just saved reservation (or its share, coloured by shares now), not what it showed when
    // the mouse arrived.
    TFormInfo* info = Forms().FormInfo;
    if (!info || !Map || !hoveredPlace_ || !info->isVisible() || info->CurrentPanel != info->PanelTiedot)
        return;
    if (const TPaikka* place = Map->Places.Find(hoveredPlace_)) info->SetPlaceDetails(PanelDetailsOf(*place));
}

void Tmain::HideInfo() {
    if (TFormInfo* info = Forms().FormInfo) info->HideFading();
}

// Unlike ShowPlaceInfo, this does not check MaxOpacity before showing the about page.
void Tmain::ShowAbout() {
    TFormInfo* info = Forms().FormInfo;
    if (!info) return;
    info->SetFadeOutDelay(250);
    info->SelectPanel(info->PanelTietoja);
    info->ShowFading(this);
}

// Builds two menus: one for places and one for reservations. The item's id travels in the menu's
// "tag" property, set when the menu opens (see ConnectMap's showPopup and showReservationPopup)
// and read by each action. The place menu's first action is its disabled title, which showPopup
// renames through actions().front().
void Tmain::CreatePopupMenu() {
    PopupMenuPallo = new QMenu(this);
    PopupMenuPallo->setObjectName(QStringLiteral("PopupMenuPallo"));
    // A click beside the open menu only closes it: it puts down no place on the map.
    PopupMenuPallo->setAttribute(Qt::WA_NoMouseReplay);
    auto item = [this](const char* name, const QString& caption) {
        QAction* a = PopupMenuPallo->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QAction* title = item("PopupOtsikko", QStringLiteral("Paikka"));
    title->setEnabled(false);
    PopupMenuPallo->setDefaultAction(title);
    // The menu takes the release of the press that opened it, however the menu closes.
    connect(PopupMenuPallo, &QMenu::aboutToShow, this, [this] {
        if (TPaikka* place = Map ? Map->Places.Find(pressedPlace_) : nullptr) place->Dragging = false;
        pressedPlace_ = 0;
    });
    connect(item("popupDelete", QStringLiteral("&Poista")), &QAction::triggered, this,
            [this] { DeletePlaceAsked(PopupMenuPallo->property("tag").toInt()); });
    connect(item("popupMuokkaa", QStringLiteral("&Muokkaa")), &QAction::triggered, this,
            [this] { OpenBooking(PopupMenuPallo->property("tag").toInt()); });
    connect(item("popupPiirto", QStringLiteral("P&iirto")), &QAction::triggered, this,
            [this] { RedrawPlaceArea(PopupMenuPallo->property("tag").toInt()); });

    PopupMenuVaraus = new QMenu(this);
    PopupMenuVaraus->setObjectName(QStringLiteral("PopupMenuVaraus"));
    PopupMenuVaraus->setAttribute(Qt::WA_NoMouseReplay);
    // showReservationPopup finds these actions by objectName to enable or disable them, so the
    // names given here must match there.
    auto reservationItem = [this](const char* name, const QString& caption) {
        QAction* a = PopupMenuVaraus->addAction(caption); // the language file gives it in English
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    connect(PopupMenuVaraus, &QMenu::aboutToShow, this, [this] {
        if (TPaikka* place = Map ? Map->Places.Find(pressedPlace_) : nullptr) place->Dragging = false;
        pressedPlace_ = 0;
    });
    connect(reservationItem("popupMuutaVaraus", QStringLiteral("Muuta varausta…")), &QAction::triggered, this,
            [this] {
                if (TFormSQL* sql = Forms().FormSQL)
                    sql->TabSheetTeeVaraus->StartChange(PopupMenuVaraus->property("tag").toInt());
            });
    connect(reservationItem("popupSiirraVaraus", QStringLiteral("Siirrä varaus…")), &QAction::triggered, this,
            [this] {
                // The next click on a place moves the reservation there; Escape or a click beside the places
                // gives up.
                MovingReservation = PopupMenuVaraus->property("tag").toInt();
                MapView->setCursor(Qt::DragMoveCursor);
                QToolTip::showText(QCursor::pos(),
                                   Translate(QStringLiteral("Napsauta paikkaa, jolle varaus siirretään")),
                                   MapView);
            });
    connect(reservationItem("popupSaapunut", QStringLiteral("Kirjaa saapuneeksi")), &QAction::triggered, this,
            [this] { CheckInReservation(PopupMenuVaraus->property("tag").toInt()); });
    connect(reservationItem("popupLahtenyt", QStringLiteral("Kirjaa lähteneeksi")), &QAction::triggered, this,
            [this] { CheckOutReservation(PopupMenuVaraus->property("tag").toInt(), SelectedDate().date()); });
    connect(reservationItem("popupEiSaapunut", QStringLiteral("Ei saapunut")), &QAction::triggered, this,
            [this] { NoShowReservation(PopupMenuVaraus->property("tag").toInt()); });
    connect(reservationItem("popupHistoria", QStringLiteral("Historia")), &QAction::triggered, this, [this] {
        if (TFormSQL* sql = Forms().FormSQL) sql->ShowHistory(PopupMenuVaraus->property("tag").toInt());
    });
}

// Returns the id of one reservation of the place that covers the selected day, or 0 when there is
// none or no SQL form. When several cover the day, DayRule's order decides first, then the
// earliest start, then the lowest id.
int Tmain::ShownReservationOf(int placeId) {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql) return 0;
    const QString d = SqlDate(SelectedDate().date());
    const ResultSet r =
        sql->Lookup(Statement("SELECT id FROM varaukset WHERE paikka=") + Value(placeId) +
                    " AND pvm <= " + Value(d) + " AND loppupvm >= " + Value(d) + DayRule::OrderHoldingFirst(SelectedDate().date()) + " pvm, id LIMIT 1");
    return r.rows.empty() ? 0 : r.rows[0].Text(0).toInt();
}

// Reads the reservation first; a deleted one is reported and the view refreshed. Missing
// first/last dates fall back to the stored ones for pricing. The move itself runs inside
// SaveAskingOverlaps with the overlaps the user accepted. A stored move is remembered for undo as
// "Muutettu" when new dates were given, "Siirretty" otherwise.
void Tmain::MoveReservationTo(int reservation, int placeId, const QDate& first, const QDate& last) {
    TFormSQL* sql = Forms().FormSQL;
    if (!sql) return;
    const ResultSet r = sql->Lookup(Statement("SELECT alue,pvm,loppupvm,hinta FROM varaukset WHERE id=") +
                                    Value(reservation));
    if (r.rows.empty()) {
        ShowMessage(Translate(QStringLiteral("Varaus nro. ")) + QString::number(reservation) +
                    Translate(QStringLiteral(" on jo poistettu")));
        RefreshView();
        return;
    }
    // The price of the new place and days, asked about when it differs from the stored one.
    const QDate newFirst = first.isValid() ? first : QDate::fromString(r.rows[0].Text(1).left(10), Qt::ISODate);
    const QDate newLast = last.isValid() ? last : QDate::fromString(r.rows[0].Text(2).left(10), Qt::ISODate);
    const QString price =
        PriceOnNewTerms(sql->Connection(), r.rows[0].Text(3), r.rows[0].Text(0).toInt(), placeId, newFirst, newLast);
    const bool stored = SaveAskingOverlaps([&](const std::vector<int>& accepted) {
        const TReservations::TChanged moved = sql->Reservations().Move(
            reservation, placeId, CurrentLogin().CurrentUserId, accepted, first, last, price);
        if (moved.gone)
            ShowMessage(Translate(QStringLiteral("Varaus nro. ")) + QString::number(reservation) +
                        Translate(QStringLiteral(" on jo poistettu")));
        else if (moved.placeMissing)
            ShowMessage(Translate(QStringLiteral("Paikkaa ei löydy")));
        // A gone reservation or a missing place both set the second member, alongside whether the
        // move was done and its collisions.
        return TSaveTry{moved.done, moved.gone || moved.placeMissing, moved.collisions};
    });
    if (stored)
        sql->RememberUndo(reservation, Translate(first.isValid() ? QStringLiteral("Muutettu")
                                                                 : QStringLiteral("Siirretty")));
    RefreshView();
}

// After a yes, the row is deleted first. Then the hovered and pressed ids are cleared if they name
// this place, so later mouse events do not look up a removed place.
void Tmain::DeletePlaceAsked(int placeId) {
    if (!AskYesNo(Translate(QStringLiteral("Haluatko poistaa paikan nro.")) + u' ' +
                  QString::number(placeId) + u'?'))
        return;
    Forms().FormSQL->DeletePlaceRow(placeId);
    if (Map) {
        if (hoveredPlace_ == placeId) hoveredPlace_ = 0;
        if (pressedPlace_ == placeId) pressedPlace_ = 0;
        Map->DeletePlace(placeId);
        Map->Refresh(true);
    }
}

// Wires the map's callbacks to this window. EditMode and ShowReservationOnLabel are copied as they
// are at this call. The callbacks that store places capture this map's pointer, so rows go under
// its MapId whatever row the list shows.
void Tmain::ConnectMap(TKartta& map) {
    TPlaceContext& c = map.Context;
    c.editMode = EditMode;
    c.showReservationOnLabel = ShowReservationOnLabel;
    c.openBooking = [this](int id) { OpenBooking(id); };
    TKartta* m = &map;
    // Places are stored under the map that is shown, whatever row of the map list is current.
    c.movePlaceRow = [m](int id, int x, int y) { Forms().FormSQL->MovePlaceRow(id, x, y, m->MapId); };
    c.showPopup = [this](int id, const QString& title, QPoint screen) {
        PopupMenuPallo->setProperty("tag", id);
        PopupMenuPallo->actions().front()->setText(title);
        PopupMenuPallo->popup(screen);
    };
    c.refreshNow = [m] { m->Refresh(true); };
    c.showPlaceInfo = [this](TPaikka& place) { ShowPlaceInfo(place); };
    // Right-click on a place with no reservation on the selected day opens nothing. The desk marks
    // come back as text "1" for set. "Arrived" is enabled when neither arrival nor departure is
    // set, "left" until departure is set, and "no-show" only when none of the three marks is set.
    c.showReservationPopup = [this](int id, QPoint screen) {
        const int reservation = ShownReservationOf(id);
        if (reservation <= 0) return;
        PopupMenuVaraus->setProperty("tag", reservation);
        // The desk's marks that the stay can take now.
        const ResultSet marks = Forms().FormSQL->Lookup(
            Statement("SELECT saapui IS NOT NULL,lahti IS NOT NULL,eisaapunut IS NOT NULL FROM varaukset WHERE id=") +
            Value(reservation));
        const bool arrived = !marks.rows.empty() && marks.rows[0].Text(0) == QLatin1String("1");
        const bool left = !marks.rows.empty() && marks.rows[0].Text(1) == QLatin1String("1");
        const bool noShow = !marks.rows.empty() && marks.rows[0].Text(2) == QLatin1String("1");
        for (QAction* a : PopupMenuVaraus->actions()) {
            if (a->objectName() == QLatin1String("popupSaapunut")) a->setEnabled(!arrived && !left);
            if (a->objectName() == QLatin1String("popupLahtenyt")) a->setEnabled(!left);
            if (a->objectName() == QLatin1String("popupEiSaapunut")) a->setEnabled(!arrived && !left && !noShow);
        }
        PopupMenuVaraus->popup(screen);
    };
    c.hideInfo = [this] { HideInfo(); };
    c.newPlaceIcon = [this] { return Forms().FormSQL->TypeIconByName(ComboBoxMuokkaa->currentText()); };
    c.insertPlaceRow = [this, m](const TPaikka& place) {
        Forms().FormSQL->InsertPlaceRow(place.Id, place.PlaceName, place.MapPos.x(), place.MapPos.y(),
                                        ComboBoxMuokkaa->currentText(), QString::number(m->MapId));
    };
    // Without the SQL form a new place gets id 1.
    map.Places.NewPlaceId = [] { return Forms().FormSQL ? Forms().FormSQL->NewPlaceId() : 1; };
    ConnectImageMessages(map);
}

// Ends a press whose release was missed, as a release at the given point would.
void Tmain::FinishPendingPress(QPoint at) {
    if (!Map) return;
    if (pressedPlace_) {
        if (TPaikka* place = Map->Places.Find(pressedPlace_)) place->MouseUp(Map->Context);
        pressedPlace_ = 0;
    }
    if (mapPressed_) {
        mapPressed_ = false;
        Map->MapMouseUp(at);
        MapView->setCursor(Qt::CrossCursor);
    }
}

// Returns true for the mouse events it consumes. Leave and all other events return false so normal
// handling goes on.
bool Tmain::MapMouseEvent(QEvent* event) {
    if (!Map) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        // A release that went elsewhere (to a menu, another window) ends the press it belonged to.
        FinishPendingPress(at);
        if (MovingReservation > 0) {
            // "Siirrä varaus…": this click names the place, or gives the move up.
            const int reservation = std::exchange(MovingReservation, 0);
            MapView->setCursor(Qt::CrossCursor);
            QToolTip::hideText();
            if (TPaikka* place = Map->PlaceAt(at); place && e->button() == Qt::LeftButton)
                MoveReservationTo(reservation, place->Id);
            return true;
        }
        if (TPaikka* place = Map->PlaceAt(at)) {
            pressedPlace_ = place->Id;
            // The place gets the press relative to its square's top-left corner, plus the screen
            // position for a popup.
            place->MouseDown(e->button(), at - place->Square().topLeft(), e->globalPosition().toPoint(),
                             Map->Context);
            return true;
        }
        mapPressed_ = true;
        // The hand cursor shows for a right press, or a left press outside edit mode; map presses
        // in edit mode keep the cross.
        if (e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && !EditMode))
            MapView->setCursor(Qt::PointingHandCursor);
        Map->MapMouseDown(e->button(), e->modifiers() & Qt::ShiftModifier, at);
        return true;
    }
    case QEvent::MouseMove: {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        // No button held while a press is still pending means its release went elsewhere.
        if (e->buttons() == Qt::NoButton) FinishPendingPress(at); // its release never came
        if (pressedPlace_) {
            if (TPaikka* place = Map->Places.Find(pressedPlace_))
                place->MouseMove(at - place->Square().topLeft(), Map->Context);
            return true;
        }
        if (mapPressed_) {
            Map->MapMouseMove(at);
            return true;
        }
        // Resting on a place shows it; leaving it hides the panel.
        TPaikka* place = Map->PlaceAt(at);
        const int id = place ? place->Id : 0;
        // The panel changes only when the place under the mouse changes; id 0 stands for no place.
        if (id != hoveredPlace_) {
            if (hoveredPlace_) HideInfo();
            hoveredPlace_ = id;
            if (place) ShowPlaceInfo(*place);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (pressedPlace_) {
            if (TPaikka* place = Map->Places.Find(pressedPlace_)) place->MouseUp(Map->Context);
            pressedPlace_ = 0;
            return true;
        }
        if (mapPressed_) {
            mapPressed_ = false;
            Map->MapMouseUp(e->position().toPoint());
            MapView->setCursor(Qt::CrossCursor);
        }
        return true;
    }
    // Leaving the view clears the hover, and false lets the default handling see the event.
    case QEvent::Leave:
        if (hoveredPlace_) HideInfo();
        hoveredPlace_ = 0;
        return false;
    default:
        return false;
    }
}
