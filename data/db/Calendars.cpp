#include "data/db/Calendars.h"

#include "data/db/DayRule.h"
#include "data/db/Transaction.h"

#include <libical/ical.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <set>

namespace {
const char* const folderKey = "kalenterikansio";
const char* const namesKey = "kalenterinimet";
const char* const minutesKey = "kanavaminuutit";

QString Setting(TConnection& db, const char* key) {
    const ResultSet r = db.Execute(Statement("SELECT arvo FROM asetukset WHERE nimi=") + Value(key));
    return r.rows.empty() ? QString() : r.rows[0].Text(0);
}

void StoreSetting(TConnection& db, const char* key, const QString& value) {
    db.Execute(Statement("INSERT INTO asetukset (nimi,arvo) VALUES (") + Value(key) + "," + Value(value) +
               ") ON DUPLICATE KEY UPDATE arvo=VALUES(arvo)");
}

icaltimetype IcalDate(const QDate& d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

QDate DateOfIcal(const icaltimetype& t) {
    if (icaltime_is_null_time(t)) return {};
    return QDate(t.year, t.month, t.day);
}

struct TComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using TComponent = std::unique_ptr<icalcomponent, TComponentFree>;
} // namespace

TCalendarSettings ReadCalendarSettings(TConnection& db) {
    TCalendarSettings s;
    s.folder = Setting(db, folderKey);
    s.names = Setting(db, namesKey) == QLatin1String("1");
    s.minutes = std::max(0, Setting(db, minutesKey).toInt());
    return s;
}

void StoreCalendarSettings(TConnection& db, const TCalendarSettings& settings) {
    TTransaction transaction(db);
    StoreSetting(db, folderKey, settings.folder);
    StoreSetting(db, namesKey, settings.names ? QStringLiteral("1") : QStringLiteral("0"));
    StoreSetting(db, minutesKey, QString::number(std::max(0, settings.minutes)));
    transaction.Commit();
}

std::vector<TCalendarEvent> ParseCalendar(const QByteArray& ics, QString* error) {
    std::vector<TCalendarEvent> events;
    const QByteArray text = ics + '\0';
    TComponent root(icalparser_parse_string(text.constData()));
    if (!root) {
        if (error) *error = QStringLiteral("no iCalendar");
        return events;
    }
    icalcomponent* calendar = root.get();
    if (icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT &&
        icalcomponent_isa(calendar) != ICAL_XROOT_COMPONENT && icalcomponent_isa(calendar) != ICAL_VEVENT_COMPONENT) {
        if (error) *error = QStringLiteral("no iCalendar");
        return events;
    }
    auto take = [&](icalcomponent* e) {
        if (icalcomponent_get_status(e) == ICAL_STATUS_CANCELLED) return;
        TCalendarEvent event;
        const char* uid = icalcomponent_get_uid(e);
        const char* summary = icalcomponent_get_summary(e);
        event.uid = QString::fromUtf8(uid ? uid : "");
        event.summary = QString::fromUtf8(summary ? summary : "");
        event.first = DateOfIcal(icalcomponent_get_dtstart(e));
        // DTEND is the day after the last night; without one (or with a time on it), at least a night.
        event.end = DateOfIcal(icalcomponent_get_dtend(e));
        const icaltimetype end = icalcomponent_get_dtend(e);
        if (event.end.isValid() && !end.is_date && (end.hour || end.minute || end.second)) event.end = event.end.addDays(1);
        if (!event.end.isValid() || event.end <= event.first) event.end = event.first.addDays(1);
        if (event.uid.isEmpty() || !event.first.isValid()) return;
        events.push_back(std::move(event));
    };
    if (icalcomponent_isa(calendar) == ICAL_VEVENT_COMPONENT) {
        take(calendar);
        return events;
    }
    auto eachCalendar = [&](icalcomponent* c) {
        for (icalcomponent* e = icalcomponent_get_first_component(c, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(c, ICAL_VEVENT_COMPONENT))
            take(e);
    };
    if (icalcomponent_isa(calendar) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VCALENDAR_COMPONENT))
            eachCalendar(c);
    } else {
        eachCalendar(calendar);
    }
    return events;
}

