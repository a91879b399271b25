#include "data/db/Connection.h"

#include "base/Exceptions.h"
#include "base/Process.h"
#include "data/db/DatabaseThread.h"
#include "data/db/MariaDbApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <csignal>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The first word of the lock file: the program that holds the folder, or held it last.
QString LockHolder(int fd) {
    char text[64] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? QString::fromLatin1(text, int(n)).section(u' ', 0, 0).trimmed() : QString();
}
} // namespace

int LockFile(const QString& path, qint64 predecessor) {
    const QByteArray name = path.toLocal8Bit();
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw EDatabaseError(QStringLiteral("Cannot use the data folder %1: %2")
                                 .arg(QFileInfo(path).path(), QString::fromLocal8Bit(std::strerror(errno))));
    // Another program that is ending gets a moment; the program that restarted this one is waited
    // for as long as it runs (it lets the folder go when it ends), up to two minutes.
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool predecessorRuns = predecessor > 0 && ProcessIsRunning(predecessor) && waited.elapsed() < 120000;
        if (waited.elapsed() > 3000 && !predecessorRuns) {
            const bool backup = LockHolder(fd) == QLatin1String("juBackUp");
            ::close(fd);
            throw EFolderInUse(
                backup ? QStringLiteral(
                             "The program folder %1 is being backed up or restored by juBackUp. Start "
                             "Tontora again when it has finished.")
                             .arg(QFileInfo(path).path())
                       : QStringLiteral("The database in %1 is in use by another Tontora. Close it first.")
                             .arg(QFileInfo(path).path()),
                QFileInfo(path).path(), backup);
        }
        QThread::msleep(100);
    }
    // The holder is named in the file, for juBackUp and for a second program.
    const QByteArray holder = "Tontora " + QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, holder.constData(), size_t(holder.size()), 0);
    return fd;
}

