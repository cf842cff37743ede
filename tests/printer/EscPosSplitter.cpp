#include "EscPosSplitter.h"

namespace {
constexpr char dle = 0x10;
constexpr char esc = 0x1b;
constexpr char fs = 0x1c;
constexpr char gs = 0x1d;

bool isControl(char byte)
{
    return static_cast<unsigned char>(byte) < 0x20;
}
}

bool EscPosSplitter::next(QByteArray *command)
{
    const qsizetype length = commandLength();
    if (length == 0 || length > m_pending.size())
        return false;
    *command = m_pending.left(length);
    m_pending.remove(0, length);
    return true;
}

qsizetype EscPosSplitter::commandLength() const
{
    if (m_pending.isEmpty())
        return 0;
    switch (m_pending.at(0)) {
    case dle:
        // DLE EOT n, DLE ENQ n; DLE DC4 fn m t.
        if (at(1) < 0)
            return 0;
        if (at(1) == 0x04 || at(1) == 0x05)
            return 3;
        return at(1) == 0x14 ? 5 : 1;
    case esc:
        return escLength();
    case fs:
        return fsLength();
    case gs:
        return gsLength();
    default:
        return isControl(m_pending.at(0)) ? 1 : textLength();
    }
}

qsizetype EscPosSplitter::escLength() const
{
    switch (at(1)) {
    case -1:
        return 0;
    case '@': case '2': case '<': case 'S': case 'L':
        return 2;
    case '$': case '\\': case 'c': case 'B':
        return 4;
    case 'p':
        return 5;
    case 'D':
        return toNul(2);
    case '*':
        // ESC * m nL nH: one byte a column in 8-dot modes, three in 24-dot.
        return at(2) < 0 ? 0 : counted(3, 5, at(2) <= 1 ? 1 : 3);
    case '!': case 'a': case 'E': case 'd': case 'J': case 'M': case 't': case 'R':
    case '-': case 'G': case '3': case ' ': case 'V': case '{': case 'e': case 'r':
    case 'U': case 'T': case '=': case '%': case '?': case 'u':
        return 3;
    case 'W':
        // ESC W xL xH yL yH dxL dxH dyL dyH: the page mode's area.
        return 10;
    default:
        return 2;
    }
}

qsizetype EscPosSplitter::fsLength() const
{
    switch (at(1)) {
    case -1:
        return 0;
    case '!': case '-': case 'W': case 'C':
        return 3;
    case 'S': case 'p':
        return 4;
    default:
        // FS & and FS . among them.
        return 2;
    }
}

qsizetype EscPosSplitter::gsLength() const
{
    switch (at(1)) {
    case -1:
        return 0;
    case 'V':
        // GS V m; GS V m n for the cuts that feed first (65, 66, 97–103).
        if (at(2) < 0)
            return 0;
        return at(2) >= 65 ? 4 : 3;
    case 'v':
        // GS v 0 m xL xH yL yH d1…dk, k = (xL + xH·256)·(yL + yH·256).
        if (at(7) < 0)
            return 0;
        return 8 + (at(4) + at(5) * 256) * (at(6) + at(7) * 256);
    case '(':
        return counted(3, 5);
    case 'k':
        // GS k m d1…NUL for m ≤ 6; GS k m n d1…dn after.
        if (at(2) < 0)
            return 0;
        return at(2) <= 6 ? toNul(3) : (at(3) < 0 ? 0 : 4 + at(3));
    case ':':
        // GS : starts or ends a macro.
        return 2;
    case 'L': case 'W': case '$': case '\\': case 'P':
        return 4;
    case '^':
        return 5;
    case '*':
        // GS * x y d…, x·y·8 bytes.
        return at(3) < 0 ? 0 : 4 + at(2) * at(3) * 8;
    default:
        // GS ! n, GS r n, GS a n, GS B n, GS H n, GS h n, GS w n, GS f n, GS I n.
        return 3;
    }
}

qsizetype EscPosSplitter::textLength() const
{
    qsizetype length = 0;
    while (length < m_pending.size() && !isControl(m_pending.at(length)))
        ++length;
    return length;
}

int EscPosSplitter::at(qsizetype index) const
{
    return index < m_pending.size() ? static_cast<unsigned char>(m_pending.at(index)) : -1;
}

qsizetype EscPosSplitter::counted(qsizetype index, qsizetype header, qsizetype unit) const
{
    if (at(index + 1) < 0)
        return 0;
    return header + (at(index) + at(index + 1) * 256) * unit;
}

qsizetype EscPosSplitter::toNul(qsizetype from) const
{
    const qsizetype nul = m_pending.indexOf('\0', from);
    return nul < 0 ? 0 : nul + 1;
}
