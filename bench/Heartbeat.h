#pragma once

// A 5 ms timer on the screen's thread whose beats show how long the event
// loop was held up: the longest gap between two beats is the longest stall.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class Heartbeat
{
public:
    Heartbeat()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.setTimerType(Qt::PreciseTimer);
    }

    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start(5);
    }

    // The longest gap between two beats since start(), in ms.
    double longestGapMs() const { return m_longest / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
