#include "journal/PostgresEngine.h"

#include "journal/JournalProblem.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

const QString driverName = QStringLiteral("QPSQL");
// Marks the journal's schema table as Quorin's.
const QString applicationMark = QStringLiteral("Quorin order journal");
// The advisory lock keys: the first of two numbers says whose lock it is,
// the second which table.
constexpr int tableKey = 0x51524E31;
constexpr int schemaKey = 0x51524E32;
constexpr int ticketKey = 0x51524E33;
constexpr int stationKey = 0x51524E34;

// A ticket's number as the second key of its lock: the numbers of more
// than two thousand million tickets share locks, which only makes one wait.
int ticketLockKey(qint64 ticket)
{
    return int(ticket & 0x7fffffff);
}

// A station's name as the second key of its lock: stations whose names
// share a checksum share a lock, which only makes one wait.
int stationLockKey(const QString &station)
{
    return int(qChecksum(station.toUtf8()));
}

// A server that does not answer at all is given up after this long.
constexpr int connectTimeoutSeconds = 3;
// Each side gives a silent peer up after about ten seconds, and with it the
// peer's session and its claims.
constexpr int keepaliveIdleSeconds = 5;
constexpr int keepaliveIntervalSeconds = 2;
constexpr int keepaliveCount = 3;
constexpr int userTimeoutMs = 10000;
// How long a write waits for another program that holds what it writes.
constexpr int lockTimeoutMs = 2000;
// A knock at a server that is gone goes unanswered; after this long it is
// begun again, so that a server that is back is seen soon.
constexpr qint64 knockPatienceMs = 5000;

// A claim's holder as the screens name it: the other terminal's host.
QString holderName(const QString &applicationName)
{
    const QString prefix = QStringLiteral("Quorin ");
    return applicationName.startsWith(prefix) ? applicationName.mid(prefix.size())
                                              : applicationName;
}

} // namespace

PostgresEngine::PostgresEngine(const JournalLocation &location, const QString &connection)
    : JournalEngine(location, connection)
{
}

PostgresEngine::~PostgresEngine()
{
    stopKnocking();
}

QString PostgresEngine::applicationName()
{
    QString host = QSysInfo::machineHostName();
    for (QChar &c : host) {
        const bool plain = c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('.')
                                                 || c == QLatin1Char('-') || c == QLatin1Char('_'));
        if (!plain)
            c = QLatin1Char('-');
    }
    return QStringLiteral("Quorin ") + host;
}

QString PostgresEngine::connectOptions()
{
    const auto withTimes = [](const char *format) {
        return QString::fromLatin1(format)
            .arg(keepaliveIdleSeconds)
            .arg(keepaliveIntervalSeconds)
            .arg(keepaliveCount)
            .arg(userTimeoutMs);
    };
    const QString client = withTimes("keepalives=1;keepalives_idle=%1;keepalives_interval=%2;"
                                     "keepalives_count=%3;tcp_user_timeout=%4");
    // The server's side of the same; commits that are on disk when they
    // are acknowledged, whatever the server's default; no write that
    // waits for ever behind another program's lock; and a backslash in a
    // quoted text that is only a backslash, as the driver quotes the values
    // it writes into a report's statements, whatever the database or the
    // role was set to (the other way, the server warns of each one).
    const QString server = withTimes("-c tcp_keepalives_idle=%1 -c tcp_keepalives_interval=%2"
                                     " -c tcp_keepalives_count=%3 -c tcp_user_timeout=%4")
        + QStringLiteral(" -c synchronous_commit=on -c lock_timeout=%1"
                         " -c standard_conforming_strings=on").arg(lockTimeoutMs);
    return QStringLiteral("connect_timeout=%1;%2;application_name='%3';options='%4'")
        .arg(connectTimeoutSeconds)
        .arg(client, applicationName(), server);
}

