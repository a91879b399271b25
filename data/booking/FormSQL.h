// The management window ("Hallinta"): owns the database connection and every query object; the
// other windows read and write data only through its operations.
#pragma once

#include "data/db/Connection.h"
#include "data/db/Query.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <vector>
#include <memory>

class QCheckBox;
class QComboBox;
class QTableView;
class QToolButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class TDBLookupComboBox;

class TFormSQL : public QWidget {
    Q_OBJECT
public:
    explicit TFormSQL(QWidget* parent = nullptr);
    ~TFormSQL() override;

    // Tests point the connection elsewhere; the hook may change the settings read from tietokanta.ini.
    static void SetConnectionSettingsHook(std::function<void(ConnectionSettings&)> hook);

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
    // Largest place id + 1; 1 when there are no places.
    int NewPlaceId();
    // After a delete: the table's next id becomes its largest id + 1 again.
    void ResetAutoIncrement(const QString& table);

    // Place rows (the map and the "Paikat" tab keep their own objects in step).
    void InsertPlaceRow(int id, const QString& name, int x, int y, const QString& typeName, const QString& mapId);
    void InsertAreaRows(int id, const QString& name, int x, int y, const QString& mapId, const QString& points,
                        const QString& area);
    void UpdateAreaRow(int id, const QString& points, const QString& area);
    void MovePlaceRow(int id, int x, int y, int mapId);
    void DeletePlaceRow(int id);
    // One statement for the places, one for their outlines; nothing for an empty list.
    void DeletePlaceRows(const std::vector<int>& ids);
    QString TypeIdByName(const QString& name);
    QString TypeIconByName(const QString& name);
    QString PlaceArea(int id);
    bool PlaceIdIsFree(int id);
    // Gives a place a new number; its outline, reservations and attached files follow it.
    void RenumberPlace(int oldId, int newId);

    // The first day of the earliest-starting reservation that has not ended yet; today without one.
    QDate EarliestActiveStart();

    // Map rows.
    void InsertMap(const QString& name, const QString& file);
    // False, with its message, when the name is empty or the scale is no number.
    bool UpdateMapDetails(const QString& name, const QString& file, const QString& scale, const QString& width,
                          const QString& length);
    void WriteMapScale(const QString& file, double scale);
    double ReadMapScale(const QString& file);
    // The map combo's current row gets the new image.
    void ReplaceMapImage(const QString& file);
    // Asks, then deletes the map with its places, outlines and their reservations.
    bool DeleteMap(int id, const QString& name);
    // The id of the map list's current row, 0 when it has none.
    int CurrentMapId() const;

    // Login: fills the login record when an active employee has that login name and password.
    bool CheckLogin(const QString& password, const QString& name);
    void DeleteEmployee(const QString& id, const QString& name);

    bool ServerMode() const { return serverMode_; }
    TConnection& Connection() { return connection_; }

    // What the main window does when this window closes: reload the map or only refresh the view.
    std::function<void(bool reloadMap)> OnClosed;
    // What showing this window does to the others (hides the info panel).
    std::function<void()> OnShown;

    QString ProgramFolder;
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

    // Pages.
    QTabWidget* PageAsiakkaat;
    QWidget* TabAsiakkaat;
    QWidget* LisaaAsiakas;
    QWidget* TabVaraukset;
    QWidget* TabSheetTeeVaraus;
    QWidget* TabSheetPaikat;
    QWidget* TabSheetTilat;
    QWidget* TabSheetTT;
    QStatusBar* StatusBar1;
    QLabel* LabelUpdate;
    QLabel* LabelLisatiedot;
    QTextEdit* MemoLisatiedot;

    // Employee tab.
    QLabel* LabelTTTOP;
    QLabel* LabelTT;
    TDBLookupComboBox* DBLookupComboBoxTT;
    QLabel* LabelTTtunnus;
    QLineEdit* EditTTtunnus;
    QLabel* LabelTTsalasana;
    QLineEdit* EditTTsalasana;
    QLineEdit* EditPassu;
    QLabel* LabelPassu;
    QLabel* LabelTTnimi;
    QLineEdit* EditTTnimi;
    QLabel* LabelTThallinta;
    QCheckBox* CheckBoxTTadmin;
    QLabel* LabelTTpaikat;
    QCheckBox* CheckBoxTTpaikat;
    QLabel* LabelTTaktiivinen;
    QCheckBox* CheckBoxTTakt;
    QPushButton* ButtonTTtallenna;
    QPushButton* ButtonTTpoista;
    QPushButton* ButtonTTlisaauusi;
    QLabel* LabelTTuusi;

    // Opens the booking of a place on a day: for now the place becomes the current one and the
    // window shows (the booking page itself comes with its own part).
    void StartBooking(int placeId, const QDate& day);

    // "Paikat" tab.
    QTableView* DBGridPaikat = nullptr;
    QLineEdit* EditPaikanNimi = nullptr;
    QComboBox* ComboBoxID = nullptr;
    QComboBox* ComboBoxtyyppi = nullptr;
    QLineEdit* Editwww = nullptr;
    QToolButton* AdvGlowButtonKuva = nullptr;
    QLabel* KameraKuva = nullptr;
    QToolButton* AdvGlowButtonPoistaKuva = nullptr;
    QTextEdit* DBMemoPaikanLisatieto = nullptr;
    QPushButton* ButtonPaikanNimi = nullptr;
    QPushButton* buttonPoistaPaikka = nullptr;
    // The current place number (set when a booking is opened for a place).
    QLabel* Labelvarauksennro = nullptr;
    void TabSheetPaikatShow();
    void DBGridPaikatCellClick();
    void ButtonPaikanNimiClick();
    void buttonPoistaPaikkaClick();
    void AdvGlowButtonPoistaKuvaClick();
    // A photo chosen in the picture dialog: shown now, copied when the place is saved.
    void ChoosePlacePhoto(const QString& path);

    void FormShow();
    void FormClose();
    void TabSheetTTShow();
    void DBLookupComboBoxTTClick();
    void ButtonTTlisaauusiClick();
    void ButtonTTtallennaClick();
    void ButtonTTpoistaClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Connect();
    void CreateQueries();
    void CreatePages();
    void CreateEmployeeTab();
    void CreatePlacesTab();
    void FillPlaceEdits();
    // The type names of the type list other than the place's own, after it in the type combo.
    void AddOtherTypeNames(bool withAreaType);
    void ShowReloadNote();
    QString chosenPhoto_;
    void ShowEmployeeTab();
    bool ValidateEmployee(bool passwordRequired);
    void ClearEmployeeEdits();

    TConnection connection_;
    bool serverMode_ = false;
    bool showingEmployeeTab_ = true;
};

// The free place numbers offered beside the current one: the lowest number of each gap in the
// rising ids, never 1, and not a gap that ends right below the current place.
QStringList FreePlaceIds(const std::vector<int>& ascendingIds, int currentPlace);

// Empties the list and fills it with the items of the text between the delimiters; blanks stay,
// an empty item is an empty string, an empty text gives no items.
void SplitList(QChar delimiter, const QString& text, QStringList* list);
