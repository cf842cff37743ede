/*
 * Splits a translated line into text pieces, each ending at a marker, or leaves the whole line to
 * arg().
 */
#include "report/LineFormat.h"

#include <QSet>

LineFormat::LineFormat(const QString &format, int values)
    : m_format(format)
{
    QSet<int> used;
    qsizetype from = 0;
    for (qsizetype at = m_format.indexOf(u'%'); at >= 0; at = m_format.indexOf(u'%', from)) {
        const int marker = at + 1 < m_format.size() ? m_format.at(at + 1).digitValue() : -1;
        const bool twoDigits = at + 2 < m_format.size() && m_format.at(at + 2).isDigit();
        if (marker < 1 || marker > values || twoDigits)
            return;
        m_pieces.append({from, at - from, marker - 1});
        used.insert(marker);
        from = at + 2;
    }
    // The text after the last marker, with no value to follow. Given three values, %1 and %3 alone
    // leave m_cut false.
    m_pieces.append({from, m_format.size() - from, -1});
    // arg() gives the values to the markers there are, lowest first.
    m_cut = used.size() == values;
}
