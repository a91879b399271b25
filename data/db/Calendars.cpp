/*
 * Stores the site's calendar settings in the settings table, converts iCalendar text to events and
 * back with libical, and fetches a channel's calendar from a file or an http(s) address.
 * TCalendars reads stays as events grouped by place and sorted by first day. It also finds changed
 * places from the history table, and plans and applies a channel's events as stays of the
 * channel's customer. TCalendarFolder keeps each place's written event text in memory. WriteAll
 * reads every place once and writes every place and map file. After that, WritePlaces rereads only
 * the given places and rebuilds their maps' files from the kept texts, in a background task that
 * the next map writing or the destructor waits for.
 */
#include "data/db/Calendars.h"

#include "data/db/DayRule.h"
#include "data/db/Transaction.h"

#include <libical/ical.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <future>
#include <thread>
#include <tuple>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

namespace {
const char* const folderKey = "kalenterikansio";
const char* const namesKey = "kalenterinimet";
const char* const minutesKey = "kanavaminuutit";

// A missing row gives a null QString, which ReadCalendarSettings turns into an empty folder, names
// off and 0 minutes.
QString Setting(TConnection& db, const char* key) {
    const ResultSet r = db.Execute(Statement("SELECT arvo FROM asetukset WHERE nimi=") + Value(key));
    return r.rows.empty() ? QString() : r.rows[0].Text(0);
}

// Relies on a unique key on the name column, so storing the same key again overwrites its value
// instead of adding a second row.
void StoreSetting(TConnection& db, const char* key, const QString& value) {
    db.Execute(Statement("INSERT INTO asetukset (nimi,arvo) VALUES (") + Value(key) + "," + Value(value) +
               ") ON DUPLICATE KEY UPDATE arvo=VALUES(arvo)");
}

// Starts from icaltime_null_date, so the value stays a date without a time and the event's DTSTART
// and DTEND are written as all-day dates.
icaltimetype IcalDate(const QDate& d) {
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

// A null libical time, as returned when the property is absent, becomes an invalid QDate that the
// callers test with isValid; any time of day is dropped.
QDate DateOfIcal(const icaltimetype& t) {
    if (icaltime_is_null_time(t)) return {};
    return QDate(t.year, t.month, t.day);
}

// Deleter that lets TComponent free a parsed or built component on every return path.
struct TComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using TComponent = std::unique_ptr<icalcomponent, TComponentFree>;
} // namespace

TCalendarSettings ReadCalendarSettings(TConnection& db) {
    TCalendarSettings s;
    s.folder = Setting(db, folderKey);
    // Only the exact text 1 turns names on; any other value, or no row at all, leaves them off.
    s.names = Setting(db, namesKey) == QLatin1String("1");
    // toInt gives 0 for unparsable text, and negatives are clamped, so a bad value means on-demand
    // reading only.
    s.minutes = std::max(0, Setting(db, minutesKey).toInt());
    return s;
}

void StoreCalendarSettings(TConnection& db, const TCalendarSettings& settings) {
    // All three keys are written in one transaction, so a failure partway leaves the earlier
    // settings as they were; minutes are clamped again on the way in.
    TTransaction transaction(db);
    StoreSetting(db, folderKey, settings.folder);
    StoreSetting(db, namesKey, settings.names ? QStringLiteral("1") : QStringLiteral("0"));
    StoreSetting(db, minutesKey, QString::number(std::max(0, settings.minutes)));
    transaction.Commit();
}

std::vector<TCalendarEvent> ParseCalendar(const QByteArray& ics, QString* error) {
    std::vector<TCalendarEvent> events;
    // The parser reads a zero-terminated C string, so a zero byte is appended to the copy; text
    // after any embedded zero byte would not be seen.
    const QByteArray text = ics + '\0';
    TComponent root(icalparser_parse_string(text.constData()));
    if (!root) {
        if (error) *error = QStringLiteral("no iCalendar");
        return events;
    }
    icalcomponent* calendar = root.get();
    // Accepts one VCALENDAR, an XROOT that wraps several concatenated calendars, or a bare VEVENT;
    // anything else is reported the same way as a failed parse.
    if (icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT &&
        icalcomponent_isa(calendar) != ICAL_XROOT_COMPONENT && icalcomponent_isa(calendar) != ICAL_VEVENT_COMPONENT) {
        if (error) *error = QStringLiteral("no iCalendar");
        return events;
    }
    // Turns one VEVENT into an event and appends it to events; cancelled events and events without
    // a UID or a valid start date are dropped.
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
        // A DTEND with a time of day is rounded up, so the night it starts is still held: an end
        // on day 5 at 10:00 becomes day 6, while an end at 00:00:00 on day 5 stays day 5.
        if (event.end.isValid() && !end.is_date && (end.hour || end.minute || end.second)) event.end = event.end.addDays(1);
        // A missing end, or one on or before the start, gives one night: first to first + 1.
        if (!event.end.isValid() || event.end <= event.first) event.end = event.first.addDays(1);
        if (event.uid.isEmpty() || !event.first.isValid()) return;
        events.push_back(std::move(event));
    };
    // A bare VEVENT root is a single event with no calendar around it.
    if (icalcomponent_isa(calendar) == ICAL_VEVENT_COMPONENT) {
        take(calendar);
        return events;
    }
    auto eachCalendar = [&](icalcomponent* c) {
        for (icalcomponent* e = icalcomponent_get_first_component(c, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(c, ICAL_VEVENT_COMPONENT))
            take(e);
    };
    // An XROOT holds several VCALENDARs, whose events are joined in file order.
    if (icalcomponent_isa(calendar) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VCALENDAR_COMPONENT))
            eachCalendar(c);
    } else {
        eachCalendar(calendar);
    }
    return events;
}

