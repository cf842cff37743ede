#pragma once

#include "core/Problem.h"
#include "journal/JournalLocation.h"
#include "order/TableBoard.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class JournalWorker;
class QThread;

// The terminal's journal as the screens use it: all of the journal's work
// (connecting, migrating, writing, reading, the tables' states, the menu)
// runs on a thread of its own, and the answers come back to the screens'
// thread through its event loop. The screens' thread never runs SQL and
// never waits on the journal.
class JournalService : public QObject
{
    Q_OBJECT

public:
    explicit JournalService(const JournalLocation &location, QObject *parent = nullptr);
    // Stops the journal's thread (see stop()).
    ~JournalService() override;

    // Starts the journal's thread and opens the journal there; opened()
    // follows.
    void open();
    // Ends the journal's thread once the work given to it is done, and
    // waits for it; false when it is still busy after `patience` (a server
    // that does not answer), and then the thread is left to the end of the
    // process.
    bool stop(std::chrono::milliseconds patience = std::chrono::seconds(5));

    bool isOpened() const { return m_opened; }
    // Whether orders can be taken, as far as the last answer knew.
    bool isUsable() const { return m_problem.text.isEmpty(); }
    const Problem &problem() const { return m_problem; }

    // The tables' states, kept up to date while followTables(true).
    TableBoard *board() { return &m_board; }
    void followTables(bool on);

    // Runs `work` on the journal's thread, then `answer` with its result on
    // this one, unless `context` is gone by then. Requests run in the order
    // they are made.
    template <typename Result>
    void ask(QObject *context, std::function<Result(JournalWorker &)> work,
             std::function<void(Result)> answer);
    // Runs `work` on the journal's thread; nothing comes back.
    void tell(std::function<void(JournalWorker &)> work);

    // An order taken here was confirmed in the journal, with its kitchen
    // tickets if its dishes go to stations.
    void noteConfirmed() { emit orderConfirmed(); }

signals:
    // The journal was opened; problem() says whether orders can be taken.
    void opened();
    void orderConfirmed();

private:
    // False once the thread was stopped: nothing more is done.
    bool start();

    JournalLocation m_location;
    QThread *m_thread = nullptr;
    JournalWorker *m_worker = nullptr;
    bool m_opened = false;
    bool m_stopped = false;
    Problem m_problem;
    TableBoard m_board;
};

template <typename Result>
void JournalService::ask(QObject *context, std::function<Result(JournalWorker &)> work,
                         std::function<void(Result)> answer)
{
    tell([service = this, context = QPointer<QObject>(context), work, answer](JournalWorker &worker) {
        Result result = work(worker);
        QMetaObject::invokeMethod(
            service,
            [context, answer, result] {
                if (context)
                    answer(result);
            },
            Qt::QueuedConnection);
    });
}
