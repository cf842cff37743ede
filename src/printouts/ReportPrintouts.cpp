/*
 * Carries out the report program's printing commands. printTakings() and reprint() take the same
 * path: destination() settles on a PDF file or on a queue and its paper, a DocumentPrinter gets a
 * function that makes the document for a page, and send() prints, waits for the job and turns the
 * outcome into an exit status. The destination is settled before anything is sent, so an unknown
 * printer or paper ends the command early. The ticket commands are passed on to TicketPrintouts.
 */
#include "printouts/ReportPrintouts.h"

#include "journal/OrderJournal.h"
#include "print/BillDocument.h"
#include "print/BillPrinter.h"
#include "print/DocumentPrinter.h"
#include "print/PrintQueue.h"
#include "print/PrintWatch.h"
#include "print/TakingsDocument.h"
#include "printouts/TicketPrintouts.h"
#include "report/Takings.h"
#include "tools/ReportPrintoutOptions.h"
#include "tools/Tool.h"

#include <QEventLoop>
#include <QPagedPaintDevice>

#include <algorithm>

namespace {

// A roll's printable width, as receipt printers print it.
QPageLayout roll(qreal width, qreal side)
{
    // The side margin comes off both edges: 80 mm with 4 leaves 72 mm to print on, and 58 mm with
    // 5 leaves 48.
    return QPageLayout(QPageSize(QSizeF(width, 200), QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(side, 3, side, 3), QPageLayout::Millimeter);
}

// The printing of the program that links this file.
const ReportPrintouts printouts;

} // namespace

std::optional<QPageLayout> ReportPrintouts::pdfPaper(const QString &name)
{
    const std::optional<ReportPrintoutOptions::Paper> paper = ReportPrintoutOptions::paperNamed(name);
    if (!paper)
        return std::nullopt;
    switch (*paper) {
    case ReportPrintoutOptions::Paper::Roll80:
        return roll(80, 4);
    case ReportPrintoutOptions::Paper::Roll58:
        return roll(58, 5);
    case ReportPrintoutOptions::Paper::A4:
        break;
    }
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

QString ReportPrintouts::siteShown(OrderJournal &journal, const QList<SiteRows> &sites)
{
    // Head office's copy has no site of its own, only the sites' rows.
    QString unread;
    // A site that cannot be read is treated like one without a name: the reason in `unread` is
    // dropped and the rows' names are used.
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

int ReportPrintouts::printTakings(const ReportPrintoutOptions &options, OrderJournal &journal,
                                  const QList<SiteRows> &sites, const Takings &takings,
                                  const ReportPeriod &period) const
{
    const QString site = siteShown(journal, sites);
    QString error;
    const std::optional<PrintRequest> request = destination(options, &error);
    if (!request)
        return options.tool().fail(error);
    // The time is taken once, outside the function below, so that a document made more than once
    // would still show the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // The function holds references to this method's arguments and locals, so the printer must not
    // be used after the method returns; send() finishes with it before that.
    DocumentPrinter printer(TakingsDocument::documentName(period),
                            [&](const QPageLayout &page, QPagedPaintDevice *device) {
                                return std::make_unique<TakingsDocument>(takings, period, site, now,
                                                                         page, device);
                            });
    return send(options, printer, *request, tr("the report"));
}

std::optional<PrintRequest> ReportPrintouts::destination(const ReportPrintoutOptions &options, QString *error)
{
    const QString paper = options.paper();
    // A PDF file comes first and needs no print system. The paper's name must be one that
    // pdfPaper() knows, since its answer is used at once, here and in offeredPaper().
    if (!options.pdfFile().isEmpty())
        return PrintRequest::toFile(options.pdfFile(), *pdfPaper(paper.isEmpty() ? QStringLiteral("a4") : paper));
    const QByteArray server = PrintQueue::server();
    // Asked before any queue is looked up, so that a silent server is reported as that and not as
    // a missing printer.
    const Problem silence = PrintQueue::silence(server);
    if (!silence.isEmpty()) {
        *error = silence.detail;
        return std::nullopt;
    }
    QString name = options.printer();
    if (name.isEmpty())
        name = PrintQueue::defaultQueue(server);
    const PrintQueue queue(name, server);
    // The server may also have gone since the first question, and then no queue would be found
    // either; so it is asked again before the printer's name is blamed.
    if (name.isEmpty() || !queue.exists()) {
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
    // A queue that names no default for the sides gets no such option in the request.
    if (const QByteArray sides = queue.defaultSides(); !sides.isEmpty())
        request.options.emplaceBack("sides", sides);
    return request;
}

std::optional<QPageLayout> ReportPrintouts::offeredPaper(const PrintQueue &queue, const QString &paper)
{
    const qreal width = pdfPaper(paper)->fullRect(QPageLayout::Millimeter).width();
    const QList<QPageLayout> offered = queue.papers();
    // Only the width is compared, as the length of a roll says nothing about which roll it is.
    // Full widths less than 1 mm apart count as the same: for 80 mm, 79.5 matches and 76 does not.
    // The first match in the queue's own order is taken.
    const auto match = std::find_if(offered.cbegin(), offered.cend(), [width](const QPageLayout &layout) {
        return qAbs(layout.fullRect(QPageLayout::Millimeter).width() - width) < 1;
    });
    return match == offered.cend() ? std::nullopt : std::optional(*match);
}

int ReportPrintouts::reprint(const ReportPrintoutOptions &options, const JournalLocation &location) const
{
    const Tool &tool = options.tool();
    int status = Tool::Done;
    const std::unique_ptr<OrderJournal> recorded = ReportPrinting::journalToRecord(tool, location, &status);
    if (!recorded)
        return status;
    OrderJournal &journal = *recorded;
    const qint64 id = options.reprintNumber();
    QString error;
    // Checked before the order is looked up: another site may have an order with the same number,
    // and this journal would then print the wrong bill.
    if (namesAnotherSite(options, journal, &error))
        return tool.fail(error);
    const std::optional<StoredOrder> order = journal.order(id, &error);
    // An empty `error` means that the journal was read and has no such order; otherwise it holds
    // why reading failed.
    if (!order)
        return tool.fail(error.isEmpty() ? tr("there is no order %1 in the journal").arg(id) : error);
    if (order->state != StoredOrder::State::Confirmed)
        return tool.fail(tr("order %1 was not confirmed, so it has no bill").arg(id));
    const std::optional<PrintRequest> request = destination(options, &error);
    if (!request)
        return tool.fail(error);
    const Bill bill = Bill::of(order->table, order->id, int(order->total), order->finishedAt.toLocalTime(),
                               order->dishes);
    // The bill is held by reference and has to outlive the printer's work, which ends within
    // send() below.
    DocumentPrinter printer(BillPrinter::documentName(bill), [&bill](const QPageLayout &page, QPagedPaintDevice *device) {
        return std::make_unique<BillDocument>(bill, page, device, BillDocument::Print::Copy);
    });
    return send(options, printer, *request, tr("the bill of order %1").arg(id), &journal, id);
}

int ReportPrintouts::reprintTicket(const KitchenTicketOptions &options, const JournalLocation &location) const
{
    return TicketPrintouts::reprint(options, location);
}

int ReportPrintouts::testTicket(const KitchenTicketOptions &options, const JournalLocation &location) const
{
    return TicketPrintouts::test(options, location);
}

bool ReportPrintouts::namesAnotherSite(const ReportPrintoutOptions &options, OrderJournal &journal,
                                       QString *error)
{
    const QString given = options.reprintGiven();
    // The last slash divides site from number, so a site's name may hold slashes itself: A/B/42 is
    // order 42 of site A/B. A number without a slash is taken as this journal's own.
    const qsizetype slash = given.lastIndexOf(u'/');
    if (slash < 0)
        return false;
    const std::optional<QString> own = journal.site(error);
    // A site that cannot be read counts as another one, so that the caller stops; `error` then
    // holds the journal's reason.
    if (!own)
        return true;
    if (*own == given.left(slash))
        return false;
    *error = own->isEmpty() ? tr("order %1 is not of this journal's site, which has no name").arg(given)
                            : tr("order %1 is not of this journal's site, %2").arg(given, *own);
    return true;
}

int ReportPrintouts::send(const ReportPrintoutOptions &options, DocumentPrinter &printer,
                          const PrintRequest &request, const QString &what, OrderJournal *journal,
                          qint64 order)
{
    const Tool &tool = options.tool();
    const QString where = request.file.isEmpty() ? request.queue : request.file;
    // Does nothing without a journal, as for the takings report. A step that cannot be recorded is
    // reported, but the result of fail() is not used here, so the exit status still tells how the
    // print went.
    const auto record = [&](const OrderStep &step) {
        QString unrecorded;
        if (journal && !journal->record(order, step, &unrecorded))
            tool.fail(tr("the print was not recorded in the journal: %1").arg(journal->englishProblemText()));
    };
    if (!printer.print(request)) {
        const QString why = printer.error().detail;
        record(OrderStep::printFailed(where, why));
        return tool.fail(tr("%1 was not printed: %2").arg(what, why));
    }
    // Job 0 means there is no job to watch: the document went into a file, and the command is done
    // once it has said so.
    if (printer.job() == 0) {
        record(OrderStep::printed(where));
        return Tool::say(tr("Wrote %1 to %2.").arg(what, request.file)) ? Tool::Done : Tool::Failed;
    }
    // Recorded before the wait, so that the journal knows of the job even if the program is
    // stopped before the outcome is in.
    record(OrderStep::sent(where, printer.job()));

    // Messages name the queue without what follows a slash, so office/draft is shown as office;
    // the watch below gets the full name.
    const QString queue = request.queue.section(QLatin1Char('/'), 0, 0);
    QEventLoop loop;
    // The watch is a child of `loop` and is deleted with it when this method returns.
    auto *watch = new PrintWatch(request.queue, printer.job(), what, PrintWatch::defaultPatience,
                                 &loop, request.server);
    // Stays a failure unless the job has printed and the message saying so could be written.
    int status = Tool::Failed;
    QObject::connect(watch, &PrintWatch::printed, &loop, [&] {
        record(OrderStep::printed(where));
        status = Tool::say(tr("Printed %1 on %2 (job %3).").arg(what, queue).arg(printer.job()))
            ? Tool::Done : Tool::Failed;
        loop.quit();
    });
    // Both handlers use this method's locals by reference, which holds because loop.exec() keeps
    // the method running until one of them quits the loop.
    QObject::connect(watch, &PrintWatch::trouble, &loop, [&](const Problem &why) {
        record(OrderStep::printFailed(where, why.detail));
        tool.fail(tr("%1 went to %2 as job %3 but has not printed: %4")
                        .arg(what, queue).arg(printer.job()).arg(why.detail));
        loop.quit();
    });
    loop.exec();
    return status;
}
