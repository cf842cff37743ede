/*
 * Turns a kitchen ticket into the bytes a receipt printer takes. layout() first makes a list of
 * lines, each with its text, size, weight and alignment, fitted to the paper's columns. Then
 * either textBytes() encodes them as text with commands, or draw() paints them and rasterBytes()
 * packs the picture; bytes() ends both forms with the same feed and cut. Wrapping, padding and
 * drawing all measure text with width(), so both forms break their lines at the same places.
 */
#include "print/TicketEscPos.h"

#include "order/KitchenTicket.h"
#include "order/Tables.h"

#include <QFont>
#include <QPainter>
#include <QStringEncoder>

namespace {
constexpr char esc = 0x1b;
constexpr char fs = 0x1c;
constexpr char gs = 0x1d;

// Font A: 12 × 24 dots a column; a line 30 dots high with its spacing.
constexpr int columnDots = 12;
constexpr int characterDots = 24;
constexpr int lineDots = 30;
// Rows in one GS v 0, well inside every printer's receive buffer.
constexpr int bandRows = 128;
constexpr int feedLines = 3;
// The next character of `text` from `index`: one QChar, or a surrogate pair.
qsizetype characterLength(const QString &text, qsizetype index)
{
    // The bounds check stands before the look at the next unit, so a lone high surrogate at the
    // end counts as one. The result is at least 1, which is what lets the loops that step by it
    // end.
    return text.at(index).isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()
        ? 2 : 1;
}

QByteArray command(std::initializer_list<char> bytes)
{
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}
}

TicketEscPos::TicketEscPos(Paper paper, Form form) : m_paper(paper), m_form(form) {}

int TicketEscPos::width(const QString &text)
{
    // GB18030 holds exactly the ASCII characters in one byte.
    int columns = 0;
    // Only the first unit of a pair is looked at, and a surrogate lies above 0x80, so an emoji
    // adds 2 and not 4. 热菜A takes 2 + 2 + 1 = 5 columns.
    for (qsizetype i = 0; i < text.size(); i += characterLength(text, i))
        columns += text.at(i).unicode() < 0x80 ? 1 : 2;
    return columns;
}

QByteArray TicketEscPos::bytes(const KitchenTicket &ticket) const
{
    const QList<Line> lines = layout(ticket);
    QByteArray out = m_form == Form::ChineseText ? textBytes(lines) : rasterBytes(draw(lines));
    // Feed the last line past the cutter, then a partial cut.
    out += command({esc, 'd', char(feedLines)});
    out += command({gs, 'V', 66, 0});
    return out;
}

QImage TicketEscPos::image(const KitchenTicket &ticket) const
{
    return draw(layout(ticket));
}

QList<TicketEscPos::Line> TicketEscPos::layout(const KitchenTicket &ticket) const
{
    // The local variable hides the static method of the same name, hence the qualified call.
    const int columns = TicketEscPos::columns(m_paper);
    QList<Line> lines;
    addHeading(lines, ticket.station);
    if (ticket.backup) {
        addHeading(lines, tr("备用"));
        for (const QString &part : wrap(tr("本应由%1的打印机打出").arg(printable(ticket.station)), columns, columns))
            lines.append({part, 1, 1, false, true});
    }
    if (ticket.reprint)
        addHeading(lines, tr("补打"));
    // Tables::name() is asked only for a number that isTable() accepts; any other still prints as
    // its number, so that the kitchen sees where the dish goes.
    const QString table = Tables::isTable(ticket.table) ? Tables::name(ticket.table)
                                                        : tr("%1号桌").arg(ticket.table);
    lines.append({table, 2, 2, true, false});
    lines.append({tr("单号：%1").arg(ticket.orderId)});
    lines.append({tr("时间：%1").arg(ticket.confirmedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))});
    for (const QString &part : wrap(tr("点菜：%1").arg(printable(ticket.operatorName)), columns, columns))
        lines.append({part});
    const QString rule(columns, QLatin1Char('-'));
    lines.append({rule});
    // A first pass finds the widest count, so that every dish wraps at the same width: 2份 takes 3
    // columns and 12份 takes 4, so both get 4.
    int countWidth = 0;
    int total = 0;
    for (const KitchenTicket::Line &line : ticket.lines) {
        countWidth = std::max(countWidth, width(tr("%1份").arg(line.count)));
        total += line.count;
    }
    for (const KitchenTicket::Line &line : ticket.lines)
        addDish(lines, line.dish, tr("%1份").arg(line.count), countWidth);
    lines.append({rule});
    lines.append({tr("共%1份").arg(total)});
    return lines;
}

