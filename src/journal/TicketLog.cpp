/*
 * Writes an order's tickets as rows and everything that happens to them as further rows, so a
 * ticket's state is never stored but read from its event with the highest id. The reads all pass
 * through read and fromRow, which rely on one shared column order. A sender calls claimNext,
 * records what it does with the ticket and then releases it; the list of waiting tickets only
 * proposes candidates, and claimIf decides under the engine's lock. m_claimed mirrors the ticket
 * locks taken here, and claimAbandoned uses the same claimIf for tickets left in flight.
 */
#include "journal/TicketLog.h"

#include "journal/JournalConnection.h"
#include "journal/JournalEngine.h"
#include "journal/JournalProblem.h"
#include "journal/JournalValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaType>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <utility>

using JournalValues::fromStored;
using JournalValues::ownSite;
using JournalValues::text;
using JournalValues::utcText;

namespace {

// Each event as its row names it.
constexpr std::array<std::pair<TicketLog::Event, const char *>, 8> eventNames {{
    {TicketLog::Event::Waiting, "waiting"},
    {TicketLog::Event::Sent, "sent"},
    {TicketLog::Event::SentToBackup, "sent_to_backup"},
    {TicketLog::Event::Printed, "printed"},
    {TicketLog::Event::Failed, "failed"},
    {TicketLog::Event::Unknown, "unknown"},
    {TicketLog::Event::Reprint, "reprint"},
    {TicketLog::Event::Done, "done"},
}};

const char *nameOf(TicketLog::Event event)
{
    for (const auto &[known, name] : eventNames) {
        if (known == event)
            return name;
    }
    // Reached only by a value outside the enum, since the table above names all eight events.
    return "waiting";
}

// A ticket without events waits; so does one of a kind this version does
// not know, which a newer one could only have added for a ticket to go.
TicketLog::Event eventNamed(const QString &name)
{
    for (const auto &[event, known] : eventNames) {
        if (name == QLatin1String(known))
            return event;
    }
    return TicketLog::Event::Waiting;
}

// Each line becomes a pair told apart by position alone, dish first and count second: two rice and
// one soup give [["rice",2],["soup",1]]. linesFromJson reads the same positions, so both change
// together.
QString linesAsJson(const QList<KitchenTicket::Line> &lines)
{
    QJsonArray array;
    for (const KitchenTicket::Line &line : lines)
        array.append(QJsonArray {line.dish, line.count});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON array gives an empty list, and a pair without a number gives a count of
// 0; neither is reported.
QList<KitchenTicket::Line> linesFromJson(const QString &json)
{
    QList<KitchenTicket::Line> lines;
    const QJsonArray array = QJsonDocument::fromJson(json.toUtf8()).array();
    for (const QJsonValue &line : array)
        lines.append({line.toArray().at(0).toString(), line.toArray().at(1).toInt()});
    return lines;
}

// The states a ticket waits in, as a list for a statement.
QString waitingKinds()
{
    // Built from waits, so that a state added there is also selected by the statement. Today it
    // gives 'waiting', 'failed', 'reprint'.
    QStringList kinds;
    for (const auto &[event, name] : eventNames) {
        if (TicketLog::waits(event))
            kinds << QStringLiteral("'%1'").arg(QLatin1String(name));
    }
    return kinds.join(QStringLiteral(", "));
}

// The columns of a ticket (t) and of one of its events (e), as fromRow reads
// them.
const char *const ticketColumns =
    "SELECT t.site, t.id, t.order_id, t.station, t.table_no, t.operator_name, t.at_utc, t.utc_offset,"
    " t.dishes, e.kind, e.at_utc, e.utc_offset, e.printer, e.reason, e.id";

// Every ticket with its latest event, if any: the statement's start, to
// which a condition on `t` and `e` is added.
QString ticketsWithLatest()
{
    // The LEFT JOIN keeps a ticket that has no event yet, with its event columns NULL; the
    // condition on the latest id therefore belongs in ON, as in WHERE it would drop that ticket.
    // The text ends inside the WHERE, so callers go on with " AND ...".
    return QLatin1String(ticketColumns)
        + QStringLiteral(" FROM quorin_ticket t LEFT JOIN quorin_ticket_event e ON e.site = t.site"
                         " AND e.ticket_id = t.id AND e.id = (SELECT max(l.id) FROM quorin_ticket_event l"
                         " WHERE l.site = t.site AND l.ticket_id = t.id)"
                         " WHERE t.site = (%1)").arg(ownSite);
}

// Every event of a ticket with the ticket.
QString ticketsWithEach()
{
    // An inner join: a ticket with three events gives three rows, one without events gives none.
    return QLatin1String(ticketColumns)
        + QStringLiteral(" FROM quorin_ticket_event e JOIN quorin_ticket t ON t.site = e.site"
                         " AND t.id = e.ticket_id WHERE e.site = (%1)").arg(ownSite);
}

} // namespace

TicketLog::TicketLog(JournalConnection &connection)
    : m_connection(connection)
{
}

TicketLog::~TicketLog()
{
    // The connection is only referred to and may live on, and its locks with it, so they are given
    // back here. It must outlive this object.
    for (qint64 ticket : std::as_const(m_claimed))
        m_connection.engine().unlockTicket(ticket);
}

bool TicketLog::waits(Event state)
{
    return state == Event::Waiting || state == Event::Failed || state == Event::Reprint;
}

bool TicketLog::writeInTransaction(qint64 order, const QList<KitchenTicket> &tickets,
                                   const QDateTime &confirmedAt, QString *error)
{
    return writeInTransaction(m_connection, order, tickets, confirmedAt, error);
}

bool TicketLog::writeInTransaction(JournalConnection &connection, qint64 order,
                                   const QList<KitchenTicket> &tickets, const QDateTime &confirmedAt,
                                   QString *error)
{
    // Without tickets the statement's inner SELECT would be empty, which is not valid SQL.
    if (tickets.isEmpty())
        return true;
    QSqlQuery &query = connection.statement(insertStatement(tickets.size()));
    bindInsert(query, order, tickets, confirmedAt);
    if (!query.exec())
        return connection.writeFailed(query.lastError(), error);
    // A successful exec is not enough: for an order that does not exist, the INSERT ... SELECT
    // succeeds and writes nothing.
    return allWritten(query, order, tickets, error);
}

// One statement for all of them, in the order given, which numbers them in
// that order; the statement is kept for each number of tickets.
QString TicketLog::insertStatement(qsizetype count)
{
    // The inner table v has one row per ticket, numbered n from 0, and is crossed with the single
    // order row, which supplies table and operator. The casts give the bare placeholders a type.
    // Two tickets make seven placeholders: time, offset, station, dishes, station, dishes, order.
    QStringList rows;
    for (qsizetype i = 0; i < count; ++i)
        rows << QStringLiteral("SELECT CAST(? AS TEXT) AS station, CAST(? AS TEXT) AS dishes, %1 AS n").arg(i);
    return QStringLiteral("INSERT INTO quorin_ticket (site, order_id, station, table_no, operator_name, at_utc,"
                          " utc_offset, dishes)"
                          " SELECT o.site, o.id, v.station, o.table_no, o.operator_name, ?, ?, v.dishes"
                          " FROM quorin_order o, (%1) v WHERE o.site = (%2) AND o.id = ? ORDER BY v.n")
        .arg(rows.join(QStringLiteral(" UNION ALL ")), ownSite);
}

void TicketLog::bindInsert(QSqlQuery &query, qint64 order, const QList<KitchenTicket> &tickets,
                           const QDateTime &confirmedAt)
{
    // Values are bound by position, so this order must follow the placeholders in insertStatement:
    // the outer SELECT's time and offset first, then each ticket's pair, and the order's number
    // last.
    query.addBindValue(utcText(confirmedAt));
    query.addBindValue(confirmedAt.offsetFromUtc());
    for (const KitchenTicket &ticket : tickets) {
        query.addBindValue(text(ticket.station));
        query.addBindValue(linesAsJson(ticket.lines));
    }
    query.addBindValue(order);
}

bool TicketLog::allWritten(const QSqlQuery &query, qint64 order, const QList<KitchenTicket> &tickets,
                           QString *error)
{
    // One order row times the tickets gives as many rows as tickets; three tickets for an unknown
    // order give 0 instead of 3.
    if (query.numRowsAffected() == tickets.size())
        return true;
    *error = JournalProblem::said(JournalProblem::Said::TicketsWithoutOrder, QString::number(order));
    return false;
}

// Checks neither the claim nor the ticket's earlier state; the new row simply becomes the latest
// event and so the state.
bool TicketLog::record(qint64 ticket, Event event, const QString &printer, const QString &reason,
                       QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return false;
    // Taken once, so that the UTC time and the offset describe the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    QSqlQuery &query = m_connection.statement(
        QStringLiteral("INSERT INTO quorin_ticket_event (site, ticket_id, kind, at_utc, utc_offset, terminal,"
                       " printer, reason) VALUES ((%1), ?, ?, ?, ?, ?, ?, ?)")
            .arg(ownSite));
    query.addBindValue(ticket);
    query.addBindValue(QLatin1String(nameOf(event)));
    query.addBindValue(utcText(now));
    query.addBindValue(now.offsetFromUtc());
    query.addBindValue(QSysInfo::machineHostName());
    // An empty printer or reason is stored as a NULL of string type, which fromRow turns back into
    // an empty string.
    query.addBindValue(printer.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(printer));
    query.addBindValue(reason.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(reason));
    return query.exec() || m_connection.writeFailed(query.lastError(), error);
}

