/*
 * Adds three kitchen ticket options to a tool's command line, checks how they are combined, and
 * lists the tickets of a period that have not printed. The tool first registers the options and
 * parses, then asks usageProblem(), and after that may rely on the number and target that were
 * given. The list is read from the journal and each ticket's state is put into words. Sending a
 * ticket or a test to a printer is left to the caller, which learns from the queries what was
 * asked.
 */
#include "tools/KitchenTicketOptions.h"

#include "journal/OrderJournal.h"
#include "report/ReportPeriod.h"
#include "tools/Tool.h"

#include <QCommandLineParser>

#include <algorithm>

namespace {

const QString unprintedTicketsOption = QStringLiteral("unprinted-tickets");
const QString reprintTicketOption = QStringLiteral("reprint-ticket");
const QString testTicketOption = QStringLiteral("test-ticket");
const QString journalOption = QStringLiteral("journal");

} // namespace

// The queries read the parser at the time they are called, so it must have parsed its arguments by
// then.
KitchenTicketOptions::KitchenTicketOptions(const Tool &tool, const QCommandLineParser &parser)
    : m_tool(tool), m_parser(parser)
{
}

// Registers the three ticket options alone. The journal and period options that usageProblem()
// allows beside them have to be defined by the tool that owns the parser.
void KitchenTicketOptions::addOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {unprintedTicketsOption, tr("List the period's kitchen tickets that did not print, wait, or may not "
                                    "have printed.")},
        {reprintTicketOption, tr("Send this kitchen ticket to its station's printer again, marked 补打."),
         tr("TICKET")},
        {testTicketOption, tr("Print a test ticket on this station's printer and its backup, or on the "
                              "network receipt printer at HOST[:PORT], recording nothing."),
         tr("STATION")},
    });
}

QString KitchenTicketOptions::help()
{
    return tr(
        "--unprinted-tickets lists the period's kitchen tickets that did not print, wait\n"
        "for their printer, or may have reached it without its proof that they printed:\n"
        "each with its number, its order's (as --reprint takes it), when it was written,\n"
        "its table and station, what became of it, and the printer and the reason of\n"
        "its latest try. --reprint-ticket TICKET sends that ticket to its station's\n"
        "printer again at once, marked \"补打\", and records it in the ticket's history:\n"
        "exit status 0 when it printed, 1 when it waits for its printer (it then goes by\n"
        "itself once the printer is ready) or may not have printed; 2 for a number\n"
        "that is no ticket. --test-ticket STATION prints a test ticket (试打) on the\n"
        "station's printer and on its backup, and says what each answered;\n"
        "--test-ticket HOST[:PORT] tries a network receipt printer that no station has\n"
        "yet, on 58 mm paper. A test ticket is recorded nowhere.");
}

bool KitchenTicketOptions::isListAsked() const
{
    return m_parser.isSet(unprintedTicketsOption);
}

bool KitchenTicketOptions::isReprintAsked() const
{
    return m_parser.isSet(reprintTicketOption);
}

bool KitchenTicketOptions::isTestAsked() const
{
    return m_parser.isSet(testTicketOption);
}

// True for the two options that send something to a printer; the list merely reads the journal.
bool KitchenTicketOptions::prints() const
{
    return isReprintAsked() || isTestAsked();
}

// Returns the message for a wrong combination or value, or an empty string when there is nothing
// to object to. That includes the case where none of the three was asked for, whose other options
// are not judged here.
QString KitchenTicketOptions::usageProblem() const
{
    const int asked = int(isListAsked()) + int(isReprintAsked()) + int(isTestAsked());
    if (asked == 0)
        return QString();
    if (asked > 1)
        return tr("--unprinted-tickets, --reprint-ticket and --test-ticket each do something of their own; "
                  "give one");
    // What else each goes with: the period for the list, the journal for all.
    QStringList allowed {journalOption};
    // In the branch for reprint and test, the option itself must be added last, because the
    // message below takes its name from allowed.last().
    if (isListAsked())
        allowed << unprintedTicketsOption << QStringLiteral("day") << QStringLiteral("from") << QStringLiteral("to");
    else
        allowed << (isReprintAsked() ? reprintTicketOption : testTicketOption);
    const QStringList given = m_parser.optionNames();
    // With "--reprint-ticket 12 --day X" the allowed names are journal and reprint-ticket, so day
    // is found and the message says that --reprint-ticket goes with --journal alone, not with
    // --day.
    const auto other = std::find_if(given.cbegin(), given.cend(),
                                    [&](const QString &name) { return !allowed.contains(name); });
    if (other != given.cend()) {
        return isListAsked() ? tr("--unprinted-tickets goes with --day, --from, --to and --journal alone, "
                                  "not with --%1").arg(*other)
                             : tr("--%1 goes with --journal alone, not with --%2").arg(allowed.last(), *other);
    }
    // Zero stands for whatever is not a ticket's number, so this one test covers an empty value,
    // stray characters, "0" and a number too large.
    if (isReprintAsked() && reprintNumber() <= 0)
        return tr("\"%1\" is no ticket's number").arg(m_parser.value(reprintTicketOption));
    // Trimmed for this test alone; testTarget() returns the text as it was given, spaces included.
    if (isTestAsked() && testTarget().trimmed().isEmpty())
        return tr("--test-ticket needs a station's name or a printer's HOST[:PORT]");
    return QString();
}

