// The rows of places, their outlines and maps, as the map, the main window and the management
// window change them.
#include "data/booking/FormSQL.h"

#include "base/Exceptions.h"
#include "base/Numbers.h"
#include "data/booking/LoginRecord.h"
#include "data/db/Transaction.h"
#include "i18n/MessageTable.h"
#include "ui/controls/Messages.h"

#include <QLocale>

// The type id comes from TypeIdByName when a type name is given, which yields "0" for a name no
// type has; an empty name writes type id 2. The lookup runs on ZQueryKalikka before the insert
// runs on ZQueryPaikat.
void TFormSQL::InsertPlaceRow(int id, const QString& name, int x, int y, const QString& typeName,
                              const QString& mapId) {
    const QString typeId = typeName.isEmpty() ? QStringLiteral("2") : TypeIdByName(typeName);
    RunQuery(ZQueryPaikat, 0, false,
             Statement("INSERT INTO paikka (id,nimi,x,y,tyyppi,kartta) VALUES (") + Value(id) + "," +
                 Value(name) + "," + Value(x) + "," + Value(y) + "," + Value(typeId) + "," + Value(mapId) +
                 ")");
}

// The place row takes the literal type 1, not the lookup InsertPlaceRow uses, and its outline row
// takes the points and area text as given. Both inserts run under one transaction that is
// committed only after the second.
void TFormSQL::InsertAreaRows(int id, const QString& name, int x, int y, const QString& mapId,
                              const QString& points, const QString& area) {
    TTransaction transaction(connection_);
    RunQuery(ZQueryPaikat, 0, false,
             Statement("INSERT INTO paikka (id,nimi,x,y,tyyppi,kartta) VALUES (") + Value(id) + "," +
                 Value(name) + "," + Value(x) + "," + Value(y) + ",\"1\"," + Value(mapId) + ")");
    RunQuery(ZQueryPaikat, 0, false,
             Statement("INSERT INTO piirto (paikan_id,pisteet,ala) VALUES (") + Value(id) + "," +
                 Value(points) + "," + Value(area) + ")");
    transaction.Commit();
}

// Only the outline changes; the place row's position, name and map stay as they were.
void TFormSQL::UpdateAreaRow(int id, const QString& points, const QString& area) {
    RunQuery(ZQueryPaikat, 0, false,
             Statement("UPDATE piirto set pisteet=") + Value(points) + ",ala=" + Value(area) +
                 " WHERE paikan_id=" + Value(id));
}

// Position and map are written in one statement, so a place moved to another map keeps no stale
// map id.
void TFormSQL::MovePlaceRow(int id, int x, int y, int mapId) {
    RunQuery(ZQueryPaikat, 0, false,
             Statement("UPDATE paikka SET x = ") + Value(x) + ",y = " + Value(y) +
                 ",kartta = " + Value(mapId) + " WHERE id=" + Value(id));
}

// The place and its outline go under one transaction; reservations and attached files of the place
// are not touched here.
void TFormSQL::DeletePlaceRow(int id) {
    TTransaction transaction(connection_);
    RunQuery(ZQueryPaikat, 0, false, Statement("DELETE from paikka WHERE id=") + Value(id));
    RunQuery(ZQueryPaikat, 0, false, Statement("DELETE from piirto WHERE paikan_id=") + Value(id));
    transaction.Commit();
}

// Each table gets a single DELETE whose clause is OR'ed over the ids: for ids 4 and 9 the place
// statement is "id=" with 4's value, then " or id=" with 9's value. The first id seeds both
// clauses, which is why an empty list returns before any statement is built.
void TFormSQL::DeletePlaceRows(const std::vector<int>& ids) {
    if (ids.empty()) return;
    // The outlines go with their places, so that none attaches to a later place of the same number.
    Statement places("DELETE from paikka WHERE id=");
    Statement outlines("DELETE from piirto WHERE paikan_id=");
    places += Value(ids.front());
    outlines += Value(ids.front());
    for (std::size_t i = 1; i < ids.size(); ++i) {
        places = places + " or id=" + Value(ids[i]);
        outlines = outlines + " or paikan_id=" + Value(ids[i]);
    }
    TTransaction transaction(connection_);
    RunQuery(ZQueryPaikat, 0, false, places);
    RunQuery(ZQueryPaikat, 0, false, outlines);
    transaction.Commit();
}