QByteArray WriteCalendar(const std::vector<TCalendarEvent>& events, const QString& name) {
    TComponent calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Tontora//Varaukset//FI"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    icalproperty* title = icalproperty_new_x(name.toUtf8().constData());
    icalproperty_set_x_name(title, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), title);
    const icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    for (const TCalendarEvent& e : events) {
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(event, icalproperty_new_uid(e.uid.toUtf8().constData()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event, icalproperty_new_dtstart(IcalDate(e.first)));
        icalcomponent_add_property(event, icalproperty_new_dtend(IcalDate(e.end)));
        icalcomponent_add_property(event, icalproperty_new_summary(e.summary.toUtf8().constData()));
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_OPAQUE));
        icalcomponent_add_component(calendar.get(), event);
    }
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray out(text);
    icalmemory_free_buffer(text);
    return out;
}

QByteArray FetchCalendar(const QString& address, QString* error, int seconds) {
    const QUrl url = QUrl::fromUserInput(address);
    if (url.isLocalFile() || (!address.contains(QStringLiteral("://")) && QFile::exists(address))) {
        QFile file(url.isLocalFile() ? url.toLocalFile() : address);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error) *error = file.errorString();
            return {};
        }
        return file.readAll();
    }
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        if (error) *error = QStringLiteral("%1: not a file nor an http(s) address").arg(address);
        return {};
    }
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(seconds * 1000);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    if (!reply->isFinished()) {
        reply->abort();
        if (error) *error = QStringLiteral("%1: no answer").arg(address);
        return {};
    }
    if (reply->error() != QNetworkReply::NoError) {
        if (error) *error = reply->errorString();
        return {};
    }
    return reply->readAll();
}

void TCalendars::DaysOf(const TCalendarEvent& e, QDate* first, QDate* last) {
    *first = e.first;
    // The nights first..end - 1: with changeover days a stay ends on its departure morning.
    *last = DayRule::Changeover() ? e.end : e.end.addDays(-1);
    if (*last < *first) *last = *first;
}

std::vector<TCalendarEvent> TCalendars::Events(const Statement& which, bool names,
                                               std::map<int, std::vector<int>>* byPlace) {
    const ResultSet r = db_.Execute(
        Statement("SELECT v.id,v.paikka,v.pvm,v.loppupvm,a.yritys,a.etunimi,a.sukunimi FROM varaukset v LEFT JOIN "
                  "asiakkaat a ON a.id=v.asiakas WHERE ") +
        which + " ORDER BY v.paikka,v.pvm,v.id");
    std::vector<TCalendarEvent> events;
    events.reserve(r.rows.size());
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const auto row = r.rows[i];
        TCalendarEvent e;
        e.uid = QStringLiteral("varaus-%1@tontora").arg(row.Text(0));
        e.first = DateOf(row.Text(2));
        const QDate last = DateOf(row.Text(3));
        if (!e.first.isValid() || !last.isValid()) continue;
        e.end = DayRule::LastHeld(e.first, last).addDays(1);
        e.summary = QStringLiteral("Varaus %1").arg(row.Text(0));
        if (names) {
            const QString name = CustomerName(row, 4);
            if (!name.isEmpty()) e.summary += QStringLiteral(": ") + name;
        }
        if (byPlace) (*byPlace)[row.Text(1).toInt()].push_back(int(events.size()));
        events.push_back(std::move(e));
    }
    return events;
}

std::vector<TCalendarEvent> TCalendars::PlaceEvents(int place, bool names) {
    return Events(Statement("v.paikka=") + Value(place), names, nullptr);
}

std::vector<TCalendarEvent> TCalendars::MapEvents(int map, bool names) {
    return Events(Statement("v.paikka IN (SELECT id FROM paikka WHERE kartta=") + Value(map) + ")", names, nullptr);
}

namespace {
bool WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}
} // namespace

int TCalendars::WriteAll(const QString& folder, bool names, QString* error) {
    const ResultSet places = db_.Execute(Statement("SELECT id,kartta FROM paikka ORDER BY id"));
    std::vector<int> all;
    for (const auto& row : places.rows)
        all.push_back(row.Text(0).toInt());
    return WritePlaces(folder, names, all, error);
}

