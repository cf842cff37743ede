#pragma once

#include <QDateTime>
#include <QTimeZone>

// Turns recorded times into this machine's local time, fast enough for
// every order of a long report: the zone's offset is looked up once for
// each span between two of its transitions, not once for each time.
class LocalClock
{
public:
    LocalClock();

    QDateTime toLocal(const QDateTime &time);

private:
    void lookUp(const QDateTime &time);

    QTimeZone m_zone;
    // Where m_offset holds, in ms since the epoch: [m_from, m_until).
    qint64 m_from = 0;
    qint64 m_until = 0;
    int m_offset = 0;
};
