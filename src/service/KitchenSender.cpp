/*
 * Drives kitchen tickets from the journal to the stations' printers, one pass at a time. A pass
 * opens the journal, settles tickets that a stopped sender left behind, then gives each station
 * its turn: one with a printer gets its tickets printed, one without only has their wait
 * announced. A ticket that surely did not print may go to the backup, and the journal is told
 * before and after a try. A pass that leaves something undone returns false, which keeps the retry
 * timer running.
 */
#include "service/KitchenSender.h"

#include "journal/OrderJournal.h"
#include "print/PrintProblem.h"
#include "print/StationPrinter.h"

#include <QTimer>

KitchenSender::KitchenSender(const JournalLocation &location)
    : m_location(location), m_retry(new QTimer(this))
{
    m_retry->setInterval(retryMs);
    connect(m_retry, &QTimer::timeout, this, &KitchenSender::wake);
}

KitchenSender::~KitchenSender() = default;

// The timer's ticks land here as well as outside calls. A running timer is left alone, since
// starting it again would push the next pass back by a whole interval.
void KitchenSender::wake()
{
    if (pass())
        m_retry->stop();
    else if (!m_retry->isActive())
        m_retry->start();
}

bool KitchenSender::openJournal()
{
    // Made at the first pass, not in the constructor, so that the connection belongs to the thread
    // that runs the passes.
    if (!m_journal)
        m_journal = std::make_unique<OrderJournal>(m_location);
    return m_journal->isUsable();
}

// True when nothing is left to send.
bool KitchenSender::pass()
{
    if (!openJournal())
        return false;
    QString error;
    const std::optional<QList<KitchenStation>> stations = m_journal->stations(&error);
    if (!stations)
        return false;
    // With no stations there is nowhere to send, so the pass counts as done and the timer stops.
    if (stations->isEmpty())
        return true;
    const QDateTime since = QDateTime::currentDateTimeUtc().addSecs(-3600 * hoursKept);
    recordAbandoned(since);
    bool allSent = true;
    for (const KitchenStation &station : *stations) {
        // The call stands left of the &&: the other way round, one station that fails would
        // short-circuit the calls for those after it, and they would get no turn in this pass.
        if (station.printer.isSet())
            allSent = sendStation(station, since) && allSent;
        else
            allSent = tellNoPrinter(station, since) && allSent;
    }
    return allSent;
}

// A station routed to before its printer is set: its tickets wait, and staff
// are told, once each and by the one sender that holds the station, that
// they will not print until it is.
bool KitchenSender::tellNoPrinter(const KitchenStation &station, const QDateTime &since)
{
    TicketLog &tickets = m_journal->tickets();
    QString error;
    if (!tickets.claimStation(station.name, &error))
        return error.isEmpty();
    const std::optional<QList<TicketLog::Stored>> waiting = tickets.waiting(since, &error);
    // Released before the result is looked at, so that a failed read cannot leave the station
    // claimed.
    tickets.releaseStation(station.name);
    if (!waiting)
        return false;
    bool none = true;
    for (const TicketLog::Stored &ticket : *waiting) {
        if (ticket.ticket.station != station.name)
            continue;
        // A ticket told in an earlier pass still counts as waiting; tell() alone decides whether
        // staff hear of it again.
        none = false;
        tell(Told::Kind::Waiting, ticket,
             PrintProblem::of(PrintProblem::What::KitchenNoPrinter,
                              QStringLiteral("the station %1 has no printer: quorin-menu stations printer %1 HOST")
                                  .arg(station.name)));
    }
    return none;
}

void KitchenSender::recordAbandoned(const QDateTime &since)
{
    TicketLog &tickets = m_journal->tickets();
    QString error;
    const std::optional<QList<TicketLog::Stored>> abandoned = tickets.claimAbandoned(since, &error);
    if (!abandoned)
        return;
    for (const TicketLog::Stored &ticket : *abandoned) {
        const QString why = QStringLiteral("the terminal that sent it to %1 stopped before the printer answered")
                                .arg(ticket.printer);
        // Staff hear of the ticket only once the journal holds its unknown outcome; the claim on
        // it goes either way.
        if (record(ticket.id, TicketLog::Event::Unknown, ticket.printer, why))
            tell(Told::Kind::Unknown, ticket, PrintProblem::of(PrintProblem::What::KitchenSenderStopped, why));
        tickets.release(ticket.id);
    }
}

bool KitchenSender::sendStation(const KitchenStation &station, const QDateTime &since)
{
    TicketLog &tickets = m_journal->tickets();
    QString error;
    // Another terminal sends this station's tickets now, and sends them all
    // unless it dies first: the next pass, soon, finds that out.
    if (!tickets.claimStation(station.name, &error))
        return false;
    bool allSent = true;
    while (true) {
        const std::optional<TicketLog::Stored> next = tickets.claimNext({station.name}, since, &error);
        // No ticket means either an empty queue or a journal that failed, and only the error text
        // tells the two apart.
        if (!next) {
            allSent = error.isEmpty();
            break;
        }
        const bool gone = send(*next, station);
        tickets.release(next->id);
        // Stopping at the first ticket that waits keeps the station's order, as later ones cannot
        // overtake it.
        if (!gone) {
            allSent = false;
            break;
        }
    }
    tickets.releaseStation(station.name);
    return allSent;
}

