/*
 * Builds the management window: the queries every page shares, the tab pages that work on them,
 * and the one connection they all use, after which it connects and opens the main lists.
 * Statements go through RunQuery: for kinds 1 to 10 it puts a base statement file, chosen by
 * language, in front of the given clause, and for kind 0 it runs the clause alone. The Refresh
 * methods fix the query and the kind for each table. ZQueryKalikka is a shared scratch query for
 * lookups, new ids, login checks and auto-increment resets, so each of these replaces its rows.
 * Showing the window runs FormShow and the active page's handler; closing tells OnClosed whether
 * the map view should reload.
 */
#include "data/booking/FormSQL.h"

#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "base/Process.h"
#include "data/booking/BaseStatements.h"
#include "data/booking/BookingTab.h"
#include "data/booking/CustomerEditTab.h"
#include "data/booking/CustomersTab.h"
#include "data/booking/EmployeesTab.h"
#include "data/booking/LoginRecord.h"
#include "data/booking/ReservationsTab.h"
#include "data/db/DatabaseSetup.h"
#include "data/db/MariaDbApi.h"
#include "data/db/PasswordHash.h"
#include "data/site/CategoriesTab.h"
#include "data/site/PlacesTab.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"
#include "ui/controls/WindowPlace.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The hook is a function-local static, so it exists on first use whatever the order of static
// initialisation. Both SiteSettings and Connect apply it after reading the ini, letting a caller
// change any setting before connecting.
std::function<void(ConnectionSettings&)>& SettingsHook() {
    static std::function<void(ConnectionSettings&)> hook;
    return hook;
}

// The index is RunQuery's kind, for example kind 6 is tyontekijat.sql. Entry 0 is never read,
// because BaseStatementFile returns an empty path for kinds below 1.
const char* const baseFiles[] = {"",
                                 "asiakkaat.sql",
                                 "tilat.sql",
                                 "alueet.sql",
                                 "paikat.sql",
                                 "varaukset.sql",
                                 "tyontekijat.sql",
                                 "kartat.sql",
                                 "tiedostot.sql",
                                 "muodot.sql",
                                 "asiakasryhmat.sql"};

// The design text of the reservation lists: the Finnish base statement; %1 is its group size line.
QString ReservationLines(const QString& groupSize) {
    // The trailing newline is dropped, then the group size line is replaced by the argument.
    // ZQueryVaraukset passes the same line back and keeps the column; ZQueryAsiakkaanVaraukset
    // passes an empty text and so drops it.
    QString lines = ReservationBaseStatement(false);
    if (lines.endsWith(u'\n')) lines.chop(1);
    return lines.replace(QStringLiteral("varaukset.ryhmankoko AS ryhmankoko, \n"), groupSize);
}

} // namespace

// A null list throws. An empty text gives an empty list rather than the single empty item that
// split alone returns: "" gives [] and "a,b" gives [a,b].
void SplitList(QChar delimiter, const QString& text, QStringList* list) {
    if (!list) throw EAssertionFailed(QStringLiteral("Assertion failure (sql)"));
    list->clear();
    if (text.isEmpty()) return;
    *list = text.split(delimiter);
}

void TFormSQL::SetConnectionSettingsHook(std::function<void(ConnectionSettings&)> hook) {
    SettingsHook() = std::move(hook);
}

// Reads tietokanta.ini from the given folder, whereas Connect reads it from the current folder;
// the hook then gets the same chance to change the settings.
ConnectionSettings TFormSQL::SiteSettings(const QString& programFolder) {
    const IniFile ini(QDir(programFolder).filePath(QStringLiteral("tietokanta.ini")));
    ConnectionSettings settings = ReadConnectionSettings(ini, programFolder);
    if (SettingsHook()) SettingsHook()(settings);
    return settings;
}

