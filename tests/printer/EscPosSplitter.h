#pragma once

#include <QByteArray>

// Cuts the bytes a receipt printer receives into whole commands, as the
// printer's receive buffer hands them on: a run of text, a control byte
// (LF, CR, HT), or one ESC, FS, GS or DLE command with all its parameters
// and data (a GS v 0 image with its rows). The lengths are those of the
// ESC/POS command reference; an unknown ESC, FS or GS command is taken as
// its two bytes, as printers skip it. GB18030 text never holds one of the
// command bytes (its trailing bytes are 0x30 and above), so text is cut
// alike in and out of Chinese mode. Single-threaded; nothing fails: bytes
// that do not yet make a whole command wait for the rest.
class EscPosSplitter
{
public:
    void append(const QByteArray &bytes) { m_pending += bytes; }
    // The next whole command, taken off the pending bytes; false while
    // there is none yet.
    bool next(QByteArray *command);
    void clear() { m_pending.clear(); }

private:
    // The length of the command at the start of the pending bytes, or 0 if
    // more bytes are needed to know it or to have it whole.
    qsizetype commandLength() const;
    qsizetype escLength() const;
    qsizetype fsLength() const;
    qsizetype gsLength() const;
    qsizetype textLength() const;
    // The byte at `index`, or -1 past the end.
    int at(qsizetype index) const;
    // The length of a command whose data count is the two bytes at `index`
    // (low byte first), times `unit`, after `header` bytes.
    qsizetype counted(qsizetype index, qsizetype header, qsizetype unit = 1) const;
    // The length up to and with the first NUL from `from`.
    qsizetype toNul(qsizetype from) const;

    QByteArray m_pending;
};
