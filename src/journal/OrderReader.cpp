#include "journal/OrderReader.h"

#include "journal/JournalConnection.h"
#include "journal/JournalEngine.h"
#include "journal/JournalValues.h"
#include "order/Price.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

using JournalValues::fromStored;
using JournalValues::ownSite;
using JournalValues::utcText;

namespace {

// An event's kind as the query that reads orders back numbers it.
enum class EventKind { Other, Dish, Reset, Confirmed, Discarded, Printed, PrintFailed, Sent };

// A bound of a period as kept times compare with it. They have four-digit
// years, and compare as text: a later bound would sort before them all, and
// is the end of the year 9999's last day instead, after every time of it.
QString boundText(const QDateTime &time)
{
    if (time >= QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC))
        return QStringLiteral("9999-12-31T24:00:00.000Z");
    return utcText(time);
}

// The dishes an ended order kept, and what they come to.
struct KeptDishes {
    QList<OrderedDish> dishes;
    qint64 amount = 0;
};

// The dishes in `kept`, as EventLog keeps them; nothing where the text is
// not what it writes.
std::optional<KeptDishes> split(QStringView kept, const std::function<QString(QStringView)> &shared)
{
    KeptDishes found;
    if (kept.isEmpty())
        return found;
    for (const QStringView dish : kept.split(JournalValues::dishRecord)) {
        const qsizetype field = dish.indexOf(JournalValues::dishField);
        if (field < 0 || dish.indexOf(JournalValues::dishField, field + 1) >= 0)
            return std::nullopt;
        found.dishes.append({shared(dish.first(field)), QString(), shared(dish.sliced(field + 1))});
        found.amount += Price::fromText(found.dishes.last().price);
    }
    return found;
}

// The orders opened in a period, oldest first, through the index by time.
const QString periodsOrders = QStringLiteral(
    "SELECT site, id, table_no, operator_name, terminal, opened_utc, utc_offset FROM quorin_order"
    " WHERE opened_utc >= ? AND opened_utc < ? ORDER BY opened_utc, site, id");

// Finds orders among one site's, lowest number first, by numbers that
// never go down, as the site's events come: each search starts where the
// last one stopped.
class NumberWalk
{
public:
    using Numbers = std::vector<std::pair<qint64, qsizetype>>;

    explicit NumberWalk(const Numbers &numbers)
        : m_numbers(numbers)
        , m_next(numbers.cbegin())
    {
    }

    // The place in its list of the order numbered `id`; -1 when it is not
    // one of them.
    qsizetype placeOf(qint64 id)
    {
        const auto end = m_numbers.cend();
        // Mostly the next order, or one a few further on.
        for (int step = 0; m_next != end && m_next->first < id; ++step) {
            if (step == 8) {
                m_next = std::lower_bound(m_next, end, id, [](const auto &number, qint64 wanted) {
                    return number.first < wanted;
                });
                break;
            }
            ++m_next;
        }
        return m_next != end && m_next->first == id ? m_next->second : -1;
    }

private:
    const Numbers &m_numbers;
    Numbers::const_iterator m_next;
};

// An order not confirmed comes to what is on it.
void sumUnconfirmed(QList<StoredOrder> &orders)
{
    for (StoredOrder &order : orders) {
        if (order.state != StoredOrder::State::Confirmed) {
            order.total = 0;
            for (const OrderedDish &dish : std::as_const(order.dishes))
                order.total += Price::fromText(dish.price);
        }
    }
}

} // namespace

OrderReader::OrderReader(JournalConnection &connection)
    : m_connection(connection)
{
}

