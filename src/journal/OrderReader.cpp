#include "OrderReader.h"

#include "JournalConnection.h"
#include "JournalEngine.h"
#include "JournalValues.h"
#include "Price.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

using JournalValues::fromStored;
using JournalValues::ownSite;
using JournalValues::utcText;

namespace {

// An event's kind as the query that reads orders back numbers it.
enum class EventKind { Other, Dish, Reset, Confirmed, Discarded, Printed, PrintFailed, Sent };

// A bound of a period as kept times compare with it. They have four-digit
// years, and compare as text: a later bound would sort before them all.
QString boundText(const QDateTime &time)
{
    const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    return utcText(qMin(time, latest));
}

// What is on an order, as the database joined its dishes' names and
// prices.
struct JoinedDishes {
    QString names;
    QString prices;

    bool operator==(const JoinedDishes &other) const
    {
        return names == other.names && prices == other.prices;
    }
};

size_t qHash(const JoinedDishes &dishes, size_t seed = 0)
{
    return qHashMulti(seed, dishes.names, dishes.prices);
}

// The dishes themselves, and what they come to.
struct SplitDishes {
    QList<OrderedDish> dishes;
    qint64 amount = 0;
};

SplitDishes split(const JoinedDishes &joined, const std::function<QString(QStringView)> &shared)
{
    constexpr QChar separator(0x1f);
    SplitDishes found;
    if (joined.names.isNull())
        return found;
    const QList<QStringView> names = QStringView(joined.names).split(separator);
    const QList<QStringView> prices = QStringView(joined.prices).split(separator);
    if (prices.size() != names.size())
        return found;
    for (qsizetype i = 0; i < names.size(); ++i) {
        found.dishes.append({shared(names.at(i)), QString(), shared(prices.at(i))});
        found.amount += Price::fromText(found.dishes.last().price);
    }
    return found;
}

} // namespace

OrderReader::OrderReader(JournalConnection &connection)
    : m_connection(connection)
{
}

