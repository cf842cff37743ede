#include "print/PaperDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextCursor>
#include <QTextTable>

#include <cmath>

namespace {

// This font's glyphs map back to the ideographs themselves (other CJK fonts
// share glyphs with the Kangxi radicals, and the PDF's text would then read
// as radicals), so a printed PDF can be searched and copied.
const char *const fontFamily = "WenQuanYi Micro Hei";

} // namespace

PaperDocument::PaperDocument(const QPageLayout &page, QPaintDevice *device)
    : m_page(page), m_resolution(device->logicalDpiY()), m_style(styleFor(page))
{
    m_font = QFont(QLatin1String(fontFamily));
    m_font.setPointSizeF(m_style.text);
    // With this device the layout measures text at the device's resolution, so heights and page
    // sizes come out in its pixels rather than the screen's.
    m_document.documentLayout()->setPaintDevice(device);
    m_document.setDefaultFont(m_font);
    // The printable area already leaves out the paper's margins; Qt's default document margin
    // would inset the text a second time.
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
}

PaperDocument::~PaperDocument() = default;

// The full paper width counts, margins included; paper of exactly 90 mm is already a sheet.
bool PaperDocument::isRoll(const QPageLayout &page)
{
    return page.fullRect(QPageLayout::Millimeter).width() < widestRollMillimetres;
}

// A 58 mm roll prints about 48 mm, an 80 mm roll about 72 mm: 8.5 points
// is the receipt printers' own 24-dot type, 16 ideographs on the narrow roll.
PaperDocument::Style PaperDocument::styleFor(const QPageLayout &page)
{
    const qreal width = page.fullRect(QPageLayout::Millimeter).width();
    if (width < 65)
        return {12, 8.5};
    if (width < widestRollMillimetres)
        return {14, 10};
    return {20, 12};
}

// Measures in device pixels with the body font, then converts: 600 pixels at 600 dpi are one inch,
// so 96 units.
qreal PaperDocument::textWidth(const QString &text) const
{
    const QFontMetricsF metrics(m_font, m_document.documentLayout()->paintDevice());
    return metrics.horizontalAdvance(text) * 96 / m_resolution;
}

// Takes the same minimum as finishLayout() but needs no finished layout, so it can be asked while
// the text is being written. At 300 dpi the 120 mm limit is about 1417 pixels, or 453.5 units.
qreal PaperDocument::columnWidth() const
{
    const QRectF area = m_page.paintRectPixels(m_resolution);
    return qMin(area.width(), widestColumnMillimetres * m_resolution / 25.4) * 96 / m_resolution;
}

// Replaces the format of the document's last block and writes into it. No block is begun before or
// after, so text that must stand on its own line needs a new block from the caller.
void PaperDocument::insertHeading(const QString &text)
{
    QTextCursor cursor(&m_document);
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setBottomMargin(layoutUnits(2));
    QTextCharFormat heading;
    heading.setFontPointSize(m_style.heading);
    heading.setFontWeight(QFont::Bold);
    cursor.setBlockFormat(centred);
    cursor.insertText(text, heading);
}

QTextLength PaperDocument::fittedColumn(const QStringList &texts) const
{
    qreal widest = 0;
    for (const QString &text : texts)
        widest = qMax(widest, textWidth(text));
    return QTextLength(QTextLength::FixedLength,
                       std::ceil(widest + 2 * layoutUnits(cellPaddingMillimetres) + 1));
}

// The heading decides the number of columns: a shorter row leaves empty cells, and values beyond
// the heading are dropped.
QTextTable *PaperDocument::insertTable(const QStringList &heading, const QList<QStringList> &rows)
{
    const int columns = int(heading.size());
    QList<QTextLength> widths{QTextLength(QTextLength::VariableLength, 0)};
    for (int column = 1; column < columns; ++column) {
        QStringList texts{heading[column]};
        for (const QStringList &row : rows)
            texts << row.value(column);
        widths << fittedColumn(texts);
    }
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(widths);
    // Qt repeats header rows at the top of each page the table runs on to.
    format.setHeaderRowCount(1);
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(layoutUnits(cellPaddingMillimetres));
    format.setTopMargin(layoutUnits(1.5));

    QTextCursor cursor(&m_document);
    cursor.movePosition(QTextCursor::End);
    QTextTable *table = cursor.insertTable(int(rows.size()) + 1, columns, format);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int column = 0; column < columns; ++column)
        fillCell(table, 0, column, heading[column], bold);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < columns; ++column)
            fillCell(table, row + 1, column, rows[row].value(column), QTextCharFormat());
    }
    return table;
}

