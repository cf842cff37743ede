#include "BillDocument.h"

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

// Margins, paddings and column widths are in the units of a 96 dpi screen,
// which the layout scales to the device; the page and the text are
// measured in the device's own pixels.
constexpr qreal layoutUnits(qreal millimetres)
{
    return millimetres * 96 / 25.4;
}

// Around the text in each cell of the table.
constexpr qreal cellPaddingMillimetres = 0.6;

} // namespace

BillDocument::BillDocument(const Bill &bill, const QPageLayout &page, QPaintDevice *device)
    : m_bill(bill), m_page(page), m_resolution(device->logicalDpiY())
{
    const Style style = styleFor(page);
    m_font = QFont(QLatin1String(fontFamily));
    m_font.setPointSizeF(style.text);
    m_document.documentLayout()->setPaintDevice(device);
    m_document.setDefaultFont(m_font);
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
    // One layout once the bill is in, not one for each cell.
    QTextCursor batch(&m_document);
    batch.beginEditBlock();
    build(style);
    batch.endEditBlock();

    // On a wide sheet the bill keeps to a column in the middle, so that each
    // price stays near its dish.
    const QRectF area = page.paintRectPixels(m_resolution);
    const qreal width = qMin(area.width(), widestBillMillimetres * m_resolution / 25.4);
    m_left = (area.width() - width) / 2;
    m_document.setTextWidth(width);
    m_length = m_document.size().height();
    paginate(area.height());
}

bool BillDocument::isRoll(const QPageLayout &page)
{
    return page.fullRect(QPageLayout::Millimeter).width() < widestRollMillimetres;
}

// A 58 mm roll prints about 48 mm, an 80 mm roll about 72 mm: 8.5 points
// is the receipt printers' own 24-dot type, 16 ideographs on the narrow roll.
BillDocument::Style BillDocument::styleFor(const QPageLayout &page)
{
    const qreal width = page.fullRect(QPageLayout::Millimeter).width();
    if (width < 65)
        return {12, 8.5};
    if (width < widestRollMillimetres)
        return {14, 10};
    return {20, 12};
}

void BillDocument::build(const Style &style)
{
    QTextCursor cursor(&m_document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setBottomMargin(layoutUnits(2));
    QTextCharFormat heading;
    heading.setFontPointSize(style.heading);
    heading.setFontWeight(QFont::Bold);
    cursor.setBlockFormat(centred);
    cursor.insertText(tr("电子点菜账单"), heading);

    QTextBlockFormat line;
    line.setBottomMargin(layoutUnits(0.5));
    cursor.insertBlock(line, QTextCharFormat());
    cursor.insertText(tr("桌号：%1").arg(m_bill.table));
    cursor.insertBlock(line);
    cursor.insertText(tr("时间：%1").arg(time()));

    buildTable();

    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat right = line;
    right.setAlignment(Qt::AlignRight);
    right.setTopMargin(layoutUnits(1.5));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertBlock(right);
    cursor.insertText(tr("合计：%1 元").arg(m_bill.total), bold);
}

// Two columns: the dish names take what the prices leave, and the prices
// only as much as the widest of them (or their heading) needs.
void BillDocument::buildTable()
{
    const QString priceHeading = tr("单价（元）");
    qreal priceWidth = textWidth(priceHeading);
    for (const Bill::Row &row : m_bill.rows)
        priceWidth = qMax(priceWidth, textWidth(row.price));
    const qreal priceColumn = std::ceil(priceWidth + 2 * layoutUnits(cellPaddingMillimetres) + 1);

    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints({QTextLength(QTextLength::VariableLength, 0),
                                      QTextLength(QTextLength::FixedLength, priceColumn)});
    format.setHeaderRowCount(1);
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(layoutUnits(cellPaddingMillimetres));
    format.setTopMargin(layoutUnits(1.5));

    QTextCursor cursor(&m_document);
    cursor.movePosition(QTextCursor::End);
    QTextTable *table = cursor.insertTable(int(m_bill.rows.size()) + 1, 2, format);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    fillRow(table, 0, {tr("名称"), priceHeading}, bold);
    for (int i = 0; i < m_bill.rows.size(); ++i)
        fillRow(table, i + 1, m_bill.rows[i], QTextCharFormat());
}

// The table's text starts and ends where the lines around it do.
void BillDocument::fillRow(QTextTable *table, int index, const Bill::Row &row,
                           const QTextCharFormat &text)
{
    QTextTableCellFormat nameCell;
    nameCell.setLeftPadding(0);
    table->cellAt(index, 0).setFormat(nameCell);
    table->cellAt(index, 0).firstCursorPosition().insertText(row.name, text);

    QTextTableCellFormat priceCell;
    priceCell.setRightPadding(0);
    table->cellAt(index, 1).setFormat(priceCell);
    QTextCursor price = table->cellAt(index, 1).firstCursorPosition();
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    price.setBlockFormat(right);
    price.insertText(row.price, text);
}

// In layout units.
qreal BillDocument::textWidth(const QString &text) const
{
    const QFontMetricsF metrics(m_font, m_document.documentLayout()->paintDevice());
    return metrics.horizontalAdvance(text) * 96 / m_resolution;
}

QString BillDocument::time() const
{
    return m_bill.confirmedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void BillDocument::paginate(qreal pageHeight)
{
    const qreal width = m_document.textWidth();
    m_band = 0;
    m_document.setPageSize(QSizeF(width, pageHeight));
    if (m_document.pageCount() > 1) {
        m_band = QFontMetricsF(m_font, m_document.documentLayout()->paintDevice()).lineSpacing() * 1.6;
        m_document.setPageSize(QSizeF(width, pageHeight - m_band));
    }
}

QPageLayout BillDocument::onePage() const
{
    const QMarginsF margins = m_page.margins(QPageLayout::Point);
    const qreal width = m_page.fullRect(QPageLayout::Point).width();
    // A point more than the bill needs, so that rounding never spills a line.
    const qreal length = std::ceil(m_length * 72 / m_resolution + margins.top() + margins.bottom()) + 1;
    QPageLayout fitted = m_page;
    fitted.setOrientation(QPageLayout::Portrait);
    fitted.setPageSize(QPageSize(QSizeF(width, length), QPageSize::Point));
    fitted.setMargins(m_page.margins());
    return fitted;
}

int BillDocument::pageCount() const
{
    return m_document.pageCount();
}

void BillDocument::paintPage(QPainter *painter, int index)
{
    const QSizeF page = m_document.pageSize();
    painter->save();
    painter->translate(m_left, 0);
    if (m_band > 0) {
        painter->setFont(m_font);
        painter->drawText(QRectF(0, 0, page.width(), m_band), Qt::AlignLeft | Qt::AlignTop,
                          pageLine(index));
    }
    painter->translate(0, m_band - index * page.height());
    m_document.drawContents(painter, QRectF(0, index * page.height(), page.width(), page.height()));
    painter->restore();
}

QString BillDocument::pageLine(int index) const
{
    return tr("%1号桌 %2  第 %3/%4 页").arg(m_bill.table).arg(time()).arg(index + 1).arg(pageCount());
}
