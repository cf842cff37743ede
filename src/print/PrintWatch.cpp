#include "PrintWatch.h"

#include "PrintThreads.h"

using JobState = PrintQueue::JobState;

PrintWatch::PrintWatch(const QString &queue, int job, const QString &title,
                       std::chrono::milliseconds patience, QObject *parent, const QByteArray &server)
    : QObject(parent), m_queue(queue), m_server(server), m_job(job), m_title(title), m_patience(patience)
{
    setObjectName(QStringLiteral("printWatch"));
    connect(&m_timer, &QTimer::timeout, this, &PrintWatch::ask);
    connect(&m_asking, &QFutureWatcher<Seen>::finished, this, [this] { look(m_asking.result()); });
    m_timer.start(std::chrono::milliseconds(500));
    m_since.start();
}

// One question at a time: while the print system keeps one waiting, the
// watch waits too.
void PrintWatch::ask()
{
    if (m_asking.isRunning())
        return;
    m_asking.setFuture(PrintThreads::run([queue = m_queue, server = m_server, job = m_job] {
        const PrintQueue asked(queue, server);
        return Seen{asked.jobState(job), asked.status()};
    }));
}

void PrintWatch::look(const Seen &seen)
{
    const JobState state = seen.state;
    const PrintQueue::Status &queue = seen.queue;
    if (state == JobState::Printed) {
        emit printed();
        finish();
        return;
    }
    const bool waitsForever = (state == JobState::Waiting || state == JobState::Held) && queue.stopped;
    const bool endedUnprinted = state == JobState::Stopped || state == JobState::Cancelled
        || state == JobState::Aborted;
    if (!endedUnprinted && !waitsForever && queue.answered && !m_since.hasExpired(m_patience.count()))
        return;

    const QString what = tr("%1（打印机 %2 的任务 %3）").arg(m_title, m_queue.section(QLatin1Char('/'), 0, 0)).arg(m_job);
    const QString told = sentence(state, queue.stopped, what);
    emit trouble(queue.answered ? PrintQueue::withReason(told, queue.message)
                                : tr("%1。%2").arg(told, queue.error));
    finish();
}

QString PrintWatch::sentence(JobState state, bool queueStopped, const QString &what) const
{
    const QString seconds =
        QString::number(std::chrono::duration_cast<std::chrono::seconds>(m_patience).count());
    switch (state) {
    case JobState::Stopped:
        return tr("账单没有打印出来：打印机停下了%1").arg(what);
    case JobState::Cancelled:
        return tr("账单没有打印出来：%1被取消了").arg(what);
    case JobState::Aborted:
        return tr("账单没有打印出来：打印机放弃了%1").arg(what);
    case JobState::Waiting:
    case JobState::Held:
        return queueStopped ? tr("账单还没有打印出来：打印机已暂停，%1在等待").arg(what)
                            : tr("账单还没有打印出来：%1过了 %2 秒还在排队").arg(what, seconds);
    case JobState::Printing:
        return tr("账单还没有打印出来：%1过了 %2 秒还没有打完").arg(what, seconds);
    case JobState::Printed:
    case JobState::Unknown:
        break;
    }
    return tr("账单可能没有打印出来：问不到%1怎么样了").arg(what);
}

void PrintWatch::finish()
{
    m_timer.stop();
    deleteLater();
}