TFormSQL::TFormSQL(QWidget* parent) : QWidget(parent) {
    KeepWindowPlace(this); // on the owner's screen, where the user left it
    setObjectName(QStringLiteral("FormSQL"));
    setWindowTitle(QStringLiteral("Hallinta"));
    setWindowFlag(Qt::Window);
    resize(900, 620);
    // The queries must exist before the pages, because the page constructors take this window and
    // bind to its queries; the employees page, for example, points its combo at ZQueryTT.
    CreateQueries();
    CreatePages();
    // The mouse cursor shows the hourglass while a statement runs.
    TConnection::SetBusyIndicator([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    // Connecting comes after the pages are built. For an older embedded database it throws
    // ESchemaUpgradeNeeded out of this constructor.
    Connect();
    // An end through the error window skips the destructors: the tables are flushed all the same.
    static bool hooked = false;
    // The static flag registers the end hook only once per process, however many management
    // windows are created.
    if (!hooked) {
        hooked = true;
        AddProcessEndHook([] { MariaDbApi::EndEmbedded(); });
    }
    // Creation handler.
    TranslateWindow(this);
}

TFormSQL::~TFormSQL() {
    // Every query was made on this connection, so disconnecting ends all of them together.
    connection_.Disconnect();
}

void TFormSQL::CreateQueries() {
    auto make = [this](const char* name) {
        return new TQuery(QString::fromLatin1(name), &connection_, this);
    };
    ZQueryAsiakkaat = make("ZQueryAsiakkaat");
    ZQueryVaraukset = make("ZQueryVaraukset");
    ZQueryAsiakkaanVaraukset = make("ZQueryAsiakkaanVaraukset");
    ZQueryPaikat = make("ZQueryPaikat");
    ZQueryAlueet = make("ZQueryAlueet");
    ZQueryTilat = make("ZQueryTilat");
    ZQueryTT = make("ZQueryTT");
    ZQueryKartat = make("ZQueryKartat");
    ZQueryTiedostot = make("ZQueryTiedostot");
    ZQueryMuodot = make("ZQueryMuodot");
    ZQueryASRyhmat = make("ZQueryASRyhmat");
    ZQueryKalikka = make("ZQueryKalikka");
    ZQueryMaksu = make("ZQueryMaksu");
    ZQueryMaksu->SmartOpen = true;
    // The long lists shown in grids show their first rows at once.
    for (TQuery* q : {ZQueryAsiakkaat, ZQueryVaraukset, ZQueryAsiakkaanVaraukset, ZQueryPaikat})
        q->Streaming = true;
    ZQueryTeevaraus = make("ZQueryTeevaraus");

    // These texts are the first statements that Connect opens; later, RunQuery replaces a query's
    // SQL with its base file plus a clause on every refresh.
    ZQueryAsiakkaat->SQL = Statement(QStringLiteral(
        "SELECT \nasiakkaat.*,CONCAT(yritys,' | ',etunimi,' | ',sukunimi) AS kokonimi\nFROM asiakkaat"));
    ZQueryVaraukset->SQL =
        Statement(ReservationLines(QStringLiteral("varaukset.ryhmankoko AS ryhmankoko, \n")));
    // The same reservation lines without the group size column, newest first, for the chosen
    // customer's reservations.
    ZQueryAsiakkaanVaraukset->SQL =
        Statement(ReservationLines(QString()) + QStringLiteral("\nORDER by varaukset.id DESC "));
    ZQueryPaikat->SQL = Statement("SELECT paikka.*,tyyppi.nimi AS tyypin_nimi,tyyppi.muoto AS "
                                  "tyypin_muoto,tyyppi.poly AS tyypin_poly FROM paikka "
                                  "LEFT JOIN tyyppi on tyyppi.id=paikka.tyyppi");
    ZQueryAlueet->SQL = Statement("SELECT * FROM alue ");
    ZQueryTilat->SQL = Statement(
        "SELECT *,muodot.nimi AS muodon_nimi FROM tyyppi LEFT JOIN muodot ON muodot.id=tyyppi.muoto ");
    ZQueryTT->SQL = Statement("SELECT * FROM tyontekijat");
    ZQueryKartat->SQL = Statement("SELECT * FROM kartat");
    ZQueryTiedostot->SQL = Statement("SELECT * FROM tiedostot");
    ZQueryMuodot->SQL = Statement("SELECT * FROM muodot");
    ZQueryASRyhmat->SQL = Statement("SELECT * FROM asiakasryhmat");
}

void TFormSQL::CreatePages() {
    auto* layout = new QVBoxLayout(this);
    PageAsiakkaat = new QTabWidget(this);
    PageAsiakkaat->setObjectName(QStringLiteral("PageAsiakkaat"));
    // The pages in their order, each a class of its own.
    TabAsiakkaat = new TCustomersTab(this);
    LisaaAsiakas = new TCustomerEditTab(this);
    TabVaraukset = new TReservationsTab(this);
    TabSheetTeeVaraus = new TBookingTab(this);
    TabSheetPaikat = new TPlacesTab(this);
    TabSheetTilat = new TCategoriesTab(this);
    TabSheetTT = new TEmployeesTab(this);
    // The array's order is the order of the tabs.
    const std::pair<QWidget*, const char*> pages[] = {
        {TabAsiakkaat, "Asiakkaat"},       {LisaaAsiakas, "Lisaa Asiakas"}, {TabVaraukset, "Varaukset"},
        {TabSheetTeeVaraus, "Tee Varaus"}, {TabSheetPaikat, "Paikat"},      {TabSheetTilat, "Kategoriat"},
        {TabSheetTT, "Tyontekijat"}};
    for (const auto& [widget, caption] : pages)
        PageAsiakkaat->addTab(widget, QString::fromUtf8(caption));
    layout->addWidget(PageAsiakkaat, 1);

    // The label stays hidden until ShowReloadNote; FormClose compares its text to decide whether
    // the map view reloads.
    LabelUpdate = new QLabel(this);
    LabelUpdate->setObjectName(QStringLiteral("LabelUpdate"));
    LabelUpdate->hide();
    QPalette red = LabelUpdate->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LabelUpdate->setPalette(red);
    QFont bold = LabelUpdate->font();
    bold.setBold(true);
    LabelUpdate->setFont(bold);
    layout->addWidget(LabelUpdate);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    int n = 0;
    // Four status panels, named Panel0 to Panel3 in creation order, each with its own minimum
    // width.
    for (int width : {80, 100, 130, 50}) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("Panel%1").arg(n++));
        panel->setMinimumWidth(width);
        StatusBar1->addWidget(panel);
    }
    layout->addWidget(StatusBar1);
    // A page made active in the shown window runs its show handler at once (making the active
    // page active again changes nothing, so runs nothing).
    connect(PageAsiakkaat, &QTabWidget::currentChanged, this, [this](int index) {
        if (isVisible()) ShowPage(PageAsiakkaat->widget(index));
    });
}