namespace {
// The calendar's lines around its events (its head, and its end): one calendar component whose name is
// set for each calendar in turn.
class TFrameWriter {
public:
    // Builds the VCALENDAR once with its fixed properties. title_ is kept so that Frame can rename
    // the calendar in place. After being added, title_ is owned and freed by calendar_.
    TFrameWriter() : calendar_(icalcomponent_new(ICAL_VCALENDAR_COMPONENT)) {
        icalcomponent_add_property(calendar_.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar_.get(), icalproperty_new_prodid("-//Tontora//Varaukset//FI"));
        icalcomponent_add_property(calendar_.get(), icalproperty_new_calscale("GREGORIAN"));
        title_ = icalproperty_new_x("");
        icalproperty_set_x_name(title_, "X-WR-CALNAME");
        icalcomponent_add_property(calendar_.get(), title_);
    }
    // Serialises the calendar with no events and splits it just before END:VCALENDAR: the head is
    // everything before that line and the tail is the closing line, so event texts can be spliced
    // in between without parsing.
    std::pair<QByteArray, QByteArray> Frame(const QString& name) {
        icalproperty_set_x(title_, name.toUtf8().constData());
        // The _r variant returns a buffer the caller owns; it is copied into a QByteArray and
        // freed at once.
        char* text = icalcomponent_as_ical_string_r(calendar_.get());
        const QByteArray whole(text);
        icalmemory_free_buffer(text);
        const qsizetype end = whole.lastIndexOf("END:VCALENDAR");
        return {whole.left(end), whole.mid(end)};
    }

private:
    TComponent calendar_;
    icalproperty* title_;
};

// Builds a new frame component for a single calendar; ReadPlaces instead keeps one TFrameWriter
// per worker and reuses it.
std::pair<QByteArray, QByteArray> CalendarFrame(const QString& name) {
    return TFrameWriter().Frame(name);
}

// Events as the calendar writes them: one event component whose values are set for each in turn.
class TEventWriter {
public:
    // One VEVENT with placeholder properties, built once; Append overwrites their values and
    // serialises, so no component is made per stay. The DTSTAMP is fixed here, so every event from
    // one writer carries the same stamp.
    explicit TEventWriter(const icaltimetype& stamp) : event_(icalcomponent_new(ICAL_VEVENT_COMPONENT)) {
        uid_ = icalproperty_new_uid("");
        icalcomponent_add_property(event_.get(), uid_);
        icalcomponent_add_property(event_.get(), icalproperty_new_dtstamp(stamp));
        start_ = icalproperty_new_dtstart(icaltime_null_date());
        icalcomponent_add_property(event_.get(), start_);
        end_ = icalproperty_new_dtend(icaltime_null_date());
        icalcomponent_add_property(event_.get(), end_);
        summary_ = icalproperty_new_summary("");
        icalcomponent_add_property(event_.get(), summary_);
    }
    // Mutates the shared properties before serialising, so one writer must not be used by two
    // threads at once; each worker in ReadPlaces makes its own.
    void Append(QByteArray& out, const TCalendarEvent& e) {
        icalproperty_set_uid(uid_, e.uid.toUtf8().constData());
        icalproperty_set_dtstart(start_, IcalDate(e.first));
        icalproperty_set_dtend(end_, IcalDate(e.end));
        icalproperty_set_summary(summary_, e.summary.toUtf8().constData());
        char* text = icalcomponent_as_ical_string_r(event_.get());
        out += text;
        icalmemory_free_buffer(text);
    }

private:
    TComponent event_;
    icalproperty *uid_, *start_, *end_, *summary_;
};

// The current UTC time, used as every written event's DTSTAMP.
icaltimetype Now() {
    return icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
}

// The file replaced whole: written beside it and renamed over it, so that a reader never meets half
// of it. (A calendar is written again from the database whenever it is lost.)
bool WriteFile(const QString& path, const QByteArray& head, const QByteArray& body, const QByteArray& tail,
               QString* error) {
    // The temporary file sits in the same folder as the target, so the rename below stays within
    // one directory.
    const QString temporary = path + QStringLiteral(".uusi");
    QFile file(temporary);
    // Any short write counts as a failure; the partial temporary file is removed and the previous
    // calendar stays in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(head) != head.size() ||
        file.write(body) != body.size() || file.write(tail) != tail.size()) {
        if (error) *error = path + QStringLiteral(": ") + file.errorString();
        file.remove();
        return false;
    }
    // Closed, and so flushed, before the rename, so the file that appears under the final name is
    // complete.
    file.close();
    // The rename moves the new file in under the final name; on failure errno's text is reported
    // and the temporary file removed.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error) *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        return false;
    }
    return true;
}
} // namespace

