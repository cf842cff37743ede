#include "BillDocument.h"

#include "Tables.h"

#include <QTextCursor>
#include <QTextTable>

#include <cmath>

BillDocument::BillDocument(const Bill &bill, const QPageLayout &page, QPaintDevice *device,
                           Print print)
    : PaperDocument(page, device), m_bill(bill), m_print(print)
{
    // One layout once the bill is in, not one for each cell.
    QTextCursor batch(&document());
    batch.beginEditBlock();
    build();
    batch.endEditBlock();
    finishLayout();
}

void BillDocument::build()
{
    insertHeading(tr("电子点菜账单"));
    QTextCursor cursor(&document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    if (m_print == Print::Copy) {
        QTextBlockFormat centred = cursor.blockFormat();
        cursor.insertBlock(centred, QTextCharFormat());
        cursor.insertText(tr("副本"), bold);
    }

    QTextBlockFormat line;
    line.setBottomMargin(layoutUnits(0.5));
    cursor.insertBlock(line, QTextCharFormat());
    cursor.insertText(tr("桌号：%1").arg(Tables::name(m_bill.table)));
    cursor.insertBlock(line);
    cursor.insertText(tr("时间：%1").arg(time()));

    buildTable();

    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat right = line;
    right.setAlignment(Qt::AlignRight);
    right.setTopMargin(layoutUnits(1.5));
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

    QTextCursor cursor(&document());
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

QString BillDocument::time() const
{
    return m_bill.confirmedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString BillDocument::pageLine(int index) const
{
    const QString copy = m_print == Print::Copy ? tr("副本 ") : QString();
    return tr("%1%2 %3  第 %4/%5 页")
        .arg(copy, Tables::name(m_bill.table), time())
        .arg(index + 1)
        .arg(pageCount());
}
