// The management window ("Hallinta"): owns the database connection and every query object; the
// other windows read and write data only through its operations.
#pragma once

#include "data/db/Connection.h"
#include "data/db/Query.h"
#include "data/db/Reservations.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QStatusBar;
class QTabWidget;
class TBookingTab;
class TCategoriesTab;
class TCustomerEditTab;
class TCustomersTab;
class TFormTiedosto;
class TEmployeesTab;
class TPlacesTab;
class TReservationsTab;

// Tells what an upgrade left for the user to look at (prices that are no amounts, "nro: text").
void TellUpgradeNotes(const QStringList& unreadablePrices);

class TFormSQL : public QWidget {
    Q_OBJECT
public:
    explicit TFormSQL(QWidget* parent = nullptr);
    ~TFormSQL() override;

    // Tests point the connection elsewhere; the hook may change the settings read from tietokanta.ini.
    static void SetConnectionSettingsHook(std::function<void(ConnectionSettings&)> hook);
    // The settings the window connects with for a program folder (tietokanta.ini, then the hook).
    static ConnectionSettings SiteSettings(const QString& programFolder);

    // Statement helper: the base statement of the kind (1..10, from lang/<code>/) followed by the
    // clause as one more line; run on the object, which is then opened when asked.
    void RunQuery(TQuery* query, int kind, bool open, const Statement& clause);
    void RefreshCustomers(const Statement& clause = {});
    void RefreshTypes(const Statement& clause = {});
    void RefreshAreas(const Statement& clause = {});
    void RefreshPlaces(const Statement& clause = {});
    void RefreshReservations(const Statement& clause = {});
    void RefreshCustomerReservations(const Statement& clause = {});
    void RefreshEmployees(const Statement& clause = {});
    void RefreshMaps(const Statement& clause = {});
    void RefreshFiles(const Statement& clause = {});
    void RefreshShapes(const Statement& clause = {});
    void RefreshCustomerGroups(const Statement& clause = {});
    // A look-up with the scratch query: its rows.
    ResultSet Lookup(const Statement& statement);
    // The file a base statement of the kind is read from, for the current language.
    static QString BaseStatementFile(int kind);
    QString CustomerBaseSelect() const;
    // The number of a new place: above every place id and every number that reservations, attached
    // files or outlines still name; 1 on an empty site.
    int NewPlaceId();
    // The largest place id; 0 without places.
    int LastPlaceId();
    // After a delete: the table's next id becomes its largest id + 1 again.
    void ResetAutoIncrement(const QString& table);

    // Place rows (the map and the "Paikat" tab keep their own objects in step).
    void InsertPlaceRow(int id, const QString& name, int x, int y, const QString& typeName,
                        const QString& mapId);
    void InsertAreaRows(int id, const QString& name, int x, int y, const QString& mapId,
                        const QString& points, const QString& area);
    void UpdateAreaRow(int id, const QString& points, const QString& area);
    void MovePlaceRow(int id, int x, int y, int mapId);
    void DeletePlaceRow(int id);
    // One statement for the places, one for their outlines; nothing for an empty list.
    void DeletePlaceRows(const std::vector<int>& ids);
    QString TypeIdByName(const QString& name);
    QString TypeIconByName(const QString& name);
    QString PlaceArea(int id);
    // The reservations of a place on a day, as the calendar shows them when the mouse rests there:
    // number, customer, dates, price and paid state; empty when there is none.
    QString ReservationDetails(int placeId, const QDate& day);
    bool PlaceIdIsFree(int id);
    // Gives a place a new number; its outline, reservations and attached files follow it.
    void RenumberPlace(int oldId, int newId);

    // The first day of the earliest-starting reservation that has not ended yet; today without one.
    QDate EarliestActiveStart();

    // Map rows.
    void InsertMap(const QString& name, const QString& file);
    // False, with its message, when the name is empty or the scale is no number.
    bool UpdateMapDetails(const QString& name, const QString& file, const QString& scale,
                          const QString& width, const QString& length);
    void WriteMapScale(const QString& file, double scale);
    double ReadMapScale(const QString& file);
    // The map combo's current row gets the new image.
    void ReplaceMapImage(const QString& file);
    // Asks, then deletes the map with its places, outlines and their reservations.
    bool DeleteMap(int id, const QString& name);
    // The id of the map list's current row, 0 when it has none.
    int CurrentMapId() const;

    // Attached files' rows. A new row for a stored file, or the comment of an owner's stored file.
    void LisaaTiedosto(const QString& customerId, const QString& placeId, bool isNew, const QString& comment,
                       const QString& storedName, const QString& reservationId);
    // Asks, then deletes the stored file from the attachments folder and its row; false for No.
    bool PoistaTiedosto(const QString& customerId, const QString& placeId, const QString& storedName,
                        const QString& folder, const QString& reservationId);

