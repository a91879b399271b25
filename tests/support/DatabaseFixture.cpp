/*
 * Provides the databases and program folders the tests run against: an embedded database in a
 * shared temporary folder, one mariadbd server, and a three-node cluster. The server and the
 * cluster are each started at most once per test process, on first use, and signalled to stop when
 * it exits. Each New...Database function makes a fresh numbered database with an admin user
 * through CreateDatabase and returns open connections. TestProgramFolder and DistProgramFolder
 * fill a temporary program folder from the source tree's dist folder, and the former points
 * TFormSQL's connections at its database until destroyed. RunTool runs a built program with given
 * input and collects its exit code and output.
 */
#include "DatabaseFixture.h"

#include "data/db/DatabaseSetup.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <pwd.h>
#include <unistd.h>
#include "base/Exceptions.h"
#include <sys/prctl.h>
#include <cstdlib>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {
// Whether nothing listens on the ports of 127.0.0.1 now. Test servers take their ports below the
// range the system hands out to outgoing connections, so that none is taken by one meanwhile.
bool PortsFree(const std::vector<int>& ports) {
    // Binds each port on the loopback address and closes the socket at once; one failed bind, or
    // no socket at all, makes the answer false. It holds only at the moment of the check.
    for (int port : ports) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(s);
        if (!free) return false;
    }
    return true;
}
} // namespace

namespace {
// Function-local static: made on first use, so every embedded database in the process shares one
// folder, which is removed with its contents at normal exit.
QTemporaryDir& EmbeddedFolder() {
    static QTemporaryDir dir;
    return dir;
}
} // namespace

QString EmbeddedProgramFolder() {
    return EmbeddedFolder().path();
}

ConnectionSettings EmbeddedSettings(const QString& database) {
    // The ini path does not exist, so only what ReadConnectionSettings derives without a file and
    // the embedded folder go into the settings; protocol and database are then set here.
    IniFile empty(QStringLiteral("/nonexistent/tietokanta.ini"));
    ConnectionSettings s = ReadConnectionSettings(empty, EmbeddedProgramFolder());
    s.protocol = QStringLiteral("mysqld-5");
    s.database = database;
    return s;
}

// counter is shared by all calls in the process, so names run test_1, test_2, ... and never repeat
// within a run.
std::unique_ptr<TConnection> NewEmbeddedDatabase(QString* name) {
    static int counter = 0;
    const QString database = QStringLiteral("test_%1").arg(++counter);
    auto connection = std::make_unique<TConnection>();
    connection->Connect(EmbeddedSettings());
    CreateDatabase(*connection, database,
                   {QStringLiteral("admin"), QStringLiteral("Pääkäyttäjä"), QStringLiteral("salainen")});
    // name is optional; null skips it.
    if (name) *name = database;
    return connection;
}

namespace {
struct TestServer {
    // Member destructors run after ~TestServer's body, so this folder is removed only after the
    // server has been signalled and waited for.
    QTemporaryDir dir;
    // Stays 0 unless the server process started; the destructor then does nothing.
    qint64 pid = 0;
    int port = 0;
    // Empty on success; otherwise the reason, which TestServerSettings hands back instead of
    // failing.
    QString error;