// Returns 0 for a value that is no number: "12" gives 12 and "12a" gives 0. A row of digits beyond
// the range of qint64 also gives 0, since toLongLong() returns that on overflow.
qint64 KitchenTicketOptions::reprintNumber() const
{
    const QString given = m_parser.value(reprintTicketOption);
    // Digits alone: "+5" or " 5" is no number a list gave.
    const bool digits = !given.isEmpty()
        && std::all_of(given.cbegin(), given.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits ? given.toLongLong() : 0;
}

QString KitchenTicketOptions::testTarget() const
{
    return m_parser.value(testTicketOption);
}

// Printed and Done both count as printed. stateShown() uses the same words for the two, so a
// change here has to be matched there.
bool KitchenTicketOptions::hasPrinted(TicketLog::Event state)
{
    return state == TicketLog::Event::Printed || state == TicketLog::Event::Done;
}

// An order of a named site is shown as "north/42", and one without a site as plain "42".
QString KitchenTicketOptions::orderShown(const TicketLog::Stored &ticket)
{
    const QString number = QString::number(ticket.ticket.orderId);
    return ticket.site.isEmpty() ? number : ticket.site + QLatin1Char('/') + number;
}

QString KitchenTicketOptions::ticketShown(const TicketLog::Stored &ticket)
{
    return tr("ticket %1 (order %2, table %3, %4)")
        .arg(ticket.id)
        .arg(orderShown(ticket))
        .arg(ticket.ticket.table)
        .arg(ticket.ticket.station);
}

// States that leave the switch by break get the reason of the latest try added at the end; those
// that return have their full wording already. A Failed ticket with printer "P1" and reason "no
// paper" reads "did not print, waits for its printer; P1: no paper".
QString KitchenTicketOptions::stateShown(const TicketLog::Stored &ticket)
{
    using Event = TicketLog::Event;
    QString words;
    switch (ticket.state) {
    case Event::Waiting:
        words = tr("waits to be sent");
        break;
    case Event::Sent:
        return tr("sent to %1, no proof yet that it printed").arg(ticket.printer);
    case Event::SentToBackup:
        // In this state the printer is the backup, while the reason tells why the station's own
        // printer was passed over, so the common ending below would blame the wrong one.
        words = tr("sent to the backup %1, no proof yet that it printed").arg(ticket.printer);
        return ticket.reason.isEmpty() ? words : tr("%1; its own printer: %2").arg(words, ticket.reason);
    case Event::Failed:
        words = tr("did not print, waits for its printer");
        break;
    case Event::Unknown:
        words = tr("may not have printed (outcome unknown), never sent again by itself");
        break;
    case Event::Reprint:
        // A reason shows that a try was made after the ticket was asked for again; without one it
        // is still waiting for that try.
        words = ticket.reason.isEmpty() ? tr("asked for again, waits to be sent")
                                        : tr("asked for again, did not print, waits for its printer");
        break;
    case Event::Printed:
    case Event::Done:
        return tr("printed");
    }
    if (ticket.reason.isEmpty())
        return words;
    // Without a printer's name the reason stands alone, which avoids an empty name before the
    // colon.
    return ticket.printer.isEmpty() ? tr("%1; %2").arg(words, ticket.reason)
                                    : tr("%1; %2: %3").arg(words, ticket.printer, ticket.reason);
}

// Returns Done whenever the list was read and written, even if it holds tickets, so the exit
// status does not tell whether something failed to print.
int KitchenTicketOptions::listUnprinted(OrderJournal &journal, const ReportPeriod &period) const
{
    QString error;
    // The query takes the period's start but not its end, which the loop applies. No value means
    // that reading failed; an empty list is a valid answer and leads to "none".
    const std::optional<QList<TicketLog::Stored>> tickets = journal.tickets().tickets(period.start(), &error);
    if (!tickets) {
        // The server's first line says why.
        const QString why = journal.lastDriverError().section(QLatin1Char('\n'), 0, 0);
        return m_tool.fail(tr("cannot read the kitchen's tickets in the journal %1; it was not changed%2")
                               .arg(journal.location().describe(), why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
    QString out = tr("Kitchen tickets that did not print:\n");
    int count = 0;
    for (const TicketLog::Stored &ticket : *tickets) {
        // The end is exclusive: a ticket confirmed at exactly period.end() is left out, so two
        // periods that meet do not both list it.
        if (hasPrinted(ticket.state) || ticket.ticket.confirmedAt >= period.end())
            continue;
        ++count;
        // The time is converted to local time for display, while the comparison above uses the
        // stored moment.
        out += tr("  Ticket %1, order %2, %3, table %4, %5: %6\n")
                   .arg(ticket.id)
                   .arg(orderShown(ticket),
                        ticket.ticket.confirmedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                   .arg(ticket.ticket.table)
                   .arg(ticket.ticket.station, stateShown(ticket));
    }
    if (count == 0)
        out += tr("  none\n");
    // The text is built whole and printed once, so a single result tells whether the list got out.
    return Tool::print(out) ? Tool::Done : m_tool.cannotWrite(tr("the list of kitchen tickets"));
}
