/*
 * Passes work to a worker object living on its own thread and brings results back through queued
 * calls. Everything goes through tell, which starts the thread on first use, so open needs no
 * separate start. stop is final: work told afterwards is dropped silently, and its answer never
 * comes.
 */
#include "service/JournalService.h"

#include "service/JournalWorker.h"

#include <QThread>

#include <cstdio>

JournalService::JournalService(const JournalLocation &location, QObject *parent)
    : QObject(parent)
    , m_location(location)
{
}

JournalService::~JournalService()
{
    stop();
}

// m_stopped decides the result even if m_thread is still set after a stop that timed out.
bool JournalService::start()
{
    if (m_thread || m_stopped)
        return !m_stopped;
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("journal"));
    // Created without a parent, because moveToThread refuses an object that has one.
    m_worker = new JournalWorker(m_location);
    m_worker->moveToThread(m_thread);
    // The worker, its journal and its orders go on the journal's thread,
    // when it ends.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    return true;
}

void JournalService::open()
{
    ask<Problem>(
        this, [](JournalWorker &worker) { return worker.open(); },
        [this](const Problem &problem) {
            // Both fields are set before the signal, so its receivers already read the new state.
            m_problem = problem;
            m_opened = true;
            emit opened();
        });
}

bool JournalService::stop(std::chrono::milliseconds patience)
{
    m_stopped = true;
    if (!m_thread)
        return true;
    m_thread->quit();
    if (!m_thread->wait(int(patience.count()))) {
        std::fputs("quorin: the journal did not answer; its thread is left to the end of the program\n",
                   stderr);
        return false;
    }
    delete m_thread;
    m_thread = nullptr;
    // Only the pointer is cleared; the deleteLater connected to finished has disposed of the
    // worker.
    m_worker = nullptr;
    return true;
}

void JournalService::tell(std::function<void(JournalWorker &)> work)
{
    if (!start())
        return;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, work] { work(*worker); }, Qt::QueuedConnection);
}

void JournalService::followTables(bool on)
{
    QPointer<JournalService> service(this);
    tell([on, service](JournalWorker &worker) {
        // The states are captured by copy, because the queued call runs after this callback has
        // returned.
        worker.followTables(on, [service](const TableBoard::States &states) {
            // Posted to this object, which outlives the journal's thread.
            QMetaObject::invokeMethod(
                service.data(),
                [service, states] {
                    if (service)
                        service->m_board.update(states);
                },
                Qt::QueuedConnection);
        });
    });
}