    TestServer() {
        // The installer is searched for on PATH; mariadbd only in /usr/sbin and /usr/bin.
        const QString installDb = QStandardPaths::findExecutable(QStringLiteral("mariadb-install-db"));
        QString mariadbd =
            QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {"/usr/sbin", "/usr/bin"});
        if (installDb.isEmpty() || mariadbd.isEmpty()) {
            error = QStringLiteral("mariadb-install-db or mariadbd is not installed");
            return;
        }
        const QString data = dir.filePath(QStringLiteral("data"));
        QProcess install;
        // Its own temporary folder: a starting server empties the one it is given.
        const QString tmp = dir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(tmp);
        // --no-defaults keeps the machine's option files out; the data folder is made new inside
        // the temporary folder.
        install.start(installDb, {"--no-defaults", "--user=root", "--datadir=" + data, "--tmpdir=" + tmp,
                                  "--auth-root-authentication-method=normal", "--skip-test-db"});
        // Up to 120 s for the install; a nonzero exit stops here with its error output in error.
        if (!install.waitForFinished(120000) || install.exitCode() != 0) {
            error = QStringLiteral("mariadb-install-db failed: ") +
                    QString::fromLocal8Bit(install.readAllStandardError());
            return;
        }
        // Ports 20000 to 32699, drawn until one binds on loopback.
        do
            port = 20000 + int(QRandomGenerator::global()->bounded(12700));
        while (!PortsFree({port}));
        // The server ends with this process, also when a time limit kills it.
        auto* server = new QProcess; // left for the process's end, like the server
        // The modifier runs in the child between fork and exec, so the death signal applies to the
        // server itself.
        server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // Server error output goes to the test's own stderr.
        server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server->start(mariadbd, {"--no-defaults", "--user=root", "--datadir=" + data, "--tmpdir=" + tmp,
                                 "--bind-address=127.0.0.1", "--port=" + QString::number(port),
                                 "--socket=" + dir.filePath("sock"), "--pid-file=" + dir.filePath("pid"),
                                 "--skip-name-resolve", "--log-error=" + dir.filePath("err.log")});
        if (!server->waitForStarted(10000)) {
            error = QStringLiteral("mariadbd did not start: ") + server->errorString();
            return;
        }
        pid = server->processId();
        // Up to 200 tries, each a connect of at most 100 ms plus a 50 ms pause, about 30 s in all;
        // the first TCP connection returns with error empty.
        for (int i = 0; i < 200; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
            if (probe.waitForConnected(100)) return;
            QThread::msleep(50);
        }
        error = QStringLiteral("the test server did not start");
    }
    // SIGTERM asks for a clean shutdown; kill with signal 0 only tests whether the pid still
    // exists, for up to 100 x 50 ms = 5 s.
    ~TestServer() {
        if (pid > 0) {
            ::kill(pid_t(pid), SIGTERM);
            for (int i = 0; i < 100 && ::kill(pid_t(pid), 0) == 0; ++i)
                QThread::msleep(50);
        }
    }
};
} // namespace

// The server is built on the first call and kept for the process; later calls, also after a
// failure, reuse it and never retry. On failure the settings are default-constructed and whyNot,
// if given, gets the reason.
ConnectionSettings TestServerSettings(QString* whyNot) {
    static TestServer server;
    ConnectionSettings s;
    if (!server.error.isEmpty()) {
        if (whyNot) *whyNot = server.error;
        return s;
    }
    s.protocol = QStringLiteral("mysql-5");
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port;
    s.user = QStringLiteral("root");
    return s;
}

namespace {
// The nodes run as a user other than root when started by root: their state transfer refuses to
// write as root.
struct ClusterNode {
    // 0 means the node's process did not start.
    qint64 pid = 0;
    // port is the SQL port; gcomm is the cluster port, and gcomm + 1 and gcomm + 2 are given as
    // the incremental and full state-transfer receive addresses.
    int port = 0, gcomm = 0;
    QString data;
};

struct TestCluster {
    // Made under the system temp folder with a set prefix; as root its permissions are widened
    // below.
    QTemporaryDir dir{QDir::temp().filePath(QStringLiteral("tontora-cluster-XXXXXX"))};
    std::vector<ClusterNode> nodes;
    QString error;