namespace {
int& LockedFd() {
    static int fd = -1;
    return fd;
}
QString& LockedFolder() {
    static QString folder;
    return folder;
}
const char* const inheritedLockVariable = "TONTORA_FOLDER_LOCK";

// The lock a parent handed down with the helper it started: the same open file, already held.
int InheritedLock(const QString& path) {
    bool ok = false;
    const int fd = qEnvironmentVariable(inheritedLockVariable).toInt(&ok);
    if (!ok || fd < 0) return -1;
    struct stat held{}, named{};
    if (::fstat(fd, &held) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return -1;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}
} // namespace

// Only one process may use an embedded data folder; a second one would wait on the engine's
// control file and fail after half a minute. The lock lies in the folder that holds the data folder
// (the program folder), where juBackUp takes the same lock before it backs up or restores; it
// stays for the whole run.
void LockDataFolder(const QString& dataFolder) {
    if (LockedFd() >= 0) {
        if (LockedFolder() == dataFolder) return;
        throw EDatabaseError(
            QStringLiteral("Another data folder is already in use by this program: %1").arg(LockedFolder()));
    }
    const QString programFolder = QFileInfo(QDir::cleanPath(dataFolder)).absolutePath();
    const QString lockPath = QDir(programFolder).filePath(QStringLiteral("tontora.lock"));
    int fd = InheritedLock(lockPath);
    if (fd < 0) fd = LockFile(lockPath, PredecessorProcess());
    // A restore that was cut short leaves its journal: the folder is half restored until juBackUp
    // puts it back.
    if (QFileInfo::exists(QDir(programFolder).filePath(QStringLiteral(".jubackup-journal")))) {
        ::close(fd);
        throw EDatabaseError(
            QStringLiteral("A restore of %1 was cut short. Start juBackUp: it puts the folder back "
                           "as it was before the restore.")
                .arg(programFolder));
    }
    LockedFd() = fd;
    LockedFolder() = dataFolder;
}

int HeldFolderLock() {
    return LockedFd();
}

void HandDownFolderLock(QProcess& helper) {
    const int fd = LockedFd();
    if (fd < 0) return;
    QProcessEnvironment environment = helper.processEnvironment();
    if (environment.isEmpty()) environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(inheritedLockVariable), QString::number(fd));
    helper.setProcessEnvironment(environment);
    // Kept open across the helper's exec (in the helper only); and the helper ends with this
    // program, so that a program killed never leaves a helper holding its folder.
    helper.setChildProcessModifier([fd] {
        ::fcntl(fd, F_SETFD, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

QString EmbeddedDataFolder(const ConnectionSettings& settings) {
    for (const QString& a : TConnection::EmbeddedServerArguments(settings))
        if (a.startsWith(QStringLiteral("--datadir="))) return a.mid(10);
    return QDir::cleanPath(QDir(settings.programFolder).absoluteFilePath(QStringLiteral("data")));
}

namespace {
std::function<void(bool)>& BusyIndicator() {
    static std::function<void(bool)> indicator;
    return indicator;
}

// Tells the program that a statement runs (it shows the busy cursor).
class Busy {
public:
    Busy() {
        if (BusyIndicator()) BusyIndicator()(true);
    }
    ~Busy() {
        if (BusyIndicator()) BusyIndicator()(false);
    }
};

QString Property(const QStringList& properties, const QString& key) {
    for (const QString& line : properties) {
        const int eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// A folder argument relative to the program folder; the system's copy of the server's shared files
// stands in for a program folder that has none.
QString ResolveFolder(const QString& value, const QString& programFolder,
                      const QString& systemFallback = {}) {
    const QString path = QDir::cleanPath(QDir(programFolder).absoluteFilePath(value));
    if (!systemFallback.isEmpty() && !QFileInfo::exists(path) && QFileInfo::exists(systemFallback))
        return systemFallback;
    return path;
}

// A statement's error with its code; a bare code says at least what kind of error it was.
EDatabaseError DatabaseError(const QString& text, unsigned code) {
    QString message = QStringLiteral("SQL Error: ") + text;
    if (text.trimmed().isEmpty())
        message += code ? QStringLiteral("error %1").arg(code) : QStringLiteral("unknown error");
    return EDatabaseError(message, code);
}

ResultSet::ColumnKind KindOf(enum_field_types type) {
    switch (type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return ResultSet::ColumnKind::Integer;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return ResultSet::ColumnKind::Number;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return ResultSet::ColumnKind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return ResultSet::ColumnKind::DateTime;
    default:
        return ResultSet::ColumnKind::Text;
    }
}

void ReadColumns(MYSQL_FIELD* fields, unsigned count, ResultSet& result) {
    for (unsigned i = 0; i < count; ++i) {
        result.columns << QString::fromUtf8(fields[i].name, int(fields[i].name_length));
        result.kinds.push_back(KindOf(fields[i].type));
    }
}
} // namespace

void TConnection::SetBusyIndicator(std::function<void(bool busy)> indicator) {
    BusyIndicator() = std::move(indicator);
}


bool TConnection::IsEmbeddedProtocol(const QString& protocol) {
    return protocol.trimmed().startsWith(QStringLiteral("mysqld"), Qt::CaseInsensitive);
}

QStringList TConnection::EmbeddedServerArguments(const ConnectionSettings& settings) {
    // Never read the system's option files: they may point at the system's own data folder.
    QStringList arguments{QStringLiteral("--no-defaults")};
    for (int n = 1;; ++n) {
        const QString argument = Property(settings.properties, QStringLiteral("ServerArgument%1").arg(n));
        if (argument.isEmpty()) break;
        const int eq = argument.indexOf(u'=');
        const QString name = eq < 0 ? argument : argument.left(eq);
        const QString value = eq < 0 ? QString() : argument.mid(eq + 1);
        if (name == QLatin1String("--basedir") || name == QLatin1String("--datadir"))
            arguments << name + u'=' + ResolveFolder(value, settings.programFolder);
        else if (name == QLatin1String("--character-sets-dir"))
            arguments << name + u'=' +
                             ResolveFolder(value, settings.programFolder,
                                           QStringLiteral("/usr/share/mysql/charsets"));
        else if (name == QLatin1String("--language"))
            arguments << QStringLiteral("--lc-messages-dir=") +
                             QFileInfo(ResolveFolder(value, settings.programFolder,
                                                     QStringLiteral("/usr/share/mysql/english")))
                                 .path();
        else
            arguments << argument;
    }
    // A starting server deletes every temporary table it finds in its temporary folder: with the
    // shared one it would delete those of another program's server at work.
    static QTemporaryDir temporary(QDir::temp().filePath(QStringLiteral("tontora-XXXXXX")));
    if (temporary.isValid()) arguments << QStringLiteral("--tmpdir=") + temporary.path();
    // The tables are InnoDB, for changes that are all or nothing. Its files start small and grow a
    // megabyte at a time; the buffer pool is neither saved at the end nor loaded at the start.
    arguments << QStringLiteral("--default-storage-engine=InnoDB")
              << QStringLiteral("--innodb-data-file-path=ibdata1:1M:autoextend")
              << QStringLiteral("--innodb-temp-data-file-path=ibtmp1:1M:autoextend")
              << QStringLiteral("--innodb-autoextend-increment=1")
              << QStringLiteral("--innodb-buffer-pool-size=32M")
              << QStringLiteral("--innodb-buffer-pool-dump-at-shutdown=0")
              << QStringLiteral("--innodb-buffer-pool-load-at-startup=0")
              << QStringLiteral("--innodb-stats-persistent=0")
              << QStringLiteral("--character-set-server=utf8mb4")
              << QStringLiteral("--collation-server=utf8mb4_swedish_ci");
    return arguments;
}

// The rows of a statement still being read from the server.
struct TConnection::Stream {
    MariaDbApi* api = nullptr;
    MYSQL* mysql = nullptr;
    MYSQL_RES* res = nullptr;   // a text statement's rows, read as they come
    MYSQL_STMT* stmt = nullptr; // a prepared statement
    MYSQL_RES* meta = nullptr;  // its columns
    unsigned count = 0;
    // Every column of a prepared statement is fetched as text into a buffer of its own; a longer
    // value is fetched again whole.
    static constexpr unsigned long initial = 64;
    std::vector<MYSQL_BIND> binds;
    std::vector<unsigned long> sizes;
    std::vector<my_bool> isNull, errors;
    std::vector<QByteArray> buffers;

    ~Stream() {
        // Whatever rows are left are read and dropped by the library.
        if (res) api->mysql_free_result(res);
        if (meta) api->mysql_free_result(meta);
        if (stmt) api->mysql_stmt_close(stmt);
        if (res)
            while (api->mysql_next_result(mysql) == 0)
                if (MYSQL_RES* more = api->mysql_store_result(mysql)) api->mysql_free_result(more);
    }
    [[noreturn]] void Fail() const {
        const char* error = stmt ? api->mysql_stmt_error(stmt) : api->mysql_error(mysql);
        unsigned code = stmt ? api->mysql_stmt_errno(stmt) : api->mysql_errno(mysql);
        // An error that arrives while rows are fetched (a cluster refusing the transaction, a lost
        // connection) is the connection's: the statement's own code stays 0.
        if (code == 0 && stmt) {
            code = api->mysql_errno(mysql);
            error = api->mysql_error(mysql);
        }
        throw DatabaseError(QString::fromUtf8(error), code);
    }
    // Reads up to max rows; whether the last row has been read.
    bool Read(TRows& rows, std::size_t max) {
        for (std::size_t n = 0; n < max; ++n) {
            if (res) {
                MYSQL_ROW row = api->mysql_fetch_row(res);
                if (!row) {
                    if (api->mysql_errno(mysql) != 0) Fail(); // the rows broke off
                    return true;
                }
                const unsigned long* lengths = api->mysql_fetch_lengths(res);
                for (unsigned i = 0; i < count; ++i) row[i] ? rows.AddCell(row[i], lengths[i]) : rows.AddNull();
                continue;
            }
            const int status = api->mysql_stmt_fetch(stmt);
            // An error in place of the rows' end (a cluster undoing the transaction while it read)
            // may end them too: the rows read are then no answer.
            if (status == MYSQL_NO_DATA) {
                if (api->mysql_stmt_errno(stmt) != 0 || api->mysql_errno(mysql) != 0) Fail();
                return true;
            }
            if (status == 1) Fail();
            for (unsigned i = 0; i < count; ++i) {
                if (isNull[i]) {
                    rows.AddNull();
                } else if (sizes[i] <= initial) {
                    rows.AddCell(buffers[i].constData(), sizes[i]);
                } else {
                    QByteArray value(qsizetype(sizes[i]), Qt::Uninitialized);
                    MYSQL_BIND column;
                    std::memset(&column, 0, sizeof(column));
                    unsigned long got = 0;
                    column.buffer_type = MYSQL_TYPE_STRING;
                    column.buffer = value.data();
                    column.buffer_length = sizes[i];
                    column.length = &got;
                    if (api->mysql_stmt_fetch_column(stmt, &column, i, 0) != 0) Fail();
                    rows.AddCell(value.constData(), std::size_t(value.size()));
                }
            }
        }
        return false;
    }
};

TConnection::TConnection() = default;

TConnection::~TConnection() {
    Disconnect();
}

bool TConnection::Embedded() const {
    return api_ && api_->embedded;
}

void TConnection::Disconnect() {
    lost_ = false;
    DatabaseThread::Instance().Run([this] { DisconnectHere(); });
}

void TConnection::DisconnectHere() {
    transactionDepth_ = 0;
    pending_.reset();
    drain_ = {};
    if (mysql_) api_->mysql_close(mysql_);
    mysql_ = nullptr;
}

void TConnection::Fail(const QString& what) const {
    QString detail = mysql_ ? QString::fromUtf8(api_->mysql_error(mysql_)) : QString();
    const unsigned code = mysql_ ? api_->mysql_errno(mysql_) : 0;
    if (what == QLatin1String("SQL Error")) throw DatabaseError(detail, code);
    throw EDatabaseError(detail.isEmpty() ? what : what + QStringLiteral(": ") + detail, code);
}

void TConnection::Connect(const ConnectionSettings& settings) {
    lost_ = false;
    DatabaseThread::Instance().Run([&] { ConnectHere(settings); });
    settings_ = settings;
}

void TConnection::SelectDatabase(const QString& database) {
    ReconnectIfLost();
    if (!mysql_) throw EDatabaseError(QStringLiteral("Not connected to a database"));
    const QByteArray name = database.toUtf8();
    DatabaseThread::Instance().Run([&] {
        if (api_->mysql_select_db(mysql_, name.constData()) != 0)
            Fail(QStringLiteral("Cannot open the database \"%1\"").arg(database));
    });
    settings_.database = database;
}

void TConnection::NoteLost(const EDatabaseError& e) {
    if (e.ConnectionLost()) lost_ = true;
}

void TConnection::ReconnectIfLost() {
    // A server connection that broke off is made again before the next statement, unless a
    // transaction was under way: its changes are gone, and what follows must not run without it.
    if (!lost_ || transactionDepth_ > 0 || Embedded()) return;
    lost_ = false;
    DatabaseThread::Instance().Run([&] { ConnectHere(settings_); });
}

void TConnection::ConnectHere(const ConnectionSettings& settings) {
    DisconnectHere();
    const QString protocol = settings.protocol.trimmed();
    if (protocol.isEmpty())
        throw EDatabaseError(QStringLiteral("No database protocol set in tietokanta.ini"));
    const bool embedded = IsEmbeddedProtocol(protocol);
    if (!embedded && !protocol.startsWith(QStringLiteral("mysql"), Qt::CaseInsensitive))
        throw EDatabaseError(QStringLiteral("Unknown database protocol \"%1\"").arg(protocol));

    QString dataFolder;
    if (embedded) {
        const QStringList arguments = EmbeddedServerArguments(settings);
        dataFolder = EmbeddedDataFolder(settings);
        if (!QDir().mkpath(dataFolder))
            throw EDatabaseError(QStringLiteral("Cannot create the data folder %1").arg(dataFolder));
        LockDataFolder(dataFolder);
        api_ = &MariaDbApi::Embedded(arguments);
    } else {
        api_ = &MariaDbApi::Client();
    }

    mysql_ = api_->mysql_init(nullptr);
    if (!mysql_) throw EDatabaseError(QStringLiteral("Out of memory for the database connection"));
    if (Property(settings.properties, QStringLiteral("compress"))
                .compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 &&
        !embedded)
        api_->mysql_options(mysql_, MYSQL_OPT_COMPRESS, nullptr);
    bool timeoutOk = false;
    unsigned timeout = Property(settings.properties, QStringLiteral("timeout")).toUInt(&timeoutOk);
    if (!timeoutOk && !embedded) timeout = unsigned(settings.serverConnectTimeout), timeoutOk = true;
    if (timeoutOk) api_->mysql_options(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    if (embedded) api_->mysql_options(mysql_, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
    api_->mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");

    const bool dbless = Property(settings.properties, QStringLiteral("dbless"))
                            .compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    const QByteArray host = settings.host.toUtf8(), user = settings.user.toUtf8(),
                     password = settings.password.toUtf8(), database = settings.database.toUtf8();
    const unsigned long flags = CLIENT_MULTI_RESULTS;
    if (!api_->mysql_real_connect(mysql_, embedded ? nullptr : host.constData(),
                                  embedded ? nullptr : user.constData(),
                                  embedded ? nullptr : password.constData(), nullptr,
                                  embedded ? 0 : unsigned(settings.port), nullptr, flags)) {
        const QString what =
            embedded ? QStringLiteral("Cannot start the database in the data folder %1").arg(dataFolder)
                     : QStringLiteral("Cannot connect to the database server \"%1\" as \"%2\"")
                           .arg(settings.host, settings.user);
        try {
            Fail(what);
        } catch (...) {
            DisconnectHere();
            throw;
        }
    }
    if (api_->mysql_set_character_set(mysql_, "utf8mb4") != 0) Fail(QStringLiteral("Cannot use UTF-8 text"));
    if (embedded && !QFileInfo::exists(QDir(dataFolder).filePath(QStringLiteral("mysql/plugin.frm")))) {
        // The server looks for these two system tables at every start and warns when they are missing.
        ExecuteText("CREATE DATABASE IF NOT EXISTS mysql");
        ExecuteText(
            "CREATE TABLE IF NOT EXISTS mysql.plugin (name varchar(64) NOT NULL DEFAULT '', dl varchar(128) "
            "NOT NULL DEFAULT '', PRIMARY KEY (name)) ENGINE=Aria");
        ExecuteText(
            "CREATE TABLE IF NOT EXISTS mysql.func (name char(64) NOT NULL DEFAULT '', ret tinyint NOT NULL "
            "DEFAULT 0, dl char(128) NOT NULL DEFAULT '', type enum('function','aggregate') NOT NULL, "
            "PRIMARY "
            "KEY (name)) ENGINE=Aria");
    }
    // A row another desk holds is waited for a few seconds, not the server's default of almost a
    // minute; the save then says so.
    ExecuteText("SET SESSION innodb_lock_wait_timeout=10");
    // A value that does not fit its column is refused, never cut or changed silently.
    ExecuteText("SET SESSION sql_mode=CONCAT_WS(',',NULLIF(@@SESSION.sql_mode,''),'STRICT_ALL_TABLES')");
    // Each read of a transaction sees what other desks have committed until then, and a locking
    // read locks the rows it finds, not the gaps beside them: what one desk holds of one place
    // never holds up another desk's booking of another place. A server that writes its binary log
    // statement by statement cannot log such transactions; it keeps its own level.
    {
        const ResultSet binlog =
            ExecuteText("SELECT @@log_bin=0 OR UPPER(@@binlog_format)<>'STATEMENT'");
        if (!binlog.rows.empty() && binlog.rows[0].Text(0) == QLatin1String("1"))
            ExecuteText("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
    }
    if (!dbless && !settings.database.isEmpty() && api_->mysql_select_db(mysql_, database.constData()) != 0) {
        const QString where = embedded ? dataFolder : settings.host;
        try {
            Fail(QStringLiteral("Cannot open the database \"%1\" in %2").arg(settings.database, where));
        } catch (...) {
            DisconnectHere();
            throw;
        }
    }
}


void TConnection::Settle() {
    if (!pending_) return;
    // The rows still to come belong to a list: it takes them before anything else runs.
    if (std::function<void()> drain = std::exchange(drain_, {})) drain();
    if (pending_) DropPending();
}

ResultSet TConnection::Execute(const Statement& statement) { return ExecuteOpen(statement, SIZE_MAX, {}); }

ResultSet TConnection::ExecuteOpen(const Statement& statement, std::size_t first, std::function<void()> drain) {
    ReconnectIfLost();
    if (!mysql_) throw EDatabaseError(QStringLiteral("Not connected to a database"));
    Settle();
    Busy busy;
    const QByteArray text = statement.Text().toUtf8();
    ResultSet result;
    try {
        result = RunHere(statement, text, first);
    } catch (const EDatabaseError& e) {
        NoteLost(e);
        throw;
    }
    if (pending_) drain_ = std::move(drain);
    return result;
}

ResultSet TConnection::RunHere(const Statement& statement, const QByteArray& text, std::size_t first) {
    return DatabaseThread::Instance().Run([&] {
        auto run = [&] { return Begin(statement, text, first); };
        if (statement.JoinCacheLevel() <= 0 || joinCacheLevelKnown_ == 0) return run();
        // Only for this statement; a server without the setting (MySQL) runs it as it is.
        try {
            Begin(Statement(QStringLiteral("SET SESSION join_cache_level=%1").arg(statement.JoinCacheLevel())),
                  QByteArray("SET SESSION join_cache_level=") + QByteArray::number(statement.JoinCacheLevel()),
                  SIZE_MAX);
            joinCacheLevelKnown_ = 1;
        } catch (const EDatabaseError&) {
            joinCacheLevelKnown_ = 0;
            return run();
        }
        ResultSet r = Begin(statement, text, SIZE_MAX); // read whole: the setting goes back at once
        Begin(Statement("SET SESSION join_cache_level=DEFAULT"), "SET SESSION join_cache_level=DEFAULT", SIZE_MAX);
        return r;
    });
}

ResultSet TConnection::ExecuteText(const QByteArray& text) { return Begin(Statement(), text, SIZE_MAX); }

bool TConnection::RowsPending() const { return pending_ != nullptr; }

bool TConnection::FetchMore(TRows& rows, std::size_t count) {
    if (!pending_) return false;
    bool done = false;
    try {
        done = DatabaseThread::Instance().Run([&] {
            try {
                return pending_->Read(rows, count);
            } catch (...) {
                pending_.reset();
                throw;
            }
        });
    } catch (const EDatabaseError& e) {
        drain_ = {};
        NoteLost(e);
        throw;
    }
    if (done) {
        DatabaseThread::Instance().Run([&] { pending_.reset(); });
        drain_ = {};
    }
    return !done;
}

void TConnection::DropPending() {
    drain_ = {};
    if (pending_) DatabaseThread::Instance().Run([&] { pending_.reset(); });
}

ResultSet TConnection::Begin(const Statement& statement, const QByteArray& text, std::size_t first) {
    auto stream = std::make_unique<Stream>();
    stream->api = api_;
    stream->mysql = mysql_;
    ResultSet result;
    if (statement.Values().empty()) {
        if (api_->mysql_real_query(mysql_, text.constData(), text.size()) != 0) Fail(QStringLiteral("SQL Error"));
        // Rows read as they come: a long list is held once, in our rows, not first by the library.
        stream->res = api_->mysql_use_result(mysql_);
        if (!stream->res) {
            if (api_->mysql_field_count(mysql_) != 0) Fail(QStringLiteral("SQL Error"));
            result.affectedRows = qint64(api_->mysql_affected_rows(mysql_));
            result.insertId = qint64(api_->mysql_insert_id(mysql_));
            return result; // the stream's end reads the further results (a procedure's status)
        }
        stream->count = api_->mysql_num_fields(stream->res);
        ReadColumns(api_->mysql_fetch_fields(stream->res), stream->count, result);
    } else {
        stream->stmt = api_->mysql_stmt_init(mysql_);
        if (!stream->stmt) Fail(QStringLiteral("SQL Error"));
        MYSQL_STMT* stmt = stream->stmt;
        if (api_->mysql_stmt_prepare(stmt, text.constData(), text.size()) != 0) stream->Fail();
        const auto& values = statement.Values();
        if (api_->mysql_stmt_param_count(stmt) != values.size())
            throw EDatabaseError(QStringLiteral("SQL Error: the statement has %1 places for %2 values")
                                     .arg(api_->mysql_stmt_param_count(stmt))
                                     .arg(values.size()));
        std::vector<QByteArray> buffers(values.size());
        std::vector<MYSQL_BIND> params(values.size());
        std::vector<unsigned long> lengths(values.size());
        std::vector<my_bool> nulls(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            std::memset(&params[i], 0, sizeof(MYSQL_BIND));
            nulls[i] = values[i].isNull();
            buffers[i] = nulls[i] ? QByteArray() : values[i].toString().toUtf8();
            lengths[i] = (unsigned long)buffers[i].size();
            params[i].buffer_type = nulls[i] ? MYSQL_TYPE_NULL : MYSQL_TYPE_STRING;
            params[i].buffer = buffers[i].data();
            params[i].buffer_length = lengths[i];
            params[i].length = &lengths[i];
            params[i].is_null = &nulls[i];
        }
        if (!params.empty() && api_->mysql_stmt_bind_param(stmt, params.data())) stream->Fail();
        if (api_->mysql_stmt_execute(stmt) != 0) stream->Fail();
        stream->meta = api_->mysql_stmt_result_metadata(stmt);
        if (!stream->meta) {
            result.affectedRows = qint64(api_->mysql_stmt_affected_rows(stmt));
            result.insertId = qint64(api_->mysql_stmt_insert_id(stmt));
            return result;
        }
        const unsigned count = stream->count = api_->mysql_num_fields(stream->meta);
        ReadColumns(api_->mysql_fetch_fields(stream->meta), count, result);
        stream->binds.resize(count);
        stream->sizes.resize(count);
        stream->isNull.resize(count);
        stream->errors.resize(count);
        stream->buffers.assign(count, QByteArray(qsizetype(Stream::initial), Qt::Uninitialized));
        for (unsigned i = 0; i < count; ++i) {
            MYSQL_BIND& b = stream->binds[i];
            std::memset(&b, 0, sizeof(MYSQL_BIND));
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = stream->buffers[i].data();
            b.buffer_length = Stream::initial;
            b.length = &stream->sizes[i];
            b.is_null = &stream->isNull[i];
            b.error = &stream->errors[i];
        }
        if (count && api_->mysql_stmt_bind_result(stmt, stream->binds.data())) stream->Fail();
    }
    result.hasRows = true;
    result.rows.SetColumnCount(int(stream->count));
    if (!stream->Read(result.rows, first)) pending_ = std::move(stream); // more rows to come
    return result;
}

void TConnection::ExecuteScript(const QString& script) {
    // Statements one by one: the embedded server cannot switch multi-statement mode on.
    QString current;
    bool quoted = false;
    QChar quote;
    auto flush = [&] {
        if (!current.trimmed().isEmpty()) Execute(Statement(current.trimmed()));
        current.clear();
    };
    const QStringList lines = script.split(u'\n');
    for (const QString& rawLine : lines) {
        const QString line = rawLine;
        if (!quoted && line.trimmed().startsWith(QStringLiteral("--"))) continue;
        for (QChar c : line) {
            if (quoted) {
                if (c == quote) quoted = false;
                current += c;
            } else if (c == u'\'' || c == u'"') {
                quoted = true;
                quote = c;
                current += c;
            } else if (c == u';') {
                flush();
            } else {
                current += c;
            }
        }
        current += u'\n';
    }
    flush();
}

void TConnection::WriteChangedPages() {
    if (!Embedded() || !mysql_) return;
    auto status = [this](const char* name) {
        return Execute(Statement("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME=") +
                       Value(name))
            .rows[0]
            .Text(0)
            .toLongLong();
    };
    const ResultSet was =
        Execute(Statement("SELECT @@GLOBAL.innodb_max_dirty_pages_pct_lwm, @@GLOBAL.innodb_max_dirty_pages_pct"));
    Execute(Statement("SET GLOBAL innodb_max_dirty_pages_pct_lwm=0"));
    Execute(Statement("SET GLOBAL innodb_max_dirty_pages_pct=0"));
    // Written when nothing is dirty and the log has nothing left to apply since its checkpoint.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000 &&
           (status("INNODB_BUFFER_POOL_PAGES_DIRTY") > 0 || status("INNODB_CHECKPOINT_AGE") > 4096))
        QThread::msleep(10);
    // Numbers the server gave, written as numbers: a setting takes no bound text.
    Execute(Statement(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct=%1")
                          .arg(was.rows[0].Text(1).toDouble(), 0, 'f', 6)));
    Execute(Statement(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct_lwm=%1")
                          .arg(was.rows[0].Text(0).toDouble(), 0, 'f', 6)));
}

// A cluster may undo a transaction for another server's write between two of its statements and
// let the next statements run on their own, each committed as it runs, without a word. So inside a
// transaction nothing commits by itself (autocommit off), and a savepoint set at its beginning must
// still be there at its commit: gone, the transaction was undone, and what ran after that is undone
// too and said as the refusal it is, to be run again.
void TConnection::BeginTransaction() {
    if (transactionDepth_ == 0) {
        Execute(Statement("SET autocommit=0"));
        try {
            Execute(Statement("START TRANSACTION"));
            Execute(Statement("SAVEPOINT tontora_whole"));
        } catch (...) {
            EndTransactionQuietly("ROLLBACK");
            throw;
        }
    } else {
        // Inside a transaction, a savepoint: the inner part can be undone on its own.
        Execute(Statement(QStringLiteral("SAVEPOINT tontora_%1").arg(transactionDepth_)));
    }
    ++transactionDepth_;
}

void TConnection::EndTransactionQuietly(const char* statement) {
    for (const char* text : {statement, "SET autocommit=1"}) {
        try {
            if (mysql_) Execute(Statement(QString::fromLatin1(text)));
        } catch (const EDatabaseError&) {
            // A lost connection has ended the transaction; a new one starts with autocommit on.
        }
    }
}

void TConnection::Commit() {
    if (transactionDepth_ <= 0) throw EDatabaseError(QStringLiteral("No transaction to commit"));
    // Counted out first: a commit the server refuses has ended the transaction all the same.
    --transactionDepth_;
    const QString savepoint = transactionDepth_ == 0 ? QStringLiteral("tontora_whole")
                                                     : QStringLiteral("tontora_%1").arg(transactionDepth_);
    try {
        Execute(Statement(QStringLiteral("RELEASE SAVEPOINT ") + savepoint));
    } catch (const EDatabaseError& e) {
        // A savepoint of ours is gone only when the server has undone the whole transaction.
        if (transactionDepth_ == 0) EndTransactionQuietly("ROLLBACK");
        if (e.Code() == SavepointGone) throw EDatabaseError(e.Message(), EDatabaseError::Deadlock);
        throw;
    }
    if (transactionDepth_ > 0) return;
    try {
        Execute(Statement("COMMIT"));
    } catch (const EDatabaseError&) {
        EndTransactionQuietly("ROLLBACK");
        throw;
    }
    EndTransactionQuietly("SELECT 1"); // autocommit back on
}

void TConnection::Rollback() {
    if (transactionDepth_ <= 0) return;
    --transactionDepth_;
    if (transactionDepth_ == 0) {
        EndTransactionQuietly("ROLLBACK");
        return;
    }
    if (mysql_) Execute(Statement(QStringLiteral("ROLLBACK TO SAVEPOINT tontora_%1").arg(transactionDepth_)));
}