// Head, then each event's VEVENT text in the given order, then the tail; every event shares one
// DTSTAMP.
QByteArray WriteCalendar(const std::vector<TCalendarEvent>& events, const QString& name) {
    const auto [head, tail] = CalendarFrame(name);
    QByteArray out = head;
    TEventWriter writer(Now());
    for (const TCalendarEvent& e : events)
        writer.Append(out, e);
    return out + tail;
}

QByteArray FetchCalendar(const QString& address, QString* error, int seconds) {
    const QUrl url = QUrl::fromUserInput(address);
    // A file: URL is read as a file, and so is an address without a scheme separator that names an
    // existing file, so a relative path is not taken for a host name.
    if (url.isLocalFile() || (!address.contains(QStringLiteral("://")) && QFile::exists(address))) {
        QFile file(url.isLocalFile() ? url.toLocalFile() : address);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error) *error = file.errorString();
            return {};
        }
        return file.readAll();
    }
    // Any other scheme, including one fromUserInput guessed, is refused before any network
    // request.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        if (error) *error = QStringLiteral("%1: not a file nor an http(s) address").arg(address);
        return {};
    }
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    // Redirects are followed only when they do not go from https to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Aborts a transfer that stalls for the given time; the single-shot timer below also bounds
    // the whole wait.
    request.setTransferTimeout(seconds * 1000);
    // Declared after the manager, so the reply is deleted before the manager when the function
    // returns.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    // The loop runs only if the reply has not already finished, since a finished reply would not
    // signal again and the wait would last the full timeout.
    if (!reply->isFinished()) loop.exec();
    // Still unfinished means the timer ended the wait: the request is aborted and reported as no
    // answer.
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

