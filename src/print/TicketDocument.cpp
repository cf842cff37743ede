/*
 * Lays a kitchen ticket out as a text document for paper. The constructor copies the ticket, fills
 * the document through build() inside one edit block, and only then has the layout finished.
 * build() writes from top to bottom with a cursor of its own, which it moves to the end again
 * after a helper has added the heading or the dish table. The time in the body and in the page
 * line comes from one method, so the two agree.
 */
#include "print/TicketDocument.h"

#include "order/Tables.h"

#include <QTextCursor>

TicketDocument::TicketDocument(const KitchenTicket &ticket, const QPageLayout &page,
                               QPaintDevice *device)
    : PaperDocument(page, device), m_ticket(ticket)
{
    // Inside an edit block the document holds back its change signals until the block ends, so the
    // many insertions are laid out together; finishLayout() must therefore come after
    // endEditBlock().
    QTextCursor batch(&document());
    batch.beginEditBlock();
    build();
    batch.endEditBlock();
    finishLayout();
}

QString TicketDocument::documentName(const KitchenTicket &ticket)
{
    return tr("厨房单-%1-%2-%3").arg(ticket.station, Tables::name(ticket.table)).arg(ticket.orderId);
}

void TicketDocument::build()
{
    insertHeading(m_ticket.station);
    QTextCursor cursor(&document());
    // A new cursor stands at the document's start; without this move the marks and the table would
    // land in front of the heading.
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    if (m_ticket.backup) {
        cursor.insertBlock(centred, QTextCharFormat());
        cursor.insertText(tr("备用"), bold);
        cursor.insertBlock(centred, QTextCharFormat());
        cursor.insertText(tr("本应由%1的打印机打出").arg(m_ticket.station));
    }
    if (m_ticket.reprint) {
        cursor.insertBlock(centred, QTextCharFormat());
        cursor.insertText(tr("补打"), bold);
    }

    QTextBlockFormat line;
    line.setBottomMargin(layoutUnits(0.5));
    QTextCharFormat large = bold;
    large.setFontPointSize(style().heading);
    cursor.insertBlock(line, QTextCharFormat());
    cursor.insertText(Tables::name(m_ticket.table), large);
    cursor.insertBlock(line, QTextCharFormat());
    cursor.insertText(tr("单号：%1").arg(m_ticket.orderId));
    cursor.insertBlock(line);
    cursor.insertText(tr("时间：%1").arg(time()));
    cursor.insertBlock(line);
    cursor.insertText(tr("点菜：%1").arg(m_ticket.operatorName));

    QList<QStringList> rows;
    int dishes = 0;
    for (const KitchenTicket::Line &dish : std::as_const(m_ticket.lines)) {
        rows.append({dish.dish, tr("%1份").arg(dish.count)});
        // The total counts portions, not lines: 2份 of one dish and 3份 of another give 共5份.
        dishes += dish.count;
    }
    insertTable({tr("菜名"), tr("数量")}, rows);

    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat right = line;
    right.setAlignment(Qt::AlignRight);
    right.setTopMargin(layoutUnits(1.5));
    cursor.insertBlock(right);
    cursor.insertText(tr("共%1份").arg(dishes), bold);
}

QString TicketDocument::time() const
{
    return m_ticket.confirmedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString TicketDocument::pageLine(int index) const
{
    return tr("%1 %2 %3  第 %4/%5 页")
        .arg(m_ticket.station, Tables::name(m_ticket.table), time())
        .arg(index + 1)
        .arg(pageCount());
}