// Pages that are not TManagementTab have no show handler and are passed over.
void TFormSQL::ShowPage(QWidget* page) {
    if (auto* tab = qobject_cast<TManagementTab*>(page)) tab->PageShow();
}

// The current place number lives only as the booking page's label text, so reading and setting it
// both go through that label.
QString TFormSQL::CurrentPlaceNumber() const {
    return TabSheetTeeVaraus->Labelvarauksennro->text();
}

void TFormSQL::SetCurrentPlaceNumber(const QString& number) {
    TabSheetTeeVaraus->Labelvarauksennro->setText(number);
}

void TFormSQL::StartBooking(int placeId, const QDate& day) {
    TabVaraukset->ListActiveWhenShown(false); // the place chosen: its reservations
    TabSheetTeeVaraus->StartBooking(placeId, day);
}

void TFormSQL::StartBooking(int placeId, const QDate& first, const QDate& last) {
    TabVaraukset->ListActiveWhenShown(false);
    TabSheetTeeVaraus->StartBooking(placeId, first, last);
}

void TFormSQL::ShowReservation(int reservationId) {
    TabVaraukset->ShowReservation(reservationId);
}

void TFormSQL::ShowReloadNote() {
    LabelUpdate->setText(Translate(QStringLiteral("Kartta-Näkymään päivittyy tilanne kun tämä suljetaan")));
    LabelUpdate->show();
}

// An empty list shows nothing; otherwise each unreadable reservation price is listed on a line of
// its own under the note.
void TellUpgradeNotes(const QStringList& unreadablePrices) {
    if (unreadablePrices.isEmpty()) return;
    ShowMessage(Translate(QStringLiteral("Näiden varausten hinta ei ole summa, eikä sitä muutettu; tarkista ne:")) +
                u'\n' + unreadablePrices.join(u'\n'));
}

