#pragma once

#include "core/Problem.h"
#include "print/PrintJobOptions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPageLayout>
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
    using Options = PrintJobOptions;

    // The print system this thread's libcups names (CUPS_SERVER, or the
    // machine's own): read where a print is asked for, and handed to the
    // thread that prints.
    static QByteArray server();

    // The queue that a print goes to when none is named: the user's own
    // default (LPDEST, PRINTER, lpoptions) or else the print system's, with
    // its instance ("Receipt/narrow"); empty when there is none, or the print
    // system does not answer.
    static QString defaultQueue(const QByteArray &server = PrintQueue::server());

    // `name` as Qt gives it; an instance ("Receipt/narrow") is its queue's,
    // with the instance's own options where the paper is asked for.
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

    // Whether the print system has the queue; an instance that it does not
    // know is taken as its queue.
    bool exists() const;

    // The papers that the queue's driver (its PPD) offers, and the one it
    // prints on unless told otherwise, each laid out as Qt's printer lays a
    // page out for that driver, so that a page printed without the print
    // dialog comes out as one printed through it: the driver's size in whole
    // points, and ten points round the page, more where the printer cannot
    // print as near the edge of that paper or of A4. A queue whose driver
    // names no paper (a raw queue) offers none and prints on A4; so does
    // one whose driver cannot be read now.
    QList<QPageLayout> papers() const;
    QPageLayout defaultPaper() const;
    // How the queue prints on both sides unless told otherwise, as the
    // job's sides option; empty for one side.
    QByteArray defaultSides() const;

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
    QByteArray m_instance;
    QByteArray m_server;
    int m_seconds;
    QByteArray m_uri;
    std::shared_ptr<http_t> m_http;
};
