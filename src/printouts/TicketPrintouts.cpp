/*
 * Prints a kitchen ticket again, or a test ticket, and says how it went. A reprint does not go to
 * a printer from here: reprint() records the request in the ticket log, lets a KitchenSender make
 * a pass, and outcome() reads from the ticket's later events what became of it. A test goes
 * straight to StationPrinter with a ticket made up in memory, and the journal is only read for its
 * stations. Where read(), testPrinters() or stationPrinters() return nothing, the reason has been
 * said and `status` holds the exit code.
 */
#include "printouts/TicketPrintouts.h"

#include "journal/OrderJournal.h"
#include "print/StationPrinter.h"
#include "service/KitchenSender.h"
#include "tools/KitchenTicketOptions.h"
#include "tools/PrinterAddress.h"
#include "tools/ReportPrinting.h"
#include "tools/Tool.h"

#include <QRegularExpression>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace {

// In these two states the ticket has gone to a printer and no outcome is recorded yet, so asking
// for it again could put two slips in the kitchen.
bool inFlight(TicketLog::Event state)
{
    return state == TicketLog::Event::Sent || state == TicketLog::Event::SentToBackup;
}

// What a host name or an address is written with; a station's name that is
// none of these (热菜) is never taken for a printer's address.
bool looksLikeAddress(const QString &text)
{
    // Brackets are for IPv6 addresses, and the port may be left out. A plain Latin word such as
    // Grill matches too, so testPrinters() looks for a station of that name first.
    static const QRegularExpression address(QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9.:_-]+)(:\\d+)?$"));
    return address.match(text).hasMatch();
}

} // namespace

int TicketPrintouts::reprint(const KitchenTicketOptions &options, const JournalLocation &location)
{
    const Tool &tool = options.tool();
    int status = Tool::Done;
    const std::unique_ptr<OrderJournal> recorded = ReportPrinting::journalToRecord(tool, location, &status);
    if (!recorded)
        return status;
    OrderJournal &journal = *recorded;
    // Kept from before the request: its event number later divides old events from new ones, and
    // its state tells outcome() whether the ticket had printed already.
    std::optional<TicketLog::Stored> ticket = read(tool, journal, options.reprintNumber(), &status);
    if (!ticket)
        return status;
    if (inFlight(ticket->state)) {
        // Its sender may be gone: a pass finds that out, as any terminal's
        // would, and records its outcome as unknown.
        sendWaiting(location);
        // Read again, since the pass may have given the ticket an outcome and the copy above would
        // not show it.
        ticket = read(tool, journal, ticket->id, &status);
        if (!ticket)
            return status;
        // Still in flight after the pass: someone else is sending it, and no new request is
        // recorded.
        if (inFlight(ticket->state))
            return tool.fail(tr("ticket %1 is being sent to %2 by another terminal now; ask again once it "
                                "has printed or failed (--unprinted-tickets)")
                                 .arg(ticket->id)
                                 .arg(ticket->printer));
    }
    // Asked before the request is recorded, so that the log gets no reprint that no sender would
    // carry out.
    if (const QString why = whyNotSent(journal, *ticket); !why.isEmpty())
        return tool.fail(why);
    QString error;
    // The request must be in the log before the sender wakes, as the pass works from the journal.
    // If it cannot be written, nothing is sent.
    if (!journal.tickets().record(ticket->id, TicketLog::Event::Reprint, QString(), QString(), &error))
        return tool.fail(tr("ticket %1 was not asked for again, and nothing was sent: %2").arg(ticket->id).arg(error));
    sendWaiting(location);
    return outcome(tool, journal, *ticket, ticket->eventId);
}

// One pass of the kitchen's sender, as a terminal's after a confirmation:
// every station's waiting tickets, this one's among them.
void TicketPrintouts::sendWaiting(const JournalLocation &location)
{
    // The sender lives only for this call, and reprint() reads the ticket's events right after it;
    // what the pass did must be in the journal by the time `sender` is destroyed.
    KitchenSender sender(location);
    sender.wake();
}

