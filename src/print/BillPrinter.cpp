#include "BillPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("BillPrinter", text);
}

} // namespace

QString BillPrinter::html(const Bill &bill)
{
    QString rows;
    for (const Bill::Row &row : bill.rows) {
        rows += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>")
                    .arg(row.name.toHtmlEscaped(), row.price.toHtmlEscaped());
    }
    return QStringLiteral("<h1 align=\"center\">%1</h1>"
                          "<p>%2</p><p>%3</p>"
                          "<table width=\"100%\" cellpadding=\"4\">"
                          "<thead><tr><th align=\"left\">%4</th><th align=\"right\">%5</th></tr></thead>"
                          "%6</table>"
                          "<p align=\"right\"><b>%7</b></p>")
        .arg(tr("电子点菜账单"),
             tr("桌号：%1").arg(bill.table),
             tr("时间：%1").arg(bill.confirmedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
             tr("名称"), tr("单价（元）"), rows,
             tr("合计：%1 元").arg(bill.total));
}

bool BillPrinter::print(const Bill &bill, QPrinter *printer, QString *error)
{
    QPainter painter;
    if (!painter.begin(printer)) {
        *error = printer->outputFileName().isEmpty()
            ? tr("打印机 %1 无法打开").arg(printer->printerName())
            : tr("文件 %1 无法写入").arg(printer->outputFileName());
        return false;
    }

    QTextDocument document;
    document.documentLayout()->setPaintDevice(printer);
    // This font's glyphs map back to the ideographs themselves (other CJK
    // fonts share glyphs with the Kangxi radicals, and the PDF's text would
    // then read as radicals), so a printed PDF can be searched and copied.
    document.setDefaultFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 12));
    document.setHtml(html(bill));
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    document.setPageSize(page.size());

    const int pages = document.pageCount();
    for (int index = 0; index < pages; ++index) {
        if (index > 0 && !printer->newPage()) {
            *error = tr("无法开始新的一页");
            return false;
        }
        painter.save();
        const QRectF shown(0, index * page.height(), page.width(), page.height());
        painter.translate(0, -shown.top());
        document.drawContents(&painter, shown);
        painter.restore();
    }
    if (!painter.end()) {
        *error = tr("打印没有完成");
        return false;
    }
    return true;
}
