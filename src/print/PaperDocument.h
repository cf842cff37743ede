#pragma once

#include <QFont>
#include <QPageLayout>
#include <QTextDocument>

class QPainter;
class QPaintDevice;
class QTextCharFormat;
class QTextLength;
class QTextTable;

// A printed document laid out for the paper it goes to, by the rules every
// printout of the restaurant follows: on a receipt roll the text is smaller
// and the page can be as long as the document; on a wide sheet the text
// keeps to a column in the middle; a document that needs more than one page
// says at the top of each what it is and which page. Subclasses write their
// text into document() and then call finishLayout().
class PaperDocument
{
public:
    virtual ~PaperDocument();

    // Paper narrower than this comes on a roll: its page can be as long as
    // the document.
    static constexpr qreal widestRollMillimetres = 90;
    static bool isRoll(const QPageLayout &page);
    static constexpr qreal widestColumnMillimetres = 120;

    // The page with the length that holds the whole document on one page.
    QPageLayout onePage() const;

    int pageCount() const;
    // Paints page `index` (from 0) with the painter's origin at the top
    // left corner of the printable area.
    void paintPage(QPainter *painter, int index);

protected:
    // Sizes of the printed text, in points.
    struct Style {
        qreal heading;
        qreal text;
    };

    // Laid out within the printable part of `page`; `device` gives the
    // resolution that the fonts are measured at.
    PaperDocument(const QPageLayout &page, QPaintDevice *device);

    // Margins, paddings and widths inside the document are in the units of a
    // 96 dpi screen, which the layout scales to the device.
    static constexpr qreal layoutUnits(qreal millimetres) { return millimetres * 96 / 25.4; }
    // Around the text in each cell of a table.
    static constexpr qreal cellPaddingMillimetres = 0.6;

    const Style &style() const { return m_style; }
    QTextDocument &document() { return m_document; }
    // In layout units.
    qreal textWidth(const QString &text) const;
    // The width of the column the text keeps to, in layout units.
    qreal columnWidth() const;
    // A heading line, centred and bold.
    void insertHeading(const QString &text);
    // A table at the end of the text with a bold heading row: the first
    // column takes what the others leave, and each of the others, aligned
    // right, only what its widest text needs. Its text starts and ends where
    // the lines around it do.
    QTextTable *insertTable(const QStringList &heading, const QList<QStringList> &rows);
    // A column as wide as the widest of `texts` needs.
    QTextLength fittedColumn(const QStringList &texts) const;
    // Once the text is in: fits it to the paper and splits it into pages.
    void finishLayout();
    // The line at the top of page `index` of a document of several pages.
    virtual QString pageLine(int index) const = 0;

private:
    static Style styleFor(const QPageLayout &page);
    // A cell's padding, which the layout of pages keeps below a table's
    // last row, in whole points.
    static qreal cellPaddingPoints();
    qreal lengthOnOnePage();
    static void fillCell(QTextTable *table, int row, int column, const QString &text,
                         const QTextCharFormat &format);
    void paginate(qreal pageHeight);

    QPageLayout m_page;
    int m_resolution;
    Style m_style;
    QFont m_font;
    QTextDocument m_document;
    // The whole document's height, and the band at the top of each page
    // that names it (none on a single page); in device pixels.
    qreal m_length = 0;
    qreal m_band = 0;
    // From the left edge of the printable area to the text's.
    qreal m_left = 0;
};
