/*
 * Runs the kitchen thread's life: the first wake() starts it, each one queues a pass on it, and
 * stop() ends it for good. News from the sender comes back through a queued call.
 */
#include "service/KitchenService.h"

#include "service/KitchenSender.h"

#include <QPointer>
#include <QThread>

#include <cstdio>

KitchenService::KitchenService(const JournalLocation &location, QObject *parent)
    : QObject(parent), m_location(location)
{
    qRegisterMetaType<TicketNews>();
}

KitchenService::~KitchenService()
{
    stop();
}

bool KitchenService::start()
{
    if (m_thread || m_stopped)
        return !m_stopped;
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("kitchen"));
    m_sender = new KitchenSender(m_location);
    QPointer<KitchenService> service(this);
    // Runs on the sender's thread. The pointer is checked again inside the queued call, as the
    // service may go in between.
    m_sender->setOnTold([service](const KitchenSender::Told &told) {
        QMetaObject::invokeMethod(
            service.data(),
            [service, told] {
                if (service)
                    emit service->told(told);
            },
            Qt::QueuedConnection);
    });
    // The retry timer is the sender's child, so it moves along.
    m_sender->moveToThread(m_thread);
    // Deletes the sender as its thread ends, and its journal with it.
    connect(m_thread, &QThread::finished, m_sender, &QObject::deleteLater);
    m_thread->start();
    return true;
}

void KitchenService::wake()
{
    if (start())
        QMetaObject::invokeMethod(m_sender, &KitchenSender::wake, Qt::QueuedConnection);
}

bool KitchenService::stop(std::chrono::milliseconds patience)
{
    m_stopped = true;
    if (!m_thread)
        return true;
    m_thread->quit();
    if (!m_thread->wait(int(patience.count()))) {
        std::fputs("quorin: a kitchen printer did not answer; its thread is left to the end of the program\n",
                   stderr);
        return false;
    }
    delete m_thread;
    m_thread = nullptr;
    m_sender = nullptr;
    return true;
}
