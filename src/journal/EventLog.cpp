#include "journal/EventLog.h"

#include "journal/JournalConnection.h"
#include "journal/JournalEngine.h"
#include "journal/JournalSchema.h"
#include "journal/JournalValues.h"
#include "journal/TicketLog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

using JournalValues::dishField;
using JournalValues::dishRecord;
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
    , m_dishesAsTheyStand(dishesAsTheyStand(connection.engine()))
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

bool EventLog::record(qint64 order, const OrderStep &step, QString *error)
{
    switch (step.kind) {
    case OrderStep::Kind::Dish:
        return addDish(order, step, error);
    case OrderStep::Kind::Reset:
        return insert(order, "reset", error);
    case OrderStep::Kind::Discard:
        return end(order, "discarded", error);
    case OrderStep::Kind::Confirm:
        return confirm(order, step, error);
    case OrderStep::Kind::Sent:
        return markSent(order, step, error);
    case OrderStep::Kind::Printed:
        return markPrinted(order, step, error);
    case OrderStep::Kind::PrintFailed:
        return markPrintFailed(order, step, error);
    }
    return false;
}

bool EventLog::insert(qint64 order, const char *kind, QString *error,
                      const std::function<void(QSqlQuery &)> &bindMore, const char *columns,
                      const QString &values)
{
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery &query = m_connection.statement(eventStatement(columns, values));
    bindEvent(query, order, kind, now);
    if (bindMore)
        bindMore(query);
    return query.exec() || m_connection.writeFailed(query.lastError(), error);
}

QString EventLog::eventStatement(const char *columns, const QString &values) const
{
    return QStringLiteral("INSERT INTO quorin_event (site, order_id, kind, at_utc, utc_offset%1)"
                          " VALUES ((%4), ?, %2, ?, ?%3)")
        .arg(QLatin1String(columns), m_guardedText, values, ownSite);
}

void EventLog::bindEvent(QSqlQuery &query, qint64 order, const char *kind, const QDateTime &at)
{
    query.addBindValue(order);
    query.addBindValue(QLatin1String(kind));
    query.addBindValue(utcText(at));
    query.addBindValue(at.offsetFromUtc());
}

bool EventLog::addDish(qint64 order, const OrderStep &step, QString *error)
{
    return insert(
        order, "dish", error,
        [&](QSqlQuery &query) {
            query.addBindValue(step.position);
            query.addBindValue(text(step.dish.name));
            query.addBindValue(text(step.dish.category));
            query.addBindValue(text(step.dish.price));
        },
        ", position, dish_name, dish_category, dish_price", QStringLiteral(", ?, ?, ?, ?"));
}

// Everything that confirming an order writes is written here: the
// confirmation with its total and its dishes in one statement, and with it
// the kitchen's tickets, where there are any, in the same transaction. A
// finished order goes into the journal's main file at once: the main file
// alone then holds every finished order.
bool EventLog::confirm(qint64 order, const OrderStep &step, QString *error)
{
    const bool recorded = step.tickets.isEmpty() ? end(order, "confirmed", error, step.total)
                                                 : confirmWithTickets(order, step, error);
    if (recorded)
        m_connection.engine().checkpoint();
    return recorded;
}

