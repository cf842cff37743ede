#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>

typedef struct _http_s http_t;

// A CUPS print queue, as the print system answers for it now. Every call
// asks the print system (CUPS_SERVER, or the machine's own) over a
// connection of the queue's own and returns within seconds; none waits for
// the printer itself.
class PrintQueue
{
    Q_DECLARE_TR_FUNCTIONS(PrintQueue)

public:
    enum class JobState { Waiting, Held, Printing, Stopped, Cancelled, Aborted, Printed, Unknown };

    struct Status {
        bool answered = false;
        bool accepting = false;
        bool stopped = false;
        // What the printer last said (out of paper, cannot be reached, …).
        QString message;
        // Why there is no answer, when there is none.
        QString error;
    };

    // `name` as Qt gives it; an instance ("Receipt/narrow") is its queue's.
    explicit PrintQueue(const QString &name);

    QString name() const { return m_name; }

    // Why a job sent now would not print: the queue is stopped, refuses
    // jobs, is gone, or the print system does not answer. Empty when a job
    // would be taken and printed.
    QString refusal() const;

    // Our newest job on this queue with this name; 0 when there is none.
    int newestJob(const QString &title) const;

    // Right after a document was handed over on this thread: why the print
    // system refused it. Empty when it took it.
    QString handOverRefusal() const;

    Status status() const;
    JobState jobState(int job) const;

    static QString withReason(const QString &text, const QString &reason);

private:
    QString noAnswer() const;

    QString m_name;
    QByteArray m_uri;
    std::shared_ptr<http_t> m_http;
};