int TCalendars::WritePlaces(const QString& folder, bool names, const std::vector<int>& places, QString* error) {
    if (folder.isEmpty() || places.empty()) return 0;
    if (!QDir().mkpath(folder)) {
        if (error) *error = folder;
        return 0;
    }
    // The places' maps: their calendars hold every place of theirs.
    std::set<int> maps;
    std::map<int, QString> placeNames;
    std::map<int, int> mapOf;
    std::vector<int> sorted = places;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const ResultSet known = db_.Execute(Statement("SELECT id,nimi,kartta FROM paikka WHERE id") + InList(sorted));
    for (const auto& row : known.rows) {
        placeNames[row.Text(0).toInt()] = row.Text(1);
        mapOf[row.Text(0).toInt()] = row.Text(2).toInt();
        if (!row.IsNull(2)) maps.insert(row.Text(2).toInt());
    }
    int written = 0;
    const QDir dir(folder);
    // A whole map read at once, each of its places' files and the map's own from the same rows.
    std::map<int, std::vector<int>> byPlace;
    std::vector<TCalendarEvent> events;
    if (sorted.size() > 50) {
        events = Events(Statement("v.paikka") + InList(sorted), names, &byPlace);
    } else {
        for (int place : sorted) {
            const std::vector<TCalendarEvent> own = PlaceEvents(place, names);
            for (const TCalendarEvent& e : own) {
                byPlace[place].push_back(int(events.size()));
                events.push_back(e);
            }
        }
    }
    for (int place : sorted) {
        std::vector<TCalendarEvent> own;
        for (int i : byPlace[place])
            own.push_back(events[std::size_t(i)]);
        const QString name = placeNames.count(place) ? placeNames[place] : QString::number(place);
        if (!WriteFile(dir.filePath(PlaceFile(place)), WriteCalendar(own, name), error)) return 0;
        ++written;
    }
    for (int map : maps) {
        const ResultSet title = db_.Execute(Statement("SELECT nimi FROM kartat WHERE id=") + Value(map));
        const QString name = title.rows.empty() ? QString::number(map) : title.rows[0].Text(0);
        if (!WriteFile(dir.filePath(MapFile(map)), WriteCalendar(MapEvents(map, names), name), error)) return 0;
        ++written;
    }
    return written;
}

qint64 TCalendars::LastChange() {
    const ResultSet r = db_.Execute(Statement("SELECT COALESCE(MAX(id),0) FROM varaushistoria"));
    return r.rows.empty() ? 0 : r.rows[0].Text(0).toLongLong();
}

