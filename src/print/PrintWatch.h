#pragma once

#include "print/PrintQueue.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <chrono>

// Follows a job that a queue has taken, without waiting for the printer and
// without holding up its thread: twice a second it asks the print system,
// on a print thread, until the job is printed, something keeps it from
// printing, the print system stops answering, or `patience` has passed
// without the job being printed. Then it says which, once, and deletes
// itself.
class PrintWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds defaultPatience{10};

    PrintWatch(const QString &queue, int job, const QString &title,
               std::chrono::milliseconds patience = defaultPatience, QObject *parent = nullptr,
               const QByteArray &server = PrintQueue::server());

signals:
    void printed();
    // Why the job has not printed.
    void trouble(const Problem &problem);

private:
    // What the print system said about the job and its queue.
    struct Seen {
        PrintQueue::JobState state = PrintQueue::JobState::Unknown;
        PrintQueue::Status queue;
    };

    void ask();
    void look(const Seen &seen);
    Problem problem(PrintQueue::JobState state, bool queueStopped, const QString &detail) const;
    QString detail(const Seen &seen) const;
    void finish();

    QString m_queue;
    QByteArray m_server;
    int m_job;
    QString m_title;
    std::chrono::milliseconds m_patience;
    QElapsedTimer m_since;
    QTimer m_timer;
    QFutureWatcher<Seen> m_asking;
};