void PaperDocument::fillCell(QTextTable *table, int row, int column, const QString &text,
                             const QTextCharFormat &format)
{
    // Properties left unset here fall back to the table's cell padding, so only the table's two
    // outer edges lose theirs; a single column loses both.
    QTextTableCellFormat cell;
    if (column == 0)
        cell.setLeftPadding(0);
    if (column == table->columns() - 1)
        cell.setRightPadding(0);
    table->cellAt(row, column).setFormat(cell);
    QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
    if (column > 0) {
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        cursor.setBlockFormat(right);
    }
    cursor.insertText(text, format);
}

// On a wide sheet the text keeps to a column in the middle, so that each
// figure stays near its name.
void PaperDocument::finishLayout()
{
    const QRectF area = m_page.paintRectPixels(m_resolution);
    const qreal width = qMin(area.width(), widestColumnMillimetres * m_resolution / 25.4);
    m_left = (area.width() - width) / 2;
    m_document.setTextWidth(width);
    m_length = lengthOnOnePage();
    paginate(area.height());
}

// Laid out on pages, a long document (a metre or so of roll) pushes its
// last rows onto a second page although a page as long as its text would
// hold them: the length is found as the layout of pages needs it, to
// within a point, so that nothing spills and little paper is fed.
qreal PaperDocument::lengthOnOnePage()
{
    const qreal width = m_document.textWidth();
    const qreal padding = cellPaddingPoints() * m_resolution / 72;
    const auto fits = [&](qreal length) {
        m_document.setPageSize(QSizeF(width, length + padding));
        return m_document.pageCount() == 1;
    };
    qreal shorter = m_document.size().height();
    if (fits(shorter))
        return shorter;
    // What spilt ends there; a page that long holds it all.
    qreal longer = m_document.documentLayout()->blockBoundingRect(m_document.lastBlock()).bottom();
    for (int tries = 0; tries < 8 && !fits(longer); ++tries)
        longer += longer - shorter;
    while (longer - shorter > m_resolution / 72.0) {
        const qreal middle = (shorter + longer) / 2;
        (fits(middle) ? longer : shorter) = middle;
    }
    return longer;
}

qreal PaperDocument::cellPaddingPoints()
{
    return std::ceil(cellPaddingMillimetres * 72 / 25.4);
}

void PaperDocument::paginate(qreal pageHeight)
{
    const qreal width = m_document.textWidth();
    m_band = 0;
    m_document.setPageSize(QSizeF(width, pageHeight));
    if (m_document.pageCount() > 1) {
        // The line that names each page takes two lines where it is longer
        // than the width (a period on a roll), and a little room below.
        const QFontMetricsF metrics(m_font, m_document.documentLayout()->paintDevice());
        const QRectF line = metrics.boundingRect(QRectF(0, 0, width, pageHeight), Qt::TextWordWrap,
                                                 pageLine(m_document.pageCount() - 1));
        m_band = qMax(line.height(), metrics.lineSpacing()) + metrics.lineSpacing() * 0.6;
        m_document.setPageSize(QSizeF(width, pageHeight - m_band));
    }
}

QPageLayout PaperDocument::onePage() const
{
    const QMarginsF margins = m_page.margins(QPageLayout::Point);
    const qreal width = m_page.fullRect(QPageLayout::Point).width();
    // A point more than the document needs, so that rounding never spills a
    // line, and a cell's padding: split into pages, the layout keeps room
    // for it below a table's last row, and a table at the end (the takings
    // by hour) would spill onto a second page.
    const qreal length =
        std::ceil(m_length * 72 / m_resolution + margins.top() + margins.bottom()) + 1 + cellPaddingPoints();
    QPageLayout fitted = m_page;
    fitted.setOrientation(QPageLayout::Portrait);
    fitted.setPageSize(QPageSize(QSizeF(width, length), QPageSize::Point));
    fitted.setMargins(m_page.margins());
    return fitted;
}

int PaperDocument::pageCount() const
{
    return m_document.pageCount();
}

void PaperDocument::paintPage(QPainter *painter, int index)
{
    const QSizeF page = m_document.pageSize();
    painter->save();
    painter->translate(m_left, 0);
    if (m_band > 0) {
        painter->setFont(m_font);
        painter->drawText(QRectF(0, 0, page.width(), m_band), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          pageLine(index));
    }
    painter->translate(0, m_band - index * page.height());
    m_document.drawContents(painter, QRectF(0, index * page.height(), page.width(), page.height()));
    painter->restore();
}
