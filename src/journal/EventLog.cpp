#include "EventLog.h"

#include "JournalConnection.h"
#include "JournalValues.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

using JournalValues::ownSite;
using JournalValues::text;
using JournalValues::utcText;

EventLog::EventLog(JournalConnection &connection)
    : m_connection(connection)
{
}

std::optional<qint64> EventLog::openOrder(int table, const QString &operatorName, QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("INSERT INTO quorin_order"
                                 " (site, table_no, operator_name, terminal, opened_utc, utc_offset)"
                                 " VALUES ((%1), ?, ?, ?, ?, ?) RETURNING id").arg(ownSite));
    query.addBindValue(table);
    query.addBindValue(text(operatorName));
    query.addBindValue(QSysInfo::machineHostName());
    query.addBindValue(utcText(now));
    query.addBindValue(now.offsetFromUtc());
    if (!query.exec() || !query.next()) {
        m_connection.writeFailed(query.lastError(), error);
        return std::nullopt;
    }
    const qint64 id = query.value(0).toLongLong();
    query.finish();
    return id;
}

bool EventLog::record(qint64 order, const char *kind, QString *error,
                      const std::function<void(QSqlQuery &)> &bindMore, const char *columns,
                      const char *values)
{
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("INSERT INTO quorin_event (site, order_id, kind, at_utc, utc_offset%1)"
                                 " VALUES ((%3), ?, ?, ?, ?%2)")
                      .arg(QLatin1String(columns), QLatin1String(values), ownSite));
    query.addBindValue(order);
    query.addBindValue(QLatin1String(kind));
    query.addBindValue(utcText(now));
    query.addBindValue(now.offsetFromUtc());
    if (bindMore)
        bindMore(query);
    return query.exec() || m_connection.writeFailed(query.lastError(), error);
}

bool EventLog::addDish(qint64 order, int position, const OrderedDish &dish, QString *error)
{
    return record(
        order, "dish", error,
        [&](QSqlQuery &query) {
            query.addBindValue(position);
            query.addBindValue(text(dish.name));
            query.addBindValue(text(dish.category));
            query.addBindValue(text(dish.price));
        },
        ", position, dish_name, dish_category, dish_price", ", ?, ?, ?, ?");
}

bool EventLog::reset(qint64 order, QString *error)
{
    return record(order, "reset", error);
}

bool EventLog::discard(qint64 order, QString *error)
{
    return record(order, "discarded", error);
}

bool EventLog::confirm(qint64 order, qint64 total, QString *error)
{
    return record(
        order, "confirmed", error, [&](QSqlQuery &query) { query.addBindValue(total); }, ", total",
        ", ?");
}

bool EventLog::markPrinted(qint64 order, const QString &printer, QString *error)
{
    return record(
        order, "printed", error, [&](QSqlQuery &query) { query.addBindValue(text(printer)); },
        ", printer", ", ?");
}
