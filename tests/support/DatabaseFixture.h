// Databases for tests. The embedded server starts once per process in a private data folder; each
// test gets a database of its own. A private MariaDB server on 127.0.0.1 serves the server mode.
#pragma once

#include "base/IniFile.h"
#include "data/db/Connection.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The program folder of the embedded server for this process (with its data folder).
QString EmbeddedProgramFolder();
ConnectionSettings EmbeddedSettings(const QString& database = {});
// A connection to a new, empty database with the tables (and the given first administrator).
std::unique_ptr<TConnection> NewEmbeddedDatabase(QString* name = nullptr);

// The rows a statement reads, each as its cells joined by "|", NULL written so.
inline QStringList TableRows(TConnection& db, const char* sql) {
    QStringList rows;
    for (const auto& row : db.Execute(Statement(sql)).rows) {
        QStringList cells;
        for (std::size_t c = 0; c < row.size(); ++c)
            cells << (row.IsNull(c) ? QStringLiteral("NULL") : row.Text(c));
        rows << cells.join(u'|');
    }
    return rows;
}

// A MariaDB server of its own for the tests of the server mode; stopped at process end.
// Empty settings (and a reason) when no server program is installed.
ConnectionSettings TestServerSettings(QString* whyNot = nullptr);

// A new database on the test server, and a connection to it.
std::unique_ptr<TConnection> NewServerDatabase(QString* name = nullptr);

// A cluster of three MariaDB Galera nodes of its own on 127.0.0.1 for the tests of a cluster, each
// node a server with its own port; stopped at process end. The settings of each node; none (and a
// reason) when the cluster cannot be started.
std::vector<ConnectionSettings> TestClusterSettings(QString* whyNot = nullptr);
// A new database on the cluster (made on the first node and so on all), with a connection to it on
// each node.
std::vector<std::unique_ptr<TConnection>> NewClusterDatabase(QString* name = nullptr);

enum class DbMode { Embedded, Server };
std::string DbModeName(const ::testing::TestParamInfo<DbMode>& info);

// A program folder (the current directory) with the settings files and base statements of dist/,
// whose management window connects to a new test database, embedded or on the test server.
class TestProgramFolder {
public:
    explicit TestProgramFolder(const QByteArray& kielet = "[Kieli]\nPaakieli=11\nAlikieli=1\n",
                               DbMode mode = DbMode::Embedded);
    ~TestProgramFolder();
    QString Path() const;
    QString Database() const { return database_; }
    TConnection& Db() { return *connection_; }
    void Write(const QString& name, const QByteArray& content) const;

private:
    std::unique_ptr<class TempProgramFolder> folder_;
    std::unique_ptr<TConnection> connection_;
    QString database_;
};

// A program folder as `make run` makes one (dist/, the language file, the helpers found beside the
// built program), without its database: the current directory while it lives. Only a process that
// has not started the embedded server on another folder can open its data folder.
class DistProgramFolder {
public:
    DistProgramFolder();
    ~DistProgramFolder();
    QString Path() const;
    ConnectionSettings Settings() const; // the embedded connection its tietokanta.ini gives
    void Write(const QString& name, const QByteArray& content) const;

private:
    std::unique_ptr<class TempProgramFolder> folder_;
};

// A helper program of the build (tontora-db, tontora-demo) run on a program folder: its exit code,
// standard output and standard error.
struct ToolRun {
    int exitCode = -1;
    QString output, errors;
};
ToolRun RunTool(const QString& program, const QStringList& arguments, const QByteArray& input = {});