bool PostgresEngine::connect(Access, JournalProblem *why)
{
    if (!QSqlDatabase::isDriverAvailable(driverName)) {
        *why = {Kind::CannotOpen, JournalProblem::said(JournalProblem::Said::NoPostgresDriver)};
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
        ? database()
        : QSqlDatabase::addDatabase(driverName, m_connection);
    db.close();
    db.setHostName(m_location.host);
    db.setPort(m_location.port);
    db.setDatabaseName(m_location.database);
    db.setUserName(m_location.user);
    db.setConnectOptions(connectOptions());
    if (!db.open()) {
        // libpq's reason, without its hints on the lines after it.
        const QString detail = db.lastError().databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
        *why = {Kind::Unreachable, detail};
        return false;
    }
    endLostSession();
    rememberSession();
    return true;
}

// A session that this terminal lost but the server still keeps holds its
// claims until the server notices; it is of no use to anyone, so it goes.
void PostgresEngine::endLostSession()
{
    if (m_sessionPid.isEmpty())
        return;
    QSqlQuery query(database());
    // CASE, because the server may evaluate the terms of an AND in any order.
    query.prepare(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE CASE"
                                 " WHEN pid = CAST(? AS INTEGER) AND backend_start::text = ?"
                                 " THEN pg_terminate_backend(pid, 5000) END"));
    query.addBindValue(m_sessionPid);
    query.addBindValue(m_sessionStart);
    query.exec();
}

void PostgresEngine::rememberSession()
{
    QSqlQuery query(database());
    if (query.exec(QStringLiteral("SELECT pid::text, backend_start::text FROM pg_stat_activity"
                                  " WHERE pid = pg_backend_pid()"))
        && query.next()) {
        m_sessionPid = query.value(0).toString();
        m_sessionStart = query.value(1).toString();
    }
}

bool PostgresEngine::isLost() const
{
    // Qt closes a connection whose server has gone, at the first statement
    // that finds it gone.
    return !database().isOpen();
}

bool PostgresEngine::mayAnswer()
{
    // A socket folder on this machine refuses at once when nobody listens.
    if (m_location.host.isEmpty() || m_location.host.startsWith(QLatin1Char('/')))
        return true;
    if (m_knock >= 0 && m_knockingSince.hasExpired(knockPatienceMs))
        stopKnocking();
    if (m_knock < 0)
        return startKnocking();
    pollfd knock {m_knock, POLLOUT, 0};
    if (::poll(&knock, 1, 0) == 0)
        return false;
    int error = 0;
    socklen_t length = sizeof error;
    const bool answered =
        ::getsockopt(m_knock, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    stopKnocking();
    return answered;
}

// Begins a connection to the server's port without waiting for it; true
// when it was made at once.
bool PostgresEngine::startKnocking()
{
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const QByteArray host = m_location.host.toUtf8();
    const QByteArray port = QByteArray::number(m_location.port);
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found)
        return false;
    m_knock = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const bool made = m_knock >= 0 && ::connect(m_knock, found->ai_addr, found->ai_addrlen) == 0;
    const bool underWay = !made && m_knock >= 0 && errno == EINPROGRESS;
    ::freeaddrinfo(found);
    m_knockingSince.start();
    if (!underWay)
        stopKnocking();
    return made;
}

void PostgresEngine::stopKnocking()
{
    if (m_knock >= 0)
        ::close(m_knock);
    m_knock = -1;
}

std::optional<JournalEngine::Schema> PostgresEngine::readSchema()
{
    QSqlQuery query(database());
    m_refusal.clear();
    m_busy = false;
    if (!query.exec(QStringLiteral("SELECT to_regclass('quorin_schema') IS NOT NULL,"
                                   " (SELECT count(*) FROM pg_catalog.pg_tables"
                                   "  WHERE schemaname = current_schema())"))
        || !query.next())
        return std::nullopt;
    Schema schema;
    const bool marked = query.value(0).toBool();
    schema.empty = !marked && query.value(1).toInt() == 0;
    if (!marked)
        return readCopy(schema);
    if (!query.exec(QStringLiteral("SELECT application, version FROM quorin_schema"))) {
        m_refusal = refusalIn(query.lastError());
        noteBusy(query.lastError());
        return std::nullopt;
    }
    if (query.next()) {
        schema.ours = query.value(0).toString() == applicationMark;
        schema.version = query.value(1).toInt();
    }
    return schema;
}

