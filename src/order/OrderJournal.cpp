#include "OrderJournal.h"

#include "Price.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTimeZone>
#include <QUrl>
#include <QVariant>

#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// "QRN1": marks a SQLite file as a Quorin order journal.
constexpr int applicationId = 0x51524E31;
// How long a write waits for another process that holds the journal.
constexpr int busyTimeoutMs = 1000;

std::unique_ptr<OrderJournal> &terminalJournal()
{
    static std::unique_ptr<OrderJournal> journal;
    return journal;
}

// Times are kept in UTC, as fixed-width text that sorts as time does, with
// the local offset beside them.
QString utcText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// Qt binds a null text as SQL NULL; an empty text is what is meant.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// An event's kind as the query that reads orders back numbers it.
enum class EventKind { Other, Dish, Reset, Confirmed, Discarded, Printed };

// The number written in `count` digits at `from`; -1 when one is not a digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const int digit = text.at(i).digitValue();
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
    if (text.size() == 24 && text.at(10) == QLatin1Char('T') && text.endsWith(QLatin1Char('Z'))) {
        time = QDateTime(QDate(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)),
                         QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2),
                               digitsAt(text, 20, 3)),
                         Qt::UTC);
    }
    if (!time.isValid()) {
        time = QDateTime::fromString(text, Qt::ISODateWithMs);
        time.setTimeSpec(Qt::UTC);
    }
    return time.toOffsetFromUtc(offset.toInt());
}

// The folders on the way to the journal that do not exist yet, created for
// this user alone.
bool makePrivateFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !makePrivateFolder(parent))
        return false;
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || QFileInfo(path).isDir();
}

} // namespace

OrderJournal::OrderJournal(const JournalLocation &location, Access access)
    : m_location(location)
{
    static std::atomic<int> connections {0};
    m_connection = QStringLiteral("quorin-journal-%1").arg(++connections);
    open(access);
}

OrderJournal::~OrderJournal()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

OrderJournal &OrderJournal::terminal()
{
    std::unique_ptr<OrderJournal> &journal = terminalJournal();
    if (!journal)
        setTerminal(std::make_unique<OrderJournal>(JournalLocation::terminal()));
    return *journal;
}

void OrderJournal::setTerminal(std::unique_ptr<OrderJournal> journal)
{
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        // Closed with the application, while Qt SQL is still there.
        qAddPostRoutine([] { terminalJournal().reset(); });
        cleanupRegistered = true;
    }
    terminalJournal() = std::move(journal);
}

void OrderJournal::fail(Problem problem, const QString &text)
{
    m_problem = problem;
    m_problemText = text;
    QSqlDatabase::database(m_connection, false).close();
}

void OrderJournal::open(Access access)
{
    if (m_location.engine == JournalLocation::Engine::SQLite)
        openSqlite(access);
}