std::optional<TicketLog::Stored> TicketPrintouts::read(const Tool &tool, OrderJournal &journal, qint64 id,
                                                       int *status)
{
    QString error;
    const std::optional<QList<TicketLog::Stored>> found = journal.tickets().numbered(id, &error);
    // Two cases are kept apart: a journal that cannot be read is a failure, while a number that no
    // ticket has is an error in how the command was used.
    if (!found) {
        *status = tool.fail(tr("cannot read the kitchen's tickets in the journal %1: %2")
                                .arg(journal.location().describe(), error));
        return std::nullopt;
    }
    if (found->isEmpty()) {
        *status = tool.usageError(tr("there is no ticket %1 in the journal %2").arg(id).arg(journal.location().describe()));
        return std::nullopt;
    }
    return found->first();
}

QString TicketPrintouts::whyNotSent(OrderJournal &journal, const TicketLog::Stored &ticket)
{
    // The limit comes from the sender's own constant, so this check and the message follow when it
    // changes. With 12 hours, the oldest ticket sent would be 43,200 seconds old.
    const QDateTime oldest = QDateTime::currentDateTime().addSecs(-3600 * KitchenSender::hoursKept);
    if (ticket.ticket.confirmedAt < oldest)
        return tr("ticket %1 is from %2, more than %3 hours ago, and no terminal sends a ticket that old; "
                  "nothing was sent")
            .arg(ticket.id)
            .arg(ticket.ticket.confirmedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
            .arg(KitchenSender::hoursKept);
    QString error;
    const std::optional<QList<KitchenStation>> stations = journal.stations(&error);
    if (!stations)
        return tr("cannot read the kitchen's stations in the journal %1: %2; nothing was sent")
            .arg(journal.location().describe(), error);
    // Stations are matched by their exact name, so a ticket for a station that has since been
    // renamed counts as one whose station is gone.
    const auto station = std::find_if(stations->cbegin(), stations->cend(), [&](const KitchenStation &one) {
        return one.name == ticket.ticket.station;
    });
    if (station == stations->cend())
        return tr("ticket %1 is for the station %2, which the journal no longer has; nothing was sent")
            .arg(ticket.id)
            .arg(ticket.ticket.station);
    // The station's main printer has to be set; a backup alone is not enough.
    if (!station->printer.isSet())
        return tr("the station %1 has no printer; set one with quorin-menu stations printer, then ask again")
            .arg(station->name);
    // An empty text means that nothing stands in the way.
    return QString();
}

int TicketPrintouts::outcome(const Tool &tool, OrderJournal &journal, const TicketLog::Stored &asked, qint64 before)
{
    QString error;
    std::optional<QList<TicketLog::Stored>> events = journal.tickets().history(asked.id, &error);
    if (!events)
        return tool.fail(tr("ticket %1 was asked for again, but the journal could not be read after: %2; "
                            "--unprinted-tickets shows what became of it")
                             .arg(asked.id)
                             .arg(error));
    // Only what happened after the request counts. With `before` 17, events 15, 17, 18 and 19
    // leave 18 and 19, so an older Printed is not taken for the new print. This relies on event
    // numbers that grow.
    events->erase(std::remove_if(events->begin(), events->end(),
                                 [before](const TicketLog::Stored &event) { return event.eventId <= before; }),
                  events->end());
    const QString shown = KitchenTicketOptions::ticketShown(asked);
    const TicketLog::Stored last = events->isEmpty() ? asked : events->last();
    const QString waits = tr("%1 did not print: %2; it waits for its printer and prints by itself, marked 补打, "
                             "once the printer is ready");
    // No later event at all is handled like a Reprint: asked for, with nothing known of a sending.
    switch (events->isEmpty() ? TicketLog::Event::Reprint : last.state) {
    case TicketLog::Event::Printed:
    case TicketLog::Event::Done: {
        // All the later events are searched, because the last one says that the ticket printed but
        // not that it went by the backup.
        const bool onBackup = std::any_of(events->cbegin(), events->cend(), [](const TicketLog::Stored &event) {
            return event.state == TicketLog::Event::SentToBackup;
        });
        QString line = onBackup ? tr("Printed %1 again, marked 补打, on the station's backup printer %2")
                                : tr("Printed %1 again, marked 补打, on %2");
        line = line.arg(shown, last.printer);
        if (asked.state == TicketLog::Event::Printed)
            line += tr("; it had printed before, on %1 at %2")
                        .arg(asked.printer, asked.changedAt.toLocalTime().toString(QStringLiteral("HH:mm")));
        return Tool::say(line + QLatin1Char('.')) ? Tool::Done : Tool::Failed;
    }
    // Kept apart from Failed: the slip may be lying in the kitchen already, so the message says
    // that it is not sent again by itself, whereas a failed one waits and goes later.
    case TicketLog::Event::Unknown:
        return tool.fail(tr("%1 was sent to %2 again, but may not have printed: %3; it is not sent again by itself")
                             .arg(shown, last.printer, last.reason));
    case TicketLog::Event::Failed:
        return tool.fail(waits.arg(shown, last.reason));
    // With a reason, the request is reported as waiting for its printer; without one, no sender
    // has taken it up yet.
    case TicketLog::Event::Reprint:
        if (!last.reason.isEmpty())
            return tool.fail(waits.arg(shown, last.reason));
        return tool.fail(tr("%1 was asked for again but not sent yet: another terminal sends the station's "
                            "tickets now; it goes by itself, marked 补打")
                             .arg(shown));
    // None of these is an outcome, so they leave the switch for the message below, which promises
    // nothing about the paper.
    case TicketLog::Event::Waiting:
    case TicketLog::Event::Sent:
    case TicketLog::Event::SentToBackup:
        break;
    }
    return tool.fail(tr("%1 was sent to %2 again, but the journal holds no outcome of it; it may not have printed")
                         .arg(shown, last.printer));
}

int TicketPrintouts::test(const KitchenTicketOptions &options, const JournalLocation &location)
{
    QString station;
    int status = Tool::Done;
    const QList<Tried> printers = testPrinters(options, location, &station, &status);
    if (printers.isEmpty())
        return status;
    return printTest(options.tool(), station, printers);
}

QList<TicketPrintouts::Tried> TicketPrintouts::testPrinters(const KitchenTicketOptions &options,
                                                            const JournalLocation &location, QString *station,
                                                            int *status)
{
    const Tool &tool = options.tool();
    const QString target = options.testTarget();
    // Read only: a printer is tried before any station is set, even before
    // the terminal has made its journal.
    OrderJournal journal(location, OrderJournal::Access::ReadOnly);
    QList<KitchenStation> stations;
    QString error;
    // With a journal that cannot be used, `stations` stays empty and the search below finds
    // nothing, so an address still gets its test. A target that could only be a station's name
    // ends here, with the journal's problem as the reason.
    if (journal.isUsable()) {
        const std::optional<QList<KitchenStation>> read = journal.stations(&error);
        if (!read) {
            *status = tool.fail(tr("cannot read the kitchen's stations in the journal %1: %2")
                                    .arg(location.describe(), error));
            return {};
        }
        stations = *read;
    } else if (!looksLikeAddress(target)) {
        *status = tool.fail(journal.englishProblemText());
        return {};
    }
    // A station's name wins over an address: with a station called Grill, the target Grill means
    // that station's printers and not a host of that name.
    const auto named = std::find_if(stations.cbegin(), stations.cend(),
                                    [&](const KitchenStation &one) { return one.name == target; });
    if (named != stations.cend()) {
        *station = named->name;
        return stationPrinters(tool, *named, status);
    }
    if (!looksLikeAddress(target)) {
        QStringList names;
        for (const KitchenStation &one : std::as_const(stations))
            names << one.name;
        *status = tool.usageError(tr("there is no station %1 in the journal %2 (its stations: %3), and %1 is no "
                                     "printer's HOST[:PORT]")
                                      .arg(target, location.describe(),
                                           names.isEmpty() ? tr("none") : names.join(QStringLiteral(", "))));
        return {};
    }
    std::optional<KitchenPrinter> printer = PrinterAddress::network(target, &error);
    if (!printer) {
        *status = tool.usageError(error);
        return {};
    }
    // A 58 mm ticket fits an 80 mm roll too.
    printer->paperMm = 58;
    *station = tr("试打");
    // A bare address has no backup, so there is one printer to try, and 试打 is printed where the
    // station's name would be.
    return {{StationPrinter::name(*printer), *printer, false}};
}

QList<TicketPrintouts::Tried> TicketPrintouts::stationPrinters(const Tool &tool, const KitchenStation &station,
                                                               int *status)
{
    // As in whyNotSent(), the main printer is required, even where a backup is set.
    if (!station.printer.isSet()) {
        *status = tool.fail(tr("the station %1 has no printer; set one with quorin-menu stations printer")
                                .arg(station.name));
        return {};
    }
    QList<Tried> printers {{tr("%1, printer %2").arg(station.name, StationPrinter::name(station.printer)),
                            station.printer, false}};
    // The last value marks the slip as a backup's, so the test from this printer carries 备用 as a
    // real ticket would.
    if (station.backup.isSet())
        printers.append({tr("%1, backup printer %2").arg(station.name, StationPrinter::name(station.backup)),
                         station.backup, true});
    return printers;
}

int TicketPrintouts::printTest(const Tool &tool, const QString &station, const QList<Tried> &printers)
{
    // This ticket exists only here and is never recorded; order number 0 and the dish 试打 show the
    // kitchen that there is nothing to cook.
    KitchenTicket ticket;
    ticket.station = station;
    ticket.table = 1;
    ticket.orderId = 0;
    ticket.confirmedAt = QDateTime::currentDateTime();
    ticket.operatorName = userName();
    ticket.lines = {{tr("试打"), 1}};
    // Only failures set this, so a backup that prints after the main printer has failed does not
    // hide the failure.
    int status = Tool::Done;
    // The loop goes on after a failure, so that one run tells about both printers.
    for (const Tried &tried : printers) {
        KitchenTicket marked = ticket;
        marked.backup = tried.backup;
        const StationPrinter::Outcome outcome = StationPrinter(tried.printer).print(marked);
        QString said;
        switch (outcome.result) {
        case ReceiptPrinter::Result::Printed:
            said = tried.printer.kind == KitchenPrinter::Kind::Cups
                ? tr("%1: printed the test ticket; CUPS says the job completed.")
                : tr("%1: printed the test ticket, and the printer answered that it had printed it.");
            if (!Tool::say(said.arg(tried.name)))
                status = Tool::Failed;
            // Goes on to the next printer, past the failure message after the switch; the two
            // other results break out of the switch to reach it.
            continue;
        case ReceiptPrinter::Result::NotPrinted:
            said = tr("%1: did not print the test ticket: %2");
            break;
        case ReceiptPrinter::Result::Unknown:
            said = tr("%1: may not have printed the test ticket: %2");
            break;
        }
        // A result that is not known counts as a failure too, since only a confirmed print shows
        // that the printer works.
        status = tool.fail(said.arg(tried.name, outcome.problem.detail));
    }
    return status;
}

QString TicketPrintouts::userName()
{
    // The user the process acts as, looked up in the system's user database. The entry may be
    // missing, and then USER is used, which gives an empty name when it is not set. The name is
    // copied at once, because getpwuid() returns storage that a later call may overwrite.
    if (const passwd *user = ::getpwuid(::geteuid()); user && user->pw_name)
        return QString::fromLocal8Bit(user->pw_name);
    return qEnvironmentVariable("USER");
}