std::optional<QList<TicketLog::Stored>> TicketLog::tickets(const QDateTime &since, QString *error)
{
    return read(ticketsWithLatest() + QStringLiteral(" AND t.at_utc >= ? ORDER BY t.id"), {utcText(since)},
                error);
}

std::optional<QList<TicketLog::Stored>> TicketLog::waiting(const QDateTime &since, QString *error)
{
    // COALESCE is needed for tickets without events: their kind is NULL, and NULL IN (...) is not
    // true, so they would never be found.
    return read(ticketsWithLatest()
                    + QStringLiteral(" AND t.at_utc >= ? AND COALESCE(e.kind, 'waiting') IN (%1) ORDER BY t.id")
                          .arg(waitingKinds()),
                {utcText(since)}, error);
}

std::optional<QList<TicketLog::Stored>> TicketLog::ofOrder(qint64 order, QString *error)
{
    return read(ticketsWithLatest() + QStringLiteral(" AND t.order_id = ? ORDER BY t.id"), {order}, error);
}

std::optional<QList<TicketLog::Stored>> TicketLog::numbered(qint64 ticket, QString *error)
{
    return read(ticketsWithLatest() + QStringLiteral(" AND t.id = ?"), {ticket}, error);
}

std::optional<QList<TicketLog::Stored>> TicketLog::toTell(const QString &terminal, qint64 afterEvent,
                                                          QString *error)
{
    // Goes through every event, not just the latest, so that a ticket that failed and was printed
    // later is still told of. The terminal compared is the order's, not the one that recorded the
    // event. A caller that got events 7 and 9 passes 9 next time.
    return read(ticketsWithEach()
                    + QStringLiteral(" AND e.id > ? AND e.kind IN ('%1', '%2', '%3')"
                                     " AND EXISTS (SELECT 1 FROM quorin_order o WHERE o.site = t.site"
                                     " AND o.id = t.order_id AND o.terminal = ?) ORDER BY e.id")
                          .arg(QLatin1String(nameOf(Event::Failed)), QLatin1String(nameOf(Event::SentToBackup)),
                               QLatin1String(nameOf(Event::Unknown))),
                {afterEvent, terminal}, error);
}

