/*
 * Turns repeated questions about one print job into a single closing signal. A timer drives ask(),
 * which sends the blocking calls to a print thread; the answer comes back as a Seen value to
 * look() on the watch's own thread. look() either leaves the timer running for another round or
 * emits printed() or trouble() and calls finish(). problem() picks the words for the staff from
 * the job's state, and detail() writes the technical line beside them.
 */
#include "print/PrintWatch.h"
#include "print/PrintProblem.h"

#include "print/PrintThreads.h"

using JobState = PrintQueue::JobState;

PrintWatch::PrintWatch(const QString &queue, int job, const QString &title,
                       std::chrono::milliseconds patience, QObject *parent, const QByteArray &server)
    : QObject(parent), m_queue(queue), m_server(server), m_job(job), m_title(title), m_patience(patience)
{
    setObjectName(QStringLiteral("printWatch"));
    connect(&m_timer, &QTimer::timeout, this, &PrintWatch::ask);
    connect(&m_asking, &QFutureWatcher<Seen>::finished, this, [this] { look(m_asking.result()); });
    // The first question goes out half a second after construction, while the patience counts from
    // the construction itself.
    m_timer.start(std::chrono::milliseconds(500));
    m_since.start();
}

// One question at a time: while the print system keeps one waiting, the
// watch waits too.
void PrintWatch::ask()
{
    if (m_asking.isRunning())
        return;
    // The worker gets copies of the queue, server and job number and not `this`, so the watch may
    // be deleted while a question is still under way.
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
    // A stopped queue matters here only for a job that has not started; one already Printing is
    // still given its patience.
    const bool waitsForever = (state == JobState::Waiting || state == JobState::Held) && queue.stopped;
    const bool endedUnprinted = state == JobState::Stopped || state == JobState::Cancelled
        || state == JobState::Aborted;
    // Missing queue status is trouble at once, but an Unknown job on a queue that answered waits
    // out the patience. With 10 s, a job seen Printing at 9.5 s gets another round and at 10.2 s
    // is reported.
    if (!endedUnprinted && !waitsForever && queue.answered && !m_since.hasExpired(m_patience.count()))
        return;

    emit trouble(problem(state, queue.stopped, detail(seen)));
    finish();
}

// The bill by its name and its printer, never by the job's number.
Problem PrintWatch::problem(JobState state, bool queueStopped, const QString &detail) const
{
    using What = PrintProblem::What;
    What what = What::BillUnknown;
    switch (state) {
    case JobState::Stopped:
        what = What::BillStopped;
        break;
    case JobState::Cancelled:
        what = What::BillCancelled;
        break;
    case JobState::Aborted:
        what = What::BillAborted;
        break;
    case JobState::Waiting:
    case JobState::Held:
        what = queueStopped ? What::BillWaitsOnPaused : What::BillStillQueued;
        break;
    case JobState::Printing:
        what = What::BillStillPrinting;
        break;
    case JobState::Printed:
    case JobState::Unknown:
        break;
    }
    const QString seconds =
        QString::number(std::chrono::duration_cast<std::chrono::seconds>(m_patience).count());
    // A queue given as "till/draft" is shown as "till", and a patience of 1500 ms reads as 1
    // second, since the cast drops the fraction.
    return PrintProblem::of(what, detail, m_queue.section(QLatin1Char('/'), 0, 0), m_title, seconds);
}

QString PrintWatch::detail(const Seen &seen) const
{
    QString state;
    switch (seen.state) {
    case JobState::Waiting: state = tr("pending"); break;
    case JobState::Held: state = tr("held"); break;
    case JobState::Printing: state = tr("processing"); break;
    case JobState::Stopped: state = tr("stopped"); break;
    case JobState::Cancelled: state = tr("cancelled"); break;
    case JobState::Aborted: state = tr("aborted"); break;
    case JobState::Printed: state = tr("completed"); break;
    case JobState::Unknown: state = tr("unknown"); break;
    }
    // Title, queue and state go in through one arg() call, so a "%3" inside a bill's title stays
    // text and is not filled in.
    const QString job = tr("job %1 (%2) on queue %3 is %4").arg(m_job).arg(m_title, m_queue, state);
    if (!seen.queue.answered)
        return tr("%1; %2").arg(job, seen.queue.error.detail);
    const QString queue = seen.queue.stopped ? tr("the queue is stopped") : tr("the queue is ready");
    return Problem::because(tr("%1; %2").arg(job, queue), seen.queue.message);
}

void PrintWatch::finish()
{
    // Without the stop, the timer could ask again before the deferred delete. The delete has to be
    // deferred because finish() runs inside a signal of m_asking, a member of this object.
    m_timer.stop();
    deleteLater();
}
