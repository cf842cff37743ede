/*
 * Keeps restaurant orders in an SQL database as a log: an order row is written once, and what
 * happens to it afterwards is appended as events that are replayed to rebuild it. Opening connects
 * through the engine, judges the schema and creates or upgrades it. Operations on orders, tables,
 * sites and the menu pass through ready() first, which refuses or reconnects while the journal is
 * unusable. Failed statements go through connectionLost(), which tells a dropped connection from
 * an ordinary error and tries to connect again. Table claims are counted in memory beside the
 * engine's locks, and are taken anew after a reconnection.
 */
#include "OrderJournal.h"

#include "JournalEngine.h"
#include "Price.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

// How long a journal whose server was gone waits before a poll of the
// screens tries it again, and then only once the server is known to answer;
// a person's action always tries at once.
constexpr qint64 unhurriedRetryMs = 2000;

// Hands out the pointer itself, not the journal, so that setTerminal() can replace it and the exit
// routine can empty it. As a local static it exists from the first call, whatever the order in
// which other globals are set up.
std::unique_ptr<OrderJournal> &terminalJournal()
{
    static std::unique_ptr<OrderJournal> journal;
    return journal;
}

// Times are kept in UTC, as fixed-width text that sorts as time does, with
// the local offset beside them.
QString utcText(const QDateTime &time)
{
    // The conversion to UTC comes first, since the Z is a literal in the pattern and converts
    // nothing. Milliseconds take three digits even when zero, which keeps the text at 24
    // characters.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// Qt binds a null text as SQL NULL; an empty text is what is meant.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// The journal's own site, in a statement: what its terminals write under.
const QString ownSite = QStringLiteral("SELECT name FROM quorin_site");

// An event's kind as the query that reads orders back numbers it.
enum class EventKind { Other, Dish, Reset, Confirmed, Discarded, Printed };

// The number written in `count` digits at `from`; -1 when one is not a digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    // The caller must make sure that the range lies inside the text. Digits are taken from the
    // left: '4' then '7' gives 4, then 4 * 10 + 7 = 47.
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const int digit = text.at(i).digitValue();
        // digitValue() also accepts the digits of other scripts, which lie above '9' in Unicode;
        // utcText writes plain ones, so the others count as no digit.
        if (digit < 0 || text.at(i).unicode() > '9')
            return -1;
        number = number * 10 + digit;
    }
    return number;
}

// Reads back what utcText wrote, by position: a report reads many of them.
QDateTime fromStored(const QVariant &utc, const QVariant &offset)
{
    const QString text = utc.toString();
    QDateTime time;
    // The length and the two letters are enough to trust the positions: the year starts at 0,
    // month at 5, day at 8, hour at 11, minute at 14, second at 17 and milliseconds at 20.
    if (text.size() == 24 && text.at(10) == QLatin1Char('T') && text.endsWith(QLatin1Char('Z'))) {
        time = QDateTime(QDate(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)),
                         QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2),
                               digitsAt(text, 20, 3)),
                         Qt::UTC);
    }
    // Text of another shape, or with a month or day that makes no date, goes to the slower ISO
    // parser. Setting the spec afterwards reads the same clock digits as UTC, even when the text
    // carried no zone.
    if (!time.isValid()) {
        time = QDateTime::fromString(text, Qt::ISODateWithMs);
        time.setTimeSpec(Qt::UTC);
    }
    // The moment stays the same and only the clock changes: 04:30 UTC with a stored offset of
    // 28800 seconds reads as 12:30.
    return time.toOffsetFromUtc(offset.toInt());
}

} // namespace

// A failed open does not stop construction: the journal then exists with its problem recorded, and
// operations that go through ready() report that text.
OrderJournal::OrderJournal(const JournalLocation &location, Access access)
    : m_location(location)
    , m_access(access)
{
    // Qt knows connections by name, and adding a second one under the same name replaces the
    // first. The counter is shared by all journals of the process and atomic, so that two made at
    // once on different threads still get different names.
    static std::atomic<int> connections {0};
    m_engine = JournalEngine::make(location, QStringLiteral("quorin-journal-%1").arg(++connections));
    open();
}

OrderJournal::~OrderJournal() = default;

// Opens the configured journal on first use, unless setTerminal() has put one in place before. The
// reference holds only until the journal is replaced or the application ends.
OrderJournal &OrderJournal::terminal()
{
    std::unique_ptr<OrderJournal> &journal = terminalJournal();
    if (!journal)
        setTerminal(std::make_unique<OrderJournal>(JournalLocation::terminal()));
    return *journal;
}

void OrderJournal::setTerminal(std::unique_ptr<OrderJournal> journal)
{
    // The journal can be replaced many times, but one exit routine is enough: it clears whichever
    // journal is in place at that moment.
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        // Closed with the application, while Qt SQL is still there.
        qAddPostRoutine([] { terminalJournal().reset(); });
        cleanupRegistered = true;
    }
    // Assigning destroys the journal that was there before, so references taken earlier from
    // terminal() must not be used after this.
    terminalJournal() = std::move(journal);
}

// Records why the journal cannot be used and closes its connection, so no statement runs on a
// journal that was turned down. Anything needed from the connection's last error must be read
// before calling this.
void OrderJournal::fail(Problem problem, const QString &text, const QString &detail)
{
    m_problem = problem;
    m_problemText = text;
    m_problemDetail = detail;
    m_engine->database().close();
}