// Returns "0" when no type has the name; with several matches the first row read wins.
// ZQueryKalikka is shared by the lookups below, so each call replaces the previous result.
QString TFormSQL::TypeIdByName(const QString& name) {
    RunQuery(ZQueryKalikka, 0, true, Statement("SELECT id FROM tyyppi WHERE nimi =") + Value(name));
    if (ZQueryKalikka->RecordCount() == 0) return QStringLiteral("0");
    ZQueryKalikka->First();
    return ZQueryKalikka->FieldByName(QStringLiteral("id")).AsString();
}

// An empty string when no type has the name.
QString TFormSQL::TypeIconByName(const QString& name) {
    RunQuery(ZQueryKalikka, 0, true, Statement("SELECT kuva FROM tyyppi WHERE nimi =") + Value(name));
    if (ZQueryKalikka->RecordCount() == 0) return {};
    ZQueryKalikka->First();
    return ZQueryKalikka->FieldByName(QStringLiteral("kuva")).AsString();
}

// An empty string when the place has no outline row.
QString TFormSQL::PlaceArea(int id) {
    RunQuery(ZQueryKalikka, 0, true, Statement("SELECT ala FROM piirto WHERE paikan_id =") + Value(id));
    if (ZQueryKalikka->RecordCount() == 0) return {};
    ZQueryKalikka->First();
    return ZQueryKalikka->FieldByName(QStringLiteral("ala")).AsString();
}

// Each reservation at the place whose start and end days both enclose the day (inclusive at both
// ends) becomes one text block, ordered by reservation number, with blocks separated by a blank
// line. No reservation that day gives an empty string.
QString TFormSQL::ReservationDetails(int placeId, const QDate& day) {
    const QString d = SqlDate(day);
    const ResultSet r = Lookup(
        Statement(
            "SELECT varaukset.id, varaukset.pvm, varaukset.loppupvm, varaukset.hinta, varaukset.maksettu, "
            "asiakkaat.yritys, asiakkaat.etunimi, asiakkaat.sukunimi FROM varaukset LEFT JOIN asiakkaat ON "
            "asiakkaat.id = varaukset.asiakas WHERE varaukset.paikka = ") +
        Value(placeId) + " AND varaukset.pvm <= " + Value(d) + " AND varaukset.loppupvm >= " + Value(d) +
        " ORDER BY varaukset.id");
    QStringList blocks;
    // Only the first ten characters are read as an ISO date, so a time part is ignored; the result
    // shows day, month and year without leading zeros.
    auto date = [](const QVariant& v) {
        return QDate::fromString(v.toString().left(10), Qt::ISODate).toString(QStringLiteral("d.M.yyyy"));
    };
    for (const auto& row : r.rows) {
        QStringList names;
        // Columns 5 to 7 are company, first name and surname; blank ones are skipped, and when all
        // are blank, as when the LEFT JOIN finds no customer, the block says "(poistettu)".
        for (int c = 5; c <= 7; ++c)
            if (!row[c].toString().trimmed().isEmpty()) names << row[c].toString().trimmed();
        // Paid reads as yes only when the column's text is exactly "True"; any other text shows as
        // unpaid.
        blocks << Translate(QStringLiteral("Varaus nro.")) + u' ' + row[0].toString() + u'\n' +
                      Translate(QStringLiteral("Asiakas")) + QStringLiteral(": ") +
                      (names.isEmpty() ? Translate(QStringLiteral("(poistettu)")) : names.join(u' ')) +
                      u'\n' + date(row[1]) + QStringLiteral(" - ") + date(row[2]) + u'\n' +
                      Translate(QStringLiteral("Hinta:")) + u' ' + row[3].toString() + u'\n' +
                      Translate(row[4].toString() == QLatin1String("True") ? QStringLiteral("Maksettu: kyllä")
                                                                           : QStringLiteral("Maksettu: ei"));
    }
    return blocks.join(QStringLiteral("\n\n"));
}

