// The private PostgreSQL that the journal's tests start, and what Qt's QPSQL
// driver does with it: the routes in, the server going away and coming back,
// libpq's connection options, advisory locks and notifications.

#include "PgServer.h"
#include "Replication.h"
#include "Sockets.h"

#include <QFileInfo>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>

using Route = PgServer::Route;
// QTest::addColumn() and QFETCH carry table cells by their metatype, so the enum has to be
// declared to Qt before a _data() function can use it.
Q_DECLARE_METATYPE(Route)

// A connection of its own, removed when it goes out of scope.
class Session
{
public:
    // Registers the connection under a process-wide unique name, "session-1" first, but leaves it
    // closed: a test calls open() and can look at a refusal itself.
    Session(const PgServer &server, Route route, const QString &options = QString())
        : m_name(QStringLiteral("session-%1").arg(++s_sessions))
    {
        // This handle is gone when the constructor returns. The other methods fetch the connection
        // by name, so no copy is left in use when the destructor removes it.
        QSqlDatabase db = server.addDatabase(m_name, route);
        // The extra options follow those that addDatabase() set. libpq keeps the last value of a
        // repeated keyword, so an option given here wins.
        if (!options.isEmpty())
            db.setConnectOptions(db.connectOptions() + QLatin1Char(';') + options);
    }
    ~Session() { QSqlDatabase::removeDatabase(m_name); }
    // A copy would share the name, and the first destructor would remove the connection under the
    // other object.
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The false matters: by default database() opens a closed connection, which would hide a lost
    // server from keepsDataAcrossRestart().
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool open()
    {
        const bool opened = db().open();
        m_error = db().lastError().text();
        return opened;
    }
    // A QSqlQuery is active only after a statement that succeeded, so this is false for an SQL
    // error as well as for a closed connection.
    bool exec(const QString &sql) { return run(sql).isActive(); }

    // The first column of the first row; invalid when the statement fails.
    QVariant value(const QString &sql)
    {
        QSqlQuery query = run(sql);
        return query.next() ? query.value(0) : QVariant();
    }
    QString error() const { return m_error; }

private:
    // Runs one statement for exec() and value(). Each call overwrites m_error, so error() speaks
    // of the latest statement and is empty after a success.
    QSqlQuery run(const QString &sql)
    {
        QSqlQuery query(db());
        query.exec(sql);
        m_error = query.lastError().text();
        return query;
    }

    static inline int s_sessions = 0;
    QString m_name;
    QString m_error;
};

// The postmaster's process id, from the first line of its pid file.
static qint64 postmasterPid(const PgServer &server)
{
    // Gives -1 when the file cannot be opened and 0 when its first line is no number;
    // processAlive() takes both for a dead process.
    QFile pidFile(server.folder() + QStringLiteral("/data/postmaster.pid"));
    return pidFile.open(QIODevice::ReadOnly) ? pidFile.readLine().trimmed().toLongLong() : -1;
}

// Signal 0 delivers nothing and only asks whether the process exists. The check for a positive pid
// is needed because kill() reads 0 and negative numbers as process groups or as every process. An
// ended child that nobody has reaped still counts as alive, so callers poll.
static bool processAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

static bool accepts(const QHostAddress &address, int port)
{
    // waitForConnected() needs no event loop. A refused connection returns false at once; an
    // address that does not reply costs the full two seconds.
    QTcpSocket socket;
    socket.connectToHost(address, quint16(port));
    return socket.waitForConnected(2000);
}

enum class Release { Close, TerminateFromServer, KillClientProcess };
Q_DECLARE_METATYPE(Release)

class PgServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connects_data();
    void connects();
    void loopbackNeedsThePassword();
    void listensOnlyOnLoopback();
    void keepsDataAcrossRestart();
    void leavesNothingBehind();
    void orphanedServerGoesWithItsOwner();
    void clientSocketOptions_data();
    void clientSocketOptions();
    void serverKeepalivesPerSession();
    void applicationName_data();
    void applicationName();
    void refusedOptions_data();
    void refusedOptions();
    void connectTimeoutEndsASilentServer();
    void advisoryLockGoesWithItsConnection_data();
    void advisoryLockGoesWithItsConnection();
    void notificationReachesSubscriber();
    void logicalReplicationBetweenServers();

private:
    QString lockHolder(Session &session, int key);
    PgServer m_server;
};

