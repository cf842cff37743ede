/*
 * Runs queued printer commands one at a time and builds a ticket from what they print. process()
 * takes commands while the printer is online and no line timer runs; a new command, the timer's
 * end or a changed fault calls it again. Text gathers in m_line until printLine() moves it to
 * m_lines, while image bands gather in m_bands until endImage() joins them into one picture and
 * leaves a placeholder line, which keeps text and pictures in paper order. handBack() writes both
 * out and moves on to the next ticket number.
 */
#include "PrintMechanism.h"

#include <QDir>
#include <QPainter>
#include <QSaveFile>

namespace {
constexpr char dle = 0x10;
constexpr char esc = 0x1b;
constexpr char fs = 0x1c;
constexpr char gs = 0x1d;

// The fixed bits of every real-time status byte: bit 1 on, bit 4 on.
constexpr char statusFixed = 0x12;
constexpr int tabColumns = 8;
constexpr int fontADots = 12;

// Reads the byte as unsigned, so 0xFF is 255 and not -1; a parameter past the end of a short
// command reads as 0.
int byteAt(const QByteArray &bytes, qsizetype index)
{
    return index < bytes.size() ? static_cast<unsigned char>(bytes.at(index)) : 0;
}
}

PrintMechanism::PrintMechanism(const QString &folder, int paperDots, QObject *parent)
    : QObject(parent), m_folder(folder), m_paperDots(paperDots)
{
    m_lineTimer.setSingleShot(true);
    connect(&m_lineTimer, &QTimer::timeout, this, &PrintMechanism::process);
}

void PrintMechanism::receive(const QByteArray &command)
{
    m_received.enqueue(command);
    process();
}

// The marker waits behind the connection's own commands, so a ticket held up by a paper or cover
// fault is still handed back later. m_endsQueued goes up before process() runs, so that a GS r
// ahead of the marker is known to come from a closed connection.
void PrintMechanism::endOfConnection()
{
    // An empty command marks the end.
    m_received.enqueue(QByteArray());
    ++m_endsQueued;
    process();
}

void PrintMechanism::discardUnprocessed()
{
    // The end markers stay: m_endsQueued counts them, and connections that ended earlier still
    // need theirs to hand back what they left uncut.
    m_received.removeIf([](const QByteArray &command) { return !command.isEmpty(); });
}

// With the cover open and paper in, n = 1 gives 0x12 | 0x08 = 0x1a and n = 2 gives 0x12 | 0x04 =
// 0x16. The queue plays no part, so an answer is possible while commands are held up.
std::optional<char> PrintMechanism::status(int n) const
{
    switch (n) {
    case 1:
        return char(statusFixed | (offline() ? 0x08 : 0));
    case 2:
        return char(statusFixed | (m_coverOpen ? 0x04 : 0) | (m_paperOut ? 0x20 : 0));
    case 3:
        return statusFixed;
    case 4:
        // Near-end (bits 2, 3) and end (bits 5, 6): an empty roll trips both.
        return char(statusFixed | (m_paperOut ? 0x6c : 0));
    default:
        return std::nullopt;
    }
}

void PrintMechanism::setPaperOut(bool out)
{
    m_paperOut = out;
    // A change of paper cancels a countdown that runOutAfterLines() set.
    m_linesUntilPaperEnd = -1;
    resume();
}

void PrintMechanism::runOutAfterLines(int lines)
{
    // Counts above 0 are taken down by printLine() and addImage(); -1 means no countdown.
    m_linesUntilPaperEnd = lines;
    if (lines == 0)
        setPaperOut(true);
}

void PrintMechanism::setCoverOpen(bool open)
{
    m_coverOpen = open;
    resume();
}

void PrintMechanism::resume()
{
    // Queued, so that a fault's acknowledgement comes before what the
    // printing it lets go on says.
    QMetaObject::invokeMethod(this, &PrintMechanism::process, Qt::QueuedConnection);
}

void PrintMechanism::process()
{
    // The checks come between commands, so a long text that wraps over several lines is printed to
    // its end even if the paper runs out on the way.
    while (!m_received.isEmpty() && !offline() && !m_lineTimer.isActive())
        execute(m_received.dequeue());
}

void PrintMechanism::execute(const QByteArray &command)
{
    if (command.isEmpty()) {
        --m_endsQueued;
        // Text still in m_line was never printed: it does not count here, and reset() throws it
        // away.
        if (!m_lines.isEmpty() || !m_bands.isEmpty())
            handBack(QStringLiteral("-uncut"));
        reset();
        return;
    }
    switch (command.at(0)) {
    case esc:
        return executeEsc(command);
    case gs:
        return executeGs(command);
    case fs:
        if (command.size() == 2 && (command.at(1) == '&' || command.at(1) == '.'))
            m_chinese = command.at(1) == '&';
        return;
    case dle:
        // Real-time commands were answered on arrival.
        return;
    case '\n':
        return printLine();
    case '\t': {
        const int column = m_lineDots / fontADots;
        // At 36 dots the column is 3, so 5 spaces lead to column 8; at column 8 itself a full 8
        // follow.
        const int spaces = tabColumns - column % tabColumns;
        for (int i = 0; i < spaces; ++i)
            printCharacter(QStringLiteral(" "), characterDots(false));
        return;
    }
    default:
        // Where char is signed, bytes from 0x80 up would compare as negative without the cast.
        // Other control bytes, such as CR, do nothing.
        if (static_cast<unsigned char>(command.at(0)) >= 0x20)
            executeText(command);
    }
}

