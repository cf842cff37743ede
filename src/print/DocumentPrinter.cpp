/*
 * Turns a print request into a PDF held in memory, then hands it to a file or a CUPS queue. Both
 * ways share one rendering step, which paints through the layout callback and reports the page
 * layout the PDF ended up with. A failing step leaves its reason in m_error and returns false,
 * which stops the steps after it.
 */
#include "print/DocumentPrinter.h"
#include "print/PrintProblem.h"

#include "core/WholeFile.h"
#include "print/PaperDocument.h"
#include "print/PrintQueue.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

DocumentPrinter::DocumentPrinter(const QString &title, LayOut layOut)
    : m_title(title), m_layOut(std::move(layOut))
{
}

bool DocumentPrinter::print(const PrintRequest &request)
{
    // Cleared first, so that error() and job() speak of this call and not an earlier one.
    m_error = Problem();
    m_job = 0;
    // A request that names both a file and a queue goes to the file only.
    if (!request.file.isEmpty())
        return printToFile(request);
    if (!request.queue.isEmpty())
        return printToQueue(request);
    m_error = PrintProblem::of(PrintProblem::What::NoDestination,
                               tr("the print request names neither a printer nor a file"));
    return false;
}

// Qt's PDF engine ignores write errors, so the PDF is made in memory and
// written whole.
bool DocumentPrinter::printToFile(const PrintRequest &request)
{
    QByteArray pdf;
    QPageLayout used;
    if (!render(request, 0, &pdf, &used))
        return false;
    QString detail;
    const WholeFile::Written written = WholeFile::write(request.file, pdf, &detail);
    if (written == WholeFile::Written::Whole)
        return true;
    // Any result other than Whole or NotOpened counts as a file written in part.
    m_error = PrintProblem::of(written == WholeFile::Written::NotOpened ? PrintProblem::What::FileNotWritten
                                                                       : PrintProblem::What::FileNotWhole,
                               detail);
    return false;
}

// The PDF goes to CUPS over a connection that gives up within seconds, and
// the job's number comes back with CUPS's answer.
bool DocumentPrinter::printToQueue(const PrintRequest &request)
{
    const PrintQueue queue(request.queue, request.server);
    // Asked before rendering, so that no PDF is made for a queue that refuses.
    m_error = queue.refusal();
    if (!m_error.isEmpty())
        return false;
    QByteArray pdf;
    QPageLayout used;
    if (!render(request, queue.longestPage(), &pdf, &used))
        return false;
    PrintQueue::Options options = request.options;
    // Named from the layout used, not from request.page: on a roll, painting has changed the
    // page's length.
    options.emplaceBack("media", media(used));
    m_job = queue.submit(pdf, m_title, options, &m_error);
    return m_job > 0;
}

bool DocumentPrinter::render(const PrintRequest &request, qreal longest, QByteArray *pdf,
                             QPageLayout *used)
{
    QBuffer buffer(pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(request.resolution);
    writer.setPageLayout(request.page);
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("Quorin"));
    if (!paint(&writer, longest))
        return false;
    *used = writer.pageLayout();
    return true;
}

bool DocumentPrinter::paint(QPagedPaintDevice *device, qreal longest)
{
    if (PaperDocument::isRoll(device->pageLayout())) {
        // A roll is laid out twice: this first document only measures the length and is then
        // dropped. With `longest` 800, a document 1000 points long gets an 800 point page and runs
        // over several.
        QPageLayout onePage = m_layOut(device->pageLayout(), device)->onePage();
        const QSizeF size = onePage.pageSize().size(QPageSize::Point);
        if (longest > 0 && size.height() > longest)
            onePage.setPageSize(QPageSize(QSizeF(size.width(), longest), QPageSize::Point));
        // A printer that cuts no custom lengths keeps its paper, and the
        // document runs over pages.
        device->setPageLayout(onePage);
    }
    const std::unique_ptr<PaperDocument> document = m_layOut(device->pageLayout(), device);

    QPainter painter;
    // The page layout must be set before this, since begin() opens the first page with it.
    if (!painter.begin(device)) {
        m_error = unpainted(tr("could not begin the PDF"));
        return false;
    }
    for (int index = 0; index < document->pageCount(); ++index) {
        // Page 0 is already open; a newPage() for it would put a blank page in front.
        if (index > 0 && !device->newPage()) {
            m_error = unpainted(tr("could not begin page %1 of the PDF").arg(index + 1));
            return false;
        }
        document->paintPage(&painter, index);
    }
    // Ending the painter completes the PDF, so the caller's bytes are whole once this succeeds.
    if (!painter.end()) {
        m_error = unpainted(tr("could not finish the PDF"));
        return false;
    }
    return true;
}

Problem DocumentPrinter::unpainted(const QString &step)
{
    return PrintProblem::of(PrintProblem::What::NotPainted, step);
}

QByteArray DocumentPrinter::media(const QPageLayout &page)
{
    const QPageSize size = page.pageSize();
    if (!size.key().startsWith(QLatin1String("Custom")))
        return size.key().toUtf8();
    const QSizeF points = size.size(QPageSize::Point);
    // In points, with the height rounded up so that the paper is not shorter than the page: 226.8
    // by 500.2 gives "Custom.227x501".
    return QStringLiteral("Custom.%1x%2").arg(std::round(points.width())).arg(std::ceil(points.height())).toUtf8();
}