// Reads the orders of `orderRows`, before their events.
bool OrderReader::readRows(QSqlQuery &orderRows, OrderRows &rows,
                           const std::function<QString(const QVariant &)> &shared, QString *error)
{
    while (orderRows.next()) {
        StoredOrder &order = rows.found.emplaceBack();
        order.site = shared(orderRows.value(0));
        order.id = orderRows.value(1).toLongLong();
        order.table = orderRows.value(2).toInt();
        order.operatorName = shared(orderRows.value(3));
        order.terminal = shared(orderRows.value(4));
        order.openedAt = fromStored(orderRows.value(5), orderRows.value(6));
        rows.byKey[order.site].emplace_back(order.id, rows.found.size() - 1);
    }
    sortByNumber(rows.byKey);
    return !orderRows.lastError().isValid() || m_connection.readFailed(orderRows.lastError(), error);
}

QList<StoredOrder> OrderReader::ordersFrom(QSqlQuery &orderRows, QString *error, bool *ok)
{
    // The same few names and prices come back in every order: each order
    // shares one copy of each, which saves a long period most of its memory
    // and much of its time.
    QSet<QString> texts;
    auto shared = [&texts](const QVariant &value) { return *texts.insert(value.toString()); };
    OrderRows rows;
    *ok = readRows(orderRows, rows, shared, error);
    for (auto site = rows.byKey.cbegin(); *ok && site != rows.byKey.cend(); ++site) {
        *ok = addEvents(rows.found, *site, site.key(), QStringLiteral("BETWEEN ? AND ?"),
                        {site->front().first, site->back().first}, shared, error);
    }
    sumUnconfirmed(rows.found);
    return rows.found;
}

// The events of one site's orders whose numbers `which` (with `values` for
// its parameters) picks, each applied to its order in `found`.
bool OrderReader::addEvents(QList<StoredOrder> &found, const Numbers &byId, const QString &site,
                            const QString &which, const QVariantList &values,
                            const std::function<QString(const QVariant &)> &shared, QString *error)
{
    // A report reads hundreds of thousands of events: the kind comes as a
    // number (EventKind) and the time only where it is kept, which spares a
    // text each.
    QSqlQuery events(m_connection.database());
    const QString statement = QStringLiteral("SELECT order_id,"
                                  " CASE kind WHEN 'dish' THEN 1 WHEN 'reset' THEN 2"
                                  " WHEN 'confirmed' THEN 3 WHEN 'discarded' THEN 4"
                                  " WHEN 'printed' THEN 5 WHEN 'print_failed' THEN 6 WHEN 'sent' THEN 7"
                                  " ELSE 0 END,"
                                  " CASE WHEN kind IN ('confirmed', 'discarded') THEN at_utc END,"
                                  " utc_offset, dish_name, dish_category, dish_price, total, printer,"
                                  " job, reason"
                                  " FROM quorin_event WHERE site = ? AND order_id %1"
                                  " ORDER BY order_id, id").arg(which);
    if (!readAll(events, statement, QVariantList {site} + values))
        return m_connection.readFailed(events.lastError(), error);
    // An ended order holds what it held when it last ended: a dish added or
    // a reset after that (by a terminal that had lost the order) changes
    // nothing, as the ending keeps its dishes.
    QHash<qsizetype, QList<OrderedDish>> atEnding;
    NumberWalk orders(byId);
    while (events.next()) {
        const qsizetype at = orders.placeOf(events.value(0).toLongLong());
        if (at < 0)
            continue;
        StoredOrder &order = found[at];
        apply(order, events, shared);
        const EventKind kind = EventKind(events.value(1).toInt());
        if (kind == EventKind::Confirmed || kind == EventKind::Discarded)
            atEnding.insert(at, order.dishes);
    }
    for (auto ended = atEnding.cbegin(); ended != atEnding.cend(); ++ended)
        found[ended.key()].dishes = ended.value();
    return !events.lastError().isValid() || m_connection.readFailed(events.lastError(), error);
}

