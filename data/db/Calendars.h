// Calendars shared with booking channels. Each place's reservations (and each map's as a whole) are
// written as an iCalendar file: one all-day event per reservation, from its first day to the day after
// the last night it holds, named by its number only (or with the customer's name where the site chooses
// names). A place linked to a channel's calendar (a file or an http(s) address) reads it into
// reservations of the channel's customer, each event's UID kept, so that a read again updates what
// changed and finds what vanished; an event over an own booking is named and never stored over it.
// The files are read and written by libical.
#pragma once

#include "data/db/Connection.h"
#include "data/db/Reservations.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <future>
#include <map>
#include <set>
#include <vector>

// The site's calendar settings, the same for every desk.
struct TCalendarSettings {
    QString folder;   // where the .ics files are kept up to date; empty: none
    bool names = false; // the customer's name in each event, not only the reservation's number
    int minutes = 0;  // the channels read every so many minutes; 0: on demand only
};
TCalendarSettings ReadCalendarSettings(TConnection& db);
void StoreCalendarSettings(TConnection& db, const TCalendarSettings& settings);

// An event of a calendar: its UID, text and the nights it holds (first night, and the day after the
// last one: DTEND).
struct TCalendarEvent {
    QString uid, summary;
    QDate first, end;
};
// The events of an iCalendar text (cancelled ones left out); an error's text when it is none.
std::vector<TCalendarEvent> ParseCalendar(const QByteArray& ics, QString* error = nullptr);
// The iCalendar text of the events.
QByteArray WriteCalendar(const std::vector<TCalendarEvent>& events, const QString& name);

// A calendar's text from a file or an http(s) address (waits at most `seconds`); empty with the error.
QByteArray FetchCalendar(const QString& address, QString* error, int seconds = 20);

// A place's link to a booking channel.
struct TChannel {
    int id = 0, place = 0, customer = 0;
    QString name, address, placeName;
    QDateTime read; // last read
};

class TCalendars {
public:
    explicit TCalendars(TConnection& db) : db_(db) {}

    // The events of a place's reservations, or of a map's places; the file names in the folder.
    std::vector<TCalendarEvent> PlaceEvents(int place, bool names);
    std::vector<TCalendarEvent> MapEvents(int map, bool names);
    static QString PlaceFile(int place) { return QStringLiteral("paikka-%1.ics").arg(place); }
    static QString MapFile(int map) { return QStringLiteral("kartta-%1.ics").arg(map); }

    // Every place's and every map's calendar written into the folder (each file replaced whole, never
    // left half written): how many files, 0 with the error when the folder cannot be written.
    int WriteAll(const QString& folder, bool names, QString* error = nullptr);
    // The places whose reservations changed after the history row `since` (a move: both places); the
    // last history row's id in `last`.
    std::vector<int> ChangedPlaces(qint64 since, qint64* last);
    qint64 LastChange();

    // The channels, by place; a new one (the channel's customer made when the site has none of that
    // name); removed (its stays stay).
    std::vector<TChannel> Channels();
    int AddChannel(int place, const QString& name, const QString& address);
    void RemoveChannel(int id);

    // What reading a channel's events would do: stays to store, stays whose days changed, stays whose
    // event vanished (released only when asked), and events over other bookings (never stored).
    struct TConflict {
        TCalendarEvent event;
        TReservationCollision other;
    };
    struct TPlan {
        std::vector<TCalendarEvent> added;
        std::vector<std::pair<int, TCalendarEvent>> changed;
        std::vector<int> vanished;
    };
    TPlan Plan(const TChannel& channel, const std::vector<TCalendarEvent>& events);
    struct TRead {
        int added = 0, changed = 0, released = 0;
        std::vector<TConflict> conflicts;
    };
    TRead Apply(const TChannel& channel, const TPlan& plan, bool releaseVanished, int employee);

    // A stay's days for an event's nights, and the event's for a stay's days, by the site's day rule.
    static void DaysOf(const TCalendarEvent& e, QDate* first, QDate* last);

    // The stays' events, and for each place the indexes of its own among them.
    std::vector<TCalendarEvent> Events(const Statement& which, bool names, std::map<int, std::vector<int>>* byPlace);

private:
    TConnection& db_;
};

// A folder of calendars kept up to date: written whole once, then the calendars of the places whose
// stays changed and of their maps, each event's text kept from the last writing so that a map's
// calendar is put together again without asking for its every stay.
class TCalendarFolder {
public:
    TCalendarFolder(TConnection& db, const QString& folder, bool names) : db_(db), folder_(folder), names_(names) {}
    ~TCalendarFolder();
    const QString& Folder() const { return folder_; }
    int WriteAll(QString* error = nullptr);
    // The calendars of these places and of their maps written again (the whole folder the first time).
    int WritePlaces(const std::vector<int>& places, QString* error = nullptr);
    // The maps' calendars that WritePlaces left writing behind it, written.
    void Wait();

private:
    struct TPlace {
        int map = 0;
        QString name;
        QByteArray events; // the place's events as the calendar writes them
    };
    // The places' events read and made again (all of them for no ids), and with `writeFiles` their
    // calendars written; false with the error when a file could not be.
    bool ReadPlaces(const std::vector<int>& ids, bool writeFiles, QString* error);
    // Now, or behind the caller (in a thread of its own; the next writing waits for it).
    bool WriteMaps(const std::set<int>& maps, QString* error, bool behind);
    std::future<void> mapsWriting_;
    TConnection& db_;
    QString folder_;
    bool names_;
    bool whole_ = false;
    std::map<int, TPlace> places_;
};