bool OrderJournal::openSqlite(Access access)
{
    const QString where = m_location.describe();
    const QFileInfo info(m_location.path);
    if (access == Access::ReadOnly && !info.exists()) {
        fail(Problem::Missing, tr("没有点菜记录 %1。").arg(where));
        return false;
    }
    if (info.exists() && !info.isFile()) {
        fail(Problem::CannotOpen, tr("点菜记录 %1 不是文件，修复之前无法点菜。").arg(where));
        return false;
    }
    if (!info.exists()) {
        const QByteArray path = QFile::encodeName(m_location.path);
        const int fd = makePrivateFolder(info.absolutePath())
            ? ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
            : -1;
        if (fd < 0 && errno != EEXIST) {
            fail(Problem::CannotOpen, tr("无法建立点菜记录 %1（%2），暂时无法点菜。")
                                          .arg(where, QString::fromLocal8Bit(strerror(errno))));
            return false;
        }
        if (fd >= 0)
            ::close(fd);
    }

    if (access == Access::ReadWrite
        && (::access(QFile::encodeName(m_location.path).constData(), W_OK) != 0
            || ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)) {
        fail(Problem::CannotOpen, tr("点菜记录 %1 是只读的（%2），暂时无法点菜。")
                                      .arg(where, QString::fromLocal8Bit(strerror(errno))));
        return false;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_location.path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    if (access == Access::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    // A journal in a folder that nobody may write to (a backup on a
    // read-only medium) has no writer, and SQLite could not put the
    // write-ahead log's index beside it: it is read as a file that cannot
    // change.
    if (access == Access::ReadOnly && !QFileInfo::exists(m_location.path + QStringLiteral("-wal"))
        && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0) {
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setQuery(QStringLiteral("immutable=1"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        fail(Problem::CannotOpen, tr("无法打开点菜记录 %1（%2），暂时无法点菜。")
                                      .arg(where, db.lastError().text()));
        return false;
    }
    struct stat opened {};
    if (::stat(QFile::encodeName(m_location.path).constData(), &opened) == 0) {
        m_device = opened.st_dev;
        m_inode = opened.st_ino;
    }
    return checkAndPrepareSqlite(access);
}

bool OrderJournal::checkAndPrepareSqlite(Access access)
{
    const QString where = m_location.describe();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    // Read before anything is written: a file that is not a journal of
    // ours is left exactly as it is.
    if (!query.exec(QStringLiteral("PRAGMA application_id")) || !query.next()) {
        fail(Problem::NotAJournal, tr("%1 不是点菜记录，也没有被改动；请把它移走或修复，之前无法点菜。").arg(where));
        return false;
    }
    const int id = query.value(0).toInt();
    bool ok = false;
    const int version = storedVersion(&ok);
    query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const bool empty = query.next() && query.value(0).toInt() == 0;
    if (!ok || (id != applicationId && !(id == 0 && version == 0 && empty))) {
        fail(Problem::NotAJournal, tr("%1 不是点菜记录，也没有被改动；请把它移走或修复，之前无法点菜。").arg(where));
        return false;
    }
    if (version > schemaVersion) {
        fail(Problem::Newer, tr("点菜记录 %1 来自更新版本的程序，这个版本不会改动它；请更新程序。").arg(where));
        return false;
    }
    // A reader takes its pages straight from the file's memory map, without
    // copying each one.
    if (access == Access::ReadOnly)
        query.exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()
        || query.value(0).toString() != QLatin1String("ok")) {
        fail(Problem::Damaged, tr("点菜记录 %1 已损坏，没有被改动；修复或移走之前无法点菜。").arg(where));
        return false;
    }
    if (access == Access::ReadOnly) {
        if (version < schemaVersion && !empty) {
            fail(Problem::Newer, tr("点菜记录 %1 是旧版本，请先启动一次点菜程序。").arg(where));
            return false;
        }
        return true;
    }

    // Every connection asks for these again and reads them back: what the
    // screen shows must be on disk, whatever a library default says.
    query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    const bool wal = query.next() && query.value(0).toString() == QLatin1String("wal");
    query.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    query.exec(QStringLiteral("PRAGMA synchronous"));
    const bool full = query.next() && query.value(0).toInt() == 2;
    query.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    if (!wal || !full) {
        fail(Problem::CannotOpen, tr("点菜记录 %1 无法设为安全写入，暂时无法点菜。").arg(where));
        return false;
    }
    if (!createOrMigrate()) {
        fail(Problem::CannotOpen, tr("点菜记录 %1 无法建立或升级（%2），没有被改动；暂时无法点菜。")
                                      .arg(where, db.lastError().text()));
        return false;
    }
    return true;
}

int OrderJournal::storedVersion(bool *ok)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    *ok = query.exec(QStringLiteral("PRAGMA user_version")) && query.next();
    return *ok ? query.value(0).toInt() : 0;
}

bool OrderJournal::createOrMigrate()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    bool ok = false;
    const int from = storedVersion(&ok);
    if (!ok)
        return false;
    if (from == schemaVersion)
        return true;
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    // Taken under the transaction: another terminal may have migrated first.
    const int version = storedVersion(&ok);
    QStringList steps;
    if (ok && version < 1) {
        steps << QStringLiteral("CREATE TABLE quorin_order ("
                                " id INTEGER PRIMARY KEY,"
                                " table_no INTEGER NOT NULL,"
                                " operator_name TEXT NOT NULL,"
                                " terminal TEXT NOT NULL,"
                                " opened_utc TEXT NOT NULL,"
                                " utc_offset INTEGER NOT NULL)")
              << QStringLiteral("CREATE TABLE quorin_event ("
                                " id INTEGER PRIMARY KEY,"
                                " order_id BIGINT NOT NULL REFERENCES quorin_order(id),"
                                " kind TEXT NOT NULL,"
                                " at_utc TEXT NOT NULL,"
                                " utc_offset INTEGER NOT NULL,"
                                " position INTEGER,"
                                " dish_name TEXT,"
                                " dish_category TEXT,"
                                " dish_price TEXT,"
                                " total BIGINT,"
                                " printer TEXT)")
              << QStringLiteral("CREATE INDEX quorin_event_by_order ON quorin_event(order_id, id)")
              << QStringLiteral("CREATE INDEX quorin_order_by_table ON quorin_order(table_no, id)")
              << QStringLiteral("CREATE INDEX quorin_order_by_time ON quorin_order(opened_utc)")
              << QStringLiteral("PRAGMA application_id=%1").arg(applicationId);
    }
    if (ok && version < 2) {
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
    steps << QStringLiteral("PRAGMA user_version=%1").arg(schemaVersion);
    for (const QString &step : std::as_const(steps)) {
        if (!ok || !query.exec(step)) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

bool OrderJournal::stillOurFile(QString *error) const
{
    if (m_location.engine != JournalLocation::Engine::SQLite)
        return true;
    struct stat now {};
    if (::stat(QFile::encodeName(m_location.path).constData(), &now) == 0
        && quint64(now.st_dev) == m_device && quint64(now.st_ino) == m_inode)
        return true;
    *error = tr("点菜记录 %1 被移走或替换了，这一步没有记下；请重新启动点菜程序。")
                 .arg(m_location.describe());
    return false;
}

QString OrderJournal::writeError(const QString &driverText, const QString &nativeCode) const
{
    m_lastDriverError = driverText;
    const int code = nativeCode.toInt() & 0xff;
    const QString where = m_location.describe();
    switch (code) {
    case 13: // SQLITE_FULL
        return tr("磁盘已满，点菜记录 %1 写不下，这一步没有记下。").arg(where);
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return tr("点菜记录 %1 正被另一个程序占用，这一步没有记下；请稍后再试。").arg(where);
    case 8: // SQLITE_READONLY
        return tr("点菜记录 %1 是只读的，这一步没有记下。").arg(where);
    default:
        return tr("点菜记录 %1 写不进去（%2），这一步没有记下。").arg(where, driverText);
    }
}

bool OrderJournal::exec(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    const QSqlError sqlError = query.lastError();
    *error = writeError(sqlError.text(), sqlError.nativeErrorCode());
    return false;
}

std::optional<qint64> OrderJournal::openOrder(int table, const QString &operatorName,
                                              QString *error)
{
    if (!isUsable()) {
        *error = m_problemText;
        return std::nullopt;
    }
    if (!stillOurFile(error))
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("INSERT INTO quorin_order"
                                 " (table_no, operator_name, terminal, opened_utc, utc_offset)"
                                 " VALUES (?, ?, ?, ?, ?) RETURNING id"));
    query.addBindValue(table);
    query.addBindValue(text(operatorName));
    query.addBindValue(QSysInfo::machineHostName());
    query.addBindValue(utcText(now));
    query.addBindValue(now.offsetFromUtc());
    if (!exec(query, error))
        return std::nullopt;
    if (!query.next()) {
        *error = writeError(query.lastError().text(), query.lastError().nativeErrorCode());
        return std::nullopt;
    }
    const qint64 id = query.value(0).toLongLong();
    query.finish();
    return id;
}

bool OrderJournal::recordEvent(qint64 order, const char *kind, QString *error,
                               const std::function<void(QSqlQuery &)> &bindMore,
                               const char *columns, const char *values)
{
    if (!isUsable()) {
        *error = m_problemText;
        return false;
    }
    if (!stillOurFile(error))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("INSERT INTO quorin_event (order_id, kind, at_utc, utc_offset%1)"
                                 " VALUES (?, ?, ?, ?%2)")
                      .arg(QLatin1String(columns), QLatin1String(values)));
    query.addBindValue(order);
    query.addBindValue(QLatin1String(kind));
    query.addBindValue(utcText(now));
    query.addBindValue(now.offsetFromUtc());
    if (bindMore)
        bindMore(query);
    return exec(query, error);
}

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

bool OrderJournal::reset(qint64 order, QString *error)
{
    return recordEvent(order, "reset", error);
}

bool OrderJournal::discard(qint64 order, QString *error)
{
    return recordEvent(order, "discarded", error);
}

bool OrderJournal::confirm(qint64 order, qint64 total, QString *error)
{
    return recordEvent(
        order, "confirmed", error, [&](QSqlQuery &query) { query.addBindValue(total); },
        ", total", ", ?");
}

bool OrderJournal::markPrinted(qint64 order, const QString &printer, QString *error)
{
    return recordEvent(
        order, "printed", error, [&](QSqlQuery &query) { query.addBindValue(text(printer)); },
        ", printer", ", ?");
}

QList<StoredOrder> OrderJournal::ordersFrom(QSqlQuery &orderRows, QString *error, bool *ok)
{
    QList<StoredOrder> found;
    QHash<qint64, qsizetype> byId;
    // The same few names and prices come back in every order: each order
    // shares one copy of each, which saves a long period most of its memory
    // and much of its time.
    QSet<QString> texts;
    auto shared = [&texts](const QVariant &value) { return *texts.insert(value.toString()); };
    qint64 lowest = std::numeric_limits<qint64>::max();
    qint64 highest = std::numeric_limits<qint64>::min();
    while (orderRows.next()) {
        StoredOrder order;
        order.id = orderRows.value(0).toLongLong();
        order.table = orderRows.value(1).toInt();
        order.operatorName = shared(orderRows.value(2));
        order.terminal = shared(orderRows.value(3));
        order.openedAt = fromStored(orderRows.value(4), orderRows.value(5));
        byId.insert(order.id, found.size());
        lowest = qMin(lowest, order.id);
        highest = qMax(highest, order.id);
        found.append(std::move(order));
    }
    *ok = !orderRows.lastError().isValid();
    if (!*ok || found.isEmpty()) {
        if (!*ok)
            *error = tr("无法读取点菜记录 %1（%2）。").arg(m_location.describe(), orderRows.lastError().text());
        return found;
    }

    // A report reads hundreds of thousands of events: the kind comes as a
    // number (EventKind) and the time only where it is kept, which spares a
    // text each.
    QSqlQuery events(QSqlDatabase::database(m_connection, false));
    events.setForwardOnly(true);
    events.prepare(QStringLiteral("SELECT order_id,"
                                  " CASE kind WHEN 'dish' THEN 1 WHEN 'reset' THEN 2"
                                  " WHEN 'confirmed' THEN 3 WHEN 'discarded' THEN 4"
                                  " WHEN 'printed' THEN 5 ELSE 0 END,"
                                  " CASE WHEN kind IN ('confirmed', 'discarded') THEN at_utc END,"
                                  " utc_offset, dish_name, dish_category, dish_price, total, printer"
                                  " FROM quorin_event WHERE order_id BETWEEN ? AND ?"
                                  " ORDER BY order_id, id"));
    events.addBindValue(lowest);
    events.addBindValue(highest);
    if (!events.exec()) {
        *ok = false;
        *error = tr("无法读取点菜记录 %1（%2）。").arg(m_location.describe(), events.lastError().text());
        return found;
    }
    while (events.next()) {
        const auto at = byId.constFind(events.value(0).toLongLong());
        if (at == byId.cend())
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
    for (StoredOrder &order : found) {
        if (order.state != StoredOrder::State::Confirmed) {
            order.total = 0;
            for (const OrderedDish &dish : std::as_const(order.dishes))
                order.total += Price::fromText(dish.price);
        }
    }
    return found;
}

std::optional<StoredOrder> OrderJournal::unfinishedOrder(int table, QString *error)
{
    if (!isUsable()) {
        *error = m_problemText;
        return std::nullopt;
    }
    // A table's unfinished order is always its latest: opening the table
    // again takes that order up instead of starting another.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT id, table_no, operator_name, terminal, opened_utc,"
                                 " utc_offset FROM quorin_order WHERE table_no = ?"
                                 " ORDER BY id DESC LIMIT 1"));
    query.addBindValue(table);
    if (!query.exec()) {
        *error = tr("无法读取点菜记录 %1（%2）。").arg(m_location.describe(), query.lastError().text());
        return std::nullopt;
    }
    error->clear();
    bool ok = false;
    const QList<StoredOrder> latest = ordersFrom(query, error, &ok);
    if (!ok || latest.isEmpty() || latest.first().state != StoredOrder::State::Unfinished)
        return std::nullopt;
    return latest.first();
}

QSet<int> OrderJournal::tablesWithUnfinishedOrders(const QList<int> &tables, QString *error)
{
    QSet<int> unfinished;
    for (int table : tables) {
        // An order opened with nothing on it lost nothing: its table stays
        // as it is, and opening it takes the empty order up quietly.
        const std::optional<StoredOrder> order = unfinishedOrder(table, error);
        if (order && !order->dishes.isEmpty())
            unfinished.insert(table);
        else if (!error->isEmpty())
            break;
    }
    return unfinished;
}

std::optional<QList<StoredOrder>> OrderJournal::orders(const QDateTime &from, const QDateTime &to,
                                                       QString *error)
{
    if (!isUsable()) {
        *error = m_problemText;
        return std::nullopt;
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, table_no, operator_name, terminal, opened_utc,"
                                 " utc_offset FROM quorin_order"
                                 " WHERE opened_utc >= ? AND opened_utc < ?"
                                 " ORDER BY opened_utc, id"));
    // Kept times have four-digit years, and compare as text: a later bound
    // would sort before them all.
    const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    query.addBindValue(utcText(qMin(from, latest)));
    query.addBindValue(utcText(qMin(to, latest)));
    if (!query.exec()) {
        *error = tr("无法读取点菜记录 %1（%2）。").arg(m_location.describe(), query.lastError().text());
        return std::nullopt;
    }
    bool ok = false;
    QList<StoredOrder> found = ordersFrom(query, error, &ok);
    if (!ok)
        return std::nullopt;
    return found;
}