// What the event at `events` does to `order`.
void OrderReader::apply(StoredOrder &order, const QSqlQuery &events,
                        const std::function<QString(const QVariant &)> &shared)
{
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
        order.printFailure.clear();
        break;
    case EventKind::PrintFailed:
        order.printFailure = QStringLiteral("%1: %2").arg(events.value(8).toString(),
                                                          events.value(10).toString());
        break;
    case EventKind::Sent:
        order.sentTo = shared(events.value(8));
        order.printJob = events.value(9).toLongLong();
        order.printFailure.clear();
        break;
    }
}

std::optional<StoredOrder> OrderReader::unfinishedOrder(int table, QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Unhurried, error))
        return std::nullopt;
    // A table's unfinished order is always its latest: opening the table
    // again takes that order up instead of starting another.
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("SELECT site, id, table_no, operator_name, terminal, opened_utc,"
                                 " utc_offset FROM quorin_order WHERE site = (%1) AND table_no = ?"
                                 " ORDER BY id DESC LIMIT 1").arg(ownSite));
    query.addBindValue(table);
    error->clear();
    if (!query.exec()) {
        m_connection.readFailed(query.lastError(), error);
        return std::nullopt;
    }
    bool ok = false;
    const QList<StoredOrder> latest = ordersFrom(query, error, &ok);
    if (!ok || latest.isEmpty() || latest.first().state != StoredOrder::State::Unfinished)
        return std::nullopt;
    return latest.first();
}

std::optional<StoredOrder> OrderReader::order(qint64 id, QString *error)
{
    error->clear();
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return std::nullopt;
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("SELECT site, id, table_no, operator_name, terminal, opened_utc,"
                                 " utc_offset FROM quorin_order WHERE site = (%1) AND id = ?")
                      .arg(ownSite));
    query.addBindValue(id);
    if (!query.exec()) {
        m_connection.readFailed(query.lastError(), error);
        return std::nullopt;
    }
    bool ok = false;
    const QList<StoredOrder> found = ordersFrom(query, error, &ok);
    if (!ok || found.isEmpty())
        return std::nullopt;
    return found.first();
}

QSet<int> OrderReader::tablesWithUnfinishedOrders(const QList<int> &tables, QString *error)
{
    error->clear();
    if (tables.isEmpty() || !m_connection.ready(JournalConnection::Retry::Unhurried, error))
        return {};
    // One statement for all the tables, which the table screen asks every
    // second: each table's latest order through the index by table, and
    // whether it has ended through the index by order. An order opened with
    // nothing on it lost nothing: its table stays as it is.
    QStringList latest;
    for (qsizetype i = 0; i < tables.size(); ++i)
        latest << QStringLiteral("SELECT (SELECT max(id) FROM quorin_order WHERE site = s.name"
                                 " AND table_no = CAST(? AS INTEGER)) AS id FROM quorin_site s");
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT o.table_no FROM quorin_order o"
                                 " WHERE o.site = (%2) AND o.id IN (%1)"
                                 " AND NOT EXISTS (SELECT 1 FROM quorin_event e WHERE e.site = o.site"
                                 " AND e.order_id = o.id AND e.kind IN ('confirmed', 'discarded'))"
                                 " AND EXISTS (SELECT 1 FROM quorin_event d WHERE d.site = o.site"
                                 " AND d.order_id = o.id AND d.kind = 'dish'"
                                 " AND d.id > COALESCE((SELECT max(r.id) FROM quorin_event r"
                                 " WHERE r.site = o.site AND r.order_id = o.id AND r.kind = 'reset'), 0))")
                      .arg(latest.join(QStringLiteral(" UNION ALL ")), ownSite));
    for (int table : tables)
        query.addBindValue(table);
    QSet<int> unfinished;
    if (!query.exec()) {
        m_connection.readFailed(query.lastError(), error);
        return unfinished;
    }
    while (query.next())
        unfinished.insert(query.value(0).toInt());
    return unfinished;
}

bool OrderReader::readPeriod(QSqlQuery &query, const QString &statement,
                             std::pair<QDateTime, QDateTime> period, QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Unhurried, error))
        return false;
    return readAll(query, statement, {boundText(period.first), boundText(period.second)})
        || m_connection.readFailed(query.lastError(), error);
}