// Used for the first connection and for each reconnection, so it starts by forgetting the earlier
// problem; each step that fails then records its own.
void OrderJournal::open()
{
    m_problem = Problem::None;
    m_problemText.clear();
    m_problemDetail.clear();
    // Restarted before the attempt and whatever its outcome, so that the wait between unhurried
    // retries counts from the latest attempt.
    m_sinceRetry.start();
    // A setting that could not be understood ends here, before the engine is asked to connect to
    // anything.
    if (m_location.settingProblem != JournalLocation::SettingProblem::None) {
        fail(Problem::BadSetting, m_location.settingProblemText());
        return;
    }
    JournalEngine::Failure why;
    if (!m_engine->connect(m_access, &why)) {
        fail(why.problem, why.text, why.detail);
        return;
    }
    checkSchema();
}

// The order of the checks matters: whose database it is, then its version, then whether it is
// intact, and only after these may anything be written. Returns false with the problem recorded
// through fail().
bool OrderJournal::checkSchema()
{
    const QString where = m_location.describe();
    const std::optional<JournalEngine::Schema> schema = m_engine->readSchema();
    // Head office's copy of the sites' orders is read as it is, whatever
    // this program's version: replication, not Quorin, writes it.
    if (schema && schema->copy && m_access == Access::ReadOnly) {
        // The copy is accepted without the version and integrity checks below, which would turn it
        // down for being older or newer than this program.
        m_storedVersion = schema->version;
        return true;
    }
    // Read before anything is written: a database that is not a journal of
    // ours is left exactly as it is.
    if (!schema || !(schema->ours || schema->empty)) {
        // The two cases must stay apart because ready() reconnects only for Unreachable; a
        // database that is not a journal is not tried again.
        if (m_engine->isLost())
            fail(Problem::Unreachable, tr("无法连接点菜记录 %1，暂时无法点菜；连接恢复后会自动接上。").arg(where));
        else
            fail(Problem::NotAJournal, tr("%1 不是点菜记录，也没有被改动；请把它移走或修复，之前无法点菜。").arg(where));
        return false;
    }
    // Kept before the version is judged, so that the stored version is known even for a journal
    // that is then refused.
    m_storedVersion = schema->version;
    if (schema->version > schemaVersion) {
        fail(Problem::Newer, tr("点菜记录 %1 来自更新版本的程序，这个版本不会改动它；请更新程序。").arg(where));
        return false;
    }
    // An empty database has no tables to check yet. The version is passed along because it decides
    // which tables should be there.
    if (!schema->empty && !m_engine->isIntact(schema->version)) {
        fail(Problem::Damaged, tr("点菜记录 %1 已损坏，没有被改动；修复或移走之前无法点菜。").arg(where));
        return false;
    }
    // Read-only access can neither create nor upgrade, so an empty or older journal is refused.
    // Problem::Newer stands for any version mismatch here; the text tells an old journal from a
    // new one.
    if (m_access == Access::ReadOnly) {
        if (schema->empty)
            fail(Problem::Missing, tr("没有点菜记录 %1。").arg(where));
        else if (schema->version < schemaVersion)
            fail(Problem::Newer, tr("点菜记录 %1 是旧版本，请先启动一次点菜程序。").arg(where));
        return isUsable();
    }
    if (!m_engine->prepareForWriting()) {
        fail(Problem::CannotOpen, tr("点菜记录 %1 无法设为安全写入，暂时无法点菜。").arg(where));
        return false;
    }
    if (!createOrMigrate()) {
        // Read before fail(), which closes the connection. When createOrMigrate() has already
        // recorded a problem, such as a newer version found under the lock, that more exact one is
        // kept.
        const QString detail = m_engine->database().lastError().text();
        if (isUsable())
            fail(Problem::CannotOpen, tr("点菜记录 %1 无法建立或升级（%2），没有被改动；暂时无法点菜。")
                                          .arg(where, detail), detail);
        return false;
    }
    m_storedVersion = schemaVersion;
    return true;
}