// Without changeover days the last day is end - 1. With changeover days it is end itself, the
// departure day. Example: first day 3 and end day 6 give last day 5, or 6 with changeover. last is
// never before first.
void TCalendars::DaysOf(const TCalendarEvent& e, QDate* first, QDate* last) {
    *first = e.first;
    // The nights first..end - 1: with changeover days a stay ends on its departure morning.
    *last = DayRule::Changeover() ? e.end : e.end.addDays(-1);
    if (*last < *first) *last = *first;
}

std::vector<TCalendarEvent> TCalendars::Events(const Statement& which, bool names,
                                               std::map<int, std::vector<int>>* byPlace) {
    // In the table's own order (no sorting on the server); each place's stays by first day here.
    const ResultSet r = db_.Execute(
        (names ? Statement("SELECT v.id,v.paikka,v.pvm,v.loppupvm,a.yritys,a.etunimi,a.sukunimi FROM varaukset v "
                           "LEFT JOIN asiakkaat a ON a.id=v.asiakas WHERE ")
               : Statement("SELECT v.id,v.paikka,v.pvm,v.loppupvm FROM varaukset v WHERE ")) +
        which);
    // own maps each place id to indexes into events; further down they are rewritten as indexes
    // into the returned vector.
    std::vector<TCalendarEvent> events;
    events.reserve(r.rows.size());
    std::map<int, std::vector<int>> own;
    const QString uidHead = QStringLiteral("varaus-"), uidTail = QStringLiteral("@tontora"),
                  summaryHead = QStringLiteral("Varaus ");
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        TCalendarEvent e;
        e.first = DateOf(r.rows.Utf8(i, 2));
        const QDate last = DateOf(r.rows.Utf8(i, 3));
        // Rows whose dates do not parse are skipped and so appear in no calendar.
        if (!e.first.isValid() || !last.isValid()) continue;
        const std::string_view id = r.rows.Utf8(i, 0);
        // The reservation id's text, unchanged, is put between a fixed head and tail to form the
        // UID, so a stay keeps its UID from one writing to the next.
        const QString number = QString::fromLatin1(id.data(), qsizetype(id.size()));
        e.uid = uidHead + number + uidTail;
        // DTEND is one day after DayRule::LastHeld for the stay's dates, matching the header's
        // rule that the end is the day after the last night.
        e.end = DayRule::LastHeld(e.first, last).addDays(1);
        e.summary = summaryHead + number;
        if (names) {
            const QString name = CustomerName(r.rows[i], 4);
            // An empty customer name leaves the summary as the number alone.
            if (!name.isEmpty()) e.summary += QStringLiteral(": ") + name;
        }
        const std::string_view place = r.rows.Utf8(i, 1);
        int placeId = 0;
        // A place that does not parse leaves placeId at 0, grouping such rows under place 0.
        std::from_chars(place.data(), place.data() + place.size(), placeId);
        own[placeId].push_back(int(events.size()));
        events.push_back(std::move(e));
    }
    // By place, each place's by first day and number (the ids' text sorts by length, then digits).
    std::vector<TCalendarEvent> sorted;
    sorted.reserve(events.size());
    // std::map visits places in ascending id order, so the returned events are grouped by place
    // id.
    for (auto& [place, indexes] : own) {
        // Every UID shares its head and tail, so comparing length first and then text orders the
        // ids numerically: id 9 comes before id 10, which plain text order would reverse.
        std::sort(indexes.begin(), indexes.end(), [&](int a, int b) {
            const TCalendarEvent &x = events[std::size_t(a)], &y = events[std::size_t(b)];
            if (x.first != y.first) return x.first < y.first;
            if (x.uid.size() != y.uid.size()) return x.uid.size() < y.uid.size();
            return x.uid < y.uid;
        });
        // Each event is moved into sorted and its index rewritten to its new position, so byPlace
        // indexes the returned vector.
        for (int& i : indexes) {
            sorted.push_back(std::move(events[std::size_t(i)]));
            i = int(sorted.size()) - 1;
        }
    }
    if (byPlace) *byPlace = std::move(own);
    return sorted;
}