void TicketEscPos::addHeading(QList<Line> &lines, const QString &text) const
{
    // A heading's characters are twice as wide, so only half the columns are there: 16 on 58 mm
    // paper, or 8 Chinese characters a line.
    const int columns = TicketEscPos::columns(m_paper) / 2;
    for (const QString &part : wrap(printable(text), columns, columns))
        lines.append({part, 2, 2, true, true});
}

void TicketEscPos::addDish(QList<Line> &lines, const QString &dish, const QString &count, int countWidth) const
{
    // The count at the right of the name's first line; the rest of a long
    // name under it, indented.
    const int columns = TicketEscPos::columns(m_paper);
    // One column stays free between name and count. On 58 mm paper with 12份 as the widest count,
    // the name gets 32 - 4 - 1 = 27 columns, room for 13 Chinese characters.
    const int nameWidth = columns - countWidth - 1;
    const QString indent(2, QLatin1Char(' '));
    const QStringList parts = wrap(printable(dish), nameWidth, columns - indent.size());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString text = i == 0 ? parts.at(i) : indent + parts.at(i);
        // The padding fills the line to its full width, so counts of different widths end at the
        // same right edge: a name of 26 columns and 12份 get 32 - 26 - 4 = 2 spaces.
        if (i == 0)
            text += QString(columns - width(text) - width(count), QLatin1Char(' ')) + count;
        // Double height only: a wider character would upset the column arithmetic above.
        lines.append({text, 1, 2, true, false});
    }
}

QStringList TicketEscPos::wrap(const QString &text, int firstWidth, int restWidth)
{
    // The list starts with one empty part, so an empty text still gives one line, and addDish()
    // prints the count even for a dish without a name.
    QStringList parts {QString()};
    int used = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = characterLength(text, i);
        const QString character = text.mid(i, length);
        const int characterWidth = width(character);
        const int room = parts.size() == 1 ? firstWidth : restWidth;
        // A character goes onto an empty part even when it is wider than the room; without `used >
        // 0` the loop would add empty parts for ever and never move on.
        if (used > 0 && used + characterWidth > room) {
            parts.append(QString());
            used = 0;
        }
        parts.last() += character;
        used += characterWidth;
        i += length;
    }
    return parts;
}

QString TicketEscPos::printable(const QString &text)
{
    // No byte of a name may reach the printer as a command of its own.
    QString result = text;
    // Each replacement is one unit for one and as wide as what it replaces, so columns counted
    // before still hold after. A second call changes nothing, which is why textBytes() and draw()
    // may clean text that layout() has cleaned already.
    for (QChar &c : result) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
        else if (c.unicode() == 0x00a5)
            c = QChar(0xffe5);
    }
    return result;
}

QByteArray TicketEscPos::textBytes(const QList<Line> &lines) const
{
    QStringEncoder gb18030("GB18030", QStringConverter::Flag::Stateless);
    QByteArray out = command({esc, '@', fs, '&'});
    for (const Line &line : lines) {
        // Alignment, size and weight are sent afresh for each line, so none carries over from the
        // line before. ESC a counts only at the start of a line, which the line feed ending the
        // previous one provides.
        out += command({esc, 'a', char(line.centred ? 1 : 0)});
        // GS ! takes the width multiplier less one in the high four bits and the height's in the
        // low four: 2 by 2 gives 0x11, and 1 by 2 gives 0x01.
        out += command({gs, '!', char(((line.wide - 1) << 4) | (line.tall - 1))});
        out += command({esc, 'E', char(line.bold ? 1 : 0)});
        out += QByteArray(gb18030.encode(printable(line.text)));
        out += '\n';
    }
    // Back to normal size, weight and alignment, and out of Chinese mode, before the feed and the
    // cut.
    out += command({gs, '!', 0, esc, 'E', 0, esc, 'a', 0, fs, '.'});
    return out;
}