// Head office's database holds the sites' orders and events, which
// replication keeps, and nothing else of a journal.
std::optional<JournalEngine::Schema> PostgresEngine::readCopy(Schema schema)
{
    // Version 3 gave orders and events their site, version 4 a bill's
    // print its job and reason, version 5 an order's ending its dishes,
    // version 6 the kitchen's tickets and their events. A copy is of the
    // version whose columns and tables it has, all of them. They are read
    // from the catalogue, which shows them also to a user who may not read
    // the tables, so that such a user is told that instead.
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("SELECT count(*) FILTER (WHERE a.attname = 'site'),"
                                   " count(*) FILTER (WHERE a.attname IN ('job', 'reason')"
                                   "  AND c.relname = 'quorin_event'),"
                                   " count(*) FILTER (WHERE a.attname = 'dishes'"
                                   "  AND c.relname = 'quorin_event'),"
                                   " to_regclass('quorin_ticket') IS NOT NULL"
                                   "  AND to_regclass('quorin_ticket_event') IS NOT NULL"
                                   " FROM pg_catalog.pg_attribute a"
                                   " JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
                                   " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                                   " WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p')"
                                   " AND a.attnum > 0 AND NOT a.attisdropped"
                                   " AND c.relname IN ('quorin_order', 'quorin_event')"))
        || !query.next())
        return std::nullopt;
    schema.copy = query.value(0).toInt() == 2;
    const bool printColumns = query.value(1).toInt() == 2;
    const bool endings = printColumns && query.value(2).toInt() == 1;
    if (schema.copy)
        schema.version = 3 + int(printColumns) + int(endings) + int(endings && query.value(3).toBool());
    return schema;
}

bool PostgresEngine::prepareForWriting()
{
    QSqlQuery query(database());
    return query.exec(QStringLiteral("SHOW synchronous_commit")) && query.next()
        && query.value(0).toString() != QLatin1String("off");
}

bool PostgresEngine::mayCreateTables(QString *reason)
{
    QSqlDatabase db = database();
    QSqlQuery query(db);
    const bool made = db.transaction()
        && query.exec(QStringLiteral("CREATE TABLE quorin_probe (probe INTEGER)"));
    const QSqlError failure = query.lastError().isValid() ? query.lastError() : db.lastError();
    if (!made)
        *reason = failure.databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!made && reason->isEmpty())
        *reason = failure.text().trimmed();
    db.rollback();
    return made;
}

namespace {

// Asks the server what this user may do; false, with `reason`, when it does
// not answer.
bool askRights(QSqlQuery &query, const QString &question, QString *reason)
{
    if (query.exec(question) && query.next())
        return true;
    *reason = query.lastError().text().trimmed();
    if (reason->isEmpty())
        *reason = JournalProblem::said(JournalProblem::Said::RightsUnknown);
    return false;
}

} // namespace

// Asked, not tried: an insert rolled back would still use up an order number.
bool PostgresEngine::mayRecordOrders(QString *reason)
{
    QSqlQuery query(database());
    if (!askRights(query,
                   QStringLiteral("SELECT current_setting('transaction_read_only') = 'on',"
                                  " has_table_privilege('quorin_order', 'INSERT'),"
                                  " has_table_privilege('quorin_event', 'INSERT')"),
                   reason))
        return false;
    if (query.value(0).toBool())
        *reason = JournalProblem::said(JournalProblem::Said::DatabaseReadOnly);
    else if (!query.value(1).toBool() || !query.value(2).toBool())
        *reason = JournalProblem::said(JournalProblem::Said::MayNotAddOrders, database().userName());
    return reason->isEmpty();
}