    // Connects to one node with a 2 s timeout and reads its local state comment; only Synced
    // counts as ready. Any failure, in connecting or in the query, is caught and its message left
    // in state, which the constructor puts into its error text.
    static bool Ready(int port, QString* state) {
        ConnectionSettings s;
        s.protocol = QStringLiteral("mysql-5");
        s.host = QStringLiteral("127.0.0.1");
        s.port = port;
        s.user = QStringLiteral("root");
        s.serverConnectTimeout = 2;
        try {
            TConnection probe;
            probe.Connect(s);
            *state = probe.Execute(Statement("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                                             "VARIABLE_NAME='WSREP_LOCAL_STATE_COMMENT'"))
                         .rows[0]
                         .Text(0);
            return *state == QLatin1String("Synced");
        } catch (const std::exception& e) {
            *state = QString::fromUtf8(e.what());
            return false;
        }
    }

    TestCluster() {
        const QString mariadbd =
            QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {"/usr/sbin", "/usr/bin"});
        const QString installDb = QStandardPaths::findExecutable(QStringLiteral("mariadb-install-db"));
        const QString provider = QStringLiteral("/usr/lib/galera/libgalera_smm.so");
        const QString sst = QStringLiteral(TONTORA_SST_DIR);
        // Either a copy of the rsync transfer script in the source tree's folder or one on PATH
        // will do.
        if (mariadbd.isEmpty() || installDb.isEmpty() || !QFileInfo::exists(provider) ||
            (!QFileInfo::exists(sst + "/wsrep_sst_rsync") &&
             QStandardPaths::findExecutable(QStringLiteral("wsrep_sst_rsync")).isEmpty())) {
            error = QStringLiteral("the Galera cluster needs mariadbd, galera-4 and the state-transfer scripts "
                                   "(make deps puts them in %1)")
                        .arg(sst);
            return;
        }
        QString user;
        // As root the nodes run as mysql if that user exists, else nobody; group and others get
        // read and search rights on the folder so that user can reach the node folders inside it.
        if (::geteuid() == 0) {
            user = ::getpwnam("mysql") ? QStringLiteral("mysql") : QStringLiteral("nobody");
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup);
        }
        // Bases 20000, 20100, ..., 32600; node n uses base + 10n to base + 10n + 3, so all twelve
        // ports are checked together. Base 24300 gives node 2 SQL port 24310, cluster port 24311,
        // and 24312 and 24313 for state transfers.
        int base = 0;
        do
            base = 20000 + int(QRandomGenerator::global()->bounded(127)) * 100;
        while (!PortsFree({base, base + 1, base + 2, base + 3, base + 10, base + 11, base + 12, base + 13, base + 20,
                           base + 21, base + 22, base + 23}));
        QStringList members;
        // Every node lists all three cluster addresses, so each can find the others.
        for (int n = 0; n < 3; ++n) {
            ClusterNode node;
            node.port = base + n * 10;
            node.gcomm = base + n * 10 + 1;
            node.data = dir.filePath(QStringLiteral("node%1").arg(n + 1));
            QDir().mkpath(node.data);
            members << QStringLiteral("127.0.0.1:%1").arg(node.gcomm);
            nodes.push_back(node);
        }
        // Only node 1's data folder is installed; the other two start with empty folders and join
        // the cluster with rsync state transfer.
        QStringList installArgs{"--no-defaults", "--datadir=" + nodes[0].data,
                                "--auth-root-authentication-method=normal", "--skip-test-db"};
        if (!user.isEmpty()) installArgs << "--user=" + user;
        QProcess install;
        install.start(installDb, installArgs);
        if (!install.waitForFinished(120000) || install.exitCode() != 0) {
            error = QStringLiteral("mariadb-install-db failed: ") + QString::fromLocal8Bit(install.readAllStandardError());
            return;
        }
        // The node user must own every data folder, the empty ones too, before the servers start.
        if (!user.isEmpty())
            for (const ClusterNode& node : nodes)
                QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), user, node.data});
        // The scripts where the nodes' user can run them (the build folder may lie in a folder of
        // its owner's only).
        const QString scripts = dir.filePath(QStringLiteral("sst"));
        QDir().mkpath(scripts);
        // Each script comes from the source tree's transfer folder if present there, else from
        // PATH, and is copied with read and execute rights for everyone.
        for (const char* name : {"wsrep_sst_common", "wsrep_sst_rsync"}) {
            QString from = sst + u'/' + QLatin1String(name);
            if (!QFileInfo::exists(from)) from = QStandardPaths::findExecutable(QLatin1String(name));
            QFile::copy(from, scripts + u'/' + QLatin1String(name));
            QFile::setPermissions(scripts + u'/' + QLatin1String(name),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
        }
        QFile::setPermissions(scripts, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The copied scripts come first on the servers' PATH.
        environment.insert(QStringLiteral("PATH"), scripts + u':' + environment.value(QStringLiteral("PATH")));
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            ClusterNode& node = nodes[n];
            QStringList args{"--no-defaults",
                             "--datadir=" + node.data,
                             "--bind-address=127.0.0.1",
                             "--port=" + QString::number(node.port),
                             "--socket=" + node.data + "/sock",
                             "--pid-file=" + node.data + "/pid",
                             "--log-error=" + node.data + "/err.log",
                             "--skip-name-resolve",
                             "--innodb-buffer-pool-size=32M",
                             "--wsrep-on=ON",
                             "--wsrep-provider=" + provider,
                             "--wsrep-cluster-address=gcomm://" + members.join(u','),
                             QStringLiteral("--wsrep-node-address=127.0.0.1:%1").arg(node.gcomm),
                             QStringLiteral("--wsrep-node-name=node%1").arg(n + 1),
                             QStringLiteral("--wsrep-sst-receive-address=127.0.0.1:%1").arg(node.gcomm + 2),
                             QStringLiteral("--wsrep-provider-options=gmcast.listen_addr=tcp://127.0.0.1:%1;"
                                            "ist.recv_addr=127.0.0.1:%2;base_port=%1;gcache.size=16M")
                                 .arg(node.gcomm)
                                 .arg(node.gcomm + 1),
                             "--wsrep-sst-method=rsync",
                             "--binlog-format=ROW",
                             "--innodb-autoinc-lock-mode=2",
                             "--default-storage-engine=InnoDB"};
            if (!user.isEmpty()) args << "--user=" + user;
            // Node 1 starts a new cluster; the others join it through the addresses in members.
            if (n == 0) args << "--wsrep-new-cluster";
            auto* server = new QProcess; // left for the process's end, like the server
            server->setProcessEnvironment(environment);
            server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
            server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            server->start(mariadbd, args);
            if (!server->waitForStarted(10000)) {
                error = QStringLiteral("a cluster node did not start: ") + server->errorString();
                return;
            }
            node.pid = server->processId();
            // One node at a time: each joins when the one before is in step.
            QString state;
            bool ready = false;
            // Up to 600 tries, each a probe of at most 2 s plus 100 ms; a node that never reports
            // Synced ends the start-up, with the last 2000 bytes of its log in error.
            for (int i = 0; i < 600 && !ready; ++i) {
                ready = Ready(node.port, &state);
                if (!ready) QThread::msleep(100);
            }
            if (!ready) {
                QFile log(node.data + "/err.log");
                log.open(QIODevice::ReadOnly);
                error = QStringLiteral("cluster node %1 did not come into step (%2): %3")
                            .arg(n + 1)
                            .arg(state, QString::fromLocal8Bit(log.readAll().right(2000)));
                return;
            }
        }
    }
    // Nodes get SIGTERM last-started first, then each is waited for up to 200 x 50 ms = 10 s.
    ~TestCluster() {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            if (it->pid > 0) ::kill(pid_t(it->pid), SIGTERM);
        for (const ClusterNode& node : nodes)
            for (int i = 0; i < 200 && node.pid > 0 && ::kill(pid_t(node.pid), 0) == 0; ++i)
                QThread::msleep(50);
    }
};
} // namespace