// Only the place table is checked; an outline row left under the id does not make it taken.
bool TFormSQL::PlaceIdIsFree(int id) {
    RunQuery(ZQueryKalikka, 0, true, Statement("SELECT id FROM paikka WHERE id =") + Value(id));
    return ZQueryKalikka->RecordCount() == 0;
}

// The place, its outline, its reservations (through reservations_, with the logged-in user's id)
// and its attached files all move to the new number under one transaction, committed after the
// last update.
void TFormSQL::RenumberPlace(int oldId, int newId) {
    TTransaction transaction(connection_);
    RunQuery(ZQueryPaikat, 0, false,
             Statement("UPDATE paikka set id=") + Value(newId) + " WHERE id=" + Value(oldId));
    RunQuery(ZQueryKalikka, 0, false,
             Statement("UPDATE piirto set paikan_id=") + Value(newId) + " WHERE paikan_id=" + Value(oldId));
    // Reservations and attached files stay with the place under its new number.
    reservations_.MovePlace(oldId, newId, CurrentLogin().CurrentUserId);
    RunQuery(ZQueryKalikka, 0, false,
             Statement("UPDATE tiedostot set paikka=") + Value(newId) + " WHERE paikka=" + Value(oldId));
    transaction.Commit();
}

// Name and file are inserted as given, without the checks UpdateMapDetails makes.
void TFormSQL::InsertMap(const QString& name, const QString& file) {
    RunQuery(ZQueryKartat, 0, false,
             Statement("INSERT INTO kartat (nimi,tiedosto) VALUES (") + Value(name) + "," + Value(file) +
                 ")");
}

// The row is found by file name, so every map row with that file takes the new details. Width and
// length are written unchecked.
bool TFormSQL::UpdateMapDetails(const QString& name, const QString& file, const QString& scale,
                                const QString& width, const QString& length) {
    if (name.isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Kartan nimi ei saa olla tyhjä!")));
        return false;
    }
    // A scale that is no number would leave the map without one at its next load.
    if (!scale.trimmed().isEmpty() && !ReadDecimal(scale)) {
        ShowError(Translate(QStringLiteral("Annathan luvun numeroina!")));
        return false;
    }
    RunQuery(ZQueryKartat, 0, false,
             Statement("UPDATE kartat SET nimi=") + Value(name) + ",pituus=" + Value(length) + ",leveys=" +
                 Value(width) + ",mittakaava=" + Value(scale) + " WHERE tiedosto=" + Value(file));
    return true;
}

namespace {
// Scales are written with the machine's own decimal separator and read with either. Empty, or a
// text that is no number, reads as no scale.
double ScaleValue(const QString& text) {
    // For example, text ReadDecimal cannot parse gives 0, the same as an empty field.
    return ReadDecimal(text).value_or(0);
}
} // namespace

// The scale is turned into text by DecimalText before it is written; an empty file name is refused
// with a message and nothing is written.
void TFormSQL::WriteMapScale(const QString& file, double scale) {
    if (file.isEmpty()) {
        ShowMessage(Translate(QStringLiteral("Tiedoston nimi ei saa olla tyhjä!")));
        return;
    }
    RunQuery(ZQueryKalikka, 0, false,
             Statement("UPDATE kartat SET mittakaava=") + Value(DecimalText(scale)) +
                 " WHERE tiedosto=" + Value(file));
}

// Returns 0 both when no map has the file and when its scale is empty or unreadable.
double TFormSQL::ReadMapScale(const QString& file) {
    RunQuery(ZQueryKalikka, 0, true,
             Statement("SELECT mittakaava FROM kartat WHERE tiedosto =") + Value(file));
    if (ZQueryKalikka->RecordCount() == 0) return 0;
    ZQueryKalikka->First();
    return ScaleValue(ZQueryKalikka->FieldByName(QStringLiteral("mittakaava")).AsString());
}

