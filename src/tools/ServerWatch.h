#pragma once

#include "journal/JournalLocation.h"

#include <QMutex>
#include <QWaitCondition>

#include <functional>
#include <memory>

class QThread;

// Asks a journal's PostgreSQL server every few seconds, while a report
// reads, whether it still answers. A server that was stopped (SIGSTOP)
// neither sends nor closes anything, and the read would wait for it for
// ever: when the server takes a connection and twice gives no answer,
// `silent` is called, on the watch's own thread. A server that is gone
// takes no connection, and the read fails by itself.
class ServerWatch
{
public:
    ServerWatch(const JournalLocation &location, std::function<void()> silent);
    ~ServerWatch();
    ServerWatch(const ServerWatch &) = delete;
    ServerWatch &operator=(const ServerWatch &) = delete;

private:
    void watch();

    JournalLocation m_location;
    std::function<void()> m_silent;
    QMutex m_mutex;
    QWaitCondition m_ending;
    bool m_ended = false;
    std::unique_ptr<QThread> m_thread;
};
