// One transaction for changes that belong together: begun at construction, rolled back unless
// committed (an exception that leaves the block undoes every statement of it).
#pragma once

#include "base/Exceptions.h"
#include "data/db/Connection.h"

#include <QRandomGenerator>
#include <QThread>

class TTransaction {
public:
    explicit TTransaction(TConnection& connection) : connection_(connection) {
        connection_.BeginTransaction();
    }
    ~TTransaction() {
        if (open_) {
            try {
                connection_.Rollback();
            } catch (...) {
                // The connection is gone: the server has undone the changes itself.
            }
        }
    }
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    void Commit() {
        open_ = false;
        connection_.Commit();
    }

private:
    TConnection& connection_;
    bool open_ = true;
};

// Runs work that begins and commits a transaction of its own, again when the server undid it
// because another desk's transaction crossed it (a deadlock, or a cluster refusing it at its
// commit): the next run sees the other's changes. Each try waits a short random moment more than
// the last, so that two desks do not meet again in step. Inside a caller's transaction the caller
// decides: the error goes up.
template <typename Work> auto RetryTransaction(TConnection& connection, Work&& work) -> decltype(work()) {
    constexpr int tries = 12;
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const EDatabaseError& e) {
            if (!e.Retryable() || attempt >= tries || connection.InTransaction()) throw;
        }
        QThread::msleep(1 + QRandomGenerator::global()->bounded(5u + 10u * unsigned(attempt)));
    }
}