std::vector<TCalendarEvent> TCalendars::PlaceEvents(int place, bool names) {
    return Events(Statement("v.paikka=") + Value(place), names, nullptr);
}

std::vector<TCalendarEvent> TCalendars::MapEvents(int map, bool names) {
    // All places whose map column equals map, chosen by a subquery.
    return Events(Statement("v.paikka IN (SELECT id FROM paikka WHERE kartta=") + Value(map) + ")", names, nullptr);
}

int TCalendars::WriteAll(const QString& folder, bool names, QString* error) {
    // A temporary folder writer; its maps are written synchronously, so nothing is left running
    // behind it.
    return TCalendarFolder(db_, folder, names).WriteAll(error);
}

bool TCalendarFolder::ReadPlaces(const std::vector<int>& ids, bool writeFiles, QString* error) {
    // The places' names and maps, and their stays' events, in one look each.
    Statement which = ids.empty() ? Statement("1=1") : Statement("v.paikka") + InList(ids);
    const ResultSet known =
        db_.Execute(ids.empty() ? Statement("SELECT id,nimi,kartta FROM paikka")
                                : Statement("SELECT id,nimi,kartta FROM paikka WHERE id") + InList(ids));
    // Erasing first makes a place that is no longer in the table disappear from places_, which
    // WritePlaces then treats as deleted.
    for (int id : ids)
        places_.erase(id);
    for (const auto& row : known.rows) {
        // operator[] creates or reuses the entry; name and map are overwritten, and the old event
        // text stays until a worker rewrites it.
        TPlace& p = places_[row.Text(0).toInt()];
        p.name = row.Text(1);
        p.map = row.Text(2).toInt();
    }
    std::map<int, std::vector<int>> byPlace;
    const std::vector<TCalendarEvent> events = TCalendars(db_).Events(which, names_, &byPlace);
    // Pointers into places_ stay valid because std::map nodes do not move and nothing is inserted
    // or erased while the workers run.
    std::vector<std::pair<int, TPlace*>> chosen;
    for (auto& [id, place] : places_)
        if (ids.empty() || std::binary_search(ids.begin(), ids.end(), id)) chosen.emplace_back(id, &place);
    // The events' texts (and the places' files) made by as many workers as the machine has cores, each
    // with components of its own; the database is not asked meanwhile.
    const icaltimetype stamp = Now();
    // Each worker handles only its own range of chosen, so no two threads touch the same TPlace;
    // events and byPlace are only read.
    auto work = [&](std::size_t from, std::size_t to, QString* failed) {
        TEventWriter writer(stamp);
        TFrameWriter frames;
        for (std::size_t k = from; k < to; ++k) {
            const auto [id, place] = chosen[k];
            place->events.clear();
            if (const auto own = byPlace.find(id); own != byPlace.end()) {
                // Reserves about 200 bytes per event to avoid regrowing while appending.
                place->events.reserve(qsizetype(own->second.size()) * 200);
                for (int i : own->second)
                    writer.Append(place->events, events[std::size_t(i)]);
            }
            if (!writeFiles) continue;
            const auto [head, tail] = frames.Frame(place->name);
            // On the first file that fails, the worker stops its range; the error goes into its
            // own slot in failures.
            if (!WriteFile(QDir(folder_).filePath(TCalendars::PlaceFile(id)), head, place->events, tail, failed))
                return false;
        }
        return true;
    };
    // Fewer than 200 places are handled on this thread alone. Otherwise hardware_concurrency,
    // which is 0 when unknown, is clamped to 1..4.
    const std::size_t workers =
        chosen.size() < 200 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<QString> failures(workers);
    std::vector<std::future<bool>> others;
    // Ceiling division: 450 places with 4 workers give a share of 113 and the ranges 0-113,
    // 113-226, 226-339 and 339-450.
    const std::size_t share = (chosen.size() + workers - 1) / workers;
    for (std::size_t w = 1; w < workers; ++w)
        others.push_back(std::async(std::launch::async, work, std::min(chosen.size(), w * share),
                                    std::min(chosen.size(), (w + 1) * share), &failures[w]));
    // This thread takes the first range while the other workers run.
    bool ok = work(0, std::min(chosen.size(), share), &failures[0]);
    for (auto& other : others)
        ok = other.get() && ok;
    // When several workers failed, the error text is the last non-empty one in worker order.
    if (!ok && error)
        for (const QString& f : failures)
            if (!f.isEmpty()) *error = f;
    return ok;
}

