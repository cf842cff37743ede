#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

struct KitchenTicket;

// A kitchen ticket as ESC/POS bytes for a receipt printer, from ESC @ to the
// cut: the station (and 备用 when it prints on another printer, 补打 when
// printed again), the table in large letters, the order's number, time and
// who took it, then each dish with its count, a long name wrapped under
// itself. Laid out in the columns of font A, 32 across 58 mm paper and 48
// across 80 mm, a Chinese character taking two. Either as text in the
// printer's Chinese mode, encoded to GB18030 by Qt's ICU converter, or, for
// a printer without Chinese characters, as the same lines drawn with
// QPainter and sent as a GS v 0 raster image. ¥ (U+00A5), which GBK lacks,
// is printed as ￥ (U+FFE5). Works on any thread (the image needs a
// QGuiApplication for its fonts); nothing fails.
class TicketEscPos
{
    Q_DECLARE_TR_FUNCTIONS(TicketEscPos)

public:
    enum class Paper { Mm58, Mm80 };
    enum class Form { ChineseText, Raster };

    TicketEscPos(Paper paper, Form form);

    static int columns(Paper paper) { return paper == Paper::Mm58 ? 32 : 48; }
    // How many columns `text` takes in Chinese mode: one for each character
    // that GB18030 holds in a byte, two for any other.
    static int width(const QString &text);

    QByteArray bytes(const KitchenTicket &ticket) const;
    // The raster form's picture, one bit a dot, as bytes() sends it.
    QImage image(const KitchenTicket &ticket) const;

private:
    struct Line {
        QString text;
        // 1 or 2: GS ! multiplies each character's width and height.
        int wide = 1;
        int tall = 1;
        bool bold = false;
        bool centred = false;
    };

    QList<Line> layout(const KitchenTicket &ticket) const;
    void addHeading(QList<Line> &lines, const QString &text) const;
    void addDish(QList<Line> &lines, const QString &dish, const QString &count, int countWidth) const;
    static QStringList wrap(const QString &text, int firstWidth, int restWidth);
    static QString printable(const QString &text);
    QByteArray textBytes(const QList<Line> &lines) const;
    QByteArray rasterBytes(const QImage &image) const;
    QImage draw(const QList<Line> &lines) const;

    Paper m_paper;
    Form m_form;
};
