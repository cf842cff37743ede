#pragma once

#include "journal/JournalLocation.h"
#include "order/TicketNews.h"

#include <QObject>

#include <chrono>

class KitchenSender;
class QThread;

// The kitchen's tickets as the terminal sends them: a KitchenSender on a
// thread of its own, woken at the start and after each confirmation, and
// what it tells staff brought back to the screens' thread as told(). The
// screens' thread never waits on a printer or on the sender's journal.
class KitchenService : public QObject
{
    Q_OBJECT

public:
    explicit KitchenService(const JournalLocation &location, QObject *parent = nullptr);
    // Stops the sender's thread (see stop()).
    ~KitchenService() override;

    // Sends what waits now: at the start, and after a confirmation.
    void wake();
    // Ends the sender's thread once the ticket it prints is done, and waits
    // for it up to `patience`; false when it is still busy then (a printer
    // or a server that does not answer), and the thread is left to the end
    // of the process. A ticket it had handed over is recorded as sent, so
    // the next terminal that sends finds its outcome unknown: never lost,
    // never printed twice by itself.
    bool stop(std::chrono::milliseconds patience = std::chrono::seconds(3));

signals:
    void told(const TicketNews &news);

private:
    bool start();

    JournalLocation m_location;
    QThread *m_thread = nullptr;
    KitchenSender *m_sender = nullptr;
    bool m_stopped = false;
};
