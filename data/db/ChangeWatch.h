// What other desks have changed in the reservations since this desk last looked. Every change of a
// reservation writes its history row in the change's own transaction, so a new history row is a
// new change. Their ids tell nothing by their order: a server hands an id out when the row is
// written and the transaction commits later, and a cluster hands ids out in steps of its own on each
// server, so a commit can bring an id lower than one seen already. The watch therefore keeps every
// id it has seen above a floor and asks for all ids above that floor at each look; the floor follows
// the highest id seen a while ago (a minute by default), when no transaction begun before it can
// still be open.
#pragma once

#include "data/db/Connection.h"

#include <QElapsedTimer>
#include <deque>
#include <set>
#include <vector>

class TChangeWatch {
public:
    explicit TChangeWatch(TConnection& connection, qint64 settleMs = 60000);

    struct TChange {
        qint64 history = 0; // the history row's id
        int reservation = 0;
        int place = 0;
    };
    // The changes committed since the last look (none at the first look, which only learns where
    // things stand). Throws EDatabaseError.
    std::vector<TChange> Look();

private:
    TConnection& db_;
    qint64 settleMs_;
    bool started_ = false;
    int cluster_ = -1;       // whether the server is a cluster's: -1 not yet known
    qint64 floor_ = 0;       // every id at or below it is settled
    std::set<qint64> seen_;  // the ids above the floor seen so far
    std::deque<std::pair<qint64, qint64>> highs_; // (when, highest id seen then), oldest first
    QElapsedTimer clock_;
};
