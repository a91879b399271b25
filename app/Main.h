// The main window: toolbar, the map and calendar tabs, menus and the update timer.
#pragma once

#include "data/db/Calendars.h"
#include "app/ViewStates.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "data/db/Reservations.h"

class QAction;
class TDateTimePicker;
class QToolButton;
class TDBLookupComboBox;
class TKartta;
class TCalTable;
class TChangeWatch;
class TDrawingPad;
class TFormSaapuvat;
class TFormUusiKausi;
class TFormTarjoukset;
class TFormJonotuslista;
class TFormVapautunut;
class TFormVapaat;
class TFormKayttoaste;
class TFormTilastot;
class TMeasuringPad;
class TPoimuri;
class TRotImageWidget;
class QComboBox;
class QMenu;
class QTabWidget;
class QTimer;
class QWidget;

class Tmain : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmain(QWidget* parent = nullptr);
    ~Tmain() override;

    // First-show handler: login, map list, first map, saved settings, timer.
    void FormShow();

    QString ProgramFolder;
    QString MapFolder;
    QString ShowReservationOnLabel;
    TViewStateList ViewStates;
    int WheelCount = 0;
    int ZoomStep = 10;
    bool LoadingBaseMap = false;
    bool EditMode = false;
    bool ToolActive = false;

    QWidget* PanelYlaPalkki = nullptr;
    QToolButton* ImageZoomOut = nullptr;
    QToolButton* ImageZoomIn = nullptr;
    QToolButton* AdvGlowButton2 = nullptr;
    QToolButton* ImageEilinen = nullptr;
    TDateTimePicker* DateTimePickerKartta = nullptr;
    QToolButton* ImageHuominen = nullptr;
    QToolButton* AdvGlowButtonEdit = nullptr;
    QToolButton* AdvGlowButtonPiirto = nullptr;
    QToolButton* AdvGlowButtonVapaat = nullptr;
    QToolButton* AdvGlowButtonJono = nullptr; // the queue's counts on the free places
    QToolButton* AdvGlowButtonKayttoaste = nullptr;
    QToolButton* AdvGlowButton1 = nullptr;
    QComboBox* ComboBoxMuokkaa = nullptr;
    TRotImageWidget* MapView = nullptr;
    // The shown map; none before the first load.
    std::shared_ptr<TKartta> Map;
    // Starts a new area drawing (the editing tools hook it here).
    std::function<void()> OnStartAreaDrawing;
    TDBLookupComboBox* DBLookupComboBoxKartta = nullptr;
    QTabWidget* PageControlVaraaja = nullptr;
    QWidget* TabSheetKartta = nullptr;
    QWidget* TabSheetTaulu = nullptr;
    QWidget* PanelKartta = nullptr;
    QWidget* PanelTaulu = nullptr;
    QTimer* TimerUpdate = nullptr;
    // The calendar table of the "Taulu" tab, made at the first show.
    TCalTable* CalendarTable = nullptr;

    // Printing and backup (MapPrinting.cpp): "&Tulosta" prints the map view as shown; the rectangle
    // the picture takes on the page: the printer's dots per screen pixel (at least 1), made smaller
    // to fit the page, its shape kept.
    void PrintMap();
    static QRect MapPrintRect(QSize picture, int printerDpiX, int printerDpiY, int screenDpi, QSize page);
    // "&Varmuuskopiointi": juBackUp, beside the running program, without waiting for it.
    void StartBackup();
    // juBackUp asks for the folder: the program ends as "&Lopeta" ends it, at the first moment no
    // question waits and no change is being stored; juBackUp starts it again afterwards.
    void HandOverFolder();

    // Map editing tools (MapTools.cpp): the tool object of the running tool, the picker of the
    // move-and-stretch sequence and the end of its move.
    QPointer<TDrawingPad> DrawingPad;
    QPointer<TMeasuringPad> MeasuringPad;
    QPointer<TPoimuri> Picker;
    QPoint StretchAnchor;
    // A map reload asked for while a tool ran (the management window closed): done when it ends.
    bool ReloadAfterTool = false;
    void StartNewArea();
    // Redraws the outline of an area place.
    void RedrawPlaceArea(int placeId);
    void UndoAreaPoint();
    // Stores the drawing: a new area place of more than two corners, or the redrawn outline with
    // its marker at the first corner.
    void FinishAreaDrawing();
    // Escape or "Hylkää": after a question the drawing ends and nothing is stored.
    void AbandonAreaDrawing();
    // The running tool's panel shown again (another window or panel took the info panel).
    void ShowToolPanel();
    void FollowPlaceInfo();
    void StartScaleMeasuring();
    // The measured line is so many metres (nothing is stored, and the tool goes on, for 0 or less).
    void SaveScale(double metres);
    void EndScaleMeasuring();
    void ShowStretchPanel();
    void StartMovePick();
    void MovePicked(QPoint from, QPoint to);
    void StretchPicked(QPoint from, QPoint to);
    void SaveStretch();
    // "Palauta": every place back where it is stored.
    void RestorePlaces();
    void StartMassDelete();
    void MassDeletePicked(QPoint corner1, QPoint corner2);
    // The menus, buttons and info panel hooks of the tools.
    void ConnectTools();

    // Main menu: every menu and item by its component name.
    QMenu* Menu(const QString& name) const;
    QAction* MenuItem(const QString& name) const;

    void RefreshView();
    // The calendar's rows: the shown map's places.
    void FillCalendarRows();
    QDateTime SelectedDate() const;
    void SetSelectedDate(const QDateTime& date);
    void SetMap(std::shared_ptr<TKartta> map);
    // Zoom about a point of the map control: step in percent, negative zooms in.
    void ZoomMap(int step, QPoint point);
    void ZoomIn();
    void ZoomOut();
    // One wheel notch at a point of the map control: every wheelScrollLines() notches zoom one step.
    void MouseWheel(int delta, QPoint mapPoint);
    // The window sees every key first: space, A, plus and minus.
    void FormKeyDown(int keyCode);
    void ToggleEditMode();
    // The space types of the edit-mode combo, with their icons (never the area type).
    void FillTypeCombo();
    void SetMenusEnabled(bool enabled);
    void TimerUpdateTimer();
    // The checked items of the settings menu to varaaja.cfg, and back.
    void SaveSettings();
    void ReloadSettings();

    // Maps (switching, adding, replacing the base image, deleting).
    QString MapImageFileName();
    QString DefaultMapImage();
    void SetDefaultMapImage(const QString& fileName);
    void LoadMap(const QString& fileName);
    void MapComboCloseUp();
    void AddMap(const QString& chosenPath);
    void ReplaceBaseImage(const QString& chosenPath);
    void DeleteCurrentMap();
    // The stored name of a chosen image: its own name inside the map folder, else "v_" + the name
    // in lower case after copying it there (never outside it). Empty when the copy failed.
    QString StoreMapImage(const QString& chosenPath);
    // The common part of adding a map and replacing its image: one at a time, the chosen image
    // stored in the map folder, then the work with its stored name; false when nothing was done.
    bool StoreBaseMapImage(const QString& chosenPath, const std::function<void(const QString& stored)>& work);
    // The map list's current row becomes the shown map (the first map when it is gone).
    void SyncMapRow();
    // The combo shows the shown map when the map list holds it.
    void ShowShownMapInCombo();
    // The checked image quality and place texts of the menus, on a newly loaded map.
    void ApplyViewSettings(TKartta& map);

    // Other desks (OtherDesks.cpp): on a database server, what other desks change in the reservations
    // shows here within seconds, at the cost of one small query every two seconds.
    QTimer* TimerMuutokset = nullptr;
    std::unique_ptr<TChangeWatch> OtherDesksWatch; // what the last look saw
    void StartWatchingOtherDesks();
    void CheckOtherDesks();
    // The map, the calendar and the open reservation list read again.
    void ReadReservationsAgain();

    // Places and the info panel.
    // Books a place on the shown day; a place lit by the free-places window for that window's period.
    void OpenBooking(int placeId);
    // The free places of a period, lit on the map; the day's arrivals and departures.
    TFormVapaat* FormVapaat = nullptr;
    TFormSaapuvat* FormSaapuvat = nullptr;
    void OpenFreePlaces();
    void OpenMovements();
    // The map coloured by each place's share of a season; the season's charts.
    TFormKayttoaste* FormKayttoaste = nullptr;
    TFormTilastot* FormTilastot = nullptr;
    void OpenOccupancy();
    void OpenCharts(const QDate& first, const QDate& last);
    // The desk's day: a reservation marked arrived, left (shortened to the day when it leaves early,
    // asked first) or a no-show (its days kept or freed, asked); each a step Ctrl+Z undoes.
    void CheckInReservation(int reservation);
    void CheckOutReservation(int reservation, const QDate& day);
    void NoShowReservation(int reservation);
    // The site's changeover days turned on or off (the count of shared days said when off).
    void SetChangeoverDays(bool on);
    // The places' calendars written for booking channels and the channels' calendars read in.
    class TFormKalenterit* FormKalenterit = nullptr;
    void OpenCalendars();
    // After the login: the site's changeover days read; the calendars kept up to date in their folder
    // (a look every few seconds for changed places) and the channels read every so many minutes.
    void StartDesksDay();
    void KeepCalendars();
    void ReadChannelsOnTime();
    QTimer* TimerKalenterit = nullptr;
    QTimer* TimerKanavat = nullptr;
    std::unique_ptr<class TCalendarFolder> CalendarFolder; // none: no folder set
    qint64 CalendarMark = -1; // the last history row the folder's calendars were written after
    // Brings the place to the middle of the map and shows its details in the info panel.
    void ShowPlaceOnMap(int placeId);
    // The season's cycle: renewals into offers, the offers, the waiting list; days that free up
    // offered to those waiting, one freed stretch at a time.
    TFormUusiKausi* FormUusiKausi = nullptr;
    TFormTarjoukset* FormTarjoukset = nullptr;
    TFormJonotuslista* FormJonotuslista = nullptr;
    TFormVapautunut* FormVapautunut = nullptr;
    void OpenRenewals();
    void OpenOffers();
    void OpenWaitingList();
    void OfferFreedDays();
    std::vector<TFreedDays> FreedDays; // told by the writes of this desk, not yet offered
    void WatchFreedDays(bool on);
    // After a write from one of the season's windows: the map and the open lists read again.
    void ReservationsChangedHere();
    // The open offers and waiting list read again after a change.
    void SeasonWindowsReadAgain();
    // The counts of waiting entries on the shown map's free places, while AdvGlowButtonJono is down.
    void ShowQueueCounts();
    void ShowPlaceInfo(const class TPaikka& place);
    // What the panel shows of a place: its day's booking, or its share while the map shows shares.
    struct TPlaceDetails PanelDetailsOf(const class TPaikka& place) const;
    void ShowLoadingPanel();
    void ShowAreaPanel();
    void ShowScalePanel();
    void HideInfo();
    void ShowAbout();
    void DeletePlaceAsked(int placeId);
    QMenu* PopupMenuPallo = nullptr;
    // The menu of a reserved place's reservation on the shown day: change it, move it, its history.
    QMenu* PopupMenuVaraus = nullptr;
    // "Siirrä varaus…": the reservation that the next click on a place moves there (0: none).
    int MovingReservation = 0;
    // The reservation of the place on the shown day (the earliest when several); 0 when none.
    int ShownReservationOf(int placeId);
    // Moves the reservation to the place, asking about shared days as a booking does.
    void MoveReservationTo(int reservation, int placeId, const QDate& first = {}, const QDate& last = {});
    // Wires the map's places to this window and the management window.
    void ConnectMap(TKartta& map);

    // A key as the Windows key code the key table speaks of (32 space, 65 A, 107/187 plus, 109/189 minus).
    static int VirtualKey(int qtKey, bool keypad);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QDate refreshedDay_; // the day the view was last refreshed for
    void CreateControls();
    void CreateMenus();
    bool KartaTabActive() const;
    void TabChanged();
    QPoint MapCentre() const;
    void CreatePopupMenu();
    bool MapMouseEvent(QEvent* event);
    // Ends a press whose release did not reach the map, as that release would have.
    void FinishPendingPress(QPoint at);
    // The tools' common steps: whether one may start, and the window while one runs.
    bool MayStartTool() const;
    // Whether the logged-in employee may change places; says so when not.
    bool MayEditPlaces() const;
    void SetToolRunning(bool running);
    // The window usable again after a tool; a map reload asked for meanwhile is then done.
    void EndToolMode();
    void ReloadIfAskedAfterTool();
    void StartDrawing(const std::vector<QPoint>& mapCorners, int placeId);
    // The move-and-stretch sequence ends: its picker is freed.
    void EndPickSequence();
    bool shown_ = false;
    // The mouse on the map: the place it rests on and the one (or the map) a button went down on.
    int hoveredPlace_ = 0;
    int pressedPlace_ = 0;
    bool mapPressed_ = false;
};
