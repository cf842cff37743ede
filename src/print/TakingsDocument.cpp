/*
 * Lays out a takings report as a text document: heading, dates and sums, a table of dishes, and a
 * bar chart by hour. The constructor does all the work, with build() adding the parts from top to
 * bottom inside one edit block and finishLayout() following once the content is complete. Each
 * part is appended at the document's end, so the order of calls in build() is the order on paper.
 * The chart is itself a borderless table whose bars are one small image stretched to different
 * widths.
 */
#include "print/TakingsDocument.h"

#include "report/LocalClock.h"

#include <QImage>
#include <QTextCursor>
#include <QTextTable>
#include <QUrl>

namespace {

// A key inside the document, not a place to load from: addHourBars() stores the image under it and
// each bar refers to it by the same name.
const QUrl barImage(QStringLiteral("quorin:bar"));
// How high a bar stands, in millimetres.
constexpr qreal barMillimetres = 2.5;

} // namespace

// The takings are kept by reference, so they must outlive this document; the period, site and time
// are copied.
TakingsDocument::TakingsDocument(const Takings &takings, const ReportPeriod &period,
                                 const QString &site, const QDateTime &printedAt,
                                 const QPageLayout &page, QPaintDevice *device)
    : PaperDocument(page, device), m_takings(takings), m_period(period), m_site(site),
      m_printedAt(printedAt)
{
    QTextCursor batch(&document());
    // Grouping the edits lets Qt lay the text out once at the end, not after each insertion. The
    // block must be closed before finishLayout().
    batch.beginEditBlock();
    build();
    batch.endEditBlock();
    finishLayout();
}

QString TakingsDocument::documentName(const ReportPeriod &period)
{
    const QString format = QStringLiteral("yyyyMMdd");
    if (period.isOneDay())
        return tr("营业日报-%1").arg(period.first.toString(format));
    return tr("营业报表-%1-%2").arg(period.first.toString(format), period.last.toString(format));
}

void TakingsDocument::build()
{
    using State = StoredOrder::State;
    insertHeading(m_period.isOneDay() ? tr("营业日报") : tr("营业报表"));
    QTextCursor cursor(&document());
    // A new cursor stands at the start of the document, so it must be moved behind the heading
    // first.
    cursor.movePosition(QTextCursor::End);
    addLine(cursor, tr("日期：%1").arg(periodText()));
    if (!m_site.isEmpty())
        addLine(cursor, tr("门店：%1").arg(m_site));
    addLine(cursor, tr("打印时间：%1").arg(m_printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));

    const Takings::Sum &confirmed = m_takings.sum(State::Confirmed);
    const Takings::Sum &discarded = m_takings.sum(State::Discarded);
    const Takings::Sum &unfinished = m_takings.sum(State::Unfinished);
    // Only confirmed orders count as turnover. Discarded and unfinished ones get their own lines
    // and are not added in.
    addLine(cursor, tr("营业额：%1 元").arg(confirmed.amount), true);
    addLine(cursor, tr("确认的订单：%1 单").arg(confirmed.count));
    addLine(cursor, tr("作废的订单：%1 单，%2 元").arg(discarded.count).arg(discarded.amount));
    addLine(cursor, tr("未完成的订单：%1 单，%2 元").arg(unfinished.count).arg(unfinished.amount));

    QList<QStringList> dishes;
    for (const Takings::DishSold &dish : m_takings.dishesSold())
        dishes.append({dish.name, QString::number(dish.count), QString::number(dish.amount)});
    insertTable({tr("菜名"), tr("份数"), tr("金额（元）")}, dishes);

    // The table was not inserted through this cursor, so it is set to the end again before the
    // chart's title.
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat gap;
    gap.setTopMargin(layoutUnits(3));
    cursor.insertBlock(gap, QTextCharFormat());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(tr("每小时营业额（元）"), bold);
    addHourBars();
}

void TakingsDocument::addLine(QTextCursor &cursor, const QString &text, bool bold)
{
    QTextBlockFormat line;
    line.setBottomMargin(layoutUnits(0.5));
    QTextCharFormat format;
    if (bold)
        format.setFontWeight(QFont::Bold);
    // The block comes first so that the text starts a new paragraph. Its plain character format
    // keeps bold from an earlier line out of this one.
    cursor.insertBlock(line, QTextCharFormat());
    cursor.insertText(text, format);
}

