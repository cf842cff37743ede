/*
 * Prints one bill through DocumentPrinter, which gets the document's name and a function that lays
 * the bill out for a given page and device. print then keeps the error, the job number and a
 * sentence for the operator.
 */
#include "print/BillPrinter.h"

#include "order/Tables.h"
#include "print/BillDocument.h"
#include "print/DocumentPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QStandardPaths>

BillPrinter::BillPrinter(const Bill &bill, BillPrint print) : m_bill(bill), m_print(print) {}

// The time goes down to the minute, so two bills of one table confirmed within the same minute
// share a name.
QString BillPrinter::documentName(const Bill &bill)
{
    return tr("账单-%1-%2")
        .arg(Tables::name(bill.table), bill.confirmedAt.toString(QStringLiteral("yyyyMMdd-HHmm")));
}

QString BillPrinter::proposedFile(const Bill &bill)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(documentName(bill) + QStringLiteral(".pdf"));
}

bool BillPrinter::print(const PrintRequest &request)
{
    // Cleared first, so a failed print does not keep the sentence of an earlier one.
    m_outcome.clear();
    DocumentPrinter printer(documentName(m_bill), [this](const QPageLayout &page, QPagedPaintDevice *device) {
        return std::make_unique<BillDocument>(m_bill, page, device, m_print);
    });
    const bool handedOver = printer.print(request);
    m_error = printer.error();
    m_job = printer.job();
    // A job number above 0 means a queue took the bill, otherwise it went to a file. The operator
    // sees the queue's name up to the first slash.
    if (handedOver && m_job > 0)
        m_outcome = tr("账单已送到打印机 %1（任务 %2）。").arg(request.queue.section(QLatin1Char('/'), 0, 0)).arg(m_job);
    else if (handedOver)
        m_outcome = tr("账单已存为 %1。").arg(request.file);
    return handedOver;
}