void PrintMechanism::executeEsc(const QByteArray &command)
{
    const int n = byteAt(command, 2);
    switch (command.at(1)) {
    case '@':
        return reset();
    case '!':
        m_fontB = n & 0x01;
        // Bit 5 is double width: n = 0x21 gives font B at 9 × 2 = 18 dots a character. GS ! sets
        // the same field, so the later command holds.
        m_widthTimes = n & 0x20 ? 2 : 1;
        return;
    case 'M':
        m_fontB = n & 0x01;
        return;
    case 'a':
        // Takes the number or its digit: '1' is 49, less 48 gives 1, centred.
        m_justification = n >= '0' ? n - '0' : n;
        return;
    case 'd': {
        // Prints the line in the buffer, if any, and feeds n lines in all.
        const int lines = std::max(n, m_lineDots > 0 ? 1 : 0);
        // With text waiting, n = 0 still prints one line, and n = 3 prints the text and two blank
        // lines.
        for (int i = 0; i < lines; ++i)
            printLine();
        return;
    }
    case 'J':
        return printLine();
    default:
        // ESC E (bold) and the like change how the dots look, not the text.
        return;
    }
}

void PrintMechanism::executeGs(const QByteArray &command)
{
    switch (command.at(1)) {
    case '!':
        // Bits 4 to 6 hold the width less one: n = 0x11 gives 2.
        m_widthTimes = ((byteAt(command, 2) >> 4) & 0x07) + 1;
        return;
    case 'V':
        return cut();
    case 'v':
        if (byteAt(command, 2) == '0')
            addImage(command);
        return;
    case 'r':
        return answerTransmitStatus(byteAt(command, 2));
    default:
        return;
    }
}

void PrintMechanism::answerTransmitStatus(int n)
{
    QByteArray answer;
    if (n == 1 || n == 49)
        // Paper near-end (bits 0, 1) and end (bits 2, 3); bit 4 off tells it
        // from a real-time answer. It runs only with paper in.
        answer.append(char(m_paperOut ? 0x0c : 0x00));
    else if (n == 2 || n == 50)
        // The drawer kick-out connector's pin 3, low.
        answer.append(char(0x00));
    // While an end marker is queued, this command came from a connection that has ended, and its
    // answer would reach the wrong one.
    if (!answer.isEmpty() && m_endsQueued == 0)
        emit transmit(answer);
}

void PrintMechanism::executeText(const QByteArray &text)
{
    // Text is cut wherever the received bytes happened to stop, so a GB18030 character may be
    // split over two commands; its first bytes wait in m_partialCharacter and go in front of the
    // next text.
    const QByteArray bytes = m_partialCharacter + text;
    m_partialCharacter.clear();
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int lead = static_cast<unsigned char>(bytes.at(i));
        if (lead < 0x80) {
            printCharacter(QString(QChar(lead)), characterDots(false));
            ++i;
            continue;
        }
        if (!m_chinese) {
            const QString decoded = m_codePage.isValid() ? m_codePage.decode(bytes.mid(i, 1))
                                                         : QString(QChar::ReplacementCharacter);
            printCharacter(decoded, characterDots(false));
            ++i;
            continue;
        }
        // GB18030: two bytes, or four when the second is a digit.
        if (i + 1 >= bytes.size()) {
            m_partialCharacter = bytes.mid(i);
            return;
        }
        const int second = static_cast<unsigned char>(bytes.at(i + 1));
        const qsizetype length = second >= 0x30 && second <= 0x39 ? 4 : 2;
        if (i + length > bytes.size()) {
            m_partialCharacter = bytes.mid(i);
            return;
        }
        printCharacter(m_gb18030.decode(bytes.mid(i, length)), characterDots(true));
        i += length;
    }
}

int PrintMechanism::characterDots(bool wide) const
{
    // Chinese characters take 24 dots in either font. On 576 dots that makes 24 of them a line, 48
    // in font A or 64 in font B.
    const int dots = wide ? 2 * fontADots : (m_fontB ? 9 : fontADots);
    return dots * m_widthTimes;
}

void PrintMechanism::printCharacter(const QString &character, int dots)
{
    endImage();
    // In font A, 48 characters fill 576 dots exactly and the 49th starts a new line.
    if (m_lineDots > 0 && m_lineDots + dots > m_paperDots)
        printLine();
    m_line += character;
    m_lineDots += dots;
}