// False when the ticket still waits. A ticket that waits already is sent
// again only to a printer that says it is ready, so that a printer that
// stays out costs the journal nothing.
bool KitchenSender::send(const TicketLog::Stored &ticket, const KitchenStation &station)
{
    // A reprint without a reason is a fresh request and goes straight out. One with a reason has
    // failed before, because failedAs() puts it back as Reprint and the reason is stored with it.
    const bool retry = ticket.state == TicketLog::Event::Failed
        || (ticket.state == TicketLog::Event::Reprint && !ticket.reason.isEmpty());
    const QString printer = StationPrinter::name(station.printer);
    ReceiptPrinter::Outcome outcome = retry ? readiness(station.printer) : ReceiptPrinter::Outcome();
    bool tried = false;
    if (outcome.cause == ReceiptPrinter::Cause::None) {
        QString error;
        // If this record fails, nothing is printed, not even on the backup. Once it is made, a
        // sender that stops halfway leaves a trace that the ticket was handed over.
        if (!m_journal->tickets().record(ticket.id, TicketLog::Event::Sent, printer, QString(), &error)) {
            tell(Told::Kind::Waiting, ticket, PrintProblem::of(PrintProblem::What::KitchenNotRecorded, error));
            return false;
        }
        tried = true;
        outcome = printOn(station.printer, ticket.ticket);
        if (finished(ticket, printer, outcome))
            return true;
    }
    // Reached only when the printer was not ready or surely did not print. An unknown outcome has
    // already returned above, as a backup copy could then be a second one.
    if (station.backup.isSet() && (!retry || readiness(station.backup).cause == ReceiptPrinter::Cause::None))
        return sendToBackup(ticket, station, outcome);
    // After a real try the Sent event needs a failure behind it, or the ticket would still look
    // handed over. When readiness alone held it back, nothing was recorded, so nothing has to be
    // taken back.
    if (tried)
        record(ticket.id, failedAs(ticket), printer, outcome.problem.detail);
    tell(Told::Kind::Waiting, ticket, outcome.problem);
    return false;
}

// Returns what send() returns. `first` is the station printer's own failure, kept as the reason in
// the journal and for staff.
bool KitchenSender::sendToBackup(const TicketLog::Stored &ticket, const KitchenStation &station,
                                 const ReceiptPrinter::Outcome &first)
{
    const QString backup = StationPrinter::name(station.backup);
    if (!record(ticket.id, TicketLog::Event::SentToBackup, backup, first.problem.detail))
        return false;
    // The mark goes on a copy, so the ticket that tell() passes on keeps its own.
    KitchenTicket marked = ticket.ticket;
    marked.backup = true;
    const ReceiptPrinter::Outcome outcome = printOn(station.backup, marked);
    if (finished(ticket, backup, outcome)) {
        // finished() has already told staff of an unknown outcome, so only a real print adds the
        // news of the backup.
        if (outcome.result == ReceiptPrinter::Result::Printed)
            tell(Told::Kind::OnBackup, ticket, first.problem);
        return true;
    }
    // One arg() call fills all three places at once, so a % sequence inside a detail is not taken
    // for a place. Details "no answer" and "no paper" with a backup B give "no answer; the backup
    // B: no paper".
    const QString why = QStringLiteral("%1; the backup %2: %3").arg(first.problem.detail, backup, outcome.problem.detail);
    record(ticket.id, failedAs(ticket), StationPrinter::name(station.printer), why);
    tell(Told::Kind::Waiting, ticket, Problem {first.problem.text, why});
    return false;
}

// Records a ticket that printed, or whose outcome is unknown: either way it
// is never sent again by itself. False when it surely did not print.
bool KitchenSender::finished(const TicketLog::Stored &ticket, const QString &printer,
                             const ReceiptPrinter::Outcome &outcome)
{
    switch (outcome.result) {
    case ReceiptPrinter::Result::Printed:
        // A plain print tells staff nothing, so the mark is dropped here and not in tell().
        m_toldWaiting.remove(ticket.id);
        record(ticket.id, TicketLog::Event::Printed, printer, QString());
        return true;
    case ReceiptPrinter::Result::Unknown:
        record(ticket.id, TicketLog::Event::Unknown, printer, outcome.problem.detail);
        tell(Told::Kind::Unknown, ticket, outcome.problem);
        return true;
    case ReceiptPrinter::Result::NotPrinted:
        break;
    }
    return false;
}

// A ticket asked for again that did not print waits as one asked for
// again, so that it is still marked 补打 when it goes.
TicketLog::Event KitchenSender::failedAs(const TicketLog::Stored &ticket)
{
    return ticket.ticket.reprint ? TicketLog::Event::Reprint : TicketLog::Event::Failed;
}

ReceiptPrinter::Outcome KitchenSender::readiness(const KitchenPrinter &printer) const
{
    StationPrinter station(printer);
    station.setWaits(m_waits);
    return station.readiness();
}

ReceiptPrinter::Outcome KitchenSender::printOn(const KitchenPrinter &printer, const KitchenTicket &ticket) const
{
    StationPrinter station(printer);
    station.setWaits(m_waits);
    return station.print(ticket);
}

bool KitchenSender::record(qint64 ticket, TicketLog::Event event, const QString &printer,
                           const QString &reason)
{
    QString error;
    return m_journal->tickets().record(ticket, event, printer, reason, &error);
}

void KitchenSender::tell(Told::Kind kind, const TicketLog::Stored &ticket, const Problem &problem)
{
    // A waiting ticket comes by again at each pass, but its wait is told once. Any other news
    // clears the mark, so a later wait of the same ticket is told anew.
    if (kind == Told::Kind::Waiting && m_toldWaiting.contains(ticket.id))
        return;
    if (kind == Told::Kind::Waiting)
        m_toldWaiting.insert(ticket.id);
    else
        m_toldWaiting.remove(ticket.id);
    if (!m_onTold)
        return;
    Told told;
    told.kind = kind;
    told.ticket = ticket.id;
    told.value = ticket.ticket;
    told.problem = problem;
    m_onTold(told);
}
