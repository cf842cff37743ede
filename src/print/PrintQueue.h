#pragma once

#include "core/Problem.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

typedef struct _http_s http_t;

// A CUPS print queue, as the print system answers for it now. Every call
// asks the print system over a connection of the queue's own and returns
// within seconds; none waits for the printer itself. A queue may be made and
// asked on any thread, but one queue on one thread at a time.
class PrintQueue
{
    Q_DECLARE_TR_FUNCTIONS(PrintQueue)

public:
    // A print system that hangs holds a question for at most this long
    // (libcups alone would wait a minute).
    static constexpr int answerSeconds = 5;

    enum class JobState { Waiting, Held, Printing, Stopped, Cancelled, Aborted, Printed, Unknown };

    struct Status {
        bool answered = false;
        bool accepting = false;
        bool stopped = false;
        // What the printer last said (out of paper, cannot be reached, …).
        QString message;
        // Why there is no answer, when there is none.
        Problem error;
    };

    // Options for the job, name and value, as CUPS takes them.
    using Options = QList<QPair<QByteArray, QByteArray>>;

    // The print system this thread's libcups names (CUPS_SERVER, or the
    // machine's own): read where a print is asked for, and handed to the
    // thread that prints.
    static QByteArray server();

    // `name` as Qt gives it; an instance ("Receipt/narrow") is its queue's.
    explicit PrintQueue(const QString &name, const QByteArray &server = PrintQueue::server());

    QString name() const { return m_name; }

    // Why the print system cannot be asked now: it took the connection but
    // does not answer within seconds, and would hold up whoever asks it.
    // Empty when it answered, and when there is no print system at all,
    // which Qt's print dialog learns at once too (it then offers a PDF file).
    static Problem silence(const QByteArray &server, int seconds = answerSeconds);
    // Why the print system cannot be reached at all (none runs there, and
    // Qt then lists no printer); empty when it takes the connection.
    static Problem unreachable(const QByteArray &server);

    // Why a job sent now would not print: the queue is stopped, refuses
    // jobs, is gone, or the print system does not answer. Empty when a job
    // would be taken and printed.
    Problem refusal() const;

    // Hands `pdf` over as one job named `title`; returns the job's number,
    // or 0 with the reason in `problem` when the print system did not take it
    // whole (a job begun is then cancelled).
    int submit(const QByteArray &pdf, const QString &title, const Options &options,
               Problem *problem) const;

    // The longest page the queue's printer cuts, in points; 0 when it does
    // not say.
    qreal longestPage() const;

    Status status() const;
    JobState jobState(int job) const;

private:
    PrintQueue(const QString &name, const QByteArray &server, int seconds);
    Problem noAnswer() const;
    Problem missing() const;
    Problem rejecting(const QString &reason) const;
    // Why the request that just failed on this thread was refused.
    Problem refusalOfLastRequest() const;
    // The print system, as its detail names it.
    QString system() const;

    QString m_name;
    QByteArray m_server;
    int m_seconds;
    QByteArray m_uri;
    std::shared_ptr<http_t> m_http;
};