void PrintMechanism::printLine()
{
    endImage();
    const int freeDots = std::max(0, m_paperDots - m_lineDots);
    // Ten font A characters take 120 of 576 dots and leave 456: centred, 228 / 12 = 19 spaces go
    // in front; to the right, 38.
    const int offsetDots = m_justification == 1 ? freeDots / 2 : (m_justification == 2 ? freeDots : 0);
    m_lines.append(QString(offsetDots / fontADots, QLatin1Char(' ')) + m_line);
    m_line.clear();
    m_lineDots = 0;
    // The line is stored and m_line emptied before the signal, since a listener may drop the
    // connection there and have the end marker processed within this call.
    emit linePrinted();
    if (m_linesUntilPaperEnd > 0 && --m_linesUntilPaperEnd == 0)
        m_paperOut = true;
    if (m_lineMilliseconds > 0)
        m_lineTimer.start(m_lineMilliseconds);
}

void PrintMechanism::addImage(const QByteArray &command)
{
    // GS v 0 m xL xH yL yH, then rows of xL + xH·256 bytes, the leftmost dot
    // in each byte's high bit, 1 for black; m doubles width (bit 0) and
    // height (bit 1).
    const int mode = byteAt(command, 3);
    const int rowBytes = byteAt(command, 4) + byteAt(command, 5) * 256;
    const int rows = byteAt(command, 6) + byteAt(command, 7) * 256;
    if (rowBytes == 0 || rows == 0)
        return;
    QImage band(rowBytes * 8, rows, QImage::Format_Mono);
    band.setColor(0, qRgb(255, 255, 255));
    band.setColor(1, qRgb(0, 0, 0));
    // Copied row by row because QImage pads each scan line to a multiple of 4 bytes: rows of 50
    // bytes lie 52 apart.
    for (int y = 0; y < rows; ++y)
        memcpy(band.scanLine(y), command.constData() + 8 + qsizetype(y) * rowBytes, rowBytes);
    // The masks suit m as 0 to 3 and as the digits '0' to '3', since 0x30 has neither bit set.
    if (mode & 0x03)
        band = band.scaled(band.width() * (mode & 0x01 ? 2 : 1), band.height() * (mode & 0x02 ? 2 : 1));
    // A band counts as one line, whatever its height.
    m_bands.append(band);
    emit linePrinted();
    if (m_linesUntilPaperEnd > 0 && --m_linesUntilPaperEnd == 0)
        m_paperOut = true;
}

void PrintMechanism::endImage()
{
    if (m_bands.isEmpty())
        return;
    int width = 0;
    int height = 0;
    for (const QImage &band : std::as_const(m_bands)) {
        width = std::max(width, band.width());
        height += band.height();
    }
    QImage image(width, height, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // Index 0 is white, so a band narrower than the widest gets a white margin on its right.
    image.fill(0);
    QPainter painter(&image);
    int y = 0;
    for (const QImage &band : std::as_const(m_bands)) {
        painter.drawImage(0, y, band);
        y += band.height();
    }
    painter.end();
    m_bands.clear();
    m_images.append(image);
    // The size after the append numbers pictures from 1, matching the file names handBack() gives
    // them.
    m_lines.append(QStringLiteral("[image %1-%2.png]").arg(m_ticketNumber, 4, 10, QLatin1Char('0')).arg(m_images.size()));
}

void PrintMechanism::cut()
{
    if (m_lineDots > 0)
        printLine();
    // Hands back a ticket even if nothing was printed. The print modes outlast the cut.
    handBack(QString());
}

void PrintMechanism::handBack(const QString &suffix)
{
    endImage();
    // A centred blank line consists of spaces, hence trimmed(); blank lines above the last text
    // stay.
    while (!m_lines.isEmpty() && m_lines.constLast().trimmed().isEmpty())
        m_lines.removeLast();
    const QString name = QStringLiteral("%1").arg(m_ticketNumber, 4, 10, QLatin1Char('0'));
    QDir folder(m_folder);
    // Pictures are written before the ticket is announced, so whoever waits for that message can
    // open them at once.
    for (qsizetype i = 0; i < m_images.size(); ++i) {
        const QString path = folder.filePath(QStringLiteral("%1-%2.png").arg(name).arg(i + 1));
        if (!m_images.at(i).save(path, "PNG"))
            emit happened(QStringLiteral("error cannot write %1").arg(path));
    }
    const QString path = folder.filePath(name + suffix + QStringLiteral(".txt"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(m_lines.join(QLatin1Char('\n')).toUtf8() + '\n') < 0 || !file.commit())
        emit happened(QStringLiteral("error cannot write %1").arg(path));
    else
        emit happened((suffix.isEmpty() ? QStringLiteral("ticket ") : QStringLiteral("uncut ")) + path);
    m_lines.clear();
    m_images.clear();
    ++m_ticketNumber;
}

// Clears the modes and the unprinted line, but not m_lines, m_bands or m_images: what is on the
// paper stays there.
void PrintMechanism::reset()
{
    m_chinese = false;
    m_fontB = false;
    m_widthTimes = 1;
    m_justification = 0;
    m_partialCharacter.clear();
    m_line.clear();
    m_lineDots = 0;
}