// Bringing a journal up to this version alters its tables, which only their
// owner (or a member of the owning role) may.
bool PostgresEngine::mayMigrate(QString *reason)
{
    QSqlQuery query(database());
    if (!askRights(query,
                   QStringLiteral("SELECT bool_and(pg_has_role(relowner, 'USAGE')) FROM pg_catalog.pg_class"
                                  " WHERE oid IN (to_regclass('quorin_order'), to_regclass('quorin_event'),"
                                  " to_regclass('quorin_schema'))"),
                   reason))
        return false;
    if (!query.value(0).toBool())
        *reason = JournalProblem::said(JournalProblem::Said::MayNotMigrate, database().userName());
    return reason->isEmpty();
}

QString PostgresEngine::identityColumn() const
{
    return QStringLiteral("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
}

QStringList PostgresEngine::siteKeySteps() const
{
    // The sites number their orders and events alike; head office, which
    // holds them all, tells them apart by their site.
    return {QStringLiteral("ALTER TABLE quorin_event DROP CONSTRAINT quorin_event_order_id_fkey"),
            QStringLiteral("ALTER TABLE quorin_order DROP CONSTRAINT quorin_order_pkey,"
                           " ADD PRIMARY KEY (site, id)"),
            QStringLiteral("ALTER TABLE quorin_event DROP CONSTRAINT quorin_event_pkey,"
                           " ADD PRIMARY KEY (site, id),"
                           " ADD FOREIGN KEY (site, order_id) REFERENCES quorin_order (site, id)")};
}

QString PostgresEngine::siteRowsTable(const QString &name, const QString &columns) const
{
    return QStringLiteral("CREATE TABLE %1 (id BIGINT GENERATED ALWAYS AS IDENTITY,"
                          " site TEXT NOT NULL DEFAULT '', %2, PRIMARY KEY (site, id))")
        .arg(name, columns);
}

QString PostgresEngine::joinedInOrder(const QString &value, const QString &separator,
                                      const QString &order) const
{
    return QStringLiteral("string_agg(%1, %2 ORDER BY %3)").arg(value, separator, order);
}

QString PostgresEngine::newestFirst() const
{
    // Its key by site and number finds it at once.
    return QString();
}

bool PostgresEngine::beginSchemaChange(QSqlError *failure)
{
    // Until the transaction ends; a terminal that starts meanwhile waits
    // here and then finds the schema done.
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?, 0)"));
    query.addBindValue(schemaKey);
    if (!db.transaction()) {
        *failure = db.lastError();
        return false;
    }
    if (query.exec())
        return true;
    *failure = query.lastError();
    db.rollback();
    return false;
}

// Taking an order takes no advisory lock, only the table's own; the SQLite
// file's write lock already holds every writer.
bool PostgresEngine::holdNewOrders(QSqlError *failure)
{
    QSqlQuery query(database());
    if (query.exec(QStringLiteral("LOCK TABLE quorin_order IN SHARE MODE")))
        return true;
    *failure = query.lastError();
    return false;
}

QStringList PostgresEngine::markSchema(int from, int version) const
{
    if (from > 0)
        return {QStringLiteral("UPDATE quorin_schema SET version = %1").arg(version)};
    return {QStringLiteral("CREATE TABLE quorin_schema ("
                           " one_row INTEGER PRIMARY KEY CHECK (one_row = 1),"
                           " application TEXT NOT NULL,"
                           " version INTEGER NOT NULL)"),
            QStringLiteral("INSERT INTO quorin_schema (one_row, application, version)"
                           " VALUES (1, '%1', %2)")
                .arg(applicationMark)
                .arg(version)};
}

JournalEngine::Kind PostgresEngine::writeProblem(const QSqlError &error) const
{
    const QString state = error.nativeErrorCode();
    if (isBusy(error))
        return Kind::HeldElsewhere;
    if (state == QLatin1String("53100"))
        return Kind::Full;
    if (state == QLatin1String("25006"))
        return Kind::ReadOnly;
    if (state == QLatin1String("42501"))
        return Kind::NoPermission;
    return Kind::WriteFailed;
}