TCalendarFolder::~TCalendarFolder() {
    Wait();
}

void TCalendarFolder::Wait() {
    // valid() is false when nothing was started or it was already collected; get() rethrows any
    // exception raised in the background writing.
    if (mapsWriting_.valid()) mapsWriting_.get();
}

bool TCalendarFolder::WriteMaps(const std::set<int>& maps, QString* error, bool behind) {
    // Each map's calendar is its places' events one after another; the bytes are shared, not copied,
    // until the writer puts them together.
    struct TMapFile {
        QString path;
        QByteArray head, tail;
        std::vector<QByteArray> parts;
    };
    std::vector<TMapFile> files;
    for (int map : maps) {
        const ResultSet title = db_.Execute(Statement("SELECT nimi FROM kartat WHERE id=") + Value(map));
        TMapFile f;
        // The map's name from the maps table, or its number when it has no row there.
        std::tie(f.head, f.tail) = CalendarFrame(title.rows.empty() ? QString::number(map) : title.rows[0].Text(0));
        f.path = QDir(folder_).filePath(TCalendars::MapFile(map));
        for (const auto& [id, place] : places_)
            if (place.map == map && !place.events.isEmpty()) f.parts.push_back(place.events);
        files.push_back(std::move(f));
    }
    // Takes the files by value, so a background writing owns its own list.
    auto write = [](std::vector<TMapFile> files, QString* error) {
        for (const TMapFile& f : files) {
            // Sums the parts first so the body is allocated once.
            qsizetype size = 0;
            for (const QByteArray& part : f.parts)
                size += part.size();
            QByteArray body;
            body.reserve(size);
            for (const QByteArray& part : f.parts)
                body += part;
            // Stops at the first map file that cannot be written.
            if (!WriteFile(f.path, f.head, body, f.tail, error)) return false;
        }
        return true;
    };
    // One writing of the maps at a time, the latest last.
    Wait();
    // The previous background writing has just been waited for, so two writings never run at once
    // and the newest content is written last.
    if (!behind) return write(std::move(files), error);
    // In the background the error pointer is null, so a failure there is not reported and true has
    // already been returned.
    mapsWriting_ = std::async(std::launch::async, [write, files = std::move(files)]() mutable {
        write(std::move(files), nullptr);
    });
    return true;
}

