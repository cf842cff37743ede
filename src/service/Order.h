#pragma once

#include "core/Problem.h"
#include "order/Bill.h"
#include "order/Menu.h"
#include "order/OrderState.h"
#include "order/OrderStep.h"
#include "order/StoredOrder.h"

#include <QObject>
#include <QPointer>
#include <QQueue>

#include <functional>
#include <memory>

class JournalService;
struct StepAnswer;
class QTimer;

// The running total of the order being taken, in whole yuan; it mirrors the
// total of the order that changed last.
extern int totalCount;

// One table's order as the ordering screen and the bill show it, on the
// screens' thread. Each change asked for is a step (OrderStep) that goes to
// the journal's thread and shows only once it is recorded: a dish appears,
// and the total changes, when its click is in the journal, and the order
// shows the state that the journal's answer tells. Changes asked for
// meanwhile wait, in the order they were asked, and each is recorded once;
// when the journal cannot record one, it and every change still waiting are
// refused together, with one message, and the order shows what the journal
// holds.
class Order : public QObject
{
    Q_OBJECT

public:
    enum class Click { Taken, TooLarge, Ended };

    // What a take brings back: the order, or none and why; and the menu the
    // order is taken from.
    struct Taking {
        std::shared_ptr<Order> order;
        Menu menu;
        Problem why;
    };
    // Claims `table` through the journal's thread and takes up its
    // unfinished order or opens a new one; `answer` runs on this thread,
    // unless `context` is gone by then (the table is let go again).
    static void take(JournalService *service, int table, const QString &operatorName,
                     QObject *context, std::function<void(Taking)> answer);

    // Made for an order the journal's thread has taken as `handle`;
    // `dishes` are those the journal holds for it.
    Order(JournalService *service, int handle, int table, const QList<OrderedDish> &dishes,
          bool restored);
    // Lets the table's claim go.
    ~Order() override;

    int table() const { return m_table; }
    // Recorded, in the order they were clicked.
    const QList<OrderedDish> &dishes() const { return m_shown.dishes(); }
    int total() const { return m_shown.total(); }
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
    // What became of the confirmed order's bill, a step that changes
    // nothing the order holds (OrderStep::sent, printed, printFailed);
    // printRecorded() or refused() follows.
    void recordBill(const OrderStep &step);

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
    void ask(const OrderStep &step);
    void sendNext();
    void done(const OrderStep &step, const StepAnswer &answer);
    void show(const OrderState &state);
    void follow(const OrderStep &step, const OrderState &told);
    void idle();

    QPointer<JournalService> m_service;
    int m_handle;
    int m_table;
    // As the journal's answers told it.
    OrderState m_shown;
    // As it will be once every step that waits is recorded, counted only.
    OrderState m_expected;
    bool m_restored = false;
    bool m_finished = false;
    bool m_ending = false;
    // A step is with the journal; the others wait their turn.
    bool m_sent = false;
    QQueue<OrderStep> m_waiting;
    QTimer *m_slowTimer;
    bool m_slow = false;
    Bill m_bill;
};
