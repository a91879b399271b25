#include "data/db/ChangeWatch.h"

#include "base/Exceptions.h"

#include <algorithm>

TChangeWatch::TChangeWatch(TConnection& connection, qint64 settleMs) : db_(connection), settleMs_(settleMs) {
    clock_.start();
}

std::vector<TChangeWatch::TChange> TChangeWatch::Look() {
    std::vector<TChange> changes;
    // On a cluster the look first waits for this server to have applied what the others committed
    // before it, so that it sees every change made until now, on any server.
    if (cluster_ < 0) {
        try {
            cluster_ = db_.Execute(Statement("SELECT @@wsrep_on")).rows[0].Text(0) == QLatin1String("1") ? 1 : 0;
        } catch (const EDatabaseError&) {
            cluster_ = 0; // a server without the setting
        }
    }
    if (cluster_ == 1) db_.Execute(Statement("SET SESSION wsrep_sync_wait=1"));
    struct Back {
        TConnection& db;
        bool on;
        ~Back() {
            if (!on) return;
            try {
                db.Execute(Statement("SET SESSION wsrep_sync_wait=0"));
            } catch (const EDatabaseError&) {
            }
        }
    } back{db_, cluster_ == 1};
    if (!started_) {
        // The latest rows stand for what may still be settling: a transaction open now holds an
        // id near the top.
        const ResultSet r = db_.Execute(
            Statement("SELECT id FROM varaushistoria ORDER BY id DESC LIMIT 100"));
        floor_ = 0;
        for (const auto& row : r.rows)
            seen_.insert(row.Text(0).toLongLong());
        if (r.rows.size() == 100) floor_ = *seen_.begin() - 1;
        started_ = true;
    } else {
        const ResultSet r = db_.Execute(
            Statement("SELECT id,varaus,paikka FROM varaushistoria WHERE id > ") + Value(floor_) +
            " ORDER BY id");
        for (const auto& row : r.rows) {
            const qint64 id = row.Text(0).toLongLong();
            if (seen_.insert(id).second) changes.push_back({id, row.Text(1).toInt(), row.Text(2).toInt()});
        }
    }
    // The floor rises to the highest id seen a while ago.
    const qint64 now = clock_.elapsed();
    highs_.emplace_back(now, seen_.empty() ? floor_ : std::max(floor_, *seen_.rbegin()));
    while (!highs_.empty() && now - highs_.front().first >= settleMs_) {
        floor_ = std::max(floor_, highs_.front().second);
        highs_.pop_front();
    }
    seen_.erase(seen_.begin(), seen_.upper_bound(floor_));
    return changes;
}