    // Space types and their shape kinds. A shape kind's id by its name ("0" when none has it), its
    // name by its id (empty when none); the places of a type; the reservations naming a type or a
    // price category.
    QString ShapeIdByName(const QString& name);
    QString ShapeNameById(const QString& id);
    int PlacesOfType(const QString& id);
    int ReservationsOfType(const QString& id);
    int ReservationsOfCategory(const QString& id);
    // Refuses while places use the type, asks (naming the reservations that use it), deletes, and
    // gives the next new type the lowest id that neither a type nor a reservation uses.
    void DeleteSpaceType(const QString& id);

    // Login: fills the login record when an active employee has that login name and password.
    bool CheckLogin(const QString& password, const QString& name);

    bool ServerMode() const { return serverMode_; }
    TConnection& Connection() { return connection_; }
    // Every write of a reservation goes through it.
    TReservations& Reservations() { return reservations_; }

    // What the main window does when this window closes: reload the map or only refresh the view.
    std::function<void(bool reloadMap)> OnClosed;
    // What showing this window does to the others (hides the info panel).
    std::function<void()> OnShown;
    // Opens the polygon editor on the outline text; its "Tallenna" writes the outline into the field.
    std::function<void(const QString& outline, QLineEdit* field)> OnDrawOutline;
    // Reloads the shown map now (a saved space type shows at once).
    std::function<void()> OnReloadMap;
    // A reservation was changed here: the map and the calendar show it at once.
    std::function<void()> OnReservationsChanged;
    // The season's windows, opened from the reservation list: "UusiKausi", "Tarjoukset", "Jonotuslista".
    std::function<void(const QString& window)> OpenSeasonWindow;

    // The user's reservation changes since the program started, the last one first to be undone:
    // each is the history row its change wrote.
    struct TUndoStep {
        std::vector<qint64> historyIds; // one change may touch several reservations (a swap, a split)
        std::vector<int> reservations;
        QString what; // what the message names as undone
    };
    std::vector<TUndoStep> UndoSteps;
    // Remembers the change just stored for the reservations (each one's last history row): one
    // Ctrl+Z undoes it for all of them.
    void RememberUndo(int reservation, const QString& what) {
        RememberUndo(std::vector<int>{reservation}, what);
    }
    void RememberUndo(const std::vector<int>& reservations, const QString& what);
    // Ctrl+Z: undoes the last remembered change, says what it undid or why it cannot. Each Ctrl+Z
    // goes one step further back, also on the same reservation.
    void UndoLast();
    // What this desk's undos left of each reservation: its next Ctrl+Z there undoes nobody else's work.
    std::map<int, TReservations::TOwnUndo> OwnUndone;
    // The reservation's history in a window of its own ("Historia"); a deleted one's too.
    void ShowHistory(int reservation);
    // The day the main window shows.
    std::function<QDate()> ShownDay;

    QString ProgramFolder;
    // The window of attached files that the lists open.
    TFormTiedosto* Files = nullptr;
    bool KeepCustomerFilter = false;

    // Query objects.
    TQuery* ZQueryAsiakkaat;
    TQuery* ZQueryVaraukset;
    TQuery* ZQueryAsiakkaanVaraukset;
    TQuery* ZQueryPaikat;
    TQuery* ZQueryAlueet;
    TQuery* ZQueryTilat;
    TQuery* ZQueryTT;
    TQuery* ZQueryKartat;
    TQuery* ZQueryTiedostot;
    TQuery* ZQueryMuodot;
    TQuery* ZQueryASRyhmat;
    TQuery* ZQueryKalikka;
    TQuery* ZQueryMaksu;
    TQuery* ZQueryTeevaraus;

    // Pages, each a class of its own where it has been built.
    QTabWidget* PageAsiakkaat;
    TCustomersTab* TabAsiakkaat;
    TCustomerEditTab* LisaaAsiakas;
    TReservationsTab* TabVaraukset;
    TBookingTab* TabSheetTeeVaraus;
    TPlacesTab* TabSheetPaikat;
    TCategoriesTab* TabSheetTilat;
    TEmployeesTab* TabSheetTT;
    QStatusBar* StatusBar1;
    QLabel* LabelUpdate;

    // The current place number (the booking tab's Labelvarauksennro): set when a booking is opened
    // for a place, changed when the place is renumbered.
    QString CurrentPlaceNumber() const;
    void SetCurrentPlaceNumber(const QString& number);
    // Opens the booking of a place on a day, or over a period (both days included).
    void StartBooking(int placeId, const QDate& day);
    void StartBooking(int placeId, const QDate& first, const QDate& last);
    // The reservation list showing one reservation (the customers' page opens it).
    void ShowReservation(int reservationId);
    // The note that the map is reloaded when this window closes.
    void ShowReloadNote();

    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Connect();
    void CreateQueries();
    void CreatePages();
    // The page's show handler, where the page has one.
    void ShowPage(QWidget* page);
    void ShowEmployeeTab();

    TConnection connection_;
    TReservations reservations_{connection_};
    bool serverMode_ = false;
};

// Empties the list and fills it with the items of the text between the delimiters; blanks stay,
// an empty item is an empty string, an empty text gives no items.
void SplitList(QChar delimiter, const QString& text, QStringList* list);