bool PostgresEngine::isBusy(const QSqlError &error) const
{
    return error.nativeErrorCode() == QLatin1String("55P03"); // lock_not_available
}

QString PostgresEngine::versionGuard(int version) const
{
    return QStringLiteral("EXISTS (SELECT 1 FROM quorin_schema WHERE version = %1)").arg(version);
}

JournalEngine::Lock PostgresEngine::lockTable(int table, QString *holder, QString *error)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"));
    query.addBindValue(tableKey);
    query.addBindValue(table);
    if (!query.exec() || !query.next()) {
        *error = query.lastError().text().trimmed();
        return Lock::Failed;
    }
    if (query.value(0).toBool())
        return Lock::Taken;
    QString ignored;
    const auto held = sessionsHolding({table}, &ignored);
    if (!held || !held->contains(table)) {
        *holder = JournalProblem::said(JournalProblem::Said::TableLockedBySession, QString::number(table));
    } else {
        const Session session = held->value(table);
        *holder = JournalProblem::said(JournalProblem::Said::TableLockedByApplication, QString::number(table),
                                       session.application, session.pid);
    }
    return Lock::HeldElsewhere;
}

void PostgresEngine::unlockTable(int table)
{
    // When this fails, the connection is gone, and the lock with it.
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"));
    query.addBindValue(tableKey);
    query.addBindValue(table);
    query.exec();
}

JournalEngine::Lock PostgresEngine::lockTicket(qint64 ticket, QString *error)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"));
    query.addBindValue(ticketKey);
    query.addBindValue(ticketLockKey(ticket));
    if (!query.exec() || !query.next()) {
        *error = query.lastError().text().trimmed();
        return Lock::Failed;
    }
    return query.value(0).toBool() ? Lock::Taken : Lock::HeldElsewhere;
}

void PostgresEngine::unlockTicket(qint64 ticket)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"));
    query.addBindValue(ticketKey);
    query.addBindValue(ticketLockKey(ticket));
    query.exec();
}

JournalEngine::Lock PostgresEngine::lockStation(const QString &station, QString *error)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"));
    query.addBindValue(stationKey);
    query.addBindValue(stationLockKey(station));
    if (!query.exec() || !query.next()) {
        *error = query.lastError().text().trimmed();
        return Lock::Failed;
    }
    return query.value(0).toBool() ? Lock::Taken : Lock::HeldElsewhere;
}

void PostgresEngine::unlockStation(const QString &station)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"));
    query.addBindValue(stationKey);
    query.addBindValue(stationLockKey(station));
    query.exec();
}

std::optional<QHash<int, QString>> PostgresEngine::lockedElsewhere(const QList<int> &tables,
                                                                   QString *error)
{
    const std::optional<QHash<int, Session>> sessions = sessionsHolding(tables, error);
    if (!sessions)
        return std::nullopt;
    QHash<int, QString> held;
    for (auto session = sessions->cbegin(); session != sessions->cend(); ++session)
        held.insert(session.key(), holderName(session->application));
    return held;
}

std::optional<QHash<int, PostgresEngine::Session>>
PostgresEngine::sessionsHolding(const QList<int> &tables, QString *error)
{
    // One look at the server's lock table for all of them.
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT l.objid::integer, a.application_name, a.pid"
                                 " FROM pg_catalog.pg_locks l"
                                 " JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid"
                                 " WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 2"
                                 " AND l.classid = CAST(? AS INTEGER)::oid"
                                 " AND l.database = (SELECT oid FROM pg_catalog.pg_database"
                                 "                   WHERE datname = current_database())"
                                 " AND l.pid <> pg_backend_pid()"));
    query.addBindValue(tableKey);
    if (!query.exec()) {
        *error = query.lastError().text().trimmed();
        return std::nullopt;
    }
    QHash<int, Session> held;
    while (query.next()) {
        const int table = query.value(0).toInt();
        if (tables.contains(table))
            held.insert(table, {query.value(1).toString(), query.value(2).toString()});
    }
    return held;
}