// Both, or neither: a ticket never goes to the kitchen for an order that is
// not confirmed, nor is an order confirmed whose tickets were not written.
// Where the engine writes in a statement's WITH, both are one statement,
// one round trip; elsewhere one transaction.
bool EventLog::confirmWithTickets(qint64 order, const OrderStep &step, QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return false;
    if (m_connection.engine().writesInWith()) {
        const QDateTime now = QDateTime::currentDateTime();
        QSqlQuery &query = m_connection.statement(
            QStringLiteral("WITH confirmed AS (%1) %2")
                .arg(eventStatement(", total, dishes", QStringLiteral(", ?, %1").arg(m_dishesAsTheyStand)),
                     TicketLog::insertStatement(step.tickets.size())));
        bindEvent(query, order, "confirmed", now);
        query.addBindValue(step.total);
        query.addBindValue(order);
        TicketLog::bindInsert(query, order, step.tickets, now);
        if (!query.exec())
            return m_connection.writeFailed(query.lastError(), error);
        return TicketLog::allWritten(query, order, step.tickets, error);
    }
    QSqlDatabase db = m_connection.database();
    if (!db.transaction())
        return m_connection.writeFailed(db.lastError(), error);
    if (end(order, "confirmed", error, step.total)
        && TicketLog::writeInTransaction(m_connection, order, step.tickets, QDateTime::currentDateTime(), error)
        && db.commit())
        return true;
    const QSqlError failure = db.lastError();
    db.rollback();
    return error->isEmpty() ? m_connection.writeFailed(failure, error) : false;
}

// The event that ends an order keeps its dishes as the journal holds them,
// in the same statement: a report then reads that one row for the order.
bool EventLog::end(qint64 order, const char *kind, QString *error,
                   const std::optional<qint64> &total)
{
    const auto bind = [&](QSqlQuery &query) {
        if (total)
            query.addBindValue(*total);
        query.addBindValue(order);
    };
    return insert(order, kind, error, bind, total ? ", total, dishes" : ", dishes",
                  QStringLiteral("%1, %2").arg(total ? QStringLiteral(", ?") : QString(),
                                               m_dishesAsTheyStand));
}

// The order's dishes since its last reset, each name and price joined as
// JournalValues keeps them, in the order they were added; empty without
// dishes, and NULL (the report then reads the events) where a name or price
// is missing or holds a separator, as only a journal written by other means
// could. The order's number is its one parameter.
QString EventLog::dishesAsTheyStand(const JournalEngine &engine)
{
    const auto literal = [](QChar separator) { return QStringLiteral("'%1'").arg(separator); };
    return QStringLiteral(
               "(SELECT CASE WHEN max(j.unclear) = 1 THEN NULL ELSE COALESCE(%1, '') END FROM ("
               "SELECT d.id, d.dish_name || %2 || d.dish_price AS dish,"
               " CASE WHEN d.dish_name IS NULL OR d.dish_price IS NULL"
               " OR (d.dish_name || d.dish_price) LIKE '%' || %2 || '%'"
               " OR (d.dish_name || d.dish_price) LIKE '%' || %3 || '%' THEN 1 ELSE 0 END AS unclear"
               " FROM quorin_event d WHERE d.site = (%4) AND d.order_id = ? AND d.kind = 'dish'"
               " AND d.id > COALESCE((SELECT max(r.id) FROM quorin_event r WHERE r.site = d.site"
               " AND r.order_id = d.order_id AND r.kind = 'reset'), 0)"
               " ORDER BY d.id) j)")
        .arg(engine.joinedInOrder(QStringLiteral("j.dish"), literal(dishRecord),
                                                 QStringLiteral("j.id")),
             literal(dishField), literal(dishRecord), ownSite);
}

bool EventLog::markSent(qint64 order, const OrderStep &step, QString *error)
{
    return insert(
        order, "sent", error,
        [&](QSqlQuery &query) {
            query.addBindValue(text(step.printer));
            query.addBindValue(step.job);
        },
        ", printer, job", QStringLiteral(", ?, ?"));
}

bool EventLog::markPrinted(qint64 order, const OrderStep &step, QString *error)
{
    return insert(
        order, "printed", error, [&](QSqlQuery &query) { query.addBindValue(text(step.printer)); },
        ", printer", QStringLiteral(", ?"));
}

bool EventLog::markPrintFailed(qint64 order, const OrderStep &step, QString *error)
{
    return insert(
        order, "print_failed", error,
        [&](QSqlQuery &query) {
            query.addBindValue(text(step.printer));
            query.addBindValue(text(step.why));
        },
        ", printer, reason", QStringLiteral(", ?, ?"));
}
