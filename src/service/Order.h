#pragma once

#include "order/Bill.h"
#include "order/StoredOrder.h"
#include "service/JournalWorker.h"

#include <QObject>
#include <QPointer>
#include <QQueue>

class JournalService;
class QTimer;

// The running total of the order being taken, in whole yuan; it mirrors the
// total of the order that changed last.
extern int totalCount;

// One table's order as the ordering screen and the bill show it. A change
// asked for goes to the journal and shows only once it is recorded: a dish
// appears, and the total changes, when its click is in the journal. Changes
// asked for meanwhile wait, in the order they were asked, and each is
// recorded once; when the journal cannot record one, it and every change
// still waiting are refused together, with one message, and the order shows
// what the journal holds.
class Order : public QObject
{
    Q_OBJECT

public:
    enum class Click { Taken, TooLarge, Ended };

    // Made by the service for an order it has taken; `dishes` are those the
    // journal holds for it.
    Order(JournalService *service, int handle, int table, const QList<OrderedDish> &dishes,
          bool restored);
    // Lets the table's claim go.
    ~Order() override;

    int table() const { return m_table; }
    // Recorded, in the order they were clicked.
    const QList<OrderedDish> &dishes() const { return m_dishes; }
    int total() const { return m_total; }
    // Whether dishes of an unfinished order were taken up.
    bool wasRestored() const { return m_restored; }
    // Confirmed or discarded, in the journal.
    bool isFinished() const { return m_finished; }
    // Whether a confirm or a discard was asked for: the order takes no more.
    bool isEnding() const { return m_ending; }
    // Whether changes wait for the journal.
    bool isRecording() const { return m_sent || !m_waiting.isEmpty(); }

    // A dish that would carry the total (with the dishes still waiting) past
    // what the order can hold is not taken.
    Click add(const OrderedDish &dish);
    void reset();
    // Ends the order without a bill; discarded() follows once recorded.
    void discard();
    // Ends the order with its bill; confirmed() follows once recorded. A
    // second confirm while one is on its way does nothing.
    void confirm();
    // What became of the confirmed order's bill: the print system took it
    // as `job`, it printed, or it did not print because of `why`.
    // printRecorded() or refused() follows.
    void markSent(const QString &printer, int job);
    void markPrinted(const QString &printer);
    void markPrintFailed(const QString &printer, const QString &why);

    // The confirmed order for its bill.
    const Bill &bill() const { return m_bill; }

    static QString tooLargeText();

signals:
    void dishAdded(const OrderedDish &dish);
    void emptied();
    // The journal did not record a change: that one and all still waiting
    // are given up.
    void refused(const QString &text, const QString &detail);
    // Changes have waited for the journal longer than a moment, or no
    // longer wait.
    void recordingSlowly(bool slow);
    void confirmed();
    void discarded();
    void printRecorded();

private:
    using Step = JournalWorker::Step;

    void ask(const Step &step);
    void sendNext();
    void done(const Step &step, const JournalWorker::StepDone &result);
    void takeUp(const QList<OrderedDish> &dishes);
    void append(const OrderedDish &dish);
    void setTotal(int total);
    void idle();

    QPointer<JournalService> m_service;
    int m_handle;
    int m_table;
    QList<OrderedDish> m_dishes;
    int m_total = 0;
    // The total once every change that waits is recorded.
    int m_expectedTotal = 0;
    bool m_restored = false;
    bool m_finished = false;
    bool m_ending = false;
    // A step is with the journal; the others wait their turn.
    bool m_sent = false;
    QQueue<Step> m_waiting;
    QTimer *m_slowTimer;
    bool m_slow = false;
    Bill m_bill;
};