std::optional<QList<TicketLog::Stored>> TicketLog::history(qint64 ticket, QString *error)
{
    // A ticket that exists but has no event yet gives an empty list here, unlike in numbered.
    return read(ticketsWithEach() + QStringLiteral(" AND e.ticket_id = ? ORDER BY e.id"), {ticket}, error);
}

// Binds `values` in the order of the placeholders in `sql`. An empty list means that nothing
// matched, no value that the read failed.
std::optional<QList<TicketLog::Stored>> TicketLog::read(const QString &sql, const QVariantList &values,
                                                        QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Unhurried, error))
        return std::nullopt;
    QSqlQuery &query = m_connection.statement(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        m_connection.readFailed(query.lastError(), error);
        return std::nullopt;
    }
    QList<Stored> found;
    while (query.next())
        found.append(fromRow(query));
    // The connection keeps the statement for later use, so its result is closed now rather than
    // left open until then.
    query.finish();
    return found;
}

// The indexes are the positions in ticketColumns; a column put in between there shifts all those
// after it here.
TicketLog::Stored TicketLog::fromRow(const QSqlQuery &row)
{
    Stored stored;
    stored.site = row.value(0).toString();
    stored.id = row.value(1).toLongLong();
    stored.ticket.orderId = row.value(2).toLongLong();
    stored.ticket.station = row.value(3).toString();
    stored.ticket.table = row.value(4).toInt();
    stored.ticket.operatorName = row.value(5).toString();
    stored.ticket.confirmedAt = fromStored(row.value(6), row.value(7));
    stored.ticket.lines = linesFromJson(row.value(8).toString());
    // The NULL kind of a ticket without events becomes an empty string, which matches no name and
    // so reads as Waiting.
    stored.state = eventNamed(row.value(9).toString());
    stored.ticket.reprint = stored.state == Event::Reprint;
    // Without an event, changedAt stays an invalid date and the event number below becomes 0.
    if (!row.value(9).isNull())
        stored.changedAt = fromStored(row.value(10), row.value(11));
    stored.printer = row.value(12).toString();
    stored.reason = row.value(13).toString();
    stored.eventId = row.value(14).toLongLong();
    return stored;
}

