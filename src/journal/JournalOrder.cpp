#include "journal/JournalOrder.h"

#include "journal/JournalProblem.h"

#include <QScopeGuard>

// The claim is not assumed here: m_claimed stays false until take hands the duty of releasing over
// to the order.
JournalOrder::JournalOrder(OrderJournal &journal, int table, qint64 id)
    : m_journal(&journal)
    , m_table(table)
    , m_id(id)
{
}

JournalOrder::~JournalOrder()
{
    releaseClaim();
}

std::unique_ptr<JournalOrder> JournalOrder::take(OrderJournal &journal, int table, const QString &operatorName,
                                   QString *error)
{
    error->clear();
    if (!journal.claimTable(table, error))
        return nullptr;
    auto release = qScopeGuard([&] { journal.releaseTable(table); });
    std::optional<StoredOrder> unfinished = journal.unfinishedOrder(table, error);
    if (!error->isEmpty())
        return nullptr;
    std::unique_ptr<JournalOrder> order;
    if (unfinished) {
        order.reset(new JournalOrder(journal, table, unfinished->id));
        order->m_restored = !unfinished->dishes.isEmpty();
        order->m_state = OrderState::of(unfinished->dishes);
    } else {
        const std::optional<qint64> id = journal.openOrder(table, operatorName, error);
        if (!id)
            return nullptr;
        order.reset(new JournalOrder(journal, table, *id));
    }
    release.dismiss();
    order->m_claimed = true;
    order->m_reconnections = journal.reconnections();
    return order;
}

StepAnswer JournalOrder::record(const OrderStep &step)
{
    StepAnswer answer;
    m_tookUp = false;
    answer.recorded = write(step, &answer.why.text);
    answer.order = m_tookUp ? m_state : m_state.counted();
    answer.tookUp = m_tookUp;
    if (!answer.recorded)
        answer.why.detail = m_journal ? m_journal->detailText() : QString();
    else if (step.kind == OrderStep::Kind::Confirm)
        answer.bill = m_bill;
    return answer;
}

// A step that changes the order is recorded only while this terminal holds
// its table and the order here is the journal's; the bill's steps come
// after the order has let its table go.
bool JournalOrder::write(const OrderStep &step, QString *error)
{
    if (!m_journal) {
        *error = closedText();
        return false;
    }
    if (!step.changesOrder())
        return m_journal->record(m_id, step, error);
    if (!m_state.fits(step)) {
        *error = tooLargeText();
        return false;
    }
    if (!m_state.follows(step)) {
        *error = closedText();
        return false;
    }
    // An empty order has nothing to reset in the journal.
    if (step.kind == OrderStep::Kind::Reset && m_state.dishes().isEmpty())
        return true;
    // Not a confirmation that another terminal made before this one was sent.
    const QDateTime sent = QDateTime::currentDateTime();
    const auto holdsStep = [&](const StoredOrder &stored) {
        OrderState after = m_state;
        after.apply(step);
        return after.isHeldAs(stored) && (!step.endsOrder() || stored.finishedAt >= sent);
    };
    const bool recorded = stillOurs(error)
        && (m_journal->record(m_id, withTickets(step), error) || recordedAfterAll(holdsStep, error));
    // A discarded order that is another terminal's now: leaving it here
    // changes nothing there.
    if (!recorded && !(step.kind == OrderStep::Kind::Discard && m_takenElsewhere))
        return false;
    error->clear();
    m_state.apply(step);
    if (step.endsOrder())
        releaseClaim();
    if (step.kind == OrderStep::Kind::Confirm)
        m_bill = Bill::of(m_table, m_id, m_state.total(), QDateTime::currentDateTime(),
                          m_state.dishes());
    return true;
}

OrderStep JournalOrder::withTickets(const OrderStep &step) const
{
    if (step.kind != OrderStep::Kind::Confirm)
        return step;
    OrderStep confirmed = step;
    confirmed.tickets = m_menu.kitchenTickets(m_state.dishes());
    return confirmed;
}

QString JournalOrder::closedText()
{
    return JournalProblem::text(JournalProblem::Kind::Closed);
}

QString JournalOrder::tooLargeText()
{
    return JournalProblem::text(JournalProblem::Kind::TooLarge);
}

// Whether the next step may be recorded: the journal is there, this
// terminal still holds the table, and the order here is the journal's.
bool JournalOrder::stillOurs(QString *error)
{
    if (!m_journal) {
        *error = closedText();
        return false;
    }
    if (m_takenElsewhere) {
        *error = m_takenElsewhereText;
        return false;
    }
    if (!m_journal->holdsTable(m_table, error)) {
        // A lost table is remembered for good only when the journal itself is usable; otherwise
        // the failure counts for this step alone and the next one asks again.
        if (m_journal->isUsable())
            takenElsewhere(*error);
        return false;
    }
    // Equal counts mean no reconnection since the last match, which saves reading the order again
    // on every step.
    return m_journal->reconnections() == m_reconnections || catchUp(error);
}

// After the journal's connection was lost and made again: another terminal
// may have gone on with this order, or ended it, in the meantime.
bool JournalOrder::catchUp(QString *error)
{
    const std::optional<StoredOrder> stored = m_journal->unfinishedOrder(m_table, error);
    if (!error->isEmpty())
        return false;
    if (!stored || stored->id != m_id) {
        takenElsewhere(JournalProblem::text(JournalProblem::Kind::ClosedMeanwhile));
        *error = m_takenElsewhereText;
        return false;
    }
    m_reconnections = m_journal->reconnections();
    if (stored->dishes == m_state.dishes())
        return true;
    m_state = OrderState::of(stored->dishes);
    m_tookUp = true;
    *error = JournalProblem::text(JournalProblem::Kind::ChangedMeanwhile);
    return false;
}

// A step whose connection was lost under it, and made again at once, may
// have been recorded all the same: only its answer went with the
// connection. The journal says, read at once; `recorded` tells from the
// order it holds whether the step is in it. When it is not, the order shows
// at once what the journal holds, and says why where that is not what it
// showed. A table that the new connection found taken by another terminal
// is that terminal's order from then on.
bool JournalOrder::recordedAfterAll(const std::function<bool(const StoredOrder &)> &recorded,
                                    QString *error)
{
    if (m_journal->lastStepProblem() == OrderJournal::Problem::TableTakenMeanwhile)
        takenElsewhere(*error);
    if (m_journal->lastStepProblem() != OrderJournal::Problem::Reconnected)
        return false;
    QString readError;
    const std::optional<StoredOrder> stored = m_journal->order(m_id, &readError);
    if (stored && recorded(*stored)) {
        m_reconnections = m_journal->reconnections();
        error->clear();
        return true;
    }
    QString caughtUp;
    if (!catchUp(&caughtUp))
        *error = caughtUp;
    return false;
}

void JournalOrder::takenElsewhere(const QString &why)
{
    m_takenElsewhere = true;
    m_takenElsewhereText = why;
}

void JournalOrder::releaseClaim()
{
    // m_journal is a QPointer and turns null if the journal is destroyed first. Clearing m_claimed
    // makes a second call harmless, as when finish is followed by the destructor.
    if (m_claimed && m_journal)
        m_journal->releaseTable(m_table);
    m_claimed = false;
}