std::optional<Menu> OrderJournal::menu(QString *error)
{
    if (!isUsable()) {
        *error = m_problemText;
        return std::nullopt;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery tabs(db);
    QSqlQuery dishes(db);
    if (!tabs.exec(QStringLiteral("SELECT tab, title FROM quorin_menu_tab ORDER BY tab"))
        || !dishes.exec(QStringLiteral("SELECT tab, name, price FROM quorin_menu_dish"
                                       " ORDER BY tab, position"))) {
        *error = tr("无法读取点菜记录 %1 里的菜单（%2）。")
                     .arg(m_location.describe(), db.lastError().text());
        return std::nullopt;
    }
    Menu menu;
    bool stored = false;
    while (tabs.next()) {
        const int tab = tabs.value(0).toInt();
        if (tab >= 0 && tab < Menu::TabCount)
            menu.tabs[size_t(tab)].title = tabs.value(1).toString();
        stored = true;
    }
    if (!stored)
        return Menu::delivered();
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

bool OrderJournal::resetMenu(QString *error)
{
    return writeMenu(nullptr, error);
}

bool OrderJournal::writeMenu(const Menu *menu, QString *error)
{
    if (!isUsable()) {
        *error = m_problemText;
        return false;
    }
    if (!stillOurFile(error))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        *error = writeError(db.lastError().text(), db.lastError().nativeErrorCode());
        return false;
    }
    QSqlQuery query(db);
    bool written = query.exec(QStringLiteral("DELETE FROM quorin_menu_dish"))
        && query.exec(QStringLiteral("DELETE FROM quorin_menu_tab"));
    for (int tab = 0; menu && written && tab < Menu::TabCount; ++tab) {
        query.prepare(QStringLiteral("INSERT INTO quorin_menu_tab (tab, title) VALUES (?, ?)"));
        query.addBindValue(tab);
        query.addBindValue(text(menu->tabs[size_t(tab)].title));
        written = query.exec();
        const QList<Menu::Dish> &dishes = menu->tabs[size_t(tab)].dishes;
        query.prepare(QStringLiteral("INSERT INTO quorin_menu_dish (tab, position, name, price)"
                                     " VALUES (?, ?, ?, ?)"));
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
    *error = writeError(failure.text(), failure.nativeErrorCode());
    db.rollback();
    return false;
}