// Brings the journal to schemaVersion in one transaction, steps and version mark together, so that
// a step that fails leaves the earlier version in place. A journal already up to date returns
// before any lock is taken.
bool OrderJournal::createOrMigrate()
{
    std::optional<JournalEngine::Schema> schema = m_engine->readSchema();
    if (!schema)
        return false;
    if (schema->version == schemaVersion)
        return true;
    if (!m_engine->beginSchemaChange())
        return false;
    QSqlDatabase db = m_engine->database();
    // Read again under the lock: another terminal may have migrated first.
    schema = m_engine->readSchema();
    if (schema && schema->version > schemaVersion) {
        db.rollback();
        fail(Problem::Newer, tr("点菜记录 %1 来自更新版本的程序，这个版本不会改动它；请更新程序。")
                                 .arg(m_location.describe()));
        return false;
    }
    // Built from the version read under the lock, not the first one. If another terminal has
    // finished the upgrade meanwhile, the list stays empty and the commit only ends the
    // transaction.
    QStringList steps;
    if (schema && schema->version < schemaVersion)
        steps << schemaSteps(schema->version) << m_engine->markSchema(schema->version, schemaVersion);
    QSqlQuery query(db);
    for (const QString &step : std::as_const(steps)) {
        if (!schema || !query.exec(step)) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

// The blocks add up: version 0 runs all three, version 1 the last two, version 2 the last. A
// journal never runs a block it has passed, so a later change to the schema needs a block of its
// own, not an edit to one of these.
QStringList OrderJournal::schemaSteps(int from) const
{
    // The definition of a self-numbering key differs between databases, so the engine supplies it
    // for the id columns.
    const QString identity = m_engine->identityColumn();
    QStringList steps;
    if (from < 1) {
        steps << QStringLiteral("CREATE TABLE quorin_order ("
                                " id %1,"
                                " table_no INTEGER NOT NULL,"
                                " operator_name TEXT NOT NULL,"
                                " terminal TEXT NOT NULL,"
                                " opened_utc TEXT NOT NULL,"
                                " utc_offset INTEGER NOT NULL)").arg(identity)
              << QStringLiteral("CREATE TABLE quorin_event ("
                                " id %1,"
                                " order_id BIGINT NOT NULL REFERENCES quorin_order(id),"
                                " kind TEXT NOT NULL,"
                                " at_utc TEXT NOT NULL,"
                                " utc_offset INTEGER NOT NULL,"
                                " position INTEGER,"
                                " dish_name TEXT,"
                                " dish_category TEXT,"
                                " dish_price TEXT,"
                                " total BIGINT,"
                                " printer TEXT)").arg(identity)
              << QStringLiteral("CREATE INDEX quorin_event_by_order ON quorin_event(order_id, id)")
              << QStringLiteral("CREATE INDEX quorin_order_by_table ON quorin_order(table_no, id)")
              << QStringLiteral("CREATE INDEX quorin_order_by_time ON quorin_order(opened_utc)");
    }
    if (from < 2) {
        // The menu lives with the orders, so that every terminal of a journal
        // shows the same dishes and prices. No titles stored: the delivered menu.
        steps << QStringLiteral("CREATE TABLE quorin_menu_tab ("
                                " tab INTEGER PRIMARY KEY,"
                                " title TEXT NOT NULL)")
              << QStringLiteral("CREATE TABLE quorin_menu_dish ("
                                " tab INTEGER NOT NULL REFERENCES quorin_menu_tab(tab),"
                                " position INTEGER NOT NULL,"
                                " name TEXT NOT NULL,"
                                " price BIGINT NOT NULL,"
                                " PRIMARY KEY (tab, position))");
    }
    // The check and the primary key hold quorin_site to one row, which lets ownSite stand as a
    // single value inside other statements. The default fills the new column in rows already
    // recorded, as NOT NULL requires. Both indexes are rebuilt with the site first because lookups
    // now name the site before the order or table.
    if (from < 3) {
        // Every order and event carries the site it was taken at, and is
        // known by it and its number there: head office holds many sites'.
        // The site's name is the journal's own, never sent to head office.
        steps << QStringLiteral("CREATE TABLE quorin_site ("
                                " one_row INTEGER PRIMARY KEY CHECK (one_row = 1),"
                                " name TEXT NOT NULL)")
              << QStringLiteral("INSERT INTO quorin_site (one_row, name) VALUES (1, '')")
              << QStringLiteral("ALTER TABLE quorin_order ADD COLUMN site TEXT NOT NULL DEFAULT ''")
              << QStringLiteral("ALTER TABLE quorin_event ADD COLUMN site TEXT NOT NULL DEFAULT ''")
              << m_engine->siteKeySteps()
              << QStringLiteral("DROP INDEX quorin_event_by_order")
              << QStringLiteral("CREATE INDEX quorin_event_by_order ON quorin_event(site, order_id, id)")
              << QStringLiteral("DROP INDEX quorin_order_by_table")
              << QStringLiteral("CREATE INDEX quorin_order_by_table ON quorin_order(site, table_no, id)");
    }
    return steps;
}

// The gate before a statement: true means the journal is usable and the engine still recognises
// it, false means the reason is in error. Since it may reconnect, claims can be lost during the
// call, so look at them only afterwards.
bool OrderJournal::ready(Retry retry, QString *error)
{
    // Only an unreachable journal is tried again; other problems stay for the life of this object.
    // A screen poll 1500 ms after the last attempt gets the stored text at once, and after 2000 ms
    // the engine is first asked whether the server may answer.
    if (m_problem == Problem::Unreachable
        && (retry == Retry::Now
            || (m_sinceRetry.hasExpired(unhurriedRetryMs) && m_engine->mayAnswer())))
        reconnect();
    if (!isUsable()) {
        *error = m_problemText;
        return false;
    }
    // An open connection is not enough: the engine can still refuse the journal, with its own text
    // in error.
    return m_engine->stillOurs(error);
}

// May end with the journal unusable again, either in open() or while the claims are retaken, so
// callers check isUsable() afterwards.
void OrderJournal::reconnect()
{
    open();
    if (!isUsable())
        return;
    // Counted once the journal is open and before the claims are retaken, so a connection that
    // drops again in between is counted too.
    ++m_reconnections;
    retakeClaims();
}

// After a new connection: the server let the claims go with the old one.
void OrderJournal::retakeClaims()
{
    // One lock per table is enough however often it was claimed here; the counts in m_claims stay
    // as they were.
    for (auto claim = m_claims.cbegin(); claim != m_claims.cend(); ++claim) {
        const int table = claim.key();
        // A claim once lost stays lost through later reconnections, because the other terminal may
        // have changed the table's order meanwhile. Only a new claimTable() brings it back.
        if (m_lostClaims.contains(table))
            continue;
        QString holder;
        QString error;
        switch (m_engine->lockTable(table, &holder, &error)) {
        case JournalEngine::Lock::Taken:
            break;
        // The table stays in m_claims so that its releases still balance, while its entry in
        // m_lostClaims makes holdsTable() refuse further steps.
        case JournalEngine::Lock::HeldElsewhere:
            m_lostClaims.insert(table, holder);
            break;
        case JournalEngine::Lock::Failed:
            // The connection dropped again. The claims not yet reached are not marked lost, so the
            // next reconnection tries them.
            if (m_engine->isLost()) {
                fail(Problem::Unreachable, tr("与点菜记录 %1 的连接断了，暂时无法点菜；连接恢复后会自动接上。")
                                               .arg(m_location.describe()));
                return;
            }
            // The lock was refused for some other reason and no holder is known. The claim counts
            // as lost, since going on without a lock could let two terminals change one table.
            m_lostClaims.insert(table, tr("另一台终端"));
            break;
        }
    }
}

// Whether a statement failed because the connection is gone, which then
// says so. The connection is made again at once where it can be, so that
// the next action finds it; whether the failed statement was recorded is
// then unknown, and an order checks itself against the journal before its
// next step.
bool OrderJournal::connectionLost(const QSqlError &sqlError, QString *error)
{
    // Kept even when the connection turns out to be intact, so that the driver's own words remain
    // available.
    m_lastDriverError = sqlError.text().trimmed();
    if (!m_engine->isLost())
        return false;
    const QString where = m_location.describe();
    const QString detail = sqlError.text().trimmed();
    // Marked unreachable first; reconnect() then either clears this problem or replaces it with
    // the one it meets.
    fail(Problem::Unreachable,
         tr("与点菜记录 %1 的连接断了（%2），暂时无法点菜；连接恢复后会自动接上。").arg(where, detail),
         detail);
    reconnect();
    *error = isUsable()
        ? tr("与点菜记录 %1 的连接断过，刚才这一步没有完成；现在已重新连上，请再试一次。").arg(where)
        : tr("与点菜记录 %1 的连接断了（%2），刚才这一步没有完成；连接恢复后会自动接上。").arg(where, detail);
    // True even when the new connection works: the statement is not repeated here, so the caller
    // must still treat its step as failed.
    return true;
}

// Always returns false, so that a caller can end with it or write "exec() || writeFailed(...)".
// The engine words the error unless the connection was lost, in which case connectionLost() has
// already set the text.
bool OrderJournal::writeFailed(const QSqlError &sqlError, QString *error)
{
    if (!connectionLost(sqlError, error))
        *error = m_engine->writeError(sqlError);
    return false;
}

// The counterpart for reading, also always false; callers that return something other than bool
// ignore the result and use only the text.
bool OrderJournal::readFailed(const QSqlError &sqlError, QString *error)
{
    if (!connectionLost(sqlError, error))
        *error = tr("无法读取点菜记录 %1（%2）。").arg(m_location.describe(), sqlError.text().trimmed());
    return false;
}

// Claims are counted, so different parts of the program can claim one table and each release it on
// its own: two claims need two releases before the lock goes.
bool OrderJournal::claimTable(int table, QString *error)
{
    if (!ready(Retry::Now, error))
        return false;
    // A table already held needs no second lock, only a higher count. A lost claim does not count
    // as held and has to win the lock again below.
    if (m_claims.contains(table) && !m_lostClaims.contains(table)) {
        ++m_claims[table];
        return true;
    }
    QString holder;
    switch (m_engine->lockTable(table, &holder, error)) {
    case JournalEngine::Lock::Taken:
        m_lostClaims.remove(table);
        // A table not in the hash starts at 0 and becomes 1. A lost claim that is won back keeps
        // its earlier count and goes up from there, since its earlier claimants still have to
        // release it.
        ++m_claims[table];
        return true;
    case JournalEngine::Lock::HeldElsewhere:
        *error = tr("%1 号桌正在 %2 使用中，这里现在不能打开它。").arg(table).arg(holder);
        return false;
    case JournalEngine::Lock::Failed:
        break;
    }
    // lockTable() has already put its reason in error; this replaces it only when the connection
    // is gone.
    connectionLost(m_engine->database().lastError(), error);
    return false;
}

// Works from memory and reports no error, so it can be called while the journal is unreachable.
// Releasing a table that is not claimed does nothing; with two claims the first release leaves 1
// and the second reaches 0 and unlocks.
void OrderJournal::releaseTable(int table)
{
    const auto claim = m_claims.find(table);
    if (claim == m_claims.end() || --*claim > 0)
        return;
    m_claims.erase(claim);
    // A claim that another terminal took is not this terminal's to let go.
    if (m_lostClaims.remove(table) == 0)
        m_engine->unlockTable(table);
}

// Meant to be asked before a step on an order. The call to ready() comes first because it may
// reconnect, and that is when a claim can turn out to be lost.
bool OrderJournal::holdsTable(int table, QString *error)
{
    if (!ready(Retry::Now, error))
        return false;
    // Checked before m_claims, where a lost table is still listed and would pass for held.
    if (const auto lost = m_lostClaims.constFind(table); lost != m_lostClaims.cend()) {
        *error = tr("与点菜记录的连接中断期间，%1 号桌已在 %2 打开，这一步没有记下；请回到选桌界面。")
                     .arg(table)
                     .arg(*lost);
        return false;
    }
    if (!m_claims.contains(table)) {
        *error = tr("%1 号桌没有在这里打开，这一步没有记下；请回到选桌界面。").arg(table);
        return false;
    }
    return true;
}

// An empty result means either that no table is in use elsewhere or that the question failed; only
// the text in error tells them apart, which is why it is cleared first.
QHash<int, QString> OrderJournal::tablesInUseElsewhere(const QList<int> &tables, QString *error)
{
    error->clear();
    if (!ready(Retry::Unhurried, error))
        return {};
    std::optional<QHash<int, QString>> held = m_engine->lockedElsewhere(tables, error);
    if (!held)
        connectionLost(m_engine->database().lastError(), error);
    return held.value_or(QHash<int, QString>());
}

// Writes the order's one fixed row and returns the number the database gave it. RETURNING hands
// back the number from the insert itself, so an order opened at the same time elsewhere cannot be
// mistaken for it.
std::optional<qint64> OrderJournal::openOrder(int table, const QString &operatorName,
                                              QString *error)
{
    if (!ready(Retry::Now, error))
        return std::nullopt;
    // Taken once, so that the UTC text and the offset describe the same moment even across a
    // change of the clocks.
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery query(m_engine->database());
    query.prepare(QStringLiteral("INSERT INTO quorin_order"
                                 " (site, table_no, operator_name, terminal, opened_utc, utc_offset)"
                                 " VALUES ((%1), ?, ?, ?, ?, ?) RETURNING id").arg(ownSite));
    query.addBindValue(table);
    query.addBindValue(text(operatorName));
    query.addBindValue(QSysInfo::machineHostName());
    query.addBindValue(utcText(now));
    query.addBindValue(now.offsetFromUtc());
    if (!query.exec() || !query.next()) {
        writeFailed(query.lastError(), error);
        return std::nullopt;
    }
    const qint64 id = query.value(0).toLongLong();
    // The statement still holds its returned row, and on SQLite an active statement keeps its
    // transaction open. The number is read first because finishing discards the row.
    query.finish();
    return id;
}

// Appends one event; orders change in no other way. The texts columns and values are pasted into
// the SQL, so they must be fixed fragments that begin with a comma, and bindMore must bind one
// value per added placeholder in the same order. For a dish, five columns plus four make nine.
bool OrderJournal::recordEvent(qint64 order, const char *kind, QString *error,
                               const std::function<void(QSqlQuery &)> &bindMore,
                               const char *columns, const char *values)
{
    if (!ready(Retry::Now, error))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery query(m_engine->database());
    // The three texts are put in by number in a single pass, so the site's subquery is %3 although
    // it stands before %2 in the statement.
    query.prepare(QStringLiteral("INSERT INTO quorin_event (site, order_id, kind, at_utc, utc_offset%1)"
                                 " VALUES ((%3), ?, ?, ?, ?%2)")
                      .arg(QLatin1String(columns), QLatin1String(values), ownSite));
    query.addBindValue(order);
    query.addBindValue(QLatin1String(kind));
    query.addBindValue(utcText(now));
    query.addBindValue(now.offsetFromUtc());
    // Placeholders are filled by position, so the extra values must follow the four that every
    // event has.
    if (bindMore)
        bindMore(query);
    return query.exec() || writeFailed(query.lastError(), error);
}

// The dish's name, category and price are copied into the event instead of pointing at the menu,
// so a later menu change leaves recorded orders as they were.
bool OrderJournal::addDish(qint64 order, int position, const OrderedDish &dish, QString *error)
{
    return recordEvent(
        order, "dish", error,
        [&](QSqlQuery &query) {
            query.addBindValue(position);
            query.addBindValue(text(dish.name));
            query.addBindValue(text(dish.category));
            query.addBindValue(text(dish.price));
        },
        ", position, dish_name, dish_category, dish_price", ", ?, ?, ?, ?");
}

// Deletes nothing: the earlier dish events stay in the journal, and readers leave out those that
// came before the latest reset.
bool OrderJournal::reset(qint64 order, QString *error)
{
    return recordEvent(order, "reset", error);
}

// Ends the order without a total; when it is read back, its total is added up from the dishes
// still on it.
bool OrderJournal::discard(qint64 order, QString *error)
{
    return recordEvent(order, "discarded", error);
}

// The total is stored with the event, and reading takes it as it is instead of adding the prices
// up again.
bool OrderJournal::confirm(qint64 order, qint64 total, QString *error)
{
    return recordEvent(
        order, "confirmed", error, [&](QSqlQuery &query) { query.addBindValue(total); },
        ", total", ", ?");
}

// Leaves the order's state alone. Printing again adds another event, and the last printer is the
// one read back.
bool OrderJournal::markPrinted(qint64 order, const QString &printer, QString *error)
{
    return recordEvent(
        order, "printed", error, [&](QSqlQuery &query) { query.addBindValue(text(printer)); },
        ", printer", ", ?");
}

// Builds the orders from their rows first, then replays their events site by site. The query must
// give site, id, table, operator, terminal, UTC time and offset in just this order. When ok comes
// back false the list may be incomplete and must not be used.
QList<StoredOrder> OrderJournal::ordersFrom(QSqlQuery &orderRows, QString *error, bool *ok)
{
    QList<StoredOrder> found;
    // Each site numbers its orders from 1: an order is its site and number.
    QHash<std::pair<QString, qint64>, qsizetype> byKey;
    // Each site's lowest and highest order number.
    QHash<QString, std::pair<qint64, qint64>> ranges;
    // The same few names and prices come back in every order: each order
    // shares one copy of each, which saves a long period most of its memory
    // and much of its time.
    QSet<QString> texts;
    // Inserting an equal text returns the one already in the set, and copies of a QString share
    // its characters.
    auto shared = [&texts](const QVariant &value) { return *texts.insert(value.toString()); };
    while (orderRows.next()) {
        StoredOrder order;
        order.site = shared(orderRows.value(0));
        order.id = orderRows.value(1).toLongLong();
        order.table = orderRows.value(2).toInt();
        order.operatorName = shared(orderRows.value(3));
        order.terminal = shared(orderRows.value(4));
        order.openedAt = fromStored(orderRows.value(5), orderRows.value(6));
        // The size before the append is the index this order is about to get.
        byKey.insert({order.site, order.id}, found.size());
        // Orders 7, 3 and 9 of one site give the range 3 to 9, so one query per site fetches their
        // events instead of one per order.
        auto range = ranges.find(order.site);
        if (range == ranges.end())
            range = ranges.insert(order.site, {order.id, order.id});
        range->first = qMin(range->first, order.id);
        range->second = qMax(range->second, order.id);
        found.append(std::move(order));
    }
    *ok = !orderRows.lastError().isValid() || readFailed(orderRows.lastError(), error);
    for (auto range = ranges.cbegin(); *ok && range != ranges.cend(); ++range)
        *ok = addEvents(found, byKey, range.key(), range.value(), shared, error);
    // Only a confirmed order has a recorded total; for an unfinished or discarded one the sum of
    // its present dishes stands in.
    for (StoredOrder &order : found) {
        if (order.state != StoredOrder::State::Confirmed) {
            order.total = 0;
            for (const OrderedDish &dish : std::as_const(order.dishes))
                order.total += Price::fromText(dish.price);
        }
    }
    return found;
}

// The events of one site's orders numbered from `range.first` to
// `range.second`, each applied to its order in `found`.
bool OrderJournal::addEvents(QList<StoredOrder> &found,
                             const QHash<std::pair<QString, qint64>, qsizetype> &byKey,
                             const QString &site, std::pair<qint64, qint64> range,
                             const std::function<QString(const QVariant &)> &shared, QString *error)
{
    // A report reads hundreds of thousands of events: the kind comes as a
    // number (EventKind) and the time only where it is kept, which spares a
    // text each.
    QSqlQuery events(m_engine->database());
    // Rows are walked once from first to last, so Qt need not keep the ones already passed.
    events.setForwardOnly(true);
    // The numbers in the CASE must match the order of EventKind, from Other = 0 to Printed = 5; an
    // unknown kind becomes 0 and is ignored. Sorting by event id replays each order as it was
    // recorded: dish, reset, dish leaves one dish.
    events.prepare(QStringLiteral("SELECT order_id,"
                                  " CASE kind WHEN 'dish' THEN 1 WHEN 'reset' THEN 2"
                                  " WHEN 'confirmed' THEN 3 WHEN 'discarded' THEN 4"
                                  " WHEN 'printed' THEN 5 ELSE 0 END,"
                                  " CASE WHEN kind IN ('confirmed', 'discarded') THEN at_utc END,"
                                  " utc_offset, dish_name, dish_category, dish_price, total, printer"
                                  " FROM quorin_event WHERE site = ? AND order_id BETWEEN ? AND ?"
                                  " ORDER BY order_id, id"));
    events.addBindValue(site);
    events.addBindValue(range.first);
    events.addBindValue(range.second);
    if (!events.exec())
        return readFailed(events.lastError(), error);
    while (events.next()) {
        const auto at = byKey.constFind({site, events.value(0).toLongLong()});
        // The range can take in orders that were not asked for: with 3 and 9 wanted, the events of
        // 4 to 8 come along and are dropped here.
        if (at == byKey.cend())
            continue;
        StoredOrder &order = found[*at];
        switch (EventKind(events.value(1).toInt())) {
        case EventKind::Other:
            break;
        case EventKind::Dish:
            order.dishes.append({shared(events.value(4)), shared(events.value(5)),
                                 shared(events.value(6))});
            break;
        case EventKind::Reset:
            order.dishes.clear();
            break;
        case EventKind::Confirmed:
            order.state = StoredOrder::State::Confirmed;
            order.finishedAt = fromStored(events.value(2), events.value(3));
            order.total = events.value(7).toLongLong();
            break;
        case EventKind::Discarded:
            order.state = StoredOrder::State::Discarded;
            order.finishedAt = fromStored(events.value(2), events.value(3));
            break;
        case EventKind::Printed:
            order.printedOn = shared(events.value(8));
            break;
        }
    }
    // next() returns false at the end and on an error alike, so the error has to be asked for
    // before the events count as complete.
    return !events.lastError().isValid() || readFailed(events.lastError(), error);
}

// Nothing returned means either no unfinished order, with error empty, or a failure, with its text
// in error.
std::optional<StoredOrder> OrderJournal::unfinishedOrder(int table, QString *error)
{
    if (!ready(Retry::Unhurried, error))
        return std::nullopt;
    // A table's unfinished order is always its latest: opening the table
    // again takes that order up instead of starting another.
    QSqlQuery query(m_engine->database());
    query.prepare(QStringLiteral("SELECT site, id, table_no, operator_name, terminal, opened_utc,"
                                 " utc_offset FROM quorin_order WHERE site = (%1) AND table_no = ?"
                                 " ORDER BY id DESC LIMIT 1").arg(ownSite));
    query.addBindValue(table);
    error->clear();
    if (!query.exec()) {
        readFailed(query.lastError(), error);
        return std::nullopt;
    }
    bool ok = false;
    const QList<StoredOrder> latest = ordersFrom(query, error, &ok);
    // The state comes from the replayed events; the order's row alone does not show whether it was
    // confirmed or discarded.
    if (!ok || latest.isEmpty() || latest.first().state != StoredOrder::State::Unfinished)
        return std::nullopt;
    return latest.first();
}

QSet<int> OrderJournal::tablesWithUnfinishedOrders(const QList<int> &tables, QString *error)
{
    error->clear();
    // Without tables the inner list of selects would be empty and there would be nothing to ask.
    if (tables.isEmpty() || !ready(Retry::Unhurried, error))
        return {};
    // One statement for all the tables, which the table screen asks every
    // second: each table's latest order through the index by table, and
    // whether it has ended through the index by order. An order opened with
    // nothing on it lost nothing: its table stays as it is.
    QStringList latest;
    // A table without orders yields NULL here, which matches no order id and so drops out. The
    // cast gives the bare placeholder a definite type.
    for (qsizetype i = 0; i < tables.size(); ++i)
        latest << QStringLiteral("SELECT (SELECT max(id) FROM quorin_order WHERE site = s.name"
                                 " AND table_no = CAST(? AS INTEGER)) AS id FROM quorin_site s");
    QSqlQuery query(m_engine->database());
    query.setForwardOnly(true);
    // With a dish as event 10 and a reset as event 12, no dish lies above 12 and the table is left
    // out; another dish as event 13 brings it back. Without a reset the limit is 0, which any dish
    // passes.
    query.prepare(QStringLiteral("SELECT o.table_no FROM quorin_order o"
                                 " WHERE o.site = (%2) AND o.id IN (%1)"
                                 " AND NOT EXISTS (SELECT 1 FROM quorin_event e WHERE e.site = o.site"
                                 " AND e.order_id = o.id AND e.kind IN ('confirmed', 'discarded'))"
                                 " AND EXISTS (SELECT 1 FROM quorin_event d WHERE d.site = o.site"
                                 " AND d.order_id = o.id AND d.kind = 'dish'"
                                 " AND d.id > COALESCE((SELECT max(r.id) FROM quorin_event r"
                                 " WHERE r.site = o.site AND r.order_id = o.id AND r.kind = 'reset'), 0))")
                      .arg(latest.join(QStringLiteral(" UNION ALL ")), ownSite));
    // The only placeholders are those in the list of selects, one per table in the same order.
    for (int table : tables)
        query.addBindValue(table);
    QSet<int> unfinished;
    if (!query.exec()) {
        readFailed(query.lastError(), error);
        return unfinished;
    }
    while (query.next())
        unfinished.insert(query.value(0).toInt());
    return unfinished;
}

// Chooses orders by when they were opened, not finished. The start is included and the end is not,
// so periods that follow each other share no order. No orders gives an empty list; a failure gives
// no list at all.
std::optional<QList<StoredOrder>> OrderJournal::orders(const QDateTime &from, const QDateTime &to,
                                                       QString *error)
{
    if (!ready(Retry::Unhurried, error))
        return std::nullopt;
    QSqlQuery query(m_engine->database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT site, id, table_no, operator_name, terminal, opened_utc,"
                                 " utc_offset FROM quorin_order"
                                 " WHERE opened_utc >= ? AND opened_utc < ?"
                                 " ORDER BY opened_utc, site, id"));
    // Kept times have four-digit years, and compare as text: a later bound
    // would sort before them all.
    const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    query.addBindValue(utcText(qMin(from, latest)));
    query.addBindValue(utcText(qMin(to, latest)));
    if (!query.exec()) {
        readFailed(query.lastError(), error);
        return std::nullopt;
    }
    bool ok = false;
    QList<StoredOrder> found = ordersFrom(query, error, &ok);
    if (!ok)
        return std::nullopt;
    return found;
}

std::optional<QString> OrderJournal::site(QString *error)
{
    if (!ready(Retry::Unhurried, error))
        return std::nullopt;
    QSqlQuery query(m_engine->database());
    if (!query.exec(ownSite) || !query.next()) {
        readFailed(query.lastError(), error);
        return std::nullopt;
    }
    return query.value(0).toString();
}

// Names the site only while the journal holds no order under another name, because orders already
// taken carry the old name and would be left behind. Setting the same name again is allowed.
bool OrderJournal::setSite(const QString &name, QString *error)
{
    if (!ready(Retry::Now, error))
        return false;
    // Used only for the test: a name with spaces around it is refused, not quietly shortened. A
    // length of 64 passes and 65 does not.
    const QString trimmed = name.trimmed();
    const bool printable = std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isPrint(); });
    if (trimmed.isEmpty() || trimmed.size() > 64 || trimmed != name || !printable) {
        *error = tr("“%1”不能作为分店名：分店名是 1 到 64 个可见字符，前后没有空格。").arg(name);
        return false;
    }
    // Under the schema's lock, which a terminal taking its first order
    // elsewhere cannot slip past on SQLite; the journal's site is set up
    // before its terminals take orders.
    if (!m_engine->beginSchemaChange())
        return writeFailed(m_engine->database().lastError(), error);
    QSqlDatabase db = m_engine->database();
    QSqlQuery query(db);
    // One order from another site is enough to refuse, so the search stops at the first.
    query.prepare(QStringLiteral("SELECT site FROM quorin_order WHERE site <> ? LIMIT 1"));
    query.addBindValue(name);
    if (!query.exec()) {
        const QSqlError failure = query.lastError();
        db.rollback();
        return writeFailed(failure, error);
    }
    if (query.next()) {
        const QString other = query.value(0).toString();
        db.rollback();
        *error = other.isEmpty()
            ? tr("点菜记录 %1 里已有未命名分店的点菜，不能再命名分店；请给这家分店一个新的点菜记录。")
                  .arg(m_location.describe())
            : tr("点菜记录 %1 里已有分店“%2”的点菜，不能改成“%3”。")
                  .arg(m_location.describe(), other, name);
        return false;
    }
    query.finish();
    // Needs no condition, since the table holds a single row.
    query.prepare(QStringLiteral("UPDATE quorin_site SET name = ?"));
    query.addBindValue(name);
    if (query.exec() && db.commit())
        return true;
    // A valid query error means the update failed; otherwise the commit did, and its error is on
    // the connection. It is copied before the rollback, which could replace it.
    const QSqlError failure = query.lastError().isValid() ? query.lastError() : db.lastError();
    db.rollback();
    return writeFailed(failure, error);
}