// One server serves most of the tests. If it does not start, Qt Test runs none of the test
// functions.
void PgServerTest::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
}

void PgServerTest::connects_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("expected");
    QTest::newRow("socket") << Route::Socket << "quorin@quorin via socket";
    QTest::newRow("loopback") << Route::Loopback << "quorin@quorin via 127.0.0.1";
}

void PgServerTest::connects()
{
    QFETCH(Route, route);
    QFETCH(QString, expected);
    Session session(m_server, route);
    QVERIFY2(session.open(), qPrintable(session.error()));
    // inet_server_addr() is NULL on a Unix socket, which coalesce() turns into 'socket'; host()
    // drops the netmask, leaving plain 127.0.0.1.
    QCOMPARE(session.value("SELECT current_user || '@' || current_database() || ' via '"
                           " || coalesce(host(inet_server_addr()), 'socket')")
                 .toString(),
             expected);
}

void PgServerTest::loopbackNeedsThePassword()
{
    QTemporaryDir dir;
    const QString emptyPassFile = dir.filePath("pgpass");
    // libpq ignores a password file that others may read.
    QVERIFY(QFile(emptyPassFile).open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner));
    // The empty file is given last and so replaces any password file set before it.
    Session session(m_server, Route::Loopback, "passfile=" + emptyPassFile);
    QVERIFY(!session.open());
    // The wording proves that the server was reached and asked for a password; a server that was
    // down would also fail to open.
    QVERIFY2(session.error().contains("no password supplied"), qPrintable(session.error()));
}

void PgServerTest::listensOnlyOnLoopback()
{
    // Shows first that the server does accept here; without it, the refusals below would also pass
    // with a dead server.
    QVERIFY(accepts(QHostAddress::LocalHost, m_server.port()));
    QList<QHostAddress> elsewhere = QNetworkInterface::allAddresses();
    elsewhere.removeAll(QHostAddress(QHostAddress::LocalHost));
    elsewhere << QHostAddress("127.0.0.2");
    for (const QHostAddress &address : std::as_const(elsewhere))
        QVERIFY2(!accepts(address, m_server.port()), qPrintable(address.toString()));
}

void PgServerTest::keepsDataAcrossRestart()
{
    Session session(m_server, Route::Socket);
    QVERIFY2(session.open(), qPrintable(session.error()));
    QVERIFY2(session.exec("CREATE TABLE kept (x integer); INSERT INTO kept VALUES (42)"),
             qPrintable(session.error()));
    const int port = m_server.port();

    QVERIFY2(m_server.pause(), qPrintable(m_server.error()));
    // The statement has to come before the isOpen() check: the driver learns of the lost server
    // only by trying to use the connection.
    QVERIFY(!session.exec("SELECT 1"));
    // Qt closes a connection it has lost; it never reconnects by itself.
    QVERIFY(!session.db().isOpen());

    QVERIFY2(m_server.resume(), qPrintable(m_server.error()));
    // The session keeps the port it was registered with, so reopening it depends on the server
    // coming back on the same one.
    QCOMPARE(m_server.port(), port);
    QVERIFY2(session.open(), qPrintable(session.error()));
    QCOMPARE(session.value("SELECT x FROM kept").toInt(), 42);
}

void PgServerTest::leavesNothingBehind()
{
    QString folder;
    int port = 0;
    qint64 postmaster = -1;
    {
        // The inner scope makes the destructor run before the checks; folder, port and pid are
        // copied out for them.
        PgServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        folder = server.folder();
        port = server.port();
        postmaster = postmasterPid(server);
        QVERIFY(processAlive(postmaster));
    }
    QVERIFY(!QFileInfo::exists(folder));
    QTRY_VERIFY(!processAlive(postmaster));
    // Listening on the same port succeeds only when no server holds it any more.
    QTcpServer sameAddress;
    QVERIFY2(sameAddress.listen(QHostAddress::LocalHost, quint16(port)),
             qPrintable(sameAddress.errorString()));
}

// A test killed before its destructors run: the script's watchdog stops the
// server once the owning process has gone.
void PgServerTest::orphanedServerGoesWithItsOwner()
{
    // A sleeping process plays the owner, so that it can be killed without ending the test. Ten
    // minutes outlast the test by far.
    QProcess owner;
    owner.start("sleep", {"600"});
    QVERIFY(owner.waitForStarted());
    PgServer orphan;
    QVERIFY2(orphan.start(owner.processId()), qPrintable(orphan.error()));
    const qint64 postmaster = postmasterPid(orphan);
    QVERIFY(processAlive(postmaster));

    owner.kill();
    // Waiting also reaps the child. Until then its pid would still exist as a zombie and the owner
    // would seem to be alive.
    QVERIFY(owner.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(orphan.folder()), 15000);
    QTRY_VERIFY(!processAlive(postmaster));
}

