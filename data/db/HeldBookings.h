// The shown map's bookings held in memory: the stays of the map's places over a window of days,
// read with one statement and kept up to date by reading again the reservations that changed (the
// desk's own writes and what the other desks' watch reports). A day's states are then found without
// asking the server: the same stays the map's day statement finds (the site's day rule, a departed
// stay left out from its departure), each with what the map draws of it.
#pragma once

#include "data/db/SiteQueries.h"

#include <QDate>
#include <QString>
#include <unordered_map>
#include <vector>

struct THeldStay {
    int id = 0, place = 0;
    QDate first, last;
    QDate departed; // the day the guests left; invalid while they have not
    bool paid = false, deposit = false, offer = false, arrived = false;
    QString customer, company, firstName, lastName, phone, email, note, groupSize;
};

class THeldBookings {
public:
    // The map's stays that touch first..last, replacing what was held.
    void Read(const TRowsLookup& lookup, int mapId, const QDate& first, const QDate& last);
    // Whether the held window is of the map and holds the day.
    bool Covers(int mapId, const QDate& day) const {
        return mapId == map_ && first_.isValid() && day >= first_ && day <= last_;
    }
    // Reservations changed since they were read, read again: a deleted one, or one moved off the map
    // or out of the window, is dropped.
    void ReadAgain(const TRowsLookup& lookup, const std::vector<int>& reservations);
    // The stays holding the day, by place and then first day and number.
    std::vector<const THeldStay*> HoldingDay(const QDate& day) const;
    std::size_t Count() const { return stays_.size(); }
    // What the held stays take in memory, roughly (their texts included).
    std::size_t Bytes() const;

private:
    Statement Select(bool byDays) const;
    void Take(const ResultSet& r);
    void Drop(int id);
    int map_ = 0;
    QDate first_, last_;
    std::unordered_map<int, THeldStay> stays_;
    std::unordered_map<int, std::vector<int>> byPlace_; // each place's stays, by first day and number
};
