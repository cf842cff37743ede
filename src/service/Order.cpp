#include "service/Order.h"

#include "order/Price.h"
#include "service/JournalService.h"

#include <QTimer>

int totalCount = 0;

namespace {

// How long changes may wait for the journal before the screen shows that
// it is recording.
constexpr int slowAfterMs = 150;

JournalWorker::Step stepOf(JournalWorker::Step::Kind kind)
{
    JournalWorker::Step step;
    step.kind = kind;
    return step;
}

JournalWorker::Step printStep(JournalOrder::PrintEvent event, const QString &printer, int job = 0,
                              const QString &why = QString())
{
    JournalWorker::Step step = stepOf(JournalWorker::Step::Kind::Print);
    step.print = event;
    step.printer = printer;
    step.job = job;
    step.why = why;
    return step;
}

} // namespace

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
    takeUp(dishes);
    m_expectedTotal = m_total;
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
    if (!Price::addTo(m_expectedTotal, Price::fromText(dish.price)))
        return Click::TooLarge;
    Step step = stepOf(Step::Kind::Add);
    step.dish = dish;
    ask(step);
    return Click::Taken;
}

void Order::reset()
{
    if (m_ending || m_finished)
        return;
    // An empty order has nothing to reset in the journal.
    if (m_dishes.isEmpty() && !isRecording())
        return takeUp({});
    m_expectedTotal = 0;
    ask(stepOf(Step::Kind::Reset));
}

void Order::discard()
{
    if (m_ending || m_finished)
        return;
    m_ending = true;
    ask(stepOf(Step::Kind::Discard));
}

void Order::confirm()
{
    if (m_ending || m_finished)
        return;
    m_ending = true;
    ask(stepOf(Step::Kind::Confirm));
}

void Order::markSent(const QString &printer, int job)
{
    ask(printStep(JournalOrder::PrintEvent::Sent, printer, job));
}

void Order::markPrinted(const QString &printer)
{
    ask(printStep(JournalOrder::PrintEvent::Printed, printer));
}

void Order::markPrintFailed(const QString &printer, const QString &why)
{
    ask(printStep(JournalOrder::PrintEvent::Failed, printer, 0, why));
}

void Order::ask(const Step &step)
{
    m_waiting.enqueue(step);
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
        done(m_waiting.head(), {false, {JournalOrder::closedText(), QString()}, {}, {}});
        return;
    }
    m_sent = true;
    const Step step = m_waiting.head();
    m_service->ask<JournalWorker::StepDone>(
        this, [handle = m_handle, step](JournalWorker &worker) { return worker.step(handle, step); },
        [this, step](const JournalWorker::StepDone &result) {
            m_sent = false;
            done(step, result);
        });
}

void Order::done(const Step &step, const JournalWorker::StepDone &result)
{
    m_waiting.dequeue();
    if (result.dishes)
        takeUp(*result.dishes);
    if (!result.recorded) {
        m_waiting.clear();
        m_expectedTotal = m_total;
        m_ending = m_finished;
        idle();
        emit refused(result.why.text, result.why.detail);
        return;
    }
    switch (step.kind) {
    case Step::Kind::Add:
        append(step.dish);
        break;
    case Step::Kind::Reset:
        takeUp({});
        break;
    case Step::Kind::Discard:
    case Step::Kind::Confirm:
        m_finished = true;
        break;
    case Step::Kind::Print:
        break;
    }
    if (m_waiting.isEmpty())
        idle();
    else
        sendNext();
    if (step.kind == Step::Kind::Confirm) {
        m_bill = result.bill;
        emit confirmed();
    } else if (step.kind == Step::Kind::Discard) {
        emit discarded();
    } else if (step.kind == Step::Kind::Print) {
        emit printRecorded();
    }
}

// Shows the dishes that the journal holds, in place of any shown before.
void Order::takeUp(const QList<OrderedDish> &dishes)
{
    m_dishes.clear();
    setTotal(0);
    emit emptied();
    for (const OrderedDish &dish : dishes)
        append(dish);
}

void Order::append(const OrderedDish &dish)
{
    int total = m_total;
    if (!Price::addTo(total, Price::fromText(dish.price)))
        return;
    m_dishes.append(dish);
    setTotal(total);
    emit dishAdded(dish);
}

void Order::setTotal(int total)
{
    m_total = total;
    totalCount = total;
}

void Order::idle()
{
    m_slowTimer->stop();
    if (m_slow) {
        m_slow = false;
        emit recordingSlowly(false);
    }
}