// Each row pairs a libpq option with the kernel's socket option that must then hold the value. The
// idle time and the interval are in seconds, tcp_user_timeout is in milliseconds.
void PgServerTest::clientSocketOptions_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("value");
    QTest::newRow("keepalives") << "keepalives=0" << int(SOL_SOCKET) << SO_KEEPALIVE << 0;
    QTest::newRow("keepalives_idle") << "keepalives_idle=7" << int(IPPROTO_TCP) << TCP_KEEPIDLE << 7;
    QTest::newRow("keepalives_interval")
        << "keepalives_interval=3" << int(IPPROTO_TCP) << TCP_KEEPINTVL << 3;
    QTest::newRow("keepalives_count") << "keepalives_count=4" << int(IPPROTO_TCP) << TCP_KEEPCNT << 4;
    QTest::newRow("tcp_user_timeout")
        << "tcp_user_timeout=9000" << int(IPPROTO_TCP) << TCP_USER_TIMEOUT << 9000;
}

// libpq applies these to the terminal's own socket.
void PgServerTest::clientSocketOptions()
{
    QFETCH(QString, options);
    QFETCH(int, level);
    QFETCH(int, option);
    QFETCH(int, value);
    Session session(m_server, Route::Loopback, options);
    QVERIFY2(session.open(), qPrintable(session.error()));
    // The client's port, as the server sees it, picks out the socket that libpq opened inside this
    // process. That needs the loopback route: a Unix socket has no port.
    const int fd = socketOnLocalPort(session.value("SELECT inet_client_port()").toInt());
    QVERIFY(fd >= 0);
    QCOMPARE(socketOption(fd, level, option), value);
}

// What ends a dead terminal's session, and so its locks, is the server's side
// of the connection: each session can set it through libpq's options.
void PgServerTest::serverKeepalivesPerSession()
{
    // The single quotes keep the whole list, blanks included, as the one value of libpq's
    // "options"; the server applies each -c to this session alone. On a Unix socket these settings
    // read as zero, hence the loopback route.
    Session session(m_server, Route::Loopback,
                    "options='-c tcp_keepalives_idle=5 -c tcp_keepalives_interval=2"
                    " -c tcp_keepalives_count=3 -c tcp_user_timeout=10000'");
    QVERIFY2(session.open(), qPrintable(session.error()));
    // Sorting by name fixes the order of the joined text. The backslash makes the underscore
    // literal, since LIKE takes a bare one for any character.
    QCOMPARE(session.value("SELECT string_agg(name || '=' || setting, ' ' ORDER BY name)"
                           " FROM pg_settings WHERE name LIKE 'tcp\\_%'")
                 .toString(),
             "tcp_keepalives_count=3 tcp_keepalives_idle=5 tcp_keepalives_interval=2"
             " tcp_user_timeout=10000");
}

// In the second row 收银台 is three characters of three UTF-8 bytes each, which makes nine question
// marks.
void PgServerTest::applicationName_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("shown");
    QTest::newRow("quoted, with a space")
        << "application_name='Quorin till 2'" << "Quorin till 2";
    // The server keeps printable ASCII only: each other byte becomes '?'.
    QTest::newRow("Chinese") << "application_name='Quorin 收银台'" << "Quorin ?????????";
    // Qt turns each ';' of the options into a space.
    QTest::newRow("semicolon") << "application_name='till;2'" << "till 2";
}

void PgServerTest::applicationName()
{
    QFETCH(QString, options);
    QFETCH(QString, shown);
    Session session(m_server, Route::Socket, options);
    QVERIFY2(session.open(), qPrintable(session.error()));
    QCOMPARE(session.value("SELECT application_name FROM pg_stat_activity"
                           " WHERE pid = pg_backend_pid()")
                 .toString(),
             shown);
}

