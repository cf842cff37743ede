/*
 * Turns one command line into one action on an order journal and an exit status: a text report or
 * CSV table on standard output, a list of unprinted bills or tickets, or a print handed to the
 * linked ReportPrinting. The arguments are settled first, then the period and the journal's place,
 * then a watch is set on a server's journal, and only then does run() connect. Text, CSV, --print
 * and --unprinted share one path, which reads orders and sites before it writes anything;
 * reprints, test tickets and the ticket list leave it earlier. The argument readers return an
 * empty optional and put the reason in the caller's error string.
 */
#include "tools/ReportCommand.h"

#include "journal/JournalLocation.h"
#include "journal/OrderJournal.h"
#include "report/Takings.h"
#include "report/TakingsReport.h"
#include "tools/KitchenTicketOptions.h"
#include "tools/ReportPrintoutOptions.h"
#include "tools/ReportPrinting.h"
#include "tools/ServerWatch.h"
#include "tools/Tool.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#include <cstdlib>

namespace {

// The options' names.
const QString dayOption = QStringLiteral("day");
const QString fromOption = QStringLiteral("from");
const QString toOption = QStringLiteral("to");
const QString csvOption = QStringLiteral("csv");
const QString csvDishesOption = QStringLiteral("csv-dishes");
const QString csvTotalsOption = QStringLiteral("csv-totals");
const QString journalOption = QStringLiteral("journal");
const QString bySiteOption = QStringLiteral("by-site");

} // namespace

// An entry with a third string takes a value, which that string names in the help; the CSV options
// and --by-site have none and are plain flags, for which only isSet() matters.
void ReportCommand::addOptions(QCommandLineParser &parser)
{
    const QString date = QStringLiteral("YYYY-MM-DD");
    parser.addOptions({
        {dayOption, tr("The day to report (default: today)."), date},
        {fromOption, tr("The first day of a range (with --to)."), date},
        {toOption, tr("The last day of a range, included (with --from)."), date},
        {csvOption, tr("Write the orders as a CSV table instead of text.")},
        {csvDishesOption, tr("Write the dishes sold as a CSV table instead of text.")},
        {csvTotalsOption, tr("Write the number and amount of the orders in each state as a "
                             "CSV table instead of text.")},
        {journalOption, tr("Read this journal instead of the terminal's own: a file, or "
                           "postgresql://USER@HOST:PORT/DATABASE."),
         tr("JOURNAL")},
        {bySiteOption, tr("Give each site's orders and takings too; a CSV table gets a site "
                          "column in front.")},
    });
}

QString ReportCommand::description()
{
    // The three texts go into one call of arg(), which fills all places in a single pass. Chained
    // calls would search the text already put in, so a journal path containing "%2" would swallow
    // the help meant for that place.
    return tr(
        "Prints the takings of a day or a range of days from Quorin's order journal:\n"
        "the confirmed orders (when each was opened, its table, operator, dishes and\n"
        "total), their number and the takings, each dish sold with its count and\n"
        "amount, and apart from them the discarded and the unfinished orders.\n"
        "Amounts are whole yuan.\n"
        "\n"
        "Days are local time. An order belongs to the day on which it was opened, even\n"
        "when it was confirmed after midnight. Without --day, --from and --to the\n"
        "report covers today. The journal is only read, never changed, and can be read\n"
        "while Quorin runs. By default it is the terminal's own journal:\n  %1\n"
        "\n"
        "A table opened and left with nothing on it is no order, and is not counted.\n"
        "\n"
        "--csv, --csv-dishes and --csv-totals each write one table for a spreadsheet,\n"
        "one kind of line each: UTF-8 with a byte order mark, comma-separated, lines\n"
        "ending in CR LF, fields quoted as RFC 4180 says, and a header line:\n"
        "  --csv: order,state,opened,table,operator,dishes,count,amount\n"
        "    each order, oldest first: its number, confirmed, discarded or unfinished,\n"
        "    when it was opened (yyyy-MM-dd HH:mm:ss), its table and operator, its\n"
        "    dishes in the order they were clicked (separated by \"; \"), their count,\n"
        "    and its total (for an order not confirmed, what its dishes came to);\n"
        "  --csv-dishes: dish,count,amount\n"
        "    each dish sold in the confirmed orders, how many and their amount;\n"
        "  --csv-totals: state,count,amount\n"
        "    confirmed, discarded and unfinished: the number of such orders and their\n"
        "    amount; the confirmed amount is the takings.\n"
        "With --by-site each table has a column site in front, its lines grouped by\n"
        "site for --csv-dishes and --csv-totals (an unnamed site is an empty field),\n"
        "and --csv's order is the site's own number.\n"
        "A field that a spreadsheet would take for a formula (it starts with =, +, -,\n"
        "@, a tab or a carriage return) or for a number, a date or a time that it\n"
        "would save again in its own way (007, 1/2, 12:30), or that starts with an\n"
        "apostrophe, is written after an apostrophe, so that it stays text.\n"
        "\n"
        "%2\n"
        "\n"
        "%3\n"
        "\n"
        "A chain's head office, which receives every site's orders by PostgreSQL's\n"
        "logical replication, reads them with --journal postgresql://USER@HOST/DATABASE\n"
        "(a socket folder as ?host=/run/postgresql; the password, if one is needed,\n"
        "from ~/.pgpass, never from the address). Where the journal's sites have\n"
        "names, the report names each with the time of its latest row, so that a\n"
        "site that stopped sending is seen; --by-site gives each site's confirmed,\n"
        "discarded and unfinished orders apart.\n"
        "\n"
        "Exit status: 0 when the report was written; 1 when the journal is missing,\n"
        "damaged, not a Quorin journal or from a newer Quorin, its server stopped\n"
        "answering, or the report could not be written; 2 for wrong arguments.")
        .arg(JournalLocation::terminal().describe(), ReportPrintoutOptions::help(), KitchenTicketOptions::help());
}