// Lists the sites found in the orders, each with the time of its latest record; a site without
// orders does not appear.
std::optional<QList<SiteRows>> OrderJournal::sites(QString *error)
{
    if (!ready(Retry::Unhurried, error))
        return std::nullopt;
    // Each site's latest order and latest event are its highest numbers,
    // found through the keys; the names of the sites by skipping from one
    // to the next along the same key, however many orders each has.
    QSqlQuery query(m_engine->database());
    query.setForwardOnly(true);
    // With sites A and B the first step gives A, the next the smallest name above A, which is B,
    // and then NULL, where the recursion stops; the outer query drops that NULL. With no orders
    // the first step is already NULL and the result is empty.
    if (!query.exec(QStringLiteral(
            "WITH RECURSIVE named(site) AS ("
            " SELECT min(site) FROM quorin_order"
            " UNION ALL SELECT (SELECT min(o.site) FROM quorin_order o WHERE o.site > named.site)"
            " FROM named WHERE named.site IS NOT NULL)"
            " SELECT site,"
            " (SELECT opened_utc FROM quorin_order o WHERE o.site = named.site ORDER BY id DESC LIMIT 1),"
            " (SELECT at_utc FROM quorin_event e WHERE e.site = named.site ORDER BY id DESC LIMIT 1)"
            " FROM named WHERE site IS NOT NULL ORDER BY site"))) {
        readFailed(query.lastError(), error);
        return std::nullopt;
    }
    QList<SiteRows> found;
    while (query.next()) {
        // The stored texts compare as times do, so the greater text is the later moment. A site
        // with no events gives an empty text there, which loses to the order's time. With an
        // offset of 0 the result stays in UTC.
        const QString latest = qMax(query.value(1).toString(), query.value(2).toString());
        found.append({query.value(0).toString(), fromStored(latest, 0)});
    }
    if (query.lastError().isValid()) {
        readFailed(query.lastError(), error);
        return std::nullopt;
    }
    return found;
}

