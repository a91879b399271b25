// The one database connection: the embedded server in the program folder, or a database server.
#pragma once

#include "data/db/ResultSet.h"
#include "data/db/Statement.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct MariaDbApi;
struct st_mysql;

struct ConnectionSettings {
    QString protocol; // "mysqld-5", "mysqld-4.1": embedded server; "mysql-5", "mysql-4.1": a server
    QString host;
    QString user;
    QString password;
    QString database;
    int port = 3306;
    QStringList properties;        // key=value lines for the driver
    QString programFolder;         // relative server paths are resolved against it
    int serverConnectTimeout = 10; // seconds, server mode without a timeout property
};

// Takes the lock file of an embedded data folder and returns its descriptor, held until the process
// ends. Another program holding it gets three seconds to let it go; the predecessor (the program
// that restarted this one, 0 for none) is waited for while it runs. EDatabaseError when in use.
int LockFile(const QString& path, qint64 predecessor);
// Takes the lock of the program folder that holds the embedded data folder, for the rest of the
// process; a helper process started with the lock handed down holds its parent's lock instead.
// EDatabaseError (EFolderInUse) when another program holds it.
void LockDataFolder(const QString& dataFolder);
// The lock's descriptor while this process holds it, else -1.
int HeldFolderLock();
// The helper, when started, holds this process's lock with it: the folder stays taken from
// other programs while the helper works on it.
void HandDownFolderLock(class QProcess& helper);
// The embedded server's data folder of these settings (absolute).
QString EmbeddedDataFolder(const ConnectionSettings& settings);

class TConnection {
public:
    TConnection();
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // Throws EDatabaseError saying what failed: the data folder, the host or the database.
    void Connect(const ConnectionSettings& settings);
    void Disconnect();
    bool Connected() const { return mysql_ != nullptr; }
    bool Embedded() const;

    // Makes the database the connection's current one (also after the connection is made again).
    void SelectDatabase(const QString& database);

    // Runs one statement; values are bound as parameters. Throws EDatabaseError.
    ResultSet Execute(const Statement& statement);
    // The same for a statement whose rows may be many: at most `first` rows are read now and the
    // rest stays open on the connection, read with FetchMore. Until it has been read (or dropped)
    // the connection runs nothing else: the next statement first calls `drain`, whose owner reads
    // the rest; what it leaves is dropped.
    ResultSet ExecuteOpen(const Statement& statement, std::size_t first, std::function<void()> drain);
    bool RowsPending() const;
    // Reads up to `count` more rows of the open statement into the rows; whether more are to come.
    bool FetchMore(TRows& rows, std::size_t count);
    void DropPending();
    // Runs a script of several statements separated by ";" (no values).
    void ExecuteScript(const QString& script);

    // After a change of a table's structure in this process's embedded server: every changed page
    // written to its file before the change is acknowledged, so that a kill cannot leave a table
    // whose first page was never written (the embedded engine cannot recover such a folder). A
    // server connection has nothing to do.
    void WriteChangedPages();

    // Changes that belong together: begun, then committed or rolled back as one. A transaction
    // begun inside another is a part of it (a savepoint): rolled back, only its own changes go,
    // committed, they stand or fall with the outer one. TTransaction (Transaction.h) keeps the pairs.
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return transactionDepth_ > 0; }

    // Told when a statement starts and ends running (the program shows its busy cursor).
    static void SetBusyIndicator(std::function<void(bool busy)> indicator);

    // The embedded server's arguments for these settings, paths resolved (for the record and tests).
    static QStringList EmbeddedServerArguments(const ConnectionSettings& settings);
    static bool IsEmbeddedProtocol(const QString& protocol);

private:
    void ConnectHere(const ConnectionSettings& settings);
    // Ends the transaction with the statement and turns autocommit on again, whatever fails.
    void EndTransactionQuietly(const char* statement);
    void NoteLost(const class EDatabaseError& e);
    void ReconnectIfLost();
    ResultSet RunHere(const Statement& statement, const QByteArray& text, std::size_t first);
    void DisconnectHere();
    [[noreturn]] void Fail(const QString& what) const;
    ResultSet ExecuteText(const QByteArray& text);
    // Runs the statement and reads up to `first` of its rows; the rest, if any, is left pending.
    ResultSet Begin(const Statement& statement, const QByteArray& text, std::size_t first);
    void Settle();
    struct Stream;
    std::unique_ptr<Stream> pending_;
    std::function<void()> drain_;

    MariaDbApi* api_ = nullptr;
    st_mysql* mysql_ = nullptr;
    int joinCacheLevelKnown_ = -1; // whether the server has join_cache_level: -1 not yet known
    int transactionDepth_ = 0;
    static constexpr unsigned SavepointGone = 1305;
    ConnectionSettings settings_; // of the last connect, for a connection made again after a loss
    bool lost_ = false;
};
