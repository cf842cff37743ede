/*
 * Turns the printout options into a finished print, a list or a message, each ending in an exit
 * status. The options are read from the parser on every call, and nothing is cached. Printing the
 * takings and printing a bill again share one path: destination() settles where and on what paper,
 * a DocumentPrinter gets a factory for the document, and send() prints, records and waits.
 * usageProblem() has to come back empty before either print, because destination() and
 * offeredPaper() dereference the result of pdfPaper() without checking it.
 */
#include "tools/ReportPrintouts.h"

#include "journal/OrderJournal.h"
#include "print/BillDocument.h"
#include "print/BillPrinter.h"
#include "print/DocumentPrinter.h"
#include "print/PrintWatch.h"
#include "print/TakingsDocument.h"
#include "report/Takings.h"
#include "report/TakingsReport.h"
#include "tools/Tool.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QPagedPaintDevice>

#include <algorithm>

namespace {

const QString printOption = QStringLiteral("print");
const QString printerOption = QStringLiteral("printer");
const QString pdfOption = QStringLiteral("pdf");
const QString paperOption = QStringLiteral("paper");
const QString unprintedOption = QStringLiteral("unprinted");
const QString reprintOption = QStringLiteral("reprint");

// A roll's printable width, as receipt printers print it.
QPageLayout roll(qreal width, qreal side)
{
    // The 200 mm is a nominal length; offeredPaper() compares widths alone. The side margins set
    // what is left to print on: 80 mm less 4 on each side gives 72, and 58 mm less 5 on each side
    // gives 48.
    return QPageLayout(QPageSize(QSizeF(width, 200), QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(side, 3, side, 3), QPageLayout::Millimeter);
}

} // namespace

ReportPrintouts::ReportPrintouts(const Tool &tool, const QCommandLineParser &parser)
    : m_tool(tool), m_parser(parser)
{
}

void ReportPrintouts::addOptions(QCommandLineParser &parser)
{
    // --print is a plain flag without a value, so the parser hands over a printer named after it
    // as a positional argument. takesArguments() and destination() pick it up from there.
    parser.addOptions({
        {printOption, tr("Print the report on a printer: the one named after --print or by "
                         "--printer, else the system's default printer.")},
        {printerOption, tr("The printer (CUPS queue) to print on."), tr("NAME")},
        {pdfOption, tr("Write the report into this PDF file."), tr("FILE")},
        {paperOption, tr("The paper: a4, 80mm or 58mm (a roll). Default: the printer's own, "
                         "A4 for a PDF."), tr("PAPER")},
        {unprintedOption, tr("List the confirmed orders whose bill never printed.")},
        {reprintOption, tr("Print the bill of this confirmed order again, marked as a copy, "
                           "on --printer (default: the system's default printer) or into --pdf."),
         tr("ORDER")},
    });
}

QString ReportPrintouts::help()
{
    return tr(
        "--print [PRINTER] and --pdf FILE put the report on paper, laid out as the bills\n"
        "are: the period, the site, the confirmed orders and the takings, the discarded\n"
        "and unfinished orders, each dish sold, and the takings by hour as bars. On a\n"
        "printer the command waits until the print system says that the job printed\n"
        "(exit status 0) or why it did not (1).\n"
        "\n"
        "--unprinted lists the period's confirmed orders whose bill never printed, with\n"
        "why the last try failed. --reprint ORDER prints that order's bill again, marked\n"
        "\"副本\" (copy), and records the print in the journal as the bill screen does;\n"
        "ORDER is its number, with the site in front as --unprinted lists it or without.");
}

bool ReportPrintouts::isAsked() const
{
    // --pdf serves both the report and a bill, so --reprint takes precedence: "--reprint 12 --pdf
    // bill.pdf" is false here and true in isReprintAsked().
    return (m_parser.isSet(printOption) || m_parser.isSet(pdfOption)) && !isReprintAsked();
}

bool ReportPrintouts::isUnprintedAsked() const
{
    return m_parser.isSet(unprintedOption);
}

bool ReportPrintouts::isReprintAsked() const
{
    return m_parser.isSet(reprintOption);
}

bool ReportPrintouts::takesArguments() const
{
    // With --printer given as well, a stray argument has no meaning left: "--print Bar" is
    // accepted, "--print --printer Bar Kitchen" is not, nor are two names after --print.
    return m_parser.isSet(printOption) && !m_parser.isSet(printerOption)
        && m_parser.positionalArguments().size() == 1;
}

// The first problem found is the one told, so the order of the tests decides the message when
// several apply.
QString ReportPrintouts::usageProblem() const
{
    if (m_parser.isSet(printOption) && m_parser.isSet(pdfOption))
        return tr("--print and --pdf each send the report somewhere of their own; give one");
    if (m_parser.isSet(printerOption) && m_parser.isSet(pdfOption))
        return tr("--printer and --pdf each send the printout somewhere of their own; give one");
    // isAsked() is false during a reprint, so both have to be asked before these two options count
    // as having nothing to act on.
    if ((m_parser.isSet(printerOption) || m_parser.isSet(paperOption)) && !isAsked() && !isReprintAsked())
        return tr("--printer and --paper go with --print, --pdf or --reprint");
    // This looks at the flag itself, since isAsked() hides --print once --reprint is there.
    if (isReprintAsked() && m_parser.isSet(printOption))
        return tr("--reprint prints on --printer or into --pdf");
    // reprintNumber() gives 0 for text that is no number, so this one test catches "abc", "North/"
    // and "-3" alike.
    if (isReprintAsked() && reprintNumber() <= 0)
        return tr("\"%1\" is no order's number").arg(m_parser.value(reprintOption));
    if (isUnprintedAsked() && (isAsked() || isReprintAsked()))
        return tr("--unprinted only lists; give it alone");
    if (m_parser.isSet(pdfOption) && m_parser.value(pdfOption).isEmpty())
        return tr("--pdf needs the name of a file");
    // An empty value is refused here too. Later code can therefore take an empty paper to mean
    // that --paper was not given, and any other value to be one that pdfPaper() knows.
    if (m_parser.isSet(paperOption) && !pdfPaper(m_parser.value(paperOption)))
        return tr("\"%1\" is no paper that the report knows; give a4, 80mm or 58mm")
            .arg(m_parser.value(paperOption));
    return QString();
}

// Besides laying out a PDF, this is the measure by which offeredPaper() looks for a printer's
// paper, so a change of page width here also changes which queue papers match.
std::optional<QPageLayout> ReportPrintouts::pdfPaper(const QString &name)
{
    const QString paper = name.toLower();
    if (paper == QLatin1String("a4"))
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    if (paper == QLatin1String("80mm"))
        return roll(80, 4);
    if (paper == QLatin1String("58mm"))
        return roll(58, 5);
    return std::nullopt;
}

QString ReportPrintouts::siteShown(OrderJournal &journal, const QList<SiteRows> &sites)
{
    // Head office's copy has no site of its own, only the sites' rows.
    QString unread;
    // A site that cannot be read is treated like one without a name: the rows' sites are named
    // instead, and the report still prints.
    const std::optional<QString> own = journal.site(&unread);
    if (own && !own->isEmpty())
        return *own;
    QStringList named;
    for (const SiteRows &rows : sites) {
        if (!rows.site.isEmpty())
            named << rows.site;
    }
    return named.join(tr("、"));
}

int ReportPrintouts::printTakings(const Takings &takings, const ReportPeriod &period,
                                  const QString &site) const
{
    QString error;
    const std::optional<PrintRequest> request = destination(&error);
    if (!request)
        return m_tool.fail(error);
    // Taken once, outside the factory, so that every document it makes bears the same time.
    const QDateTime now = QDateTime::currentDateTime();
    DocumentPrinter printer(TakingsDocument::documentName(period),
                            [&](const QPageLayout &page, QPagedPaintDevice *device) {
                                return std::make_unique<TakingsDocument>(takings, period, site, now,
                                                                         page, device);
                            });
    return send(printer, *request, tr("the report"));
}

std::optional<PrintRequest> ReportPrintouts::destination(QString *error) const
{
    const QString paper = m_parser.value(paperOption);
    // A PDF is settled before the print system is asked anything, so writing one works with no
    // print server running.
    if (m_parser.isSet(pdfOption))
        return PrintRequest::toFile(m_parser.value(pdfOption), *pdfPaper(paper.isEmpty() ? QStringLiteral("a4") : paper));
    const QByteArray server = PrintQueue::server();
    // Asked before any queue is looked up, so that a server that does not answer is reported as
    // such and not as a missing printer.
    const Problem silence = PrintQueue::silence(server);
    if (!silence.isEmpty()) {
        *error = silence.detail;
        return std::nullopt;
    }
    // --printer wins over the argument after --print; value(0) is empty when there is no argument,
    // which leads on to the default queue.
    QString name = m_parser.isSet(printerOption) ? m_parser.value(printerOption)
                                                  : m_parser.positionalArguments().value(0);
    if (name.isEmpty())
        name = PrintQueue::defaultQueue(server);
    const PrintQueue queue(name, server);
    if (name.isEmpty() || !queue.exists()) {
        // A queue can also seem missing because the server cannot be reached, so that is ruled out
        // before the name or the lack of a default is blamed.
        const Problem unreachable = PrintQueue::unreachable(server);
        if (!unreachable.isEmpty())
            *error = unreachable.detail;
        else if (name.isEmpty())
            *error = tr("there is no default printer; name one with --printer");
        else
            *error = tr("there is no printer %1").arg(name);
        return std::nullopt;
    }
    // The queue's own paper unless another is asked for.
    const std::optional<QPageLayout> page = paper.isEmpty() ? queue.defaultPaper() : offeredPaper(queue, paper);
    if (!page) {
        *error = tr("the printer %1 has no paper %2").arg(name, paper);
        return std::nullopt;
    }
    PrintRequest request = PrintRequest::toQueue(name, *page);
    // The queue's own default for printing on one or both sides goes along with the job; a queue
    // that states none gets no such option.
    if (const QByteArray sides = queue.defaultSides(); !sides.isEmpty())
        request.options.emplaceBack("sides", sides);
    return request;
}

std::optional<QPageLayout> ReportPrintouts::offeredPaper(const PrintQueue &queue, const QString &paper)
{
    // Full widths are compared, margins included, and within 1 mm, as drivers round sizes
    // differently: for 80mm a paper 79.5 mm wide matches and one of 72 mm does not. Length is
    // ignored, and the first match in the queue's order is taken.
    const qreal width = pdfPaper(paper)->fullRect(QPageLayout::Millimeter).width();
    const QList<QPageLayout> offered = queue.papers();
    const auto match = std::find_if(offered.cbegin(), offered.cend(), [width](const QPageLayout &layout) {
        return qAbs(layout.fullRect(QPageLayout::Millimeter).width() - width) < 1;
    });
    return match == offered.cend() ? std::nullopt : std::optional(*match);
}

int ReportPrintouts::listUnprinted(const Takings &takings) const
{
    QString out = tr("Confirmed orders whose bill never printed:\n");
    int count = 0;
    for (const StoredOrder &order : takings.orders()) {
        // An order counts as printed once it has a printer or file on record, whatever became of
        // later tries.
        if (order.state != StoredOrder::State::Confirmed || !order.printedOn.isEmpty())
            continue;
        ++count;
        out += tr("  Order %1, %2, table %3: %4 yuan").arg(TakingsReport::orderNumber(order))
                   .arg(order.openedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                   .arg(order.table).arg(order.total);
        // A known failure is told in preference to a job; a job without either outcome was sent,
        // but its end was never recorded. An order with neither gets no remark.
        if (!order.printFailure.isEmpty())
            out += tr("; last try: %1").arg(order.printFailure);
        else if (order.printJob > 0)
            out += tr("; sent to %1 as job %2, never said to have printed").arg(order.sentTo).arg(order.printJob);
        out += QLatin1Char('\n');
    }
    if (count == 0)
        out += tr("  none\n");
    return Tool::print(out) ? Tool::Done : m_tool.cannotWrite(tr("the list of bills never printed"));
}

int ReportPrintouts::reprint(const JournalLocation &location) const
{
    // A reprint is recorded, so the journal is opened for writing; but one
    // that is not there (a mistyped --journal) is named, never made.
    if (const OrderJournal existing(location, OrderJournal::Access::ReadOnly);
        existing.problem() == OrderJournal::Problem::Missing)
        return m_tool.fail(existing.englishProblemText());
    // The read-only journal above lives only as long as its if statement, so it is closed before
    // this one opens.
    OrderJournal journal(location);
    if (!journal.isUsable())
        return m_tool.fail(journal.englishProblemText());
    const qint64 id = reprintNumber();
    QString error;
    // Checked before the lookup, because numbers repeat between sites: "North/12" at another site
    // would otherwise find that site's own order 12 and print the wrong bill.
    if (namesAnotherSite(journal, &error))
        return m_tool.fail(error);
    const std::optional<StoredOrder> order = journal.order(id, &error);
    // An empty error means that the journal was read and holds no such order; otherwise the
    // reading itself failed.
    if (!order)
        return m_tool.fail(error.isEmpty() ? tr("there is no order %1 in the journal").arg(id) : error);
    if (order->state != StoredOrder::State::Confirmed)
        return m_tool.fail(tr("order %1 was not confirmed, so it has no bill").arg(id));
    // The printer is sought only once the order is known to have a bill, so a wrong number is
    // reported without waiting on the print system.
    const std::optional<PrintRequest> request = destination(&error);
    if (!request)
        return m_tool.fail(error);
    const Bill bill = Bill::of(order->table, order->id, int(order->total), order->finishedAt.toLocalTime(),
                               order->dishes);
    DocumentPrinter printer(BillPrinter::documentName(bill), [&bill](const QPageLayout &page, QPagedPaintDevice *device) {
        return std::make_unique<BillDocument>(bill, page, device, BillDocument::Print::Copy);
    });
    return send(printer, *request, tr("the bill of order %1").arg(id), &journal, id);
}

qint64 ReportPrintouts::reprintNumber() const
{
    const QString given = m_parser.value(reprintOption);
    // Without a slash lastIndexOf() gives -1 and the whole text is read: "12" and "North/12" both
    // give 12. The last slash counts, so a site's name may contain one.
    return given.mid(given.lastIndexOf(u'/') + 1).toLongLong();
}

bool ReportPrintouts::namesAnotherSite(OrderJournal &journal, QString *error) const
{
    const QString given = m_parser.value(reprintOption);
    const qsizetype slash = given.lastIndexOf(u'/');
    if (slash < 0)
        return false;
    const std::optional<QString> own = journal.site(error);
    // A site that cannot be read also stops the reprint, with the journal's own reason in `error`.
    if (!own)
        return true;
    if (*own == given.left(slash))
        return false;
    *error = own->isEmpty() ? tr("order %1 is not of this journal's site, which has no name").arg(given)
                            : tr("order %1 is not of this journal's site, %2").arg(given, *own);
    return true;
}

int ReportPrintouts::send(DocumentPrinter &printer, const PrintRequest &request, const QString &what,
                          OrderJournal *journal, qint64 order) const
{
    const QString where = request.file.isEmpty() ? request.queue : request.file;
    // Does nothing for the takings, which come without a journal. A step that cannot be recorded
    // is told on standard error but leaves the exit status alone, since the paper may already be
    // out.
    const auto record = [&](const OrderStep &step) {
        QString unrecorded;
        if (journal && !journal->record(order, step, &unrecorded))
            m_tool.fail(tr("the print was not recorded in the journal: %1").arg(journal->englishProblemText()));
    };
    if (!printer.print(request)) {
        const QString why = printer.error().detail;
        record(OrderStep::printFailed(where, why));
        return m_tool.fail(tr("%1 was not printed: %2").arg(what, why));
    }
    // Job 0 means that a file was written: there is no queue to wait for, so the print is complete
    // and recorded at once.
    if (printer.job() == 0) {
        record(OrderStep::printed(where));
        return Tool::say(tr("Wrote %1 to %2.").arg(what, request.file)) ? Tool::Done : Tool::Failed;
    }
    // Recorded before the wait, so that a command interrupted while waiting still leaves the job
    // in the journal.
    record(OrderStep::sent(where, printer.job()));

    // Only for the messages: a queue given as "Bar/duplex" is shown as "Bar", while the watch and
    // the journal keep the full name.
    const QString queue = request.queue.section(QLatin1Char('/'), 0, 0);
    QEventLoop loop;
    // The loop owns the watch, which goes when this function returns; the handlers below can thus
    // refer to its local variables.
    auto *watch = new PrintWatch(request.queue, printer.job(), what, PrintWatch::defaultPatience,
                                 &loop, request.server);
    int status = Tool::Failed;
    QObject::connect(watch, &PrintWatch::printed, &loop, [&] {
        record(OrderStep::printed(where));
        // The status depends on the message too: a job that printed still ends as Failed when
        // standard output cannot be written, though the journal has it as printed.
        status = Tool::say(tr("Printed %1 on %2 (job %3).").arg(what, queue).arg(printer.job()))
            ? Tool::Done : Tool::Failed;
        loop.quit();
    });
    // The status keeps its initial Failed here, so only a confirmed print can end in Done.
    QObject::connect(watch, &PrintWatch::trouble, &loop, [&](const Problem &why) {
        record(OrderStep::printFailed(where, why.detail));
        m_tool.fail(tr("%1 went to %2 as job %3 but has not printed: %4")
                        .arg(what, queue).arg(printer.job()).arg(why.detail));
        loop.quit();
    });
    loop.exec();
    return status;
}
