#pragma once

#include "PrintQueue.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

// Follows a job that a queue has taken, without waiting for the printer: it
// asks the print system twice a second until the job is printed, something
// keeps it from printing, the print system stops answering, or `patience`
// has passed without the job being printed. Then it says which, once, and
// deletes itself.
class PrintWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds defaultPatience{10};

    PrintWatch(const QString &queue, int job, const QString &title,
               std::chrono::milliseconds patience = defaultPatience, QObject *parent = nullptr);

signals:
    void printed();
    // Why the job has not printed, in a sentence for the operator.
    void trouble(const QString &message);

private:
    void look();
    QString sentence(PrintQueue::JobState state, bool queueStopped, const QString &what) const;
    void finish();

    PrintQueue m_queue;
    int m_job;
    QString m_title;
    std::chrono::milliseconds m_patience;
    QElapsedTimer m_since;
    QTimer m_timer;
};
