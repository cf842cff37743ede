#pragma once

#include "Bill.h"

#include <QCoreApplication>
#include <QFont>
#include <QPageLayout>
#include <QTextDocument>

class QPainter;
class QPaintDevice;
class QTextCharFormat;
class QTextTable;

// The bill laid out for the paper it goes to: heading, table, time, every
// dish with its price, and the total. On a receipt roll the text is
// smaller and the prices take only the width they need, so that the dish
// names stay whole and nothing passes the printable width. A bill that
// needs more than one page names its table and the page at the top of each.
class BillDocument
{
    Q_DECLARE_TR_FUNCTIONS(BillDocument)

public:
    // Laid out within the printable part of `page`; `device` gives the
    // resolution that the fonts are measured at.
    BillDocument(const Bill &bill, const QPageLayout &page, QPaintDevice *device);

    // Paper narrower than this comes on a roll: its page can be as long as
    // the bill.
    static constexpr qreal widestRollMillimetres = 90;
    static bool isRoll(const QPageLayout &page);
    static constexpr qreal widestBillMillimetres = 120;

    // The page with the length that holds the whole bill on one page.
    QPageLayout onePage() const;

    int pageCount() const;
    // Paints page `index` (from 0) with the painter's origin at the top
    // left corner of the printable area.
    void paintPage(QPainter *painter, int index);

private:
    // Sizes of the printed text, in points.
    struct Style {
        qreal heading;
        qreal text;
    };
    static Style styleFor(const QPageLayout &page);

    void build(const Style &style);
    void buildTable();
    void fillRow(QTextTable *table, int index, const Bill::Row &row, const QTextCharFormat &text);
    qreal textWidth(const QString &text) const;
    QString time() const;
    void paginate(qreal pageHeight);
    QString pageLine(int index) const;

    Bill m_bill;
    QPageLayout m_page;
    int m_resolution;
    QFont m_font;
    QTextDocument m_document;
    // The whole bill's height, and the band at the top of each page that
    // names the table (none on a single page); in device pixels.
    qreal m_length = 0;
    qreal m_band = 0;
    // From the left edge of the printable area to the bill's.
    qreal m_left = 0;
};