// No list means the check could not be made, with the reason in error; an empty list means that it
// found nothing. It does not go through ready(), which would refuse the damaged journals this is
// meant to examine.
std::optional<QStringList> OrderJournal::integrityProblems(QString *error)
{
    // The pages of a journal of another version can be checked all the same.
    if (m_problem != Problem::None && m_problem != Problem::Damaged && m_problem != Problem::Newer) {
        *error = m_problemText;
        return std::nullopt;
    }
    // A damaged journal's connection was closed when it was found so.
    QSqlDatabase db = m_engine->database();
    // Opening the connection here leaves the recorded problem in place, so the journal stays
    // closed to other operations.
    if (!db.isOpen() && !db.open()) {
        *error = db.lastError().text();
        return std::nullopt;
    }
    // The engine's check may find nothing in a journal that failed isIntact() when it was opened;
    // the recorded problem is then reported, so that the answer is not an empty list.
    std::optional<QStringList> problems = m_engine->integrityProblems();
    if (!problems)
        *error = db.lastError().text();
    else if (problems->isEmpty() && m_problem == Problem::Damaged)
        problems->append(m_problemText);
    return problems;
}

// Returns the stored menu, or the delivered one when no tab is stored.
std::optional<Menu> OrderJournal::menu(QString *error)
{
    if (!ready(Retry::Unhurried, error))
        return std::nullopt;
    QSqlQuery tabs(m_engine->database());
    QSqlQuery dishes(m_engine->database());
    if (!tabs.exec(QStringLiteral("SELECT tab, title FROM quorin_menu_tab ORDER BY tab"))) {
        readFailed(tabs.lastError(), error);
        return std::nullopt;
    }
    if (!dishes.exec(QStringLiteral("SELECT tab, name, price FROM quorin_menu_dish"
                                    " ORDER BY tab, position"))) {
        readFailed(dishes.lastError(), error);
        return std::nullopt;
    }
    Menu menu;
    bool stored = false;
    while (tabs.next()) {
        const int tab = tabs.value(0).toInt();
        // A tab number outside the program's range would index past the array, so its title and
        // its dishes are skipped. Its row still counts as a stored menu.
        if (tab >= 0 && tab < Menu::TabCount)
            menu.tabs[size_t(tab)].title = tabs.value(1).toString();
        stored = true;
    }
    if (!stored)
        return Menu::delivered();
    // The rows come sorted by position within each tab, so appending keeps the dishes in menu
    // order.
    while (dishes.next()) {
        const int tab = dishes.value(0).toInt();
        if (tab >= 0 && tab < Menu::TabCount)
            menu.tabs[size_t(tab)].dishes.append({dishes.value(1).toString(), dishes.value(2).toInt()});
    }
    return menu;
}