// The hours from the first to the last with takings, each with a bar as
// long as its share of the busiest hour, and the amount.
void TakingsDocument::addHourBars()
{
    const std::array<qint64, 24> hours = takingsByHour();
    // Trims empty hours at both ends but keeps those between. Takings at 11, 12 and 18 give first
    // = 11 and last = 18, so eight rows, with 13 to 17 showing 0 and no bar.
    int first = 0;
    while (first < 24 && hours[size_t(first)] == 0)
        ++first;
    int last = 23;
    while (last > first && hours[size_t(last)] == 0)
        --last;
    // first reaches 24 when all the hours are zero. Leaving here keeps the code below from
    // indexing past the array.
    if (first == 24) {
        QTextCursor cursor(&document());
        cursor.movePosition(QTextCursor::End);
        addLine(cursor, tr("没有营业额。"));
        return;
    }
    const qint64 busiest = *std::max_element(hours.begin(), hours.end());
    QStringList labels;
    QStringList amounts;
    for (int hour = first; hour <= last; ++hour) {
        labels << tr("%1时").arg(hour, 2, 10, QLatin1Char('0'));
        amounts << QString::number(hours[size_t(hour)]);
    }
    const QTextLength labelColumn = fittedColumn(labels);
    const QTextLength amountColumn = fittedColumn(amounts);
    // What remains for the longest bar after both outer columns and the padding on either side of
    // it. With a width of 500, columns of 40 and 60 and a padding of 5, that is 390.
    const qreal barWidth = columnWidth() - labelColumn.rawValue() - amountColumn.rawValue()
        - 2 * layoutUnits(cellPaddingMillimetres);

    // One dark pixel is enough, since each bar sets its own width and height.
    QImage ink(1, 1, QImage::Format_RGB32);
    ink.fill(QColor(64, 64, 64));
    document().addResource(QTextDocument::ImageResource, barImage, ink);
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints({labelColumn, QTextLength(QTextLength::VariableLength, 0), amountColumn});
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(layoutUnits(cellPaddingMillimetres));
    format.setTopMargin(layoutUnits(1));
    QTextCursor cursor(&document());
    cursor.movePosition(QTextCursor::End);
    QTextTable *table = cursor.insertTable(int(labels.size()), 3, format);
    for (int row = 0; row < labels.size(); ++row) {
        // Rows count from 0 and hours from first, so with first = 11 row 2 is hour 13.
        const qint64 amount = hours[size_t(first + row)];
        QTextTableCellFormat edge;
        // No outer padding here, nor on the right of the last column, so the chart lines up with
        // the edges of the text.
        edge.setLeftPadding(0);
        table->cellAt(row, 0).setFormat(edge);
        table->cellAt(row, 0).firstCursorPosition().insertText(labels[row]);
        if (amount > 0) {
            QTextImageFormat bar;
            bar.setName(barImage.toString());
            // Scaled to the busiest hour: with 390 units, 300 out of 600 gives 195. The lower
            // limit of 1 keeps a very small amount visible. The test for amount > 0 also means
            // that busiest is above zero, so the division is sound.
            bar.setWidth(qMax<qreal>(1, barWidth * qreal(amount) / qreal(busiest)));
            bar.setHeight(layoutUnits(barMillimetres));
            table->cellAt(row, 1).firstCursorPosition().insertImage(bar);
        }
        QTextTableCellFormat end;
        end.setRightPadding(0);
        table->cellAt(row, 2).setFormat(end);
        QTextCursor figure = table->cellAt(row, 2).firstCursorPosition();
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        figure.setBlockFormat(right);
        figure.insertText(amounts[row]);
    }
}

// By the local hour in which each confirmed order was opened, over every
// day of the period.
std::array<qint64, 24> TakingsDocument::takingsByHour() const
{
    // The braces set all the hours to zero, which the sums below and the trimming in addHourBars()
    // rely on.
    std::array<qint64, 24> hours{};
    LocalClock clock;
    for (const StoredOrder &order : m_takings.orders()) {
        // An order opened at 11:59 counts wholly under hour 11, however late it was finished. The
        // same hour on different days adds up in one slot.
        if (order.state == StoredOrder::State::Confirmed)
            hours[size_t(clock.toLocal(order.openedAt).time().hour())] += order.total;
    }
    return hours;
}

QString TakingsDocument::periodText() const
{
    const QString first = m_period.first.toString(Qt::ISODate);
    if (m_period.isOneDay())
        return first;
    return tr("%1 至 %2").arg(first, m_period.last.toString(Qt::ISODate));
}

QString TakingsDocument::pageLine(int index) const
{
    // index counts from 0, so the first of two pages reads 1/2. The texts are filled in before the
    // numbers, matching the order of the placeholders.
    return tr("%1 %2  第 %3/%4 页")
        .arg(m_period.isOneDay() ? tr("营业日报") : tr("营业报表"), periodText())
        .arg(index + 1)
        .arg(pageCount());
}