// Reads the id of the row ZQueryKartat currently stands on; an inactive or empty query, a position
// past the end, or an id that is not an integer all give 0.
int TFormSQL::CurrentMapId() const {
    if (!ZQueryKartat->Active() || ZQueryKartat->RecordCount() == 0 || ZQueryKartat->Eof()) return 0;
    bool ok = false;
    const int id = ZQueryKartat->FieldByName(QStringLiteral("id")).AsString().toInt(&ok);
    return ok ? id : 0;
}

// Acts on the map current in ZQueryKartat, so a map must be chosen first; otherwise the user is
// told and nothing is written.
void TFormSQL::ReplaceMapImage(const QString& file) {
    const int mapId = CurrentMapId();
    if (mapId <= 0) {
        ShowMessage(Translate(QStringLiteral("Valitse ensin joku kartta")));
        return;
    }
    RunQuery(ZQueryKartat, 0, false,
             Statement("UPDATE kartat SET tiedosto=") + Value(file) + " WHERE id=" + Value(mapId));
}

// Returns false only when the user declines; after the commit the place, reservation and map lists
// are read again.
bool TFormSQL::DeleteMap(int id, const QString& name) {
    if (!AskYesNo(Translate(QStringLiteral("Haluatko poistaa kartan ")) + name +
                  Translate(QStringLiteral(" ja kaikki siihen liittyvät paikat sekä varaukset?"))))
        return false;
    // The map, its places, their outlines and reservations go together, or none of them.
    TTransaction transaction(connection_);
    RunQuery(ZQueryKalikka, 0, false, Statement("DELETE from kartat WHERE id=") + Value(id));
    // The place ids must be collected before the place rows are deleted further down, or neither
    // the reservations nor the outlines of those places could be found.
    RunQuery(ZQueryKalikka, 0, true, Statement("SELECT id from paikka WHERE kartta=") + Value(id));
    std::vector<int> places;
    for (ZQueryKalikka->First(); !ZQueryKalikka->Eof(); ZQueryKalikka->Next())
        places.push_back(ZQueryKalikka->FieldByName(QStringLiteral("id")).AsInteger());
    reservations_.DeleteOfPlaces(places, CurrentLogin().CurrentUserId);
    for (const int place : places)
        RunQuery(ZQueryKartat, 0, false, Statement("DELETE from piirto WHERE paikan_id=") + Value(place));
    RunQuery(ZQueryPaikat, 0, false, Statement("DELETE FROM paikka WHERE kartta=") + Value(id));
    transaction.Commit();
    RefreshPlaces();
    RefreshReservations();
    RefreshMaps();
    return true;
}

// The earliest start day among reservations not yet ended (end day today or later) is read as
// separate year, month and day texts. Without such reservations the minimum is empty, the year
// text is empty and today is returned; a date that cannot be formed throws EConvertError.
QDate TFormSQL::EarliestActiveStart() {
    RunQuery(ZQueryKalikka, 0, true,
             Statement("SELECT DATE_FORMAT(min(pvm),\"%Y\") AS vuosi,DATE_FORMAT(min(pvm),\"%m\") AS kk, "
                       "DATE_FORMAT(min(pvm),\"%d\") AS paiva FROM varaukset WHERE loppupvm >= CURDATE()"));
    if (ZQueryKalikka->RecordCount() > 0) {
        ZQueryKalikka->First();
        const QString year = ZQueryKalikka->FieldByName(QStringLiteral("vuosi")).AsString();
        if (!year.isEmpty()) {
            const QDate day(year.toInt(), ZQueryKalikka->FieldByName(QStringLiteral("kk")).AsString().toInt(),
                            ZQueryKalikka->FieldByName(QStringLiteral("paiva")).AsString().toInt());
            if (!day.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(year));
            return day;
        }
    }
    return QDate::currentDate();
}