int TCalendarFolder::WriteAll(QString* error) {
    // No folder configured: nothing is written and 0 is returned with no error.
    if (folder_.isEmpty()) return 0;
    // mkpath also creates missing parent folders; on failure the folder path itself is the error
    // text.
    if (!QDir().mkpath(folder_)) {
        if (error) *error = folder_;
        return 0;
    }
    places_.clear();
    // A full rebuild: places_ is emptied, then every place is read and written.
    if (!ReadPlaces({}, true, error)) return 0;
    int written = int(places_.size());
    std::set<int> maps;
    // A map of 0 or less means the place is on no map and adds to no map file.
    for (const auto& [id, place] : places_)
        if (place.map > 0) maps.insert(place.map);
    if (!WriteMaps(maps, error, false)) return 0;
    written += int(maps.size());
    // Set only after everything succeeded, so after a failed WriteAll the next WritePlaces writes
    // the whole folder again.
    whole_ = true;
    return written;
}

int TCalendarFolder::WritePlaces(const std::vector<int>& places, QString* error) {
    if (folder_.isEmpty() || places.empty()) return 0;
    // The first call on a folder writes everything, since there are no kept texts yet.
    if (!whole_) return WriteAll(error);
    std::vector<int> ids = places;
    std::sort(ids.begin(), ids.end());
    // Sorted and without duplicates, as ReadPlaces's binary_search needs.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::set<int> maps;
    // Maps are collected before rereading, so a place that moved to another map or was deleted
    // still has its old map rewritten.
    for (int id : ids)
        if (const auto p = places_.find(id); p != places_.end() && p->second.map > 0) maps.insert(p->second.map);
    // Only rebuilds the places' texts, without writing files; the files are written one by one
    // below.
    ReadPlaces(ids, false, error);
    int written = 0;
    for (int id : ids) {
        const auto p = places_.find(id);
        if (p == places_.end()) {
            // A place deleted: its calendar goes with it.
            QFile::remove(QDir(folder_).filePath(TCalendars::PlaceFile(id)));
            continue;
        }
        if (p->second.map > 0) maps.insert(p->second.map);
        const auto [head, tail] = CalendarFrame(p->second.name);
        // Stops at the first place file that cannot be written.
        if (!WriteFile(QDir(folder_).filePath(TCalendars::PlaceFile(id)), head, p->second.events, tail, error))
            return 0;
        ++written;
    }
    // The maps' calendars follow a moment later, written beside the desk's work.
    WriteMaps(maps, error, true);
    // The count includes map files handed to the background writing, whether or not they are
    // written yet.
    return written + int(maps.size());
}

qint64 TCalendars::LastChange() {
    // The newest history id, or 0 for an empty table; a later ChangedPlaces call takes it as
    // since.
    const ResultSet r = db_.Execute(Statement("SELECT COALESCE(MAX(id),0) FROM varaushistoria"));
    return r.rows.empty() ? 0 : r.rows[0].Text(0).toLongLong();
}

std::vector<int> TCalendars::ChangedPlaces(qint64 since, qint64* last) {
    // JSON_VALUE reads the previous place from the row's old JSON, so a stay moved between places
    // marks both of them.
    const ResultSet r = db_.Execute(
        Statement("SELECT id,paikka,JSON_VALUE(vanha,'$.paikka') FROM varaushistoria WHERE id > ") + Value(since) +
        " ORDER BY id");
    std::vector<int> places;
    // last stays at since when there are no newer rows.
    if (last) *last = since;
    for (const auto& row : r.rows) {
        if (last) *last = std::max(*last, row.Text(0).toLongLong());
        // Null places, and places that parse to 0 or less, are skipped.
        for (std::size_t c : {std::size_t(1), std::size_t(2)})
            if (!row.IsNull(c) && row.Text(c).toInt() > 0) places.push_back(row.Text(c).toInt());
    }
    // Sorted and without duplicates, the form WritePlaces works on.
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
        // Only the first 19 characters are parsed, so fractional seconds are dropped; a null value
        // leaves read invalid.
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
        // Reuses the customer with the lowest id whose company name equals the channel's name;
        // otherwise inserts a new one.
        const int customer =
            known.rows.empty()
                ? int(db_.Execute(Statement("INSERT INTO asiakkaat (yritys,lisatietoja) VALUES (") + Value(name) + "," +
                                  Value(QStringLiteral("Varauskanava")) + ")")
                          .insertId)
                : known.rows[0].Text(0).toInt();
        // The new channel's generated id is the result.
        const int id = int(db_.Execute(Statement("INSERT INTO kanavat (paikka,nimi,osoite,asiakas) VALUES (") +
                                       Value(place) + "," + Value(name) + "," + Value(address) + "," +
                                       Value(customer) + ")")
                               .insertId);
        transaction.Commit();
        return id;
    });
}

