/*
 * Brings two ways of printing a kitchen ticket to one kind of Outcome. The printer's kind picks
 * the path: for the network, the ticket is turned into ESC/POS bytes and ReceiptPrinter's outcome
 * is passed on as it is; for a CUPS queue, the ticket is laid out as a document, submitted, and
 * its job polled by followJob(). The queue path borrows ReceiptPrinter's results and causes, so
 * callers need not know which path ran. Both paths block the calling thread.
 */
#include "print/StationPrinter.h"

#include "print/DocumentPrinter.h"
#include "print/PrintQueue.h"
#include "print/PrintRequest.h"
#include "print/TicketDocument.h"
#include "print/TicketEscPos.h"

#include <QDeadlineTimer>
#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QThread>

namespace {

// Pause between two questions about a job; with the default patience of 20000 ms that makes about
// 80 questions at most.
constexpr int queuePollMs = 250;
// A roll's page before the document makes it as long as it needs.
constexpr qreal rollStartMillimetres = 200;
// Taken off on all four sides, so a 58 mm roll leaves 54 mm to print on.
constexpr qreal rollMarginMillimetres = 2;

} // namespace

StationPrinter::StationPrinter(const KitchenPrinter &printer) : m_printer(printer) {}

QString StationPrinter::name(const KitchenPrinter &printer)
{
    if (printer.kind == KitchenPrinter::Kind::Cups)
        return printer.queue;
    return QStringLiteral("%1:%2").arg(printer.host).arg(printer.port);
}

StationPrinter::Outcome StationPrinter::print(const KitchenTicket &ticket) const
{
    if (m_printer.kind == KitchenPrinter::Kind::Cups)
        return printOnQueue(ticket);
    return printOnNetwork(ticket);
}

StationPrinter::Outcome StationPrinter::readiness() const
{
    if (m_printer.kind == KitchenPrinter::Kind::Cups) {
        // An empty refusal means the queue would take a ticket. The default Outcome then has cause
        // None but result Unknown, so the cause is what callers must test.
        const Problem refusal = PrintQueue(m_printer.queue).refusal();
        return refusal.isEmpty() ? Outcome()
                                 : outcome(ReceiptPrinter::Result::NotPrinted, ReceiptPrinter::Cause::Refused, refusal);
    }
    ReceiptPrinter printer(m_printer.host, quint16(m_printer.port));
    // A new ReceiptPrinter starts with its own default waits, so the station's must be set before
    // it is used.
    printer.setWaits(m_waits);
    return printer.readiness();
}

StationPrinter::Outcome StationPrinter::printOnNetwork(const KitchenTicket &ticket) const
{
    // Widths up to 58 mm use the narrow layout and anything above it the 80 mm one, so 76 would be
    // treated as 80. Modes other than Image are sent as text.
    const TicketEscPos escPos(m_printer.paperMm <= 58 ? TicketEscPos::Paper::Mm58 : TicketEscPos::Paper::Mm80,
                              m_printer.mode == KitchenPrinter::Mode::Image ? TicketEscPos::Form::Raster
                                                                            : TicketEscPos::Form::ChineseText);
    ReceiptPrinter printer(m_printer.host, quint16(m_printer.port));
    printer.setWaits(m_waits);
    return printer.print(escPos.bytes(ticket));
}

StationPrinter::Outcome StationPrinter::printOnQueue(const KitchenTicket &ticket) const
{
    const QPageLayout roll(QPageSize(QSizeF(m_printer.paperMm, rollStartMillimetres), QPageSize::Millimeter),
                           QPageLayout::Portrait,
                           QMarginsF(rollMarginMillimetres, rollMarginMillimetres, rollMarginMillimetres,
                                     rollMarginMillimetres),
                           QPageLayout::Millimeter);
    // The lambda holds the ticket by reference, which is sound because the printer is local and
    // ends before the caller's ticket does.
    DocumentPrinter printer(TicketDocument::documentName(ticket),
                            [&ticket](const QPageLayout &page, QPagedPaintDevice *device) {
                                return std::make_unique<TicketDocument>(ticket, page, device);
                            });
    // A job that could not be handed over surely did not print, and the printer's own error is
    // passed on as the reason. The job number is read only after success.
    if (!printer.print(PrintRequest::toQueue(m_printer.queue, roll)))
        return outcome(ReceiptPrinter::Result::NotPrinted, ReceiptPrinter::Cause::Refused, printer.error());
    return followJob(printer.job());
}

// A job that CUPS holds or keeps waiting may still print once its printer
// is back: it is not sent again by itself, so its outcome is unknown.
StationPrinter::Outcome StationPrinter::followJob(int job) const
{
    const PrintQueue queue(m_printer.queue);
    // A patience of 0 has already expired here, so the job is not asked about at all and the
    // outcome is Unknown.
    const QDeadlineTimer deadline(m_queuePatience);
    PrintQueue::JobState state = PrintQueue::JobState::Unknown;
    while (!deadline.hasExpired()) {
        state = queue.jobState(job);
        if (state == PrintQueue::JobState::Printed)
            return outcome(ReceiptPrinter::Result::Printed, ReceiptPrinter::Cause::None, Problem());
        // Only these two states prove that the job will not print. Stopped, Held, Waiting,
        // Printing and Unknown keep the loop going until the deadline.
        if (state == PrintQueue::JobState::Cancelled || state == PrintQueue::JobState::Aborted)
            return outcome(ReceiptPrinter::Result::NotPrinted, ReceiptPrinter::Cause::Refused,
                           PrintProblem::of(PrintProblem::What::KitchenJobEnded,
                                            QStringLiteral("CUPS ended job %1 on %2 before it printed")
                                                .arg(job).arg(m_printer.queue)));
        // The sleep does not look at the deadline, so the wait can run over it by up to one pause.
        QThread::msleep(queuePollMs);
    }
    return outcome(ReceiptPrinter::Result::Unknown, ReceiptPrinter::Cause::NoProof,
                   PrintProblem::of(PrintProblem::What::KitchenJobWaits,
                                    QStringLiteral("job %1 on %2 had not printed after %3 s")
                                        .arg(job).arg(m_printer.queue).arg(m_queuePatience / 1000),
                                    QString::number(m_queuePatience / 1000)));
}

// Takes a Problem that is already worded, where ReceiptPrinter's function of the same name derives
// the words from the cause.
StationPrinter::Outcome StationPrinter::outcome(ReceiptPrinter::Result result, ReceiptPrinter::Cause cause,
                                                const Problem &problem) const
{
    Outcome out;
    out.result = result;
    out.cause = cause;
    out.problem = problem;
    return out;
}