QList<StoredOrder> OrderReader::ordersFrom(QSqlQuery &orderRows, QString *error, bool *ok)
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
    auto shared = [&texts](const QVariant &value) { return *texts.insert(value.toString()); };
    while (orderRows.next()) {
        StoredOrder order;
        order.site = shared(orderRows.value(0));
        order.id = orderRows.value(1).toLongLong();
        order.table = orderRows.value(2).toInt();
        order.operatorName = shared(orderRows.value(3));
        order.terminal = shared(orderRows.value(4));
        order.openedAt = fromStored(orderRows.value(5), orderRows.value(6));
        byKey.insert({order.site, order.id}, found.size());
        auto range = ranges.find(order.site);
        if (range == ranges.end())
            range = ranges.insert(order.site, {order.id, order.id});
        range->first = qMin(range->first, order.id);
        range->second = qMax(range->second, order.id);
        found.append(std::move(order));
    }
    *ok = !orderRows.lastError().isValid() || m_connection.readFailed(orderRows.lastError(), error);
    for (auto range = ranges.cbegin(); *ok && range != ranges.cend(); ++range)
        *ok = addEvents(found, byKey, range.key(), range.value(), shared, error);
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
bool OrderReader::addEvents(QList<StoredOrder> &found,
                             const QHash<std::pair<QString, qint64>, qsizetype> &byKey,
                             const QString &site, std::pair<qint64, qint64> range,
                             const std::function<QString(const QVariant &)> &shared, QString *error)
{
    // A report reads hundreds of thousands of events: the kind comes as a
    // number (EventKind) and the time only where it is kept, which spares a
    // text each.
    QSqlQuery events(m_connection.database());
    events.setForwardOnly(true);
    events.prepare(QStringLiteral("SELECT order_id,"
                                  " CASE kind WHEN 'dish' THEN 1 WHEN 'reset' THEN 2"
                                  " WHEN 'confirmed' THEN 3 WHEN 'discarded' THEN 4"
                                  " WHEN 'printed' THEN 5 WHEN 'print_failed' THEN 6 WHEN 'sent' THEN 7"
                                  " ELSE 0 END,"
                                  " CASE WHEN kind IN ('confirmed', 'discarded') THEN at_utc END,"
                                  " utc_offset, dish_name, dish_category, dish_price, total, printer,"
                                  " job, reason"
                                  " FROM quorin_event WHERE site = ? AND order_id BETWEEN ? AND ?"
                                  " ORDER BY order_id, id"));
    events.addBindValue(site);
    events.addBindValue(range.first);
    events.addBindValue(range.second);
    if (!events.exec())
        return m_connection.readFailed(events.lastError(), error);
    while (events.next()) {
        const auto at = byKey.constFind({site, events.value(0).toLongLong()});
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
    return !events.lastError().isValid() || m_connection.readFailed(events.lastError(), error);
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
    query.setForwardOnly(true);
    query.prepare(statement);
    query.addBindValue(boundText(period.first));
    query.addBindValue(boundText(period.second));
    return query.exec() || m_connection.readFailed(query.lastError(), error);
}

std::optional<QList<StoredOrder>> OrderReader::orders(const QDateTime &from, const QDateTime &to,
                                                       QString *error)
{
    QSqlQuery query(m_connection.database());
    if (!readPeriod(query,
                    QStringLiteral("SELECT site, id, table_no, operator_name, terminal, opened_utc,"
                                   " utc_offset FROM quorin_order"
                                   " WHERE opened_utc >= ? AND opened_utc < ?"
                                   " ORDER BY opened_utc, site, id"),
                    {from, to}, error))
        return std::nullopt;
    bool ok = false;
    QList<StoredOrder> found = ordersFrom(query, error, &ok);
    if (!ok)
        return std::nullopt;
    return found;
}

// One pass over the period's orders through the index by time, and over
// each one's events through the index by order, which brings them to
// group_concat in the order they were written. The orders come grouped and
// sorted as that index gives them, by time and then number, with nothing
// to sort: a file holds the orders of one site (it is named before its
// first order), numbered uniquely. For each order: what it came to, and
// its dishes' names and prices, each list joined with the unit separator
// (U+001F). An order whose dishes were reset has those after its last reset
// read again; there are few.
QString OrderReader::listingStatement() const
{
    const QString lastReset = QStringLiteral(
        "(SELECT max(r.id) FROM quorin_event r WHERE r.site = o.site AND r.order_id = o.id"
        " AND r.kind = 'reset')");
    const QString afterReset = QStringLiteral(
        "FROM quorin_event d WHERE d.site = o.site AND d.order_id = o.id AND d.id > %1"
        " AND d.kind = 'dish'").arg(lastReset);
    // Only a dish has a name and a price, and group_concat passes over the
    // other events' NULLs without a test of the kind for each event. An
    // order where another event had one would list more names than its
    // count of dishes, and be read again.
    const auto live = [&](const char *column) {
        return QStringLiteral("CASE WHEN max(CASE WHEN e.kind = 'reset' THEN 1 ELSE 0 END) = 0"
                              " THEN group_concat(e.%1, char(31))"
                              " ELSE (SELECT group_concat(d.x, char(31))"
                              " FROM (SELECT d.%1 AS x %2 ORDER BY d.id) d) END")
            .arg(QLatin1String(column), afterReset);
    };
    return QStringLiteral(
               "SELECT o.site, o.id, o.table_no, o.operator_name, o.opened_utc, o.utc_offset,"
               " max(CASE e.kind WHEN 'confirmed' THEN 2 * e.id + 1"
               "  WHEN 'discarded' THEN 2 * e.id + 2 END) % 2,"
               " max(CASE WHEN e.kind = 'confirmed' THEN e.total END),"
               " CASE WHEN max(CASE WHEN e.kind = 'reset' THEN 1 ELSE 0 END) = 0"
               "  THEN count(CASE WHEN e.kind = 'dish' THEN 1 END) ELSE (SELECT count(*) %1) END,"
               " %2, %3"
               " FROM quorin_order o JOIN quorin_event e ON e.site = o.site AND e.order_id = o.id"
               " WHERE o.opened_utc >= ? AND o.opened_utc < ?"
               " GROUP BY o.opened_utc, o.id, o.site ORDER BY o.opened_utc, o.id, o.site")
        .arg(afterReset, live("dish_name"), live("dish_price"));
}

std::optional<QList<StoredOrder>> OrderReader::listed(const QDateTime &from, const QDateTime &to,
                                                       QString *error)
{
    if (!m_connection.engine().joinsDishes())
        return orders(from, to, error);
    QSqlQuery query(m_connection.database());
    if (!readPeriod(query, listingStatement(), {from, to}, error))
        return std::nullopt;
    QList<StoredOrder> found;
    // Each order shares one copy of each name and price, and orders of the
    // same dishes share one list of them.
    QSet<QString> texts;
    const auto shared = [&texts](QStringView text) { return *texts.insert(text.toString()); };
    QHash<JoinedDishes, SplitDishes> lists;
    // Orders whose dishes the joined texts do not give back one for one: a
    // text that holds the separator itself.
    QList<qsizetype> unclear;
    while (query.next()) {
        StoredOrder order;
        order.site = shared(query.value(0).toString());
        order.id = query.value(1).toLongLong();
        order.table = query.value(2).toInt();
        order.operatorName = shared(query.value(3).toString());
        order.openedAt = fromStored(query.value(4), query.value(5));
        if (!query.value(6).isNull())
            order.state = query.value(6).toInt() == 1 ? StoredOrder::State::Confirmed : StoredOrder::State::Discarded;
        const JoinedDishes joined {query.value(9).toString(), query.value(10).toString()};
        auto list = lists.constFind(joined);
        if (list == lists.cend())
            list = lists.insert(joined, split(joined, shared));
        order.dishes = list->dishes;
        order.total = order.state == StoredOrder::State::Confirmed ? query.value(7).toLongLong()
                                                                   : list->amount;
        if (order.dishes.size() != query.value(8).toLongLong())
            unclear.append(found.size());
        found.append(std::move(order));
    }
    if (query.lastError().isValid()) {
        m_connection.readFailed(query.lastError(), error);
        return std::nullopt;
    }
    if (!replay(found, unclear, error))
        return std::nullopt;
    return found;
}

bool OrderReader::replay(QList<StoredOrder> &found, const QList<qsizetype> &unclear, QString *error)
{
    for (const qsizetype at : unclear) {
        QSqlQuery query(m_connection.database());
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT site, id, table_no, operator_name, terminal, opened_utc,"
                                     " utc_offset FROM quorin_order WHERE site = ? AND id = ?"));
        query.addBindValue(found.at(at).site);
        query.addBindValue(found.at(at).id);
        if (!query.exec())
            return m_connection.readFailed(query.lastError(), error);
        bool ok = false;
        const QList<StoredOrder> again = ordersFrom(query, error, &ok);
        if (!ok)
            return false;
        if (!again.isEmpty())
            found[at] = again.first();
    }
    return true;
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