std::optional<TicketLog::Stored> TicketLog::claimNext(const QStringList &stations, const QDateTime &since,
                                                      QString *error)
{
    const std::optional<QList<Stored>> candidates = waiting(since, error);
    if (!candidates)
        return std::nullopt;
    // An empty result means either that nothing could be claimed or that something failed, and
    // only `error` tells which; text left from before would look like a failure.
    error->clear();
    for (const Stored &candidate : *candidates) {
        // Checked before the lock, so that a sender never holds up another station's ticket even
        // briefly.
        if (!stations.isEmpty() && !stations.contains(candidate.ticket.station))
            continue;
        Stored claimed;
        switch (claimIf(candidate, waits, &claimed, error)) {
        case Claim::Taken:
            return claimed;
        case Claim::Passed:
            // One held ticket does not stop the search: with 4 held elsewhere and 5 free, 5 is
            // returned.
            continue;
        case Claim::Failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void TicketLog::release(qint64 ticket)
{
    // Unlocks only what is claimed here, so a second release or one for a foreign ticket does
    // nothing.
    if (m_claimed.remove(ticket))
        m_connection.engine().unlockTicket(ticket);
}

bool TicketLog::inFlight(Event state)
{
    // Handed to a printer with no outcome recorded yet, whether the station's own or the backup.
    return state == Event::Sent || state == Event::SentToBackup;
}

// Claims `candidate` for this connection when no other sender holds it and,
// read again under the claim (its sender may have moved it on between the
// read and the claim), its state is still one `wanted` takes.
TicketLog::Claim TicketLog::claimIf(const Stored &candidate, bool (*wanted)(Event), Stored *claimed,
                                    QString *error)
{
    // The set is asked first because a PostgreSQL session is granted its own advisory lock again,
    // so the engine could not tell a ticket already claimed here. Checking the state first spares
    // a lock for tickets that are out of the question.
    if (m_claimed.contains(candidate.id) || !wanted(candidate.state))
        return Claim::Passed;
    switch (m_connection.engine().lockTicket(candidate.id, error)) {
    case JournalEngine::Lock::Failed:
        return Claim::Failed;
    case JournalEngine::Lock::HeldElsewhere:
        return Claim::Passed;
    case JournalEngine::Lock::Taken:
        break;
    }
    // Tells a ticket that has moved on, which is passed over, from a failed read, which ends the
    // caller's search.
    bool readAgain = false;
    const std::optional<Stored> now = current(candidate, &readAgain, error);
    if (now && wanted(now->state)) {
        m_claimed.insert(candidate.id);
        *claimed = *now;
        return Claim::Taken;
    }
    // The lock is not in m_claimed yet, so neither release nor the destructor would give it back;
    // each way out that does not claim must pass here.
    m_connection.engine().unlockTicket(candidate.id);
    return readAgain ? Claim::Passed : Claim::Failed;
}

std::optional<TicketLog::Stored> TicketLog::current(const Stored &ticket, bool *read, QString *error)
{
    // `read` is set before both empty returns: false when the query failed, true when the order's
    // tickets were read but this one is not among them.
    const std::optional<QList<Stored>> now = ofOrder(ticket.ticket.orderId, error);
    *read = now.has_value();
    if (!now)
        return std::nullopt;
    const auto same = std::find_if(now->cbegin(), now->cend(),
                                   [&](const Stored &stored) { return stored.id == ticket.id; });
    if (same == now->cend())
        return std::nullopt;
    return *same;
}

bool TicketLog::claimStation(const QString &station, QString *error)
{
    // False stands for a station held elsewhere as well as for a failed lock; clearing first
    // ensures that any text in `error` comes from this call.
    error->clear();
    return m_connection.engine().lockStation(station, error) == JournalEngine::Lock::Taken;
}

void TicketLog::releaseStation(const QString &station)
{
    // Station locks are not kept in m_claimed, so the destructor does not return them: the caller
    // pairs each successful claimStation with this.
    m_connection.engine().unlockStation(station);
}

std::optional<QList<TicketLog::Stored>> TicketLog::claimAbandoned(const QDateTime &since, QString *error)
{
    // Reads tickets in every state, as waiting would leave out those in flight; claimIf passes
    // over the rest. One whose sender is still at work is passed over too, because its lock is
    // held.
    const std::optional<QList<Stored>> all = tickets(since, error);
    if (!all)
        return std::nullopt;
    error->clear();
    QList<Stored> abandoned;
    for (const Stored &ticket : *all) {
        Stored claimed;
        switch (claimIf(ticket, inFlight, &claimed, error)) {
        case Claim::Taken:
            // Stays claimed after the return, so that no other sender takes it up before the
            // caller has recorded its outcome and released it.
            abandoned.append(claimed);
            continue;
        case Claim::Passed:
            continue;
        case Claim::Failed:
            return std::nullopt;
        }
    }
    return abandoned;
}
