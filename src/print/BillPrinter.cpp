#include "BillPrinter.h"

#include "BillDocument.h"
#include "PrintQueue.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QStandardPaths>

BillPrinter::BillPrinter(const Bill &bill) : m_bill(bill) {}

QString BillPrinter::documentName(const Bill &bill)
{
    return tr("账单-%1号桌-%2")
        .arg(bill.table)
        .arg(bill.confirmedAt.toString(QStringLiteral("yyyyMMdd-HHmm")));
}

QString BillPrinter::proposedFile(const Bill &bill)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(documentName(bill) + QStringLiteral(".pdf"));
}

bool BillPrinter::print(QPrinter *printer)
{
    m_error.clear();
    m_outcome.clear();
    m_job = 0;
    printer->setDocName(documentName(m_bill));
    if (!printer->outputFileName().isEmpty())
        return printToFile(printer);
    if (printer->outputFormat() == QPrinter::NativeFormat && !printer->printerName().isEmpty())
        return printToQueue(printer);
    m_error = tr("既没有选打印机，也没有选文件");
    return false;
}

// Qt's PDF engine ignores write errors, so the PDF is made in memory and
// written whole.
bool BillPrinter::printToFile(QPrinter *printer)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(printer->resolution());
        writer.setPageLayout(printer->pageLayout());
        writer.setTitle(printer->docName());
        writer.setCreator(QStringLiteral("Quorin"));
        if (!paint(&writer))
            return false;
    }
    const QString path = printer->outputFileName();
    if (!WholeFile::write(path, pdf.data(), &m_error))
        return false;
    m_outcome = tr("账单已存为 %1。").arg(path);
    return true;
}

// Qt's print engine hands the document to CUPS when painting ends and keeps
// CUPS's answer to itself, so the answer is read from libcups, which keeps
// it per thread, and the job is found by its name.
bool BillPrinter::printToQueue(QPrinter *printer)
{
    const PrintQueue queue(printer->printerName());
    m_error = queue.refusal();
    if (!m_error.isEmpty())
        return false;
    const int before = queue.newestJob(printer->docName());

    const QPageLayout chosen = printer->pageLayout();
    const auto restore = qScopeGuard([printer, &chosen] { printer->setPageLayout(chosen); });
    const QPageSize longest = QPrinterInfo(*printer).maximumPhysicalPageSize();
    if (!paint(printer, longest.isValid() ? longest.size(QPageSize::Point).height() : 0))
        return false;
    m_error = queue.handOverRefusal();
    if (!m_error.isEmpty())
        return false;

    m_job = queue.newestJob(printer->docName());
    if (m_job <= before) {
        m_job = 0;
        m_error = tr("打印系统里找不到账单的打印任务（打印机 %1）").arg(queue.name());
        return false;
    }
    m_outcome = tr("账单已送到打印机 %1（任务 %2）。").arg(queue.name()).arg(m_job);
    return true;
}

bool BillPrinter::paint(QPagedPaintDevice *device, qreal longest)
{
    if (BillDocument::isRoll(device->pageLayout())) {
        QPageLayout onePage = BillDocument(m_bill, device->pageLayout(), device).onePage();
        const QSizeF size = onePage.pageSize().size(QPageSize::Point);
        if (longest > 0 && size.height() > longest)
            onePage.setPageSize(QPageSize(QSizeF(size.width(), longest), QPageSize::Point));
        // A printer that cuts no custom lengths keeps its paper, and the
        // bill runs over pages.
        device->setPageLayout(onePage);
    }
    BillDocument document(m_bill, device->pageLayout(), device);

    QPainter painter;
    if (!painter.begin(device)) {
        m_error = tr("打印机无法开始打印");
        return false;
    }
    for (int index = 0; index < document.pageCount(); ++index) {
        if (index > 0 && !device->newPage()) {
            m_error = tr("无法开始新的一页");
            return false;
        }
        document.paintPage(&painter, index);
    }
    if (!painter.end()) {
        m_error = tr("打印没有完成");
        return false;
    }
    return true;
}