void TFormSQL::Connect() {
    const QString iniName = QStringLiteral("./tietokanta.ini");
    if (!QFileInfo::exists(iniName))
        ShowError(Translate(QStringLiteral("Ei löydy tiedostoa:")) + QStringLiteral(" tietokanta.ini"));
    const IniFile ini(iniName);
    serverMode_ = UsesServer(ini);
    ConnectionSettings settings = ReadConnectionSettings(ini, QDir::currentPath());
    if (SettingsHook()) SettingsHook()(settings);
    // Server mode needs both the ini's setting and a protocol that is not embedded after the hook
    // has run. For example, an ini that asks for a server but has an embedded protocol gives
    // false.
    serverMode_ = !TConnection::IsEmbeddedProtocol(settings.protocol) && serverMode_;
    connection_.Connect(settings);
    // A database of the current version takes no change of structure at a start. An older one is
    // upgraded: on a server here, the embedded one by a helper once this program's server has ended.
    if (const int stored = StoredSchemaVersion(connection_); stored < CurrentSchemaVersion) {
        if (connection_.Embedded()) throw ESchemaUpgradeNeeded(QDir::currentPath(), stored);
        // Only on a server is the upgrade done in place here; its list of reservations whose
        // prices could not be read is then shown.
        TellUpgradeNotes(UpgradeSchemaOnServer(connection_).unreadablePrices);
    }
    UpgradeBaseStatementFiles(QDir::currentPath());
    // Only these six queries are opened when connecting; the others are filled when their Refresh
    // method or a page's show handler runs.
    for (TQuery* q : {ZQueryAsiakkaat, ZQueryVaraukset, ZQueryAsiakkaanVaraukset, ZQueryPaikat, ZQueryAlueet,
                      ZQueryTilat})
        q->Open();
}

// Kinds outside 1 to 10 give an empty path. MainLanguage "9" picks the en folder and any other
// value the fi folder; for example, kind 1 with another language gives lang/fi/asiakkaat.sql.
QString TFormSQL::BaseStatementFile(int kind) {
    if (kind < 1 || kind > 10) return {};
    const QString code = MainLanguage() == QLatin1String("9") ? QStringLiteral("en") : QStringLiteral("fi");
    return QStringLiteral("lang/") + code + u'/' + QString::fromLatin1(baseFiles[kind]);
}

void TFormSQL::RunQuery(TQuery* query, int kind, bool open, const Statement& clause) {
    QString base;
    if (kind >= 1 && kind <= 10) {
        // An unreadable file leaves only the clause; the server then says what is wrong.
        base = ReadBaseStatement(BaseStatementFile(kind));
    }
    // The base and the clause are joined by a newline, so a clause such as "WHERE id=3" starts on
    // a line of its own after the base; for kind 0 the clause alone becomes the SQL.
    query->SQL = kind >= 1 && kind <= 10 ? Statement(base + u'\n') + clause : clause;
    // One run serves both: the rows of the run are the rows that opening would fetch.
    if (open)
        query->Open();
    else
        query->ExecSQL();
}

// Each Refresh method pairs one query with its base file kind; both reservation lists use kind 5
// with different queries.
void TFormSQL::RefreshCustomers(const Statement& clause) {
    RunQuery(ZQueryAsiakkaat, 1, true, clause);
}
void TFormSQL::RefreshTypes(const Statement& clause) {
    RunQuery(ZQueryTilat, 2, true, clause);
}
void TFormSQL::RefreshAreas(const Statement& clause) {
    RunQuery(ZQueryAlueet, 3, true, clause);
}
void TFormSQL::RefreshPlaces(const Statement& clause) {
    RunQuery(ZQueryPaikat, 4, true, clause);
}
void TFormSQL::RefreshReservations(const Statement& clause) {
    RunQuery(ZQueryVaraukset, 5, true, clause);
}
void TFormSQL::RefreshCustomerReservations(const Statement& clause) {
    RunQuery(ZQueryAsiakkaanVaraukset, 5, true, clause);
}
void TFormSQL::RefreshEmployees(const Statement& clause) {
    RunQuery(ZQueryTT, 6, true, clause);
}
void TFormSQL::RefreshMaps(const Statement& clause) {
    RunQuery(ZQueryKartat, 7, true, clause);
}
void TFormSQL::RefreshFiles(const Statement& clause) {
    RunQuery(ZQueryTiedostot, 8, true, clause);
}
void TFormSQL::RefreshShapes(const Statement& clause) {
    RunQuery(ZQueryMuodot, 9, true, clause);
}
void TFormSQL::RefreshCustomerGroups(const Statement& clause) {
    RunQuery(ZQueryASRyhmat, 10, true, clause);
}