// One entry per node in start order, node 1 first; empty, with whyNot set, when the cluster could
// not start. The cluster starts on the first call only.
std::vector<ConnectionSettings> TestClusterSettings(QString* whyNot) {
    static TestCluster cluster;
    std::vector<ConnectionSettings> settings;
    if (!cluster.error.isEmpty()) {
        if (whyNot) *whyNot = cluster.error;
        return settings;
    }
    for (const ClusterNode& node : cluster.nodes) {
        ConnectionSettings s;
        s.protocol = QStringLiteral("mysql-5");
        s.host = QStringLiteral("127.0.0.1");
        s.port = node.port;
        s.user = QStringLiteral("root");
        settings.push_back(s);
    }
    return settings;
}

// Unlike TestClusterSettings, this throws when the cluster is missing. The database and its admin
// user are made on node 1; each other node's connection names the database and is retried until it
// reads a row of skeemaversio there.
std::vector<std::unique_ptr<TConnection>> NewClusterDatabase(QString* name) {
    static int counter = 0;
    QString whyNot;
    const std::vector<ConnectionSettings> nodes = TestClusterSettings(&whyNot);
    if (!whyNot.isEmpty()) throw std::runtime_error(whyNot.toStdString());
    const QString database = QStringLiteral("cluster_test_%1").arg(++counter);
    std::vector<std::unique_ptr<TConnection>> connections;
    auto first = std::make_unique<TConnection>();
    first->Connect(nodes[0]);
    CreateDatabase(*first, database,
                   {QStringLiteral("admin"), QStringLiteral("Pääkäyttäjä"), QStringLiteral("salainen")});
    connections.push_back(std::move(first));
    for (std::size_t n = 1; n < nodes.size(); ++n) {
        ConnectionSettings s = nodes[n];
        s.database = database;
        auto c = std::make_unique<TConnection>();
        // The database reaches the other nodes a moment later.
        for (int i = 0;; ++i) {
            try {
                c->Connect(s);
                if (!c->Execute(Statement("SELECT 1 FROM skeemaversio")).rows.empty()) break;
            } catch (const EDatabaseError&) {
                // Rethrown on the 102nd failed try, i = 101, after 101 pauses of 50 ms.
                if (i > 100) throw;
            }
            QThread::msleep(50);
        }
        connections.push_back(std::move(c));
    }
    if (name) *name = database;
    return connections;
}