// Both errors come from libpq and not from the server. It checks keepalive numbers while it sets
// up a TCP socket, so the second row depends on the loopback route.
void PgServerTest::refusedOptions_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("error");
    QTest::newRow("misspelled")
        << "keepalive_idle=5" << "invalid connection option \"keepalive_idle\"";
    QTest::newRow("not a number")
        << "keepalives_idle=five" << "invalid integer value \"five\" for connection option";
}

void PgServerTest::refusedOptions()
{
    QFETCH(QString, options);
    QFETCH(QString, error);
    Session session(m_server, Route::Loopback, options);
    QVERIFY(!session.open());
    QVERIFY2(session.error().contains(error), qPrintable(session.error()));
}

// A server that accepts the connection and never answers.
void PgServerTest::connectTimeoutEndsASilentServer()
{
    // The kernel completes the TCP handshake for a listening socket without the program's help, so
    // libpq connects and then waits for a reply that nobody writes.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "silent");
    db.setHostName("127.0.0.1");
    db.setPort(silent.serverPort());
    db.setDatabaseName(m_server.database());
    db.setUserName(m_server.user());
    db.setConnectOptions("connect_timeout=2");
    QVERIFY(!db.open());
    // The error is copied, the handle cleared and the connection removed before the last check,
    // because a failing check returns at once and would skip the cleanup.
    const QString error = db.lastError().text();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("silent");
    QVERIFY2(error.contains("timeout expired"), qPrintable(error));
}

void PgServerTest::advisoryLockGoesWithItsConnection_data()
{
    QTest::addColumn<Release>("release");
    QTest::newRow("client closes") << Release::Close;
    QTest::newRow("server terminates") << Release::TerminateFromServer;
    QTest::newRow("client killed") << Release::KillClientProcess;
}

// The terminal holding the lock is a client process of its own, idle
// between statements as a terminal is.
void PgServerTest::advisoryLockGoesWithItsConnection()
{
    QFETCH(Release, release);
    const QString holderName = "Quorin till 1";
    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // libpq takes the application name from PGAPPNAME when the connection names none. lockHolder()
    // finds the process by it.
    environment.insert("PGAPPNAME", holderName);
    holder.setProcessEnvironment(environment);
    // -X skips the user's psqlrc. psql reads its statements from the pipe, so its session lasts
    // until the pipe closes or the process ends.
    holder.start(m_server.binDir() + "/psql",
                 {"-X", "-q", "-h", m_server.socketFolder(), "-p", QString::number(m_server.port()),
                  "-U", m_server.user(), "-d", m_server.database()});
    QVERIFY(holder.waitForStarted());
    holder.write("SELECT pg_advisory_lock(3);\n");

    Session other(m_server, Route::Socket, "application_name='Quorin till 2'");
    QVERIFY2(other.open(), qPrintable(other.error()));
    // The lock must be seen at the holder before the next line tries it; otherwise this session
    // could take it first.
    QTRY_COMPARE(lockHolder(other, 3), holderName);
    QCOMPARE(other.value("SELECT pg_try_advisory_lock(3)"), QVariant(false));

    // Three ways for the session to end: the end of its input lets psql quit, the server ends the
    // backend, or the process is killed and the kernel closes its socket.
    switch (release) {
    case Release::Close:
        holder.closeWriteChannel();
        break;
    case Release::TerminateFromServer:
        QCOMPARE(m_server.terminate(holderName), 1);
        break;
    case Release::KillClientProcess:
        holder.kill();
        break;
    }
    // A failed try takes nothing, so polling is harmless. The macro evaluates the statement again
    // after a success, which is still true because a session may take its own advisory lock
    // repeatedly.
    QTRY_COMPARE(other.value("SELECT pg_try_advisory_lock(3)"), QVariant(true));
    QCOMPARE(lockHolder(other, 3), "Quorin till 2");
    // After a termination by the server psql may still be waiting for input; closing the pipe lets
    // it end. For a process that has gone this changes nothing.
    holder.closeWriteChannel();
    holder.waitForFinished();
    QCOMPARE(holder.state(), QProcess::NotRunning);
}

// Who holds lock key (the application_name of its session); empty when nobody.
QString PgServerTest::lockHolder(Session &session, int key)
{
    // PostgreSQL splits a single 64-bit key into classid (high half) and objid (low half) and
    // marks it with objsubid 1: key 3 is classid 0, objid 3. The granted condition leaves out
    // sessions that only wait.
    return session
        .value(QString("SELECT a.application_name FROM pg_locks l"
                       " JOIN pg_stat_activity a ON a.pid = l.pid"
                       " WHERE l.locktype = 'advisory' AND l.granted"
                       " AND l.classid = 0 AND l.objid = %1 AND l.objsubid = 1")
                   .arg(key))
        .toString();
}

