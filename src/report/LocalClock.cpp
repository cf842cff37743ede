/*
 * Converts times with a remembered offset, asking the zone again only for a time outside the span
 * it holds for.
 */
#include "report/LocalClock.h"

#include <limits>

LocalClock::LocalClock()
    : m_zone(QTimeZone::systemTimeZone())
{
}

QDateTime LocalClock::toLocal(const QDateTime &time)
{
    // A zone that Qt does not know is left to the C library.
    if (!m_zone.isValid())
        return time.toLocalTime();
    const qint64 at = time.toMSecsSinceEpoch();
    // The span starts as [0, 0), which is empty, so the first time is looked up whatever it is.
    if (at < m_from || at >= m_until)
        lookUp(time);
    return time.toOffsetFromUtc(m_offset);
}

void LocalClock::lookUp(const QDateTime &time)
{
    m_offset = m_zone.offsetFromUtc(time);
    // previousTransition() looks strictly before its argument: the extra millisecond puts a time
    // exactly on a transition into the span it begins.
    const QTimeZone::OffsetData before = m_zone.previousTransition(time.addMSecs(1));
    const QTimeZone::OffsetData after = m_zone.nextTransition(time);
    m_from = before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch()
                                    : std::numeric_limits<qint64>::min();
    m_until = after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch()
                                    : std::numeric_limits<qint64>::max();
}