bool OrderJournal::replaceMenu(const Menu &menu, QString *error)
{
    return writeMenu(&menu, error);
}

// Removes the stored menu and writes no new one; menu() then finds no tabs and falls back to the
// delivered menu.
bool OrderJournal::resetMenu(QString *error)
{
    return writeMenu(nullptr, error);
}

// Replaces the whole menu in one transaction, so that a failure keeps the old one. A null menu
// stops after the deletion.
bool OrderJournal::writeMenu(const Menu *menu, QString *error)
{
    if (!ready(Retry::Now, error))
        return false;
    QSqlDatabase db = m_engine->database();
    if (!db.transaction())
        return writeFailed(db.lastError(), error);
    QSqlQuery query(db);
    // Dishes refer to their tabs, so they are deleted first, and below each tab is inserted before
    // its dishes.
    bool written = query.exec(QStringLiteral("DELETE FROM quorin_menu_dish"))
        && query.exec(QStringLiteral("DELETE FROM quorin_menu_tab"));
    // Each tab gets a row even when it has no dishes, which keeps a menu emptied on purpose apart
    // from one that was reset.
    for (int tab = 0; menu && written && tab < Menu::TabCount; ++tab) {
        query.prepare(QStringLiteral("INSERT INTO quorin_menu_tab (tab, title) VALUES (?, ?)"));
        query.addBindValue(tab);
        query.addBindValue(text(menu->tabs[size_t(tab)].title));
        written = query.exec();
        const QList<Menu::Dish> &dishes = menu->tabs[size_t(tab)].dishes;
        query.prepare(QStringLiteral("INSERT INTO quorin_menu_dish (tab, position, name, price)"
                                     " VALUES (?, ?, ?, ?)"));
        // Positions are the places in the list, counted from 0, so a rewritten menu has no gaps.
        // The statement is prepared once per tab and run with new values for each dish.
        for (qsizetype position = 0; written && position < dishes.size(); ++position) {
            query.addBindValue(tab);
            query.addBindValue(int(position));
            query.addBindValue(text(dishes[position].name));
            query.addBindValue(dishes[position].price);
            written = query.exec();
        }
    }
    if (written && db.commit())
        return true;
    const QSqlError failure = query.lastError().isValid() ? query.lastError() : db.lastError();
    db.rollback();
    return writeFailed(failure, error);
}
