/*
 * Carries one bill from the operator's press to its outcome through a chain of callbacks. start()
 * has the print system probed, probed() goes on to the print dialog or to the offer of a PDF file,
 * and both lead to print() or, when the operator declines, to end(). m_busy is set during the
 * probe and the sending, and cleared while the operator is being asked. From print() on, the
 * outcome travels in a copied Sending rather than in members, because the flow is the screen's
 * child and can be destroyed first.
 */
#include "screens/BillPrintFlow.h"

#include "print/BillPrinter.h"
#include "print/PrintQueue.h"
#include "print/PrintThreads.h"
#include "print/PrintWatch.h"
#include "screens/BillPrintDialog.h"
#include "screens/Notice.h"
#include "screens/PrinterRequest.h"
#include "screens/PrintSettings.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>

namespace {

// Messages carry their screen's title, also after the operator has left it.
QString titleOf(const QWidget *screen)
{
    return screen ? screen->windowTitle() : BillPrintFlow::tr("结束点菜界面");
}

} // namespace

BillPrintFlow::BillPrintFlow(QWidget *screen, Record record)
    : QObject(screen), m_screen(screen), m_record(std::move(record))
{
    connect(&m_probe, &QFutureWatcher<Problem>::finished, this, [this] { probed(m_probe.result()); });
}

// Qt's QPrinter asks CUPS for the default printer as it is made, and its
// dialog for the queues; libcups would wait a minute for each answer. So
// neither is made before CUPS has answered.
void BillPrintFlow::start(const Bill &bill)
{
    if (m_busy)
        return;
    // Kept in a member because start() returns before the probe has answered, and the dialogs that
    // follow need the bill.
    m_bill = bill;
    setBusy(true);
    // The server is read here and captured by value, so the task touches nothing of the flow and
    // may outlast it.
    m_probe.setFuture(PrintThreads::run(
        [server = PrintQueue::server()] { return PrintQueue::silence(server); }));
}

void BillPrintFlow::probed(const Problem &silence)
{
    if (!silence.isEmpty()) {
        offerFile(silence);
        return;
    }
    openDialog();
}

void BillPrintFlow::openDialog()
{
    // Locals are destroyed in reverse order, so the guard outlasts the dialog, which holds a
    // reference to it.
    HungPrintSystemGuard guard;
    QPrinter printer(QPrinter::HighResolution);
    BillPrintDialog dialog(m_bill, &printer, guard, m_screen);
    setBusy(false);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A dialog that closed unaccepted either met a silent print system, which leads to the PDF
    // offer, or was cancelled, which ends the flow.
    if (accepted)
        print(m_bill, PrinterRequest::from(printer));
    else if (!dialog.silence().isEmpty())
        offerFile(dialog.silence());
    else
        end();
}

void BillPrintFlow::offerFile(const Problem &silence)
{
    setBusy(false);
    auto *offer = Notice::offer(m_screen, QStringLiteral("printSystemSilent"), titleOf(m_screen),
                                tr("账单现在打印不了：%1\n可以先把账单存成 PDF 文件。").arg(silence.text),
                                silence.detail, tr("存成 PDF 文件"), tr("不打印"));
    // Any result but Save, closing the box included, counts as declining.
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
    // open() returns at once, so the dialog lives on the heap and deletes itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) {
        // A4 is 210 by 297 mm, so margins of 10 mm leave 190 by 277 mm for the bill.
        print(m_bill, PrintRequest::toFile(file, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)));
    });
    connect(dialog, &QFileDialog::rejected, this, &BillPrintFlow::end);
    dialog->open();
}

// The operator may leave the bill while it is sent (Escape): the bill
// still goes, and what becomes of it is recorded, followed and shown.
void BillPrintFlow::print(const Bill &bill, const PrintRequest &request)
{
    m_bill = bill;
    setBusy(true);
    const Sending sending{m_screen, m_record, request, BillPrinter::documentName(bill)};
    // Owned by the application, not by the flow, so the result still arrives when the screen is
    // gone; the watcher deletes itself once it has.
    auto *printing = new QFutureWatcher<Result>(QCoreApplication::instance());
    connect(printing, &QFutureWatcher<Result>::finished, printing, [printing, sending, flow = QPointer(this)] {
        printing->deleteLater();
        handedOver(sending, printing->result());
        if (flow)
            flow->end();
    });
    // The printer is made, used and destroyed on the print thread; only the plain Result crosses
    // back to the screen's thread.
    printing->setFuture(PrintThreads::run([bill, request] {
        BillPrinter printer(bill);
        Result result;
        result.handedOver = printer.print(request);
        result.problem = printer.error();
        result.outcome = printer.outcome();
        result.job = printer.job();
        return result;
    }));
}

void BillPrintFlow::handedOver(const Sending &sending, const Result &result)
{
    const QPointer<QWidget> &screen = sending.screen;
    const PrintRequest &request = sending.request;
    // A request without a file name went to a queue, so the record gets the queue's name instead.
    const QString where = request.file.isEmpty() ? request.queue : request.file;
    if (!result.handedOver) {
        Notice::warn(screen, QStringLiteral("printNotice"), titleOf(screen),
                     tr("账单没有打印出来：%1").arg(result.problem.text), result.problem.detail);
        sending.record.failed(where, result.problem.detail);
        return;
    }
    // Reached only after a successful handover, so a request that failed is not remembered.
    PrintSettings().remember(request);
    // Once the bill is left, only trouble is worth a message.
    if (screen)
        Notice::inform(screen, QStringLiteral("printDone"), titleOf(screen), result.outcome);
    // Recorded before the watch begins, so sent() comes before printed() or failed() for the same
    // job.
    sending.record.sent(where, result.job);
    if (result.job > 0)
        watch(sending, result.job);
}

// The watch outlives the screen, which the operator may leave at once; its
// message then opens on its own.
void BillPrintFlow::watch(const Sending &sending, int job)
{
    const PrintRequest &request = sending.request;
    auto *watch = new PrintWatch(request.queue, job, sending.title, PrintWatch::defaultPatience,
                                 QCoreApplication::instance(), request.server);
    const QString queue = request.queue;
    // The slots capture copies, since `sending` is only a reference and the watch goes on after
    // this call returns.
    connect(watch, &PrintWatch::printed, watch,
            [record = sending.record, queue, job] { record.printed(queue, job); });
    // Trouble can come after sent(), so a record must accept failed() for a bill it already holds
    // as sent.
    connect(watch, &PrintWatch::trouble, watch,
            [record = sending.record, queue, screen = sending.screen](const Problem &why) {
                Notice::warn(screen, QStringLiteral("printNotice"), titleOf(screen), why.text, why.detail);
                record.failed(queue, why.detail);
            });
}

void BillPrintFlow::setBusy(bool busy)
{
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
    // Cleared before the signal, so a slot on settled() can start the next bill at once.
    setBusy(false);
    emit settled();
}