// Each step relies on the ones before it: the checks on combined options leave at most one kind of
// output, so the later branches need not ask about conflicts, and a wrong argument is reported
// without waiting for a journal or a server.
int ReportCommand::run(const QStringList &arguments)
{
    Tool tool(QStringLiteral("quorin-report"),
              tr("[--day YYYY-MM-DD | --from YYYY-MM-DD --to YYYY-MM-DD]"
                 " [--csv | --csv-dishes | --csv-totals | --print [PRINTER] | --pdf FILE"
                 " | --unprinted | --reprint ORDER | --unprinted-tickets | --reprint-ticket TICKET"
                 " | --test-ticket STATION|HOST[:PORT]] [--by-site] [--journal JOURNAL]"),
              description());
    QCommandLineParser &parser = tool.parser();
    // All three groups of options go into the same parser before it parses, since
    // QCommandLineParser takes an option it has not been told of for an error.
    addOptions(parser);
    ReportPrintoutOptions::addOptions(parser);
    KitchenTicketOptions::addOptions(parser);
    // A value here means that the run is already over, and it is the exit status to return.
    if (const std::optional<int> ended = tool.parse(arguments))
        return *ended;
    const ReportPrintoutOptions printouts(tool, parser);
    const KitchenTicketOptions tickets(tool, parser);
    if (const QString problem = tickets.usageProblem(); !problem.isEmpty())
        return tool.usageError(problem);
    if (const QString problem = printouts.usageProblem(); !problem.isEmpty())
        return tool.usageError(problem);
    // --print is a flag, so in "--print Bar" the parser leaves Bar as a positional argument. That
    // one argument is the printer's name; in other runs a positional argument is a mistake and is
    // named.
    if (!parser.positionalArguments().isEmpty() && !printouts.takesArguments())
        return tool.usageError(tr("unexpected argument %1; see --help")
                                   .arg(parser.positionalArguments().first()));
    QString error;
    // Each flag counts as 0 or 1, so --csv with --csv-totals gives 2 and is refused. Without this
    // check output() would write the first table it tests for and drop the other.
    const int tables = int(parser.isSet(csvOption)) + int(parser.isSet(csvDishesOption)) + int(parser.isSet(csvTotalsOption));
    if (tables > 1)
        return tool.usageError(tr("--csv, --csv-dishes and --csv-totals each write a table of their own; give one"));
    // Either would be left undone without a word.
    if (tables > 0 && (printouts.isAsked() || printouts.isUnprintedAsked() || printouts.isReprintAsked()))
        return tool.usageError(tr("a CSV table goes to standard output, and --print, --pdf, --unprinted and "
                                  "--reprint each do something else; give one"));
    if (parser.isSet(bySiteOption) && (printouts.isAsked() || printouts.isUnprintedAsked() || printouts.isReprintAsked()))
        return tool.usageError(tr("--by-site splits the report and the CSV tables by site; --print, --pdf, "
                                  "--unprinted and --reprint give no such split"));
    // The period is worked out below for a reprint too, but is not passed to it; a date given with
    // --reprint would have no effect, so it is refused.
    if (printouts.isReprintAsked() && (parser.isSet(dayOption) || parser.isSet(fromOption) || parser.isSet(toOption)))
        return tool.usageError(tr("--reprint finds its order by number, in any period; give no --day, --from or --to"));
    // Without date options this gives today, so an empty result always means a wrong argument,
    // with the reason in error.
    const std::optional<ReportPeriod> period = periodFrom(parser, &error);
    if (!period)
        return tool.usageError(error);

    // The terminal's own journal stands unless --journal is given; an empty value afterwards can
    // come only from journalFrom(), which has then set error.
    std::optional<JournalLocation> location = JournalLocation::terminal();
    if (parser.isSet(journalOption))
        location = journalFrom(parser.value(journalOption), &error);
    if (!location)
        return tool.usageError(error);
    // quorin-report hands every run that prints to its printout program
    // (PrintoutProgram) before it gets here.
    const ReportPrinting *printing = ReportPrinting::linked();
    // This keeps the calls through printing further down from going through a null pointer. A new
    // branch that uses printing must have its option covered by this condition as well; the two
    // ticket branches rely on tickets.prints() for that.
    if (!printing && (printouts.isAsked() || printouts.isReprintAsked() || tickets.prints()))
        return tool.fail(tr("this program does not print; quorin-report hands --print, --pdf, "
                            "--reprint, --reprint-ticket and --test-ticket to its printout program"));
    // From the connection on: a server stopped while it is being made
    // would keep the report waiting as long as one stopped during a read.
    std::optional<ServerWatch> watch;
    // A journal in a file has no server that could stop answering, so it gets no watch.
    if (location->engine == JournalLocation::Engine::PostgreSQL) {
        // The callback holds references to tool, location, printouts and tickets. They are
        // declared before watch and so are destroyed after it; keep that order, or the callback
        // could use objects already gone.
        watch.emplace(*location, [&tool, &location, &printouts, &tickets] {
            tool.fail(stoppedAnswering(printouts, tickets).arg(location->describe()));
            // run() may still be inside a call that waits for the server, so the process ends here
            // at once. _Exit runs no destructors and no exit handlers, which could wait for the
            // same connection.
            std::_Exit(Tool::Failed);
        });
    }
    // The three printing branches come before the journal is opened below: they get its location,
    // not a connection, because that one is read-only and a reprint has to be recorded.
    if (printouts.isReprintAsked())
        return printing->reprint(printouts, *location);
    if (tickets.isReprintAsked())
        return printing->reprintTicket(tickets, *location);
    if (tickets.isTestAsked())
        return printing->testTicket(tickets, *location);
    OrderJournal journal(*location, OrderJournal::Access::ReadOnly);
    if (!journal.isUsable())
        return tool.fail(problemText(journal));
    // This list needs the open journal and the period but no takings, so it leaves before the
    // orders are read. The watch is still set while it runs.
    if (tickets.isListAsked())
        return tickets.listUnprinted(journal, *period);
    const std::optional<Takings> takings = read(journal, *period, reading(printouts));
    // sites stays empty both when the orders could not be read and when the sites could not, so
    // the one check below covers both reads, and past it takings can be dereferenced too.
    const std::optional<QList<SiteRows>> sites = takings ? journal.sites(&error) : std::nullopt;
    // The watch ends with the reads. Left in place, its callback could end the process while the
    // report is being printed or written, with a message that no report was written.
    watch.reset();
    if (!sites) {
        // The server's first line says why; the driver's own follow.
        const QString why = journal.lastDriverError().section(QLatin1Char('\n'), 0, 0);
        return tool.fail(tr("cannot read the orders in the journal %1; it was not changed%2")
                             .arg(location->describe(), why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
    if (printouts.isAsked())
        return printing->printTakings(printouts, journal, *sites, *takings, *period);
    if (printouts.isUnprintedAsked())
        return printouts.listUnprinted(*takings);
    TakingsReport report(*takings, *period);
    // The sites are handed over in every case, not just with --by-site, so that the text can name
    // them; setBySite() alone decides on the split.
    report.setSites(*sites);
    report.setBySite(parser.isSet(bySiteOption));
    if (!Tool::print(output(parser, report, *location)))
        return tool.cannotWrite(tr("the report"));
    return Tool::Done;
}

// What a run says when its journal's server stops answering, the journal's
// name left for %1.
QString ReportCommand::stoppedAnswering(const ReportPrintoutOptions &printouts, const KitchenTicketOptions &tickets)
{
    // The server may stop after the paper came out but before the print was recorded, so the
    // messages for the two reprints leave open whether something was printed.
    if (printouts.isReprintAsked())
        return tr("the journal %1 stopped answering in the middle of the reprint; if the bill was printed, "
                  "the journal does not say so");
    if (tickets.isReprintAsked())
        return tr("the journal %1 stopped answering in the middle of the ticket's reprint; if it printed, "
                  "the journal may not say so");
    if (tickets.isTestAsked())
        return tr("the journal %1 stopped answering; the test ticket may not have printed");
    // For the takings this is true because run() writes nothing of them until the reads are over
    // and the watch is gone.
    return tr("the journal %1 stopped answering in the middle of the report; no report was written");
}

// Gives the first and last day, both included; a single day is a range with two equal ends.
// Exactly three forms pass: no date option (today), --day alone, or --from with --to.
std::optional<ReportPeriod> ReportCommand::periodFrom(const QCommandLineParser &parser,
                                                      QString *error)
{
    const bool range = parser.isSet(fromOption) || parser.isSet(toOption);
    if (parser.isSet(dayOption) && range) {
        *error = tr("--day cannot be combined with --from or --to");
        return std::nullopt;
    }
    // One end alone is refused, not completed with a guess: --from without --to could mean up to
    // today or just that day.
    if (range && !(parser.isSet(fromOption) && parser.isSet(toOption))) {
        *error = tr("a range needs both --from and --to");
        return std::nullopt;
    }
    if (!range) {
        const std::optional<QDate> day = parser.isSet(dayOption)
            ? dateFrom(parser.value(dayOption), error)
            : QDate::currentDate();
        if (!day)
            return std::nullopt;
        return ReportPeriod {*day, *day};
    }
    const std::optional<QDate> first = dateFrom(parser.value(fromOption), error);
    // When the first date is wrong the second is not read, so error keeps the reason for the
    // first, and the empty first is passed on as an empty last for the one check below.
    const std::optional<QDate> last = first ? dateFrom(parser.value(toOption), error) : first;
    if (!last)
        return std::nullopt;
    // Equal dates pass and give a report of one day.
    if (*last < *first) {
        *error = tr("the range ends (--to %1) before it begins (--from %2)")
                     .arg(last->toString(Qt::ISODate), first->toString(Qt::ISODate));
        return std::nullopt;
    }
    return ReportPeriod {*first, *last};
}

// An address as a message may repeat it: without its password, also
// where QUrl cannot read it (a port past 65535, a bracket left open) and
// would give nothing.
QString ReportCommand::addressShown(const QString &text, const QUrl &url)
{
    // For a valid address QUrl leaves the password out itself.
    if (url.isValid())
        return url.toDisplayString(QUrl::RemovePassword);
    // The first group keeps the scheme and the user; what is dropped runs from the colon after the
    // user to the last @ before the next slash. An address without @, such as one with only a host
    // and a port, does not match and is shown as given.
    static const QRegularExpression password(QStringLiteral("^([^:/]+://[^:@/]*):[^/]*@"));
    return QString(text).replace(password, QStringLiteral("\\1@"));
}

// Text whose scheme is neither postgresql nor postgres is taken as a file's name, without a look
// at whether the file exists; that shows when the journal is opened.
std::optional<JournalLocation> ReportCommand::journalFrom(const QString &text, QString *error)
{
    if (text.isEmpty()) {
        *error = tr("--journal needs the name of a file or a postgresql:// address");
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    const bool server = url.scheme() == QLatin1String("postgresql") || url.scheme() == QLatin1String("postgres");
    if (!server)
        return JournalLocation::file(text);
    const QUrlQuery query(url);
    // The path begins with a slash, which mid(1) takes off: "/quorin" gives "quorin", and an
    // address without a path gives an empty name, refused below.
    const QString database = url.path().mid(1);
    // A host in the query wins over the one in the address, because a socket folder such as
    // /run/postgresql has slashes and cannot stand in the host's place. It is fully decoded, so a
    // slash written as %2F arrives as a slash.
    const QString host = query.hasQueryItem(QStringLiteral("host"))
        ? query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded)
        : url.host();
    const QStringList known {QStringLiteral("host"), QStringLiteral("port")};
    const bool onlyKnown = std::all_of(query.queryItems().cbegin(), query.queryItems().cend(),
                                       [&](const auto &item) { return known.contains(item.first); });
    if (!url.isValid() || !url.password().isEmpty() || database.isEmpty() || database.contains(u'/')
        || !onlyKnown) {
        *error = tr("--journal %1 is not an address postgresql://USER@HOST:PORT/DATABASE without a "
                    "password (the password belongs in ~/.pgpass)")
                     .arg(addressShown(text, url));
        return std::nullopt;
    }
    // A port in the query wins over the one after the host; with neither it is 5432, PostgreSQL's
    // usual port. toInt() gives 0 for text that is no number, which the range check then refuses.
    const int port = query.hasQueryItem(QStringLiteral("port"))
        ? query.queryItemValue(QStringLiteral("port")).toInt()
        : url.port(5432);
    if (port < 1 || port > 65535) {
        *error = tr("--journal %1: the port is not a number from 1 to 65535").arg(url.toDisplayString());
        return std::nullopt;
    }
    return JournalLocation::server(host, port, database, url.userName());
}

// --print and --unprinted need more of each order than a listing gives: the list of unprinted
// bills, for one, looks at where a bill was printed and why a try failed. A new output that uses
// such fields must be added here.
ReportCommand::Reading ReportCommand::reading(const ReportPrintoutOptions &printouts)
{
    if (printouts.isAsked() || printouts.isUnprintedAsked())
        return Reading::WholeOrders;
    return Reading::Listing;
}

std::optional<Takings> ReportCommand::read(OrderJournal &journal, const ReportPeriod &period,
                                           Reading reading)
{
    // The reason put in here goes no further; run() asks the journal for its driver's last error
    // instead.
    QString error;
    std::optional<QList<StoredOrder>> orders = reading == Reading::WholeOrders
        ? journal.orders(period.start(), period.end(), &error)
        : journal.listed(period.start(), period.end(), &error);
    return orders ? std::optional(Takings(std::move(*orders))) : std::nullopt;
}

// The CSV tables hold data alone; only the text also gets the journal's description. run() has
// made sure that at most one of the three options is set.
QString ReportCommand::output(const QCommandLineParser &parser, const TakingsReport &report,
                              const JournalLocation &location)
{
    if (parser.isSet(csvOption))
        return report.csvOrders();
    if (parser.isSet(csvDishesOption))
        return report.csvDishes();
    if (parser.isSet(csvTotalsOption))
        return report.csvTotals();
    return report.text(location.describe());
}

// Three kinds of wrong date get messages of their own: 2024-02-30 is written right but is no day,
// 2024-2-3 is not written as asked, and 1999-12-31 is a day outside the range.
std::optional<QDate> ReportCommand::dateFrom(const QString &text, QString *error)
{
    // Orders were first taken long after the first day, and the journal
    // keeps years of four digits.
    const QDate first(2000, 1, 1);
    const QDate last(9999, 12, 31);
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // Written right, yet no day: the 30th of February, or the 29th in a
    // common year.
    static const QRegularExpression written(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // QDate gives the same invalid date for a bad form and for a day that does not exist; only the
    // pattern tells them apart.
    if (!date.isValid() && written.match(text).hasMatch()) {
        *error = tr("there is no day %1 in the calendar").arg(text);
        return std::nullopt;
    }
    if (!date.isValid()) {
        *error = tr("\"%1\" is not a date written YYYY-MM-DD").arg(text);
        return std::nullopt;
    }
    if (date < first || date > last) {
        *error = tr("%1 is not a day from %2 to %3")
                     .arg(text, first.toString(Qt::ISODate), last.toString(Qt::ISODate));
        return std::nullopt;
    }
    return date;
}

QString ReportCommand::problemText(const OrderJournal &journal)
{
    return journal.englishProblemText();
}