std::optional<QList<StoredOrder>> OrderReader::orders(const QDateTime &from, const QDateTime &to,
                                                       QString *error)
{
    QSqlQuery query(m_connection.database());
    if (!readPeriod(query, periodsOrders, {from, to}, error))
        return std::nullopt;
    bool ok = false;
    QList<StoredOrder> found = ordersFrom(query, error, &ok);
    if (!ok)
        return std::nullopt;
    return found;
}

// The period's orders through the index by time, then each site's endings
// of those orders through the index of endings: two reads of one row an
// order, each in the order of its index. Where an order's latest ending kept
// its dishes, they are what the order holds. The orders whose latest ending
// kept none (an older Quorin wrote it, or a name holds a separator), and
// those not ended, are read again from their events.
std::optional<QList<StoredOrder>> OrderReader::listed(const QDateTime &from, const QDateTime &to,
                                                       QString *error)
{
    QSqlQuery query(m_connection.database());
    if (!readPeriod(query, periodsOrders, {from, to}, error))
        return std::nullopt;
    // Each order shares one copy of each name and price, and orders of the
    // same dishes share one list of them.
    QSet<QString> texts;
    const auto shared = [&texts](const QVariant &value) { return *texts.insert(value.toString()); };
    OrderRows rows;
    if (!readRows(query, rows, shared, error))
        return std::nullopt;
    query.finish();
    QList<bool> kept(rows.found.size(), false);
    for (auto site = rows.byKey.cbegin(); site != rows.byKey.cend(); ++site) {
        if (!addEndings(rows.found, *site, site.key(), kept, texts, error))
            return std::nullopt;
    }
    Keys unkept;
    for (qsizetype at = 0; at < rows.found.size(); ++at) {
        if (!kept.at(at))
            unkept[rows.found.at(at).site].emplace_back(rows.found.at(at).id, at);
    }
    sortByNumber(unkept);
    if (!readAgain(rows.found, unkept, error))
        return std::nullopt;
    return rows.found;
}

// The latest ending of each of one site's orders `byId`, applied to its
// order in `found` where it kept the order's dishes, which `kept` then says.
bool OrderReader::addEndings(QList<StoredOrder> &found, const Numbers &byId, const QString &site,
                             QList<bool> &kept, QSet<QString> &texts, QString *error)
{
    QSqlQuery endings(m_connection.database());
    const QString statement = QStringLiteral("SELECT order_id, kind = 'confirmed', total, dishes FROM quorin_event"
                                             " WHERE site = ? AND order_id BETWEEN ? AND ?"
                                             " AND kind IN ('confirmed', 'discarded') ORDER BY order_id, id");
    if (!readAll(endings, statement, {site, byId.front().first, byId.back().first}))
        return m_connection.readFailed(endings.lastError(), error);
    const auto shared = [&texts](QStringView text) { return *texts.insert(text.toString()); };
    QHash<QString, std::optional<KeptDishes>> lists;
    NumberWalk orders(byId);
    while (endings.next()) {
        const qsizetype at = orders.placeOf(endings.value(0).toLongLong());
        if (at < 0)
            continue;
        // A later ending of the same order comes after, and counts.
        kept[at] = !endings.isNull(3);
        if (!kept[at])
            continue;
        const QString text = endings.value(3).toString();
        auto list = lists.constFind(text);
        if (list == lists.cend())
            list = lists.insert(text, split(text, shared));
        kept[at] = list->has_value();
        if (!kept[at])
            continue;
        StoredOrder &order = found[at];
        const bool confirmed = endings.value(1).toBool();
        order.state = confirmed ? StoredOrder::State::Confirmed : StoredOrder::State::Discarded;
        order.dishes = (*list)->dishes;
        order.total = confirmed ? endings.value(2).toLongLong() : (*list)->amount;
    }
    return !endings.lastError().isValid() || m_connection.readFailed(endings.lastError(), error);
}