void TCalendars::RemoveChannel(int id) {
    // Only the channel row is deleted; its stays remain in the reservation table.
    db_.Execute(Statement("DELETE FROM kanavat WHERE id=") + Value(id));
}

TCalendars::TPlan TCalendars::Plan(const TChannel& channel, const std::vector<TCalendarEvent>& events) {
    TPlan plan;
    struct TStored {
        int id;
        QDate first, last;
    };
    // Stored stays keyed by their channel UID; if two stays share a UID, the later row replaces
    // the earlier one in the map.
    std::map<QString, TStored> stored;
    for (const auto& row :
         db_.Execute(Statement("SELECT id,kanavauid,pvm,loppupvm FROM varaukset WHERE kanava=") + Value(channel.id))
             .rows)
        stored[row.Text(1)] = {row.Text(0).toInt(), DateOf(row.Text(2)), DateOf(row.Text(3))};
    std::set<QString> seen;
    for (const TCalendarEvent& e : events) {
        // The first event with a given UID wins; later ones are ignored.
        if (!seen.insert(e.uid).second) continue; // an event given twice counts once
        QDate first, last;
        // Only the days are compared, so a changed summary alone does not count as a change.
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
    // With no place row, type and category are empty strings.
    const QString spaceType = facts.rows.empty() ? QString() : facts.rows[0].Text(0);
    const QString category = facts.rows.empty() ? QString() : facts.rows[0].Text(1);
    for (const TCalendarEvent& e : plan.added) {
        TNewReservation row;
        // A new stay belongs to the channel's customer, costs 0, has the event's summary as its
        // note and keeps the event's UID for the next Plan.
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
        // Collisions are collected for the caller; the stay counts as added only when Insert gives
        // it an id above 0.
        for (const TReservationCollision& c : saved.collisions)
            read.conflicts.push_back({e, c});
        if (saved.id > 0) ++read.added;
    }
    for (const auto& [id, e] : plan.changed) {
        const ResultSet r = db_.Execute(
            Statement("SELECT asiakas,alue,paikka,tyyppi,hinta,ryhmankoko,lisatieto1 FROM varaukset WHERE id=") +
            Value(id));
        // A stay deleted since Plan ran is skipped.
        if (r.rows.empty()) continue;
        const auto s = r.rows[0];
        // Built from the stored row's columns in the order selected, with empty days that DaysOf
        // fills below, and the event's summary.
        TNewReservation row{s.Text(0), s.Text(1), s.Text(2), s.Text(3), {}, {}, employee, s.Text(4), s.Text(5), e.summary};
        DaysOf(e, &row.first, &row.last);
        const TReservations::TChanged changed = reservations.Change(id, row);
        for (const TReservationCollision& c : changed.collisions)
            read.conflicts.push_back({e, c});
        if (changed.done) ++read.changed;
    }
    // Vanished stays are deleted only when asked; otherwise they stay as they are.
    if (releaseVanished)
        for (int id : plan.vanished)
            if (reservations.Delete(id, employee)) ++read.released;
    // The read time is recorded even when nothing was applied or everything collided.
    db_.Execute(Statement("UPDATE kanavat SET luettu=NOW() WHERE id=") + Value(channel.id));
    return read;
}