std::vector<int> TCalendars::ChangedPlaces(qint64 since, qint64* last) {
    const ResultSet r = db_.Execute(
        Statement("SELECT id,paikka,JSON_VALUE(vanha,'$.paikka') FROM varaushistoria WHERE id > ") + Value(since) +
        " ORDER BY id");
    std::vector<int> places;
    if (last) *last = since;
    for (const auto& row : r.rows) {
        if (last) *last = std::max(*last, row.Text(0).toLongLong());
        for (std::size_t c : {std::size_t(1), std::size_t(2)})
            if (!row.IsNull(c) && row.Text(c).toInt() > 0) places.push_back(row.Text(c).toInt());
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

std::vector<TChannel> TCalendars::Channels() {
    const ResultSet r = db_.Execute(
        Statement("SELECT k.id,k.paikka,k.asiakas,k.nimi,k.osoite,p.nimi,k.luettu FROM kanavat k LEFT JOIN paikka p ON "
                  "p.id=k.paikka ORDER BY k.paikka,k.id"));
    std::vector<TChannel> channels;
    for (const auto& row : r.rows) {
        TChannel c;
        c.id = row.Text(0).toInt();
        c.place = row.Text(1).toInt();
        c.customer = row.Text(2).toInt();
        c.name = row.Text(3);
        c.address = row.Text(4);
        c.placeName = row.Text(5);
        if (!row.IsNull(6)) c.read = QDateTime::fromString(row.Text(6).left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        channels.push_back(c);
    }
    return channels;
}

int TCalendars::AddChannel(int place, const QString& name, const QString& address) {
    return RetryTransaction(db_, [&] {
        TTransaction transaction(db_);
        // The channel's customer: the site's customer of that company name, or a new one.
        const ResultSet known = db_.Execute(Statement("SELECT id FROM asiakkaat WHERE yritys=") + Value(name) +
                                            " ORDER BY id LIMIT 1");
        const int customer =
            known.rows.empty()
                ? int(db_.Execute(Statement("INSERT INTO asiakkaat (yritys,lisatietoja) VALUES (") + Value(name) + "," +
                                  Value(QStringLiteral("Varauskanava")) + ")")
                          .insertId)
                : known.rows[0].Text(0).toInt();
        const int id = int(db_.Execute(Statement("INSERT INTO kanavat (paikka,nimi,osoite,asiakas) VALUES (") +
                                       Value(place) + "," + Value(name) + "," + Value(address) + "," +
                                       Value(customer) + ")")
                               .insertId);
        transaction.Commit();
        return id;
    });
}

void TCalendars::RemoveChannel(int id) {
    db_.Execute(Statement("DELETE FROM kanavat WHERE id=") + Value(id));
}

TCalendars::TPlan TCalendars::Plan(const TChannel& channel, const std::vector<TCalendarEvent>& events) {
    TPlan plan;
    struct TStored {
        int id;
        QDate first, last;
    };
    std::map<QString, TStored> stored;
    for (const auto& row :
         db_.Execute(Statement("SELECT id,kanavauid,pvm,loppupvm FROM varaukset WHERE kanava=") + Value(channel.id))
             .rows)
        stored[row.Text(1)] = {row.Text(0).toInt(), DateOf(row.Text(2)), DateOf(row.Text(3))};
    std::set<QString> seen;
    for (const TCalendarEvent& e : events) {
        if (!seen.insert(e.uid).second) continue; // an event given twice counts once
        QDate first, last;
        DaysOf(e, &first, &last);
        const auto found = stored.find(e.uid);
        if (found == stored.end())
            plan.added.push_back(e);
        else if (found->second.first != first || found->second.last != last)
            plan.changed.emplace_back(found->second.id, e);
    }
    for (const auto& [uid, s] : stored)
        if (!seen.count(uid)) plan.vanished.push_back(s.id);
    return plan;
}

TCalendars::TRead TCalendars::Apply(const TChannel& channel, const TPlan& plan, bool releaseVanished, int employee) {
    TRead read;
    TReservations reservations(db_);
    // A stay of the channel takes the place's type and its latest category (the first one where it has none).
    const ResultSet facts = db_.Execute(
        Statement("SELECT p.tyyppi,COALESCE((SELECT v.alue FROM varaukset v WHERE v.paikka=p.id AND v.alue IS NOT "
                  "NULL ORDER BY v.pvm DESC,v.id DESC LIMIT 1),(SELECT MIN(id) FROM alue)) FROM paikka p WHERE p.id=") +
        Value(channel.place));
    const QString spaceType = facts.rows.empty() ? QString() : facts.rows[0].Text(0);
    const QString category = facts.rows.empty() ? QString() : facts.rows[0].Text(1);
    for (const TCalendarEvent& e : plan.added) {
        TNewReservation row;
        row.customer = QString::number(channel.customer);
        row.priceCategory = category;
        row.place = QString::number(channel.place);
        row.spaceType = spaceType;
        DaysOf(e, &row.first, &row.last);
        row.employee = employee;
        row.price = QStringLiteral("0");
        row.note = e.summary;
        row.channel = channel.id;
        row.channelUid = e.uid;
        const TReservations::TSaved saved = reservations.Insert(row);
        for (const TReservationCollision& c : saved.collisions)
            read.conflicts.push_back({e, c});
        if (saved.id > 0) ++read.added;
    }
    for (const auto& [id, e] : plan.changed) {
        const ResultSet r = db_.Execute(
            Statement("SELECT asiakas,alue,paikka,tyyppi,hinta,ryhmankoko,lisatieto1 FROM varaukset WHERE id=") +
            Value(id));
        if (r.rows.empty()) continue;
        const auto s = r.rows[0];
        TNewReservation row{s.Text(0), s.Text(1), s.Text(2), s.Text(3), {}, {}, employee, s.Text(4), s.Text(5), e.summary};
        DaysOf(e, &row.first, &row.last);
        const TReservations::TChanged changed = reservations.Change(id, row);
        for (const TReservationCollision& c : changed.collisions)
            read.conflicts.push_back({e, c});
        if (changed.done) ++read.changed;
    }
    if (releaseVanished)
        for (int id : plan.vanished)
            if (reservations.Delete(id, employee)) ++read.released;
    db_.Execute(Statement("UPDATE kanavat SET luettu=NOW() WHERE id=") + Value(channel.id));
    return read;
}