void PgServerTest::notificationReachesSubscriber()
{
    Session listener(m_server, Route::Socket);
    Session talker(m_server, Route::Loopback);
    QVERIFY2(listener.open(), qPrintable(listener.error()));
    QVERIFY2(talker.open(), qPrintable(talker.error()));
    QSqlDriver *driver = listener.db().driver();
    // The subscription has to come before NOTIFY: PostgreSQL delivers a notification only to
    // sessions that are listening when it is sent.
    QVERIFY(driver->subscribeToNotification("quorin_tables"));
    QSignalSpy notified(driver, &QSqlDriver::notification);

    QVERIFY2(talker.exec("NOTIFY quorin_tables, '3'"), qPrintable(talker.error()));
    // The driver picks up notifications from its socket in the event loop, which wait() runs.
    QVERIFY(notified.wait(5000));
    QCOMPARE(notified.count(), 1);
    QCOMPARE(notified.at(0).at(0).toString(), "quorin_tables");
    // The driver compares the sender's backend with its own; a NOTIFY from the listener's own
    // connection would be SelfSource.
    QCOMPARE(notified.at(0).at(1).value<QSqlDriver::NotificationSource>(),
             QSqlDriver::OtherSource);
    QCOMPARE(notified.at(0).at(2).toString(), "3");
}

// Two servers ready for logical replication, as the chain's tests start them:
// rows written at one arrive at the other, also those written while the
// subscription was off.
void PgServerTest::logicalReplicationBetweenServers()
{
    PgServer publisher;
    PgServer subscriber;
    QVERIFY2(publisher.start(QCoreApplication::applicationPid(), PgServer::Wal::Logical),
             qPrintable(publisher.error()));
    QVERIFY2(subscriber.start(QCoreApplication::applicationPid(), PgServer::Wal::Logical),
             qPrintable(subscriber.error()));
    QString error;
    for (PgServer *server : {&publisher, &subscriber}) {
        QCOMPARE(Replication::superuserValue(*server, "SHOW wal_level", &error).toString(), "logical");
        QVERIFY(Replication::superuserValue(*server, "SHOW max_replication_slots", &error).toInt() >= 8);
        // Logical replication carries rows, not table definitions, so the table must exist at both
        // servers before the subscription.
        QVERIFY(Replication::superuser(*server, "CREATE TABLE kept (x INTEGER PRIMARY KEY)", &error));
    }
    QVERIFY2(Replication::superuser(publisher, "INSERT INTO kept VALUES (1), (2)", &error), qPrintable(error));
    QVERIFY2(Replication::publish(publisher, "site", {"kept"}, &error), qPrintable(error));
    // Rows 1 and 2 were written before the subscription existed, so they test the initial copy.
    QVERIFY2(Replication::subscribe(subscriber, "head", publisher, "site", &error), qPrintable(error));
    const QString sum = QStringLiteral("SELECT sum(x) FROM kept");
    QVERIFY2(Replication::waitUntilSame(publisher, sum, subscriber, sum, 30000, &error), qPrintable(error));

    QVERIFY(Replication::superuser(subscriber, "ALTER SUBSCRIPTION head DISABLE", &error));
    // Written while the subscription is disabled. Its slot keeps the change at the publisher until
    // the subscriber fetches it.
    QVERIFY(Replication::superuser(publisher, "INSERT INTO kept VALUES (40)", &error));
    QVERIFY(Replication::superuser(subscriber, "ALTER SUBSCRIPTION head ENABLE", &error));
    QVERIFY2(Replication::waitUntilSame(publisher, sum, subscriber, sum, 30000, &error), qPrintable(error));
    // 1 + 2 + 40 = 43. Equal sums alone would not show that the late row is in them.
    QCOMPARE(Replication::superuserValue(subscriber, sum, &error).toInt(), 43);
    // A subscription's slot is at its publisher; it goes with the subscription.
    QVERIFY2(Replication::superuser(subscriber, "DROP SUBSCRIPTION head", &error), qPrintable(error));
}

// Runs with a QCoreApplication: the event loop is there, but no display is needed.
QTEST_GUILESS_MAIN(PgServerTest)
#include "tst_pgserver.moc"
