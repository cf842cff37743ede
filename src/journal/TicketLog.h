#pragma once

#include "order/KitchenTicket.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class JournalConnection;
class QSqlQuery;

// The kitchen's tickets and what became of each, kept in the journal: a
// confirmed order's tickets, one per station that has dishes in it, are
// written in the confirmation's own transaction; then each event of a
// ticket's way to paper (sent to which printer, printed, failed and why,
// outcome unknown, sent to the backup, asked for again, done at a display)
// is a row of its own, only ever added. Tickets and their events are keyed
// by site and number as orders are, so head office can hold every site's.
//
// A sender claims the next ticket waiting to be sent: on PostgreSQL each
// ticket with a session-level advisory lock, so terminals that send at once
// never get the same one, and a dead terminal's claims go with its
// connection; on SQLite one process at a time sends a file's tickets, the
// one that holds the tickets' lock file beside it. Nothing of a claim is
// written; the sender records 'sent' before the first byte goes.
//
// Runs on the thread of its journal's connection. A call that fails changes
// nothing and says why in `error`.
class TicketLog
{
public:
    // A ticket's events; its state is its latest one, Waiting before any.
    enum class Event {
        // Waits for its printer (again).
        Waiting,
        // Handed to the station's printer; whether it printed is not known yet.
        Sent,
        // Handed to the station's backup printer, marked 备用.
        SentToBackup,
        // The printer proved that it printed.
        Printed,
        // Certainly not printed (refused, no paper before the ticket): it
        // waits to be sent again.
        Failed,
        // May have reached the printer, but its proof never came: never
        // sent again by itself.
        Unknown,
        // A person asked for it again, marked 补打: it waits to be sent.
        Reprint,
        // Done at the kitchen's display.
        Done,
    };

    struct Stored {
        QString site;
        qint64 id = 0;
        KitchenTicket ticket;
        Event state = Event::Waiting;
        // Of its latest event (or the one read): its number, 0 before any;
        // when, which printer and why.
        qint64 eventId = 0;
        QDateTime changedAt;
        QString printer;
        QString reason;
    };

    // Tickets older than this are the kitchen's past: no sender sends them.
    static constexpr int hoursSent = 12;

    explicit TicketLog(JournalConnection &connection);
    ~TicketLog();
    TicketLog(const TicketLog &) = delete;
    TicketLog &operator=(const TicketLog &) = delete;

    // Whether a ticket in `state` waits to be sent.
    static bool waits(Event state);

    // Inside the transaction that confirms `order`: its tickets (each a
    // station and its lines; the table and who took the order are the
    // order's own), in this order, at `confirmedAt`. Begins and ends no
    // transaction; the caller rolls back when this fails.
    bool writeInTransaction(qint64 order, const QList<KitchenTicket> &tickets,
                            const QDateTime &confirmedAt, QString *error);
    // The same over `connection`, for the event log that confirms the order.
    static bool writeInTransaction(JournalConnection &connection, qint64 order,
                                   const QList<KitchenTicket> &tickets, const QDateTime &confirmedAt,
                                   QString *error);
    // The statement that writes `count` tickets of an order, for the event
    // log to run with the confirmation in one statement where the engine
    // can; its values bound by bindInsert, its rows checked by allWritten.
    static QString insertStatement(qsizetype count);
    static void bindInsert(QSqlQuery &query, qint64 order, const QList<KitchenTicket> &tickets,
                           const QDateTime &confirmedAt);
    static bool allWritten(const QSqlQuery &query, qint64 order, const QList<KitchenTicket> &tickets,
                           QString *error);

    bool record(qint64 ticket, Event event, const QString &printer, const QString &reason,
                QString *error);

    // The tickets written since `since`, oldest first, each in its state.
    std::optional<QList<Stored>> tickets(const QDateTime &since, QString *error);
    // Those of them that wait to be sent.
    std::optional<QList<Stored>> waiting(const QDateTime &since, QString *error);
    // The tickets of one of this site's orders.
    std::optional<QList<Stored>> ofOrder(qint64 order, QString *error);
    // The ticket of this site numbered `ticket`, in its state: an empty list
    // when there is none.
    std::optional<QList<Stored>> numbered(qint64 ticket, QString *error);
    // What the terminal `terminal` (its host name) is to tell of the tickets
    // of orders opened there: each event after the event numbered
    // `afterEvent` in which a ticket failed, went to the backup printer or
    // has an unknown outcome, oldest first, the ticket in the state that
    // event gave it.
    std::optional<QList<Stored>> toTell(const QString &terminal, qint64 afterEvent, QString *error);
    // Every event of one ticket, oldest first, each as the state it gave.
    std::optional<QList<Stored>> history(qint64 ticket, QString *error);

    // Claims the oldest ticket written since `since` that waits to be sent,
    // for a station of `stations` (any, when empty): none, with `error`
    // empty, when there is none or another sender holds every one. The
    // claim holds until released, or the connection or process goes.
    std::optional<Stored> claimNext(const QStringList &stations, const QDateTime &since,
                                    QString *error);
    void release(qint64 ticket);

    // Claims `station` for this sender, so that its tickets go to its
    // printer one at a time and in order whichever terminal sends them.
    bool claimStation(const QString &station, QString *error);
    void releaseStation(const QString &station);
    // Claims the tickets written since `since` that were handed to a printer
    // by a sender that is gone (its claim went with it) before the printer
    // answered: their outcome is unknown, and the caller records it so.
    std::optional<QList<Stored>> claimAbandoned(const QDateTime &since, QString *error);

private:
    std::optional<QList<Stored>> read(const QString &sql, const QVariantList &values, QString *error);
    static Stored fromRow(const QSqlQuery &row);
    // `ticket` as the journal holds it now; `read` says whether it could be
    // read at all.
    std::optional<Stored> current(const Stored &ticket, bool *read, QString *error);
    enum class Claim { Taken, Passed, Failed };
    static bool inFlight(Event state);
    Claim claimIf(const Stored &candidate, bool (*wanted)(Event), Stored *claimed, QString *error);

    JournalConnection &m_connection;
    // The tickets this connection has claimed and not released.
    QSet<qint64> m_claimed;
};
