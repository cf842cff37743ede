/*
 * Keeps the screen's view of one table's order in step with the journal, which works on another
 * thread. A change enters the queue through ask(), sendNext() hands over one step at a time, and
 * done() takes the answer, then sends the next or refuses the rest. Two states run side by side:
 * m_shown follows the answers, while m_expected runs ahead by the steps still waiting.
 */
#include "service/Order.h"

#include "journal/JournalOrder.h"
#include "order/StepAnswer.h"
#include "service/JournalService.h"
#include "service/JournalWorker.h"

#include <QTimer>

int totalCount = 0;

namespace {

// How long changes may wait for the journal before the screen shows that
// it is recording.
constexpr int slowAfterMs = 150;

} // namespace

void Order::take(JournalService *service, int table, const QString &operatorName,
                 QObject *context, std::function<void(Taking)> answer)
{
    const QPointer<JournalService> taker(service);
    service->ask<JournalWorker::Taken>(
        service,
        [table, operatorName](JournalWorker &worker) { return worker.take(table, operatorName); },
        [taker, table, context = QPointer<QObject>(context), answer](const JournalWorker::Taken &taken) {
            if (!context) {
                // No Order was made whose destructor would drop the handle, so a table that was
                // taken is let go here.
                if (taken.handle)
                    taker->tell([handle = taken.handle](JournalWorker &worker) { worker.drop(handle); });
                return;
            }
            Taking taking;
            taking.why = taken.why;
            taking.menu = taken.menu;
            if (taken.handle)
                taking.order = std::make_shared<Order>(taker, taken.handle, table, taken.dishes,
                                                       taken.restored);
            answer(std::move(taking));
        });
}

Order::Order(JournalService *service, int handle, int table, const QList<OrderedDish> &dishes,
             bool restored)
    : m_service(service)
    , m_handle(handle)
    , m_table(table)
    , m_restored(restored)
    , m_slowTimer(new QTimer(this))
{
    m_slowTimer->setSingleShot(true);
    m_slowTimer->setInterval(slowAfterMs);
    connect(m_slowTimer, &QTimer::timeout, this, [this] {
        m_slow = true;
        emit recordingSlowly(true);
    });
    // Nothing can be connected yet, so the signals emitted here reach nobody; dishes() gives what
    // was taken up.
    show(OrderState::of(dishes));
    m_expected = m_shown.counted();
}

Order::~Order()
{
    if (m_service)
        m_service->tell([handle = m_handle](JournalWorker &worker) { worker.drop(handle); });
}

QString Order::tooLargeText()
{
    return JournalOrder::tooLargeText();
}

Order::Click Order::add(const OrderedDish &dish)
{
    if (m_ending || m_finished)
        return Click::Ended;
    // Counted from m_expected: with 90 shown and a dish of 20 waiting, the next one is checked on
    // top of 110.
    const OrderStep step = m_expected.next(dish);
    if (!m_expected.fits(step))
        return Click::TooLarge;
    ask(step);
    return Click::Taken;
}

void Order::reset()
{
    if (m_ending || m_finished)
        return;
    // An empty order has nothing to reset in the journal.
    if (m_shown.dishes().isEmpty() && !isRecording())
        return show(OrderState());
    ask(OrderStep::reset());
}

void Order::discard()
{
    if (m_ending || m_finished)
        return;
    // Set before the journal answers, so that clicks made meanwhile are turned away; done() lifts
    // it again if the step is refused.
    m_ending = true;
    ask(OrderStep::discard());
}

void Order::confirm()
{
    if (m_ending || m_finished)
        return;
    m_ending = true;
    ask(m_expected.confirmation());
}

void Order::recordBill(const OrderStep &step)
{
    ask(step);
}

void Order::ask(const OrderStep &step)
{
    // Applied and queued before sendNext(), which runs straight into done() when the service is
    // gone and there resets both.
    m_expected.apply(step);
    m_waiting.enqueue(step);
    // A running timer is not restarted, so the wait counts from the first change: with steps at 0
    // and 100 ms still waiting, the slow sign comes at 150, not 250.
    if (!m_slowTimer->isActive() && !m_slow)
        m_slowTimer->start();
    sendNext();
}

// One step at a time is with the journal, so that a step that fails can
// take those behind it back before they are recorded.
void Order::sendNext()
{
    if (m_sent || m_waiting.isEmpty())
        return;
    if (!m_service) {
        StepAnswer closed;
        closed.why.text = JournalOrder::closedText();
        done(m_waiting.head(), closed);
        return;
    }
    m_sent = true;
    // The step stays at the head of the queue while it is out; done() takes it off.
    const OrderStep step = m_waiting.head();
    m_service->ask<StepAnswer>(
        this, [handle = m_handle, step](JournalWorker &worker) { return worker.step(handle, step); },
        [this, step](const StepAnswer &answer) {
            m_sent = false;
            done(step, answer);
        });
}

void Order::done(const OrderStep &step, const StepAnswer &answer)
{
    m_waiting.dequeue();
    // An order taken up anew is shown even if the step failed, so that the refusal below falls
    // back on what the journal holds now.
    if (answer.order && answer.tookUp)
        show(*answer.order);
    else if (answer.order && answer.recorded)
        follow(step, *answer.order);
    if (!answer.recorded) {
        m_waiting.clear();
        m_expected = m_shown.counted();
        // A refused confirm or discard opens the order again, while a refused bill step leaves a
        // finished one ended.
        m_ending = m_finished;
        idle();
        emit refused(answer.why.text, answer.why.detail);
        return;
    }
    m_finished = m_shown.hasEnded();
    if (m_waiting.isEmpty())
        idle();
    else
        sendNext();
    if (step.kind == OrderStep::Kind::Confirm) {
        if (m_service)
            m_service->noteConfirmed();
        // Set before confirmed() goes out, so that its receivers can read bill().
        m_bill = answer.bill;
        emit confirmed();
    } else if (step.kind == OrderStep::Kind::Discard) {
        emit discarded();
    } else if (!step.changesOrder()) {
        emit printRecorded();
    }
}

// Shows the dishes that the journal holds, in place of any shown before.
void Order::show(const OrderState &state)
{
    m_shown = state;
    totalCount = m_shown.total();
    emit emptied();
    for (const OrderedDish &dish : m_shown.dishes())
        emit dishAdded(dish);
}

// Shows the order after its recorded `step`, as the journal `told` it.
void Order::follow(const OrderStep &step, const OrderState &told)
{
    const qsizetype shown = m_shown.dishes().size();
    m_shown.follow(step, told);
    totalCount = m_shown.total();
    const QList<OrderedDish> &dishes = m_shown.dishes();
    // Going from 2 dishes to 3 announces the last one, and from 2 to 0 empties the list. A reset
    // that finds 0 and leaves 0 still emits emptied(), but a bill step stays silent.
    if (dishes.size() > shown)
        emit dishAdded(dishes.constLast());
    else if (dishes.size() < shown || (dishes.isEmpty() && step.changesOrder()))
        emit emptied();
}

void Order::idle()
{
    m_slowTimer->stop();
    // Only a slow sign that was shown is taken back; quick recordings pass without a signal.
    if (m_slow) {
        m_slow = false;
        emit recordingSlowly(false);
    }
}