// Reads the orders of `found` at `unkept` from their events, a few hundred
// at a time by their keys: they are few and far between in a period whose
// orders ended keeping their dishes, and all of it in one ended before.
bool OrderReader::readAgain(QList<StoredOrder> &found, const Keys &unkept, QString *error)
{
    constexpr qsizetype batch = 500;
    QSet<QString> texts;
    auto shared = [&texts](const QVariant &value) { return *texts.insert(value.toString()); };
    for (auto site = unkept.cbegin(); site != unkept.cend(); ++site) {
        // Read afresh, whatever an ending said.
        for (const auto &[id, at] : *site) {
            StoredOrder &order = found[at];
            order.state = StoredOrder::State::Unfinished;
            order.dishes.clear();
            order.total = 0;
        }
        const qsizetype count = qsizetype(site->size());
        for (qsizetype first = 0; first < count; first += batch) {
            QVariantList ids;
            for (qsizetype i = first; i < qMin(first + batch, count); ++i)
                ids.append(site->at(size_t(i)).first);
            QStringList marks(ids.size(), QStringLiteral("?"));
            if (!addEvents(found, *site, site.key(),
                           QStringLiteral("IN (%1)").arg(marks.join(QLatin1Char(','))), ids, shared,
                           error))
                return false;
        }
    }
    sumUnconfirmed(found);
    return true;
}

// Runs `statement` forward only, its `?` marks standing for `values`.
bool OrderReader::readAll(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    query.setForwardOnly(true);
    if (m_connection.engine().bindsLongReads()) {
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    }
    const QList<QStringView> pieces = QStringView(statement).split(u'?');
    Q_ASSERT(pieces.size() == values.size() + 1);
    QString written = pieces.first().toString();
    for (qsizetype i = 0; i < values.size(); ++i) {
        QSqlField field(QString(), values.at(i).metaType());
        field.setValue(values.at(i));
        written += query.driver()->formatValue(field);
        written += pieces.at(i + 1);
    }
    return query.exec(written);
}

// Each site's orders lowest number first: rows come by the time their
// orders were opened, which is mostly that order already.
void OrderReader::sortByNumber(Keys &keys)
{
    for (Numbers &numbers : keys) {
        if (!std::is_sorted(numbers.cbegin(), numbers.cend()))
            std::sort(numbers.begin(), numbers.end());
    }
}

std::optional<QList<SiteRows>> OrderReader::sites(QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Unhurried, error))
        return std::nullopt;
    // Each site's latest order and latest event are its highest numbers,
    // found through the keys; the names of the sites by skipping from one
    // to the next along the same key, however many orders each has.
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "WITH RECURSIVE named(site) AS ("
            " SELECT min(site) FROM quorin_order"
            " UNION ALL SELECT (SELECT min(o.site) FROM quorin_order o WHERE o.site > named.site)"
            " FROM named WHERE named.site IS NOT NULL)"
            " SELECT site,"
            " (SELECT opened_utc FROM quorin_order o WHERE o.site = named.site ORDER BY id DESC LIMIT 1),"
            " (SELECT at_utc FROM quorin_event e %1 WHERE e.site = named.site ORDER BY id DESC LIMIT 1)"
            " FROM named WHERE site IS NOT NULL ORDER BY site").arg(m_connection.engine().newestFirst()))) {
        m_connection.readFailed(query.lastError(), error);
        return std::nullopt;
    }
    QList<SiteRows> found;
    while (query.next()) {
        const QString latest = qMax(query.value(1).toString(), query.value(2).toString());
        found.append({query.value(0).toString(), fromStored(latest, 0)});
    }
    if (query.lastError().isValid()) {
        m_connection.readFailed(query.lastError(), error);
        return std::nullopt;
    }
    return found;
}