QByteArray TicketEscPos::rasterBytes(const QImage &image) const
{
    QByteArray out = command({esc, '@'});
    // The picture is 384 or 576 dots wide, both multiples of 8, so a row is 48 or 72 whole bytes
    // with no bits left over.
    const int rowBytes = image.width() / 8;
    for (int top = 0; top < image.height(); top += bandRows) {
        // The last band may be shorter: 300 rows go as 128, 128 and 44. The command carries the
        // row's bytes and the number of rows low byte first, and the data must match them exactly,
        // or the printer would read picture bytes as commands.
        const int rows = std::min(bandRows, image.height() - top);
        out += command({gs, 'v', '0', 0, char(rowBytes & 0xff), char(rowBytes >> 8), char(rows & 0xff),
                        char(rows >> 8)});
        for (int y = top; y < top + rows; ++y)
            out.append(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes);
    }
    return out;
}

QImage TicketEscPos::draw(const QList<Line> &lines) const
{
    const int widthDots = columns(m_paper) * columnDots;
    int heightDots = 0;
    for (const Line &line : lines)
        heightDots += lineDots * line.tall;
    QImage grey(widthDots, heightDots, QImage::Format_RGB32);
    grey.fill(Qt::white);
    QPainter painter(&grey);
    painter.setPen(Qt::black);
    int top = 0;
    for (const Line &line : lines) {
        // Each line drawn at its normal size, then stretched as GS ! would.
        QImage normal(widthDots / line.wide, characterDots, QImage::Format_RGB32);
        normal.fill(Qt::white);
        QPainter linePainter(&normal);
        // A monospaced CJK font: its Latin letters are half a Chinese
        // character wide, as the printer's own font A is.
        QFont font;
        font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("WenQuanYi Micro Hei Mono")});
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(characterDots - 2);
        font.setBold(line.bold);
        linePainter.setFont(font);
        const QString text = printable(line.text);
        // Counted in columns of the unstretched line: on 58 mm paper a double-width 热菜 has 32 / 2
        // = 16 columns, takes 4 and starts at column 6. A text wider than the line starts at 0,
        // not left of the edge.
        int column = line.centred ? std::max(0, (columns(m_paper) / line.wide - width(text)) / 2) : 0;
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype length = characterLength(text, i);
            const QString character = text.mid(i, length);
            const int characterWidth = width(character);
            // Each character is centred in a cell of its own, so a substitute font with other
            // advances cannot shift the columns after it.
            linePainter.drawText(QRect(column * columnDots, 0, characterWidth * columnDots, characterDots),
                                 Qt::AlignCenter, character);
            column += characterWidth;
            i += length;
        }
        linePainter.end();
        // The glyphs fill 24 of every 30 dots of height; the rest stays white as the space between
        // lines.
        painter.drawImage(QRect(0, top, normal.width() * line.wide, characterDots * line.tall), normal);
        top += lineDots * line.tall;
    }
    painter.end();

    QImage dots(widthDots, heightDots, QImage::Format_Mono);
    dots.setColor(0, qRgb(255, 255, 255));
    dots.setColor(1, qRgb(0, 0, 0));
    // All white to begin with, since the loop below only sets bits and clears none.
    dots.fill(0);
    // Index 1, black, is a set bit, the leftmost dot the high bit: as
    // GS v 0 takes its rows.
    for (int y = 0; y < heightDots; ++y) {
        const auto *greyRow = reinterpret_cast<const QRgb *>(grey.constScanLine(y));
        uchar *dotRow = dots.scanLine(y);
        // Grey from smoothed edges becomes black below 128 and white from there on. Dot 10 is in
        // byte 1, as bit 0x80 >> 2 = 0x20.
        for (int x = 0; x < widthDots; ++x)
            if (qGray(greyRow[x]) < 128)
                dotRow[x / 8] |= uchar(0x80 >> (x % 8));
    }
    return dots;
}