#include "TempFolder.h"
#include "data/booking/FormSQL.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QFile>

// Like NewEmbeddedDatabase but on the shared server, throwing its start-up error as
// std::runtime_error; names run server_test_1, server_test_2, ...
std::unique_ptr<TConnection> NewServerDatabase(QString* name) {
    static int counter = 0;
    QString whyNot;
    const ConnectionSettings server = TestServerSettings(&whyNot);
    if (!whyNot.isEmpty()) throw std::runtime_error(whyNot.toStdString());
    const QString database = QStringLiteral("server_test_%1").arg(++counter);
    auto connection = std::make_unique<TConnection>();
    connection->Connect(server);
    CreateDatabase(*connection, database,
                   {QStringLiteral("admin"), QStringLiteral("Pääkäyttäjä"), QStringLiteral("salainen")});
    if (name) *name = database;
    return connection;
}

// Test-name suffix for DbMode parameters; any mode other than Embedded is named Server.
std::string DbModeName(const ::testing::TestParamInfo<DbMode>& info) {
    return info.param == DbMode::Embedded ? "Embedded" : "Server";
}

// Fills the folder from dist with everything under lang, four named files, an optional kielet.ini,
// gbs.sbg and a 64 x 48 placeholder JPEG under maps. It then creates the test database and
// installs a hook that replaces the connection settings TFormSQL uses with this database's.
TestProgramFolder::TestProgramFolder(const QByteArray& kielet, DbMode mode)
    : folder_(std::make_unique<TempProgramFolder>()) {
    const QString dist = QStringLiteral(TONTORA_SOURCE_DIR "/dist");
    QDirIterator it(dist + QStringLiteral("/lang"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        QFile file(source);
        file.open(QIODevice::ReadOnly);
        // source.mid(dist.size() + 1) strips the dist path and its slash: dist/lang/a/b becomes
        // lang/a/b.
        folder_->Write(source.mid(dist.size() + 1), file.readAll());
    }
    for (const char* name : {"tietokanta.ini", "asetukset.ini", "kuva.ini", "files/file_small.bmp"}) {
        QFile file(dist + u'/' + QString::fromLatin1(name));
        file.open(QIODevice::ReadOnly);
        folder_->Write(QString::fromLatin1(name), file.readAll());
    }
    // An empty kielet leaves the file out rather than writing it empty.
    if (!kielet.isEmpty()) folder_->Write(QStringLiteral("kielet.ini"), kielet);
    // The picture background and a small placeholder map, so that a map load finds its files.
    QFile background(dist + QStringLiteral("/gbs.sbg"));
    background.open(QIODevice::ReadOnly);
    folder_->Write(QStringLiteral("gbs.sbg"), background.readAll());
    QImage placeholder(64, 48, QImage::Format_RGB888);
    placeholder.fill(QColor(200, 220, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    placeholder.save(&buffer, "JPG");
    folder_->Write(QStringLiteral("maps/varaaja.jpg"), jpeg);
    const bool server = mode == DbMode::Server;
    // database_ receives the generated name through the pointer.
    connection_ = server ? NewServerDatabase(&database_) : NewEmbeddedDatabase(&database_);
    const QString database = database_;
    // Captures the name and mode by value and overwrites every field of s; for the server mode it
    // looks up the already started server on each call.
    TFormSQL::SetConnectionSettingsHook([database, server](ConnectionSettings& s) {
        ConnectionSettings test = server ? TestServerSettings() : EmbeddedSettings(database);
        test.database = database;
        s = test;
    });
}

// Clears the hook so TFormSQL no longer sends connections to this test's database.
TestProgramFolder::~TestProgramFolder() {
    TFormSQL::SetConnectionSettingsHook({});
}

QString TestProgramFolder::Path() const {
    return folder_->Path();
}

void TestProgramFolder::Write(const QString& name, const QByteArray& content) const {
    folder_->Write(name, content);
}

// Copies the whole dist tree, not only lang, plus lang.lcf from the built program's folder.
DistProgramFolder::DistProgramFolder() : folder_(std::make_unique<TempProgramFolder>()) {
    const QString dist = QStringLiteral(TONTORA_SOURCE_DIR "/dist");
    QDirIterator it(dist, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        QFile file(source);
        file.open(QIODevice::ReadOnly);
        folder_->Write(source.mid(dist.size() + 1), file.readAll());
    }
    QFile language(QStringLiteral(TONTORA_PROGRAM_DIR "/lang.lcf"));
    language.open(QIODevice::ReadOnly);
    folder_->Write(QStringLiteral("lang.lcf"), language.readAll());
    // The program's helpers lie beside the built program, not beside the test.
    qputenv("TONTORA_HELPER_DIR", TONTORA_PROGRAM_DIR);
}

DistProgramFolder::~DistProgramFolder() = default;

QString DistProgramFolder::Path() const {
    return folder_->Path();
}

// Reads tietokanta.ini from the copy, with the copy as program folder, so content written through
// Write shows up here.
ConnectionSettings DistProgramFolder::Settings() const {
    return ReadConnectionSettings(IniFile(folder_->File(QStringLiteral("tietokanta.ini"))), folder_->Path());
}

void DistProgramFolder::Write(const QString& name, const QByteArray& content) const {
    folder_->Write(name, content);
}

// Starts the program from the built program folder and feeds input on stdin; stdout and stderr are
// read only after it has finished.
ToolRun RunTool(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QProcess tool;
    tool.start(QStringLiteral(TONTORA_PROGRAM_DIR "/") + program, arguments);
    tool.write(input);
    // Closing the write channel gives the tool end of input; a tool reading until then would
    // otherwise wait out the whole limit.
    tool.closeWriteChannel();
    ToolRun run;
    // 300 s limit; a tool still running then is killed and waited for before its output is read.
    if (!tool.waitForFinished(300000)) {
        tool.kill();
        tool.waitForFinished();
    }
    // A crash or the kill above is not a normal exit, so the run reports -1.
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.output = QString::fromUtf8(tool.readAllStandardOutput());
    run.errors = QString::fromUtf8(tool.readAllStandardError());
    return run;
}
