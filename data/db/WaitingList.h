// The waiting list: customers queueing for a place, oldest first. What frees up is matched against
// the entries still waiting, in queue order, by the booking's rule for days (both ends count).
#pragma once

#include "data/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct TWaitingEntry {
    int id = 0;
    int customer = 0;
    QString customerName;
    int spaceType = 0; // 0: any
    QString spaceTypeName;
    std::optional<qint64> leastArea; // square metres in hundredths; none: any size
    int place = 0;                   // 0: any place
    QString placeName;
    QDate first, last; // the period wanted, or the window the nights lie in
    int nights = 0;    // 0: the whole period
    QString note;
    QDateTime joined;
    QString state = QStringLiteral("odottaa");
    int reservation = 0; // booked from the queue as this
    qint64 version = 0;
    int position = 0; // in the queue of those waiting, from 1 (0: not waiting)
};

// The states an entry goes through, as stored.
const QStringList& WaitingStates();

// What a place is, for matching.
struct TPlaceFacts {
    int id = 0;
    QString name;
    int spaceType = 0;
    std::optional<qint64> area; // hundredths of a square metre
};

// Free days of a place, and the freed days among them.
struct TFreeStretch {
    QDate first, last;
    QDate freedFirst, freedLast;
};

// An entry that fits days freed on a place, and the stay it would book there.
struct TQueueFit {
    TWaitingEntry entry;
    QDate first, last;
};

// The waiting entries (in queue order) that fit on the place within the free run (days free from
// runFirst to runLast, both included) using some of the freed days: of the place's type and at least
// its area, or asking for the place itself; the period inside the run, or the nights inside both
// the window and the run. The stay proposed is the period, or the earliest such nights.
std::vector<TQueueFit> MatchQueue(const std::vector<TWaitingEntry>& waiting, const TPlaceFacts& place,
                                  const QDate& runFirst, const QDate& runLast, const QDate& freedFirst,
                                  const QDate& freedLast);

class TWaitingList {
public:
    explicit TWaitingList(TConnection& connection) : db_(connection) {}

    // The entries in queue order (joined, then number), those matching the search by the customer's
    // name's beginning or the note; `waitingOnly`: those still waiting.
    std::vector<TWaitingEntry> Entries(const QString& search = {}, bool waitingOnly = false);
    std::optional<TWaitingEntry> Entry(int id);
    // A new entry (joined now unless given): its number.
    int Add(const TWaitingEntry& entry, int employee);
    enum class TSaved { Saved, Gone, ChangedSince };
    // Saves over the version the entry was read with only.
    TSaved Change(const TWaitingEntry& entry, int employee);
    bool Remove(int id);

    TPlaceFacts Place(int place);
    // The free runs of the place that hold some of the freed days (a stay left among them splits
    // them), each as far as it goes, up to a year each way; none when they are all taken again.
    std::vector<TFreeStretch> FreeRuns(int place, const QDate& freedFirst, const QDate& freedLast);
    // For each place of the map free on the day, how many waiting entries fit it with a stay over
    // the day (place id, count; places no one fits left out), by place id.
    std::vector<std::pair<int, int>> CountsOnDay(int mapId, const QDate& day);
    // The waiting entries that fit the freed days of the place, in queue order.
    std::vector<TQueueFit> Fits(int place, const QDate& freedFirst, const QDate& freedLast);

private:
    TConnection& db_;
};
