// The MySQL C API, loaded at run time from the embedded server library or from the client library.
// Both export the same unversioned symbols, so they are never linked into the program: each is
// opened privately and reached through its own table of functions.
#pragma once

#include <mysql.h>

#include "base/Exceptions.h"

#include <QString>
#include <QStringList>

#define TONTORA_MYSQL_FUNCTIONS(X)                                                                           \
    X(mysql_server_init)                                                                                     \
    X(mysql_server_end)                                                                                      \
    X(mysql_init)                                                                                            \
    X(mysql_options)                                                                                         \
    X(mysql_real_connect)                                                                                    \
    X(mysql_close)                                                                                           \
    X(mysql_error)                                                                                           \
    X(mysql_errno)                                                                                           \
    X(mysql_set_character_set)                                                                               \
    X(mysql_select_db)                                                                                       \
    X(mysql_real_query)                                                                                      \
    X(mysql_store_result)                                                                                    \
    X(mysql_use_result)                                                                                      \
    X(mysql_free_result)                                                                                     \
    X(mysql_num_fields)                                                                                      \
    X(mysql_num_rows)                                                                                        \
    X(mysql_fetch_fields)                                                                                    \
    X(mysql_fetch_row)                                                                                       \
    X(mysql_fetch_lengths)                                                                                   \
    X(mysql_field_count)                                                                                     \
    X(mysql_affected_rows)                                                                                   \
    X(mysql_insert_id)                                                                                       \
    X(mysql_next_result)                                                                                     \
    X(mysql_stmt_init)                                                                                       \
    X(mysql_stmt_prepare)                                                                                    \
    X(mysql_stmt_param_count)                                                                                \
    X(mysql_stmt_bind_param)                                                                                 \
    X(mysql_stmt_execute)                                                                                    \
    X(mysql_stmt_result_metadata)                                                                            \
    X(mysql_stmt_store_result)                                                                               \
    X(mysql_stmt_num_rows)                                                                                   \
    X(mysql_stmt_bind_result)                                                                                \
    X(mysql_stmt_fetch)                                                                                      \
    X(mysql_stmt_fetch_column)                                                                               \
    X(mysql_stmt_affected_rows)                                                                              \
    X(mysql_stmt_insert_id)                                                                                  \
    X(mysql_stmt_error)                                                                                      \
    X(mysql_stmt_errno)                                                                                      \
    X(mysql_stmt_close)

// The embedded server did not start on its data folder: a folder left by a kill while its structure
// was being changed is one cause, which `tontora-db repair` mends.
class EEmbeddedServerFailed : public EDatabaseError {
public:
    EEmbeddedServerFailed(const QString& message, const QString& dataFolder)
        : EDatabaseError(message), DataFolder(dataFolder) {}
    QString DataFolder;
};

struct MariaDbApi {
#define TONTORA_MYSQL_POINTER(name) decltype(&::name) name = nullptr;
    TONTORA_MYSQL_FUNCTIONS(TONTORA_MYSQL_POINTER)
#undef TONTORA_MYSQL_POINTER

    bool embedded = false;

    // The embedded server (libmariadbd), started once per process with the given arguments; the
    // arguments of later calls are ignored. Throws EDatabaseError when it cannot be loaded or started.
    static MariaDbApi& Embedded(const QStringList& serverArguments);
    // The client library (libmariadb) for a database server.
    static MariaDbApi& Client();
    // Whether the embedded server has been started in this process, and with which arguments.
    static const QStringList* EmbeddedArguments();
    // Ends the embedded server, flushing its tables, at the end of the process (connections closed
    // first). It cannot be started again in the same process.
    static void EndEmbedded();
};