std::optional<OrderSums> OrderReader::sums(const QDateTime &from, const QDateTime &to,
                                          QString *error)
{
    // Each order of the period once, through the index by time: its last
    // reset, how it ended (the later of its confirmation and its discarding;
    // 0 unfinished, 1 confirmed, 2 discarded, as StoredOrder::State) and its
    // confirmed total; then the dishes that followed its last reset. The
    // sums, by state and by dish, are grouped from these two.
    QSqlQuery query(m_connection.database());
    const QString statement = QStringLiteral(
        "WITH ended AS MATERIALIZED ("
        "  SELECT e.site, e.order_id,"
        "   max(CASE WHEN e.kind = 'reset' THEN e.id ELSE 0 END) AS reset_id,"
        "   max(CASE e.kind WHEN 'confirmed' THEN 2 * e.id + 1 WHEN 'discarded' THEN 2 * e.id + 2"
        "    ELSE 0 END) AS ending,"
        "   max(CASE WHEN e.kind = 'confirmed' THEN e.total END) AS total"
        "  FROM quorin_order o JOIN quorin_event e ON e.site = o.site AND e.order_id = o.id"
        "  WHERE o.opened_utc >= ? AND o.opened_utc < ? GROUP BY e.site, e.order_id),"
        " states AS MATERIALIZED ("
        "  SELECT site, order_id, reset_id, total,"
        "   CASE WHEN ending = 0 THEN 0 WHEN ending % 2 = 1 THEN 1 ELSE 2 END AS state FROM ended),"
        " dishes AS MATERIALIZED ("
        "  SELECT s.site, s.order_id, s.state, d.dish_name, CAST(d.dish_price AS BIGINT) AS price"
        "  FROM states s JOIN quorin_event d ON d.site = s.site AND d.order_id = s.order_id"
        "   AND d.id > s.reset_id"
        "  WHERE d.kind = 'dish')"
        " SELECT state, NULL, count(*), COALESCE(sum(total), 0) FROM states WHERE state = 1"
        "  GROUP BY state"
        " UNION ALL SELECT state, NULL, count(DISTINCT site || '/' || order_id), sum(price) FROM dishes"
        "  WHERE state <> 1 GROUP BY state"
        " UNION ALL SELECT state, dish_name, count(*), sum(price) FROM dishes WHERE state = 1"
        "  GROUP BY state, dish_name");
    if (!readPeriod(query, statement, {from, to}, error))
        return std::nullopt;
    OrderSums sums;
    while (query.next()) {
        const int state = query.value(0).toInt();
        if (state < 0 || state >= int(sums.byState.size()))
            continue;
        const qint64 count = query.value(2).toLongLong();
        const qint64 amount = query.value(3).toLongLong();
        if (query.value(1).isNull())
            sums.byState[size_t(state)] = {count, amount};
        else
            sums.dishesSold.append({query.value(1).toString(), count, amount});
    }
    if (query.lastError().isValid()) {
        m_connection.readFailed(query.lastError(), error);
        return std::nullopt;
    }
    return sums;
}
