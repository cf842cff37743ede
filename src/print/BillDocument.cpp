/*
 * Lays out a bill as a text document: heading, copy mark if it is a reprint, table and time, the
 * dishes, then the total. The constructor builds all of it inside one edit block and only then
 * finishes the layout. pageLine supplies the line that numbers a page.
 */
#include "print/BillDocument.h"

#include "order/Tables.h"

#include <QTextCursor>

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
    // A new cursor stands at the start of the document, so it must first move behind the heading.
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
    // The empty character format keeps the bold of the copy mark out of this line.
    cursor.insertBlock(line, QTextCharFormat());
    cursor.insertText(tr("桌号：%1").arg(Tables::name(m_bill.table)));
    cursor.insertBlock(line);
    cursor.insertText(tr("时间：%1").arg(time()));

    buildTable();

    // The total belongs behind the table, so the cursor goes to the end again.
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat right = line;
    right.setAlignment(Qt::AlignRight);
    right.setTopMargin(layoutUnits(1.5));
    cursor.insertBlock(right);
    cursor.insertText(tr("合计：%1 元").arg(m_bill.total), bold);
}

// The dish names take what the prices leave.
void BillDocument::buildTable()
{
    QList<QStringList> rows;
    for (const Bill::Row &row : std::as_const(m_bill.rows))
        rows.append({row.name, row.price});
    insertTable({tr("名称"), tr("单价（元）")}, rows);
}

QString BillDocument::time() const
{
    return m_bill.confirmedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// `index` counts from 0, so index 0 of two pages reads 1/2. The three texts go in with one arg
// call, so a percent sign in one of them is not taken for a place to fill.
QString BillDocument::pageLine(int index) const
{
    const QString copy = m_print == Print::Copy ? tr("副本 ") : QString();
    return tr("%1%2 %3  第 %4/%5 页")
        .arg(copy, Tables::name(m_bill.table), time())
        .arg(index + 1)
        .arg(pageCount());
}
