/*
 * Carries a bill from the request to print it to a queue or a PDF file, in steps that run on the
 * screen's thread with slow work on print threads between them. start probes the print system, and
 * probed goes on to the dialog or to the offer of a file. Both can lead to print, which can also
 * be called directly, and handedOver reports its result. The steps share m_bill and m_request, and
 * a flow that is broken off or finished goes through end, which emits settled.
 */
#include "BillPrintFlow.h"

#include "BillPrintDialog.h"
#include "BillPrinter.h"
#include "Notice.h"
#include "PrintSettings.h"
#include "PrintThreads.h"
#include "PrintWatch.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>

namespace {

// Messages carry their screen's title, also after the operator has left it.
QString titleOf(const QWidget *screen)
{
    // A QPointer whose screen has been destroyed arrives here as null.
    return screen ? screen->windowTitle() : BillPrintFlow::tr("结束点菜界面");
}

} // namespace

BillPrintFlow::BillPrintFlow(QWidget *screen, Record record)
    : QObject(screen), m_screen(screen), m_record(std::move(record))
{
    // Connected once and before a future is set, so that no finished signal is missed. The
    // watchers deliver it on the flow's own thread, where widgets may be used.
    connect(&m_probe, &QFutureWatcher<PrintProblem>::finished, this, [this] { probed(m_probe.result()); });
    connect(&m_printing, &QFutureWatcher<Result>::finished, this,
            [this] { handedOver(m_printing.result()); });
}

// Qt's QPrinter asks CUPS for the default printer as it is made, and its
// dialog for the queues; libcups would wait a minute for each answer. So
// neither is made before CUPS has answered.
void BillPrintFlow::start(const Bill &bill)
{
    if (m_busy)
        return;
    m_bill = bill;
    setBusy(true);
    // The server is read here, and the print thread works with its own copy.
    m_probe.setFuture(PrintThreads::run(
        [server = PrintQueue::server()] { return PrintQueue::silence(server); }));
}

void BillPrintFlow::probed(const PrintProblem &silence)
{
    // An empty problem means that CUPS has answered.
    if (!silence.isEmpty()) {
        offerFile(silence);
        return;
    }
    openDialog();
}

void BillPrintFlow::openDialog()
{
    // Declared before the dialog, which holds a pointer to it and so must be destroyed first.
    QPrinter printer(QPrinter::HighResolution);
    BillPrintDialog dialog(m_bill, &printer, m_screen);
    // exec() waits for the operator, not for the print system, so the busy cursor has to go before
    // it.
    setBusy(false);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A dialog can also close because CUPS fell silent while it was open; that leads to the offer
    // of a file, and a plain cancel ends the flow.
    if (accepted)
        print(m_bill, PrintRequest::from(printer));
    else if (!dialog.silence().isEmpty())
        offerFile(dialog.silence());
    else
        end();
}

void BillPrintFlow::offerFile(const PrintProblem &silence)
{
    setBusy(false);
    auto *offer = Notice::offer(m_screen, QStringLiteral("printSystemSilent"), titleOf(m_screen),
                                tr("账单现在打印不了：%1\n可以先把账单存成 PDF 文件。").arg(silence.text),
                                silence.detail, tr("存成 PDF 文件"), tr("不打印"));
    // The offer does not block: this method returns at once and the flow goes on from the answer.
    // Any answer but Save, closing the box included, ends it.
    connect(offer, &QMessageBox::finished, this, [this](int button) {
        if (button == QMessageBox::Save)
            chooseFile();
        else
            end();
    });
}

void BillPrintFlow::chooseFile()
{
    auto *dialog = new QFileDialog(m_screen, tr("把账单存成 PDF 文件"),
                                   BillPrinter::proposedFile(m_bill), tr("PDF 文件 (*.pdf)"));
    dialog->setObjectName(QStringLiteral("pdfFileDialog"));
    // open() returns at once and no one keeps the pointer, so the dialog deletes itself.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) {
        // No print dialog has set a page here, so the layout is fixed: A4 upright with margins of
        // 10 mm.
        print(m_bill, PrintRequest::toFile(file, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)));
    });
    connect(dialog, &QFileDialog::rejected, this, &BillPrintFlow::end);
    dialog->open();
}

void BillPrintFlow::print(const Bill &bill, const PrintRequest &request)
{
    // Kept for the steps after printing: handedOver reads the request, and watch names the
    // document from the bill.
    m_bill = bill;
    m_request = request;
    setBusy(true);
    // Bill and request are captured as copies, and the printer is made, used and destroyed on the
    // print thread. Only the plain Result comes back.
    m_printing.setFuture(PrintThreads::run([bill, request] {
        BillPrinter printer(bill);
        Result result;
        result.handedOver = printer.print(request);
        result.problem = printer.error();
        result.outcome = printer.outcome();
        result.job = printer.job();
        return result;
    }));
}

void BillPrintFlow::handedOver(const Result &result)
{
    setBusy(false);
    const QString where = m_request.file.isEmpty() ? m_request.queue : m_request.file;
    if (!result.handedOver) {
        Notice::warn(m_screen, QStringLiteral("printNotice"), titleOf(m_screen),
                     tr("账单没有打印出来：%1").arg(result.problem.text), result.problem.detail);
        m_record.failed(where, result.problem.detail);
        end();
        return;
    }
    // Reached only after a handover that worked, so a failed request does not become the
    // remembered one.
    PrintSettings().remember(m_request);
    Notice::inform(m_screen, QStringLiteral("printDone"), titleOf(m_screen), result.outcome);
    m_record.sent(where, result.job);
    // A file has no job to follow; job numbers start above 0.
    if (result.job > 0)
        watch(result.job);
    // Comes last, so that whoever hears settled finds the message shown and the record written.
    end();
}

// The watch outlives the screen, which the operator may leave at once; its
// message then opens on its own.
void BillPrintFlow::watch(int job)
{
    auto *watch = new PrintWatch(m_request.queue, job, BillPrinter::documentName(m_bill),
                                 PrintWatch::defaultPatience, QCoreApplication::instance(),
                                 m_request.server);
    const QString queue = m_request.queue;
    // Captures copies and not `this`, as the flow is the screen's child and goes with it. A later
    // setRecord therefore does not reach a watch already running.
    connect(watch, &PrintWatch::printed, watch, [record = m_record, queue, job] { record.printed(queue, job); });
    connect(watch, &PrintWatch::trouble, watch,
            [record = m_record, queue, screen = m_screen](const PrintProblem &why) {
                Notice::warn(screen, QStringLiteral("printNotice"), titleOf(screen), why.text, why.detail);
                record.failed(queue, why.detail);
            });
}

void BillPrintFlow::setBusy(bool busy)
{
    // The flag changes even when the screen is gone; only the cursor needs it.
    m_busy = busy;
    if (!m_screen)
        return;
    if (busy)
        m_screen->setCursor(Qt::BusyCursor);
    else
        m_screen->unsetCursor();
}

void BillPrintFlow::end()
{
    // Cleared before the signal, so that a slot may start the next print at once.
    setBusy(false);
    emit settled();
}
