// One transaction for changes that belong together: begun at construction, rolled back unless
// committed (an exception that leaves the block undoes every statement of it).
#pragma once

#include "data/db/Connection.h"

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