// The result set is taken right after the run, because any later use of ZQueryKalikka replaces its
// rows.
ResultSet TFormSQL::Lookup(const Statement& statement) {
    RunQuery(ZQueryKalikka, 0, true, statement);
    return ZQueryKalikka->Result();
}

// With MainLanguage "9" every column gets an alias of its own; otherwise all columns keep their
// stored names. Both forms add kokonimi, the three name parts joined by " | ".
QString TFormSQL::CustomerBaseSelect() const {
    if (MainLanguage() == QLatin1String("9"))
        return QStringLiteral(
            "SELECT asiakkaat.id,asiakkaat.yritys AS company,asiakkaat.etunimi AS "
            "forename,asiakkaat.sukunimi AS "
            "lastname,asiakkaat.postiosoite AS post,asiakkaat.postinumero AS zip,asiakkaat.katuosoite AS "
            "street,asiakkaat.laskutusosoite AS bill,asiakkaat.puh AS num,asiakkaat.email AS "
            "email,asiakkaat.maksanut AS "
            "payed,asiakkaat.kansalaisuus AS nationality,asiakkaat.lisatietoja AS "
            "lisatietoja,asiakkaat.tallentaja AS "
            "tallentaja,asiakkaat.ytunnus AS yrecord,asiakkaat.asiakasryhmat AS asiakasryhmat,CONCAT( "
            "yritys, ' | ', "
            "etunimi, ' | ', sukunimi ) AS kokonimi FROM asiakkaat");
    return QStringLiteral("SELECT asiakkaat. * , CONCAT( yritys, ' | ', etunimi, ' | ', sukunimi ) AS "
                          "kokonimi FROM asiakkaat ");
}

int TFormSQL::NewPlaceId() {
    // Never a number that reservations, files or an outline of a deleted place still name.
    RunQuery(
        ZQueryKalikka, 0, true,
        Statement("SELECT GREATEST(IFNULL((SELECT max(id) FROM paikka),0),IFNULL((SELECT max(paikka) FROM "
                  "varaukset),0),IFNULL((SELECT max(paikka) FROM tiedostot),0),IFNULL((SELECT max(paikan_id) "
                  "FROM piirto),0))+1 as id"));
    // An empty result gives 1, and so does a null or non-positive id, so places in an empty
    // database start from 1.
    if (ZQueryKalikka->RecordCount() == 0) return 1;
    const TField id = ZQueryKalikka->FieldByName(QStringLiteral("id"));
    return id.IsNull() || id.AsInteger() < 1 ? 1 : id.AsInteger();
}

int TFormSQL::LastPlaceId() {
    const ResultSet r = Lookup(Statement("SELECT max(id) FROM paikka"));
    // No row gives 0; an empty paikka table returns one row with a null max, which toInt also
    // reads as 0.
    return r.rows.empty() ? 0 : r.rows[0][0].toInt();
}

void TFormSQL::ResetAutoIncrement(const QString& table) {
    // Table names are the program's own; anything else would be a fault here.
    static const QRegularExpression plain(QStringLiteral("^[a-z_]+$"));
    if (!plain.match(table).hasMatch()) throw EAssertionFailed(QStringLiteral("Assertion failure (sql)"));
    // max(id)+1 is the next free id: for example, a largest id of 41 sets AUTO_INCREMENT to 42.
    // Only a value that parses and is positive is applied, so a result that fails to parse changes
    // nothing.
    RunQuery(ZQueryKalikka, 0, true, Statement(QStringLiteral("SELECT max(id)+1 as maximus FROM ") + table));
    bool ok = false;
    const int maximus = ZQueryKalikka->FieldByName(QStringLiteral("maximus")).AsString().toInt(&ok);
    if (ok && maximus > 0)
    {
        RunQuery(ZQueryKalikka, 0, false,
                 Statement(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" AUTO_INCREMENT =") +
                           QString::number(maximus)));
        connection_.WriteChangedPages();
    }
}

