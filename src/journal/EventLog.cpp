#include "EventLog.h"

#include "JournalConnection.h"
#include "JournalEngine.h"
#include "JournalSchema.h"
#include "JournalValues.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

using JournalValues::ownSite;
using JournalValues::text;
using JournalValues::utcText;

// Each write carries the check that the stored schema is still this
// program's, so that checking costs no round trip of its own: a text that
// must not be null is left null by a journal that another program migrated
// meanwhile, and the write fails.
EventLog::EventLog(JournalConnection &connection)
    : m_connection(connection)
    , m_guardedText(QStringLiteral("CASE WHEN %1 THEN ? END")
                        .arg(connection.engine().versionGuard(JournalSchema::version)))
{
}

std::optional<qint64> EventLog::openOrder(int table, const QString &operatorName, QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery &query = m_connection.statement(
        QStringLiteral("INSERT INTO quorin_order (site, table_no, operator_name, terminal, opened_utc,"
                       " utc_offset) VALUES ((%1), ?, ?, %2, ?, ?) RETURNING id")
            .arg(ownSite, m_guardedText));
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
    QSqlQuery &query = m_connection.statement(
        QStringLiteral("INSERT INTO quorin_event (site, order_id, kind, at_utc, utc_offset%1)"
                       " VALUES ((%4), ?, %2, ?, ?%3)")
            .arg(QLatin1String(columns), m_guardedText, QLatin1String(values), ownSite));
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

// A finished order goes into the journal's main file at once: the main
// file alone then holds every finished order.
bool EventLog::confirm(qint64 order, qint64 total, QString *error)
{
    const bool recorded = record(
        order, "confirmed", error, [&](QSqlQuery &query) { query.addBindValue(total); }, ", total",
        ", ?");
    if (recorded)
        m_connection.engine().checkpoint();
    return recorded;
}

bool EventLog::markSent(qint64 order, const QString &printer, int job, QString *error)
{
    return record(
        order, "sent", error,
        [&](QSqlQuery &query) {
            query.addBindValue(text(printer));
            query.addBindValue(job);
        },
        ", printer, job", ", ?, ?");
}

bool EventLog::markPrinted(qint64 order, const QString &printer, QString *error)
{
    return record(
        order, "printed", error, [&](QSqlQuery &query) { query.addBindValue(text(printer)); },
        ", printer", ", ?");
}

bool EventLog::markPrintFailed(qint64 order, const QString &printer, const QString &why,
                               QString *error)
{
    return record(
        order, "print_failed", error,
        [&](QSqlQuery &query) {
            query.addBindValue(text(printer));
            query.addBindValue(text(why));
        },
        ", printer, reason", ", ?, ?");
}