bool TFormSQL::CheckLogin(const QString& password, const QString& name) {
    // The password is checked against each matching row's hash, first match first.
    RunQuery(ZQueryKalikka, 0, true,
             Statement("SELECT id,nimi,kirjoitus,admin,salasana FROM tyontekijat WHERE aktiivinen =\"1\" AND "
                       " tunnus =") +
                 Value(name) + " ORDER BY id");
    for (ZQueryKalikka->First(); !ZQueryKalikka->Eof(); ZQueryKalikka->Next()) {
        const QString stored = ZQueryKalikka->FieldByName(QStringLiteral("salasana")).AsString();
        // A database from before hashing still holds the password itself: it is hashed at its first use.
        const bool legacy = !IsPasswordHash(stored);
        // Legacy rows are compared as plain text and hashed rows go through VerifyPassword; a row
        // that fails moves on to the next active row with the same tunnus.
        if (legacy ? stored != password : !VerifyPassword(stored, password)) continue;
        TLoginRecord& login = CurrentLogin();
        login.CurrentUserId = ZQueryKalikka->FieldByName(QStringLiteral("id")).AsInteger();
        // The rights are kept as integers in the login record; ShowEmployeeTab treats only an
        // admin value of 1 as an administrator.
        login.CurrentUserAdmin = ZQueryKalikka->FieldByName(QStringLiteral("admin")).AsInteger();
        login.CurrentUserWrite = ZQueryKalikka->FieldByName(QStringLiteral("kirjoitus")).AsInteger();
        // The rehash runs on ZQueryKalikka only after every field has been read, because this run
        // replaces the query's rows.
        if (legacy)
            RunQuery(ZQueryKalikka, 0, false,
                     Statement("UPDATE tyontekijat set salasana=") + Value(HashPassword(password)) +
                         " WHERE id=" + Value(login.CurrentUserId));
        return true;
    }
    return false;
}

void TFormSQL::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return; // restored from minimised: shown already
    FormShow();
}

void TFormSQL::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    FormClose();
}

void TFormSQL::FormShow() {
    TBookingTab* booking = TabSheetTeeVaraus;
    const QString asetukset = QStringLiteral("asetukset.ini");
    if (QFileInfo::exists(asetukset)) {
        // The key is picked by language, and the text is read from the TeeVaraus section of
        // asetukset.ini in the current folder.
        const QString key = MainLanguage() == QLatin1String("9") ? QStringLiteral("Lisatieto_EN")
                                                                 : QStringLiteral("Lisatieto_FI");
        booking->LabelLisatiedot->setText(IniFile::Read(asetukset, QStringLiteral("TeeVaraus"), key));
    } else {
        booking->LabelLisatiedot->setText(Translate(QStringLiteral("Lisätietoja")));
    }
    if (OnShown) OnShown(); // the info panel hides
    KeepCustomerFilter = false;
    LabelUpdate->clear();
    LabelUpdate->hide();
    // The employees tab follows the logged-in user's rights every time the window is shown, not
    // only when it is first built.
    ShowEmployeeTab();
    // ProgramFolder is set again from the current folder at every show.
    ProgramFolder = QDir::currentPath();
    booking->MemoLisatiedot->clear();
    // Showing the window runs its active page's show handler.
    ShowPage(PageAsiakkaat->currentWidget());
}

void TFormSQL::ShowEmployeeTab() {
    // Only a CurrentUserAdmin of exactly 1 both enables the tab and shows it; any other value
    // hides it.
    const bool admin = CurrentLogin().CurrentUserAdmin == 1;
    TabSheetTT->setEnabled(admin);
    PageAsiakkaat->setTabVisible(PageAsiakkaat->indexOf(TabSheetTT), admin);
}

void TFormSQL::FormClose() {
    // A reload is reported only when the label still holds ShowReloadNote's note; FormShow clears
    // the label, so only a change made while the window was shown counts.
    const bool reload = LabelUpdate->text() ==
                        Translate(QStringLiteral("Kartta-Näkymään päivittyy tilanne kun tämä suljetaan"));
    if (OnClosed) OnClosed(reload);
}
