#include "journal/JournalOrder.h"

#include "journal/JournalProblem.h"
#include "order/Price.h"

#include <QCollator>
#include <QScopeGuard>

#include <algorithm>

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
        order->takeUp(unfinished->dishes);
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

// Shows the dishes that the journal holds for this order, in place of any
// shown before.
void JournalOrder::takeUp(const QList<OrderedDish> &dishes)
{
    ++m_takeUps;
    m_dishes.clear();
    m_total = 0;
    emit emptied();
    for (const OrderedDish &dish : dishes) {
        if (Price::addTo(m_total, Price::fromText(dish.price))) {
            m_dishes.append(dish);
            emit dishAdded(dish);
        }
    }
}

JournalOrder::Added JournalOrder::add(const OrderedDish &dish, QString *error)
{
    int total = m_total;
    if (!Price::addTo(total, Price::fromText(dish.price)))
        return Added::TooLarge;
    const QList<OrderedDish> withDish = m_dishes + QList<OrderedDish> {dish};
    const auto holdsDish = [&](const StoredOrder &stored) {
        return stored.state == StoredOrder::State::Unfinished && stored.dishes == withDish;
    };
    if (!stillOurs(error)
        || (!m_journal->addDish(m_id, int(m_dishes.size()), dish, error)
            && !recordedAfterAll(holdsDish, error)))
        return Added::NotRecorded;
    m_dishes.append(dish);
    m_total = total;
    emit dishAdded(dish);
    return Added::Yes;
}

bool JournalOrder::reset(QString *error)
{
    // An empty order has nothing to reset in the journal.
    const auto isEmpty = [](const StoredOrder &stored) {
        return stored.state == StoredOrder::State::Unfinished && stored.dishes.isEmpty();
    };
    if (!m_dishes.isEmpty()
        && (!stillOurs(error)
            || (!m_journal->reset(m_id, error) && !recordedAfterAll(isEmpty, error))))
        return false;
    m_dishes.clear();
    m_total = 0;
    emit emptied();
    return true;
}

bool JournalOrder::discard(QString *error)
{
    const auto isDiscarded = [](const StoredOrder &stored) {
        return stored.state == StoredOrder::State::Discarded;
    };
    const bool recorded = stillOurs(error)
        && (m_journal->discard(m_id, error) || recordedAfterAll(isDiscarded, error));
    // The order is another terminal's now: leaving it here changes nothing
    // there.
    if (!recorded && !m_takenElsewhere)
        return false;
    finish();
    return true;
}

bool JournalOrder::confirm(QString *error)
{
    // Not a confirmation that another terminal made before this one was sent.
    const QDateTime sent = QDateTime::currentDateTime();
    const auto isConfirmed = [this, sent](const StoredOrder &stored) {
        return stored.state == StoredOrder::State::Confirmed && stored.total == m_total
            && stored.finishedAt >= sent;
    };
    if (!stillOurs(error)
        || (!m_journal->confirm(m_id, m_total, error) && !recordedAfterAll(isConfirmed, error)))
        return false;
    finish();
    m_bill.table = m_table;
    m_bill.orderId = m_id;
    m_bill.total = m_total;
    m_bill.confirmedAt = QDateTime::currentDateTime();
    m_bill.rows.clear();
    for (const OrderedDish &dish : std::as_const(m_dishes))
        m_bill.rows.append({dish.name, dish.price});
    // On the bill as in the order list: by name, equal names in click order.
    QCollator collator;
    std::stable_sort(m_bill.rows.begin(), m_bill.rows.end(),
                     [&](const Bill::Row &a, const Bill::Row &b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    return true;
}

QString JournalOrder::closedText()
{
    return JournalProblem::text(JournalProblem::Kind::Closed);
}

QString JournalOrder::tooLargeText()
{
    return JournalProblem::text(JournalProblem::Kind::TooLarge);
}

bool JournalOrder::markPrint(PrintEvent event, const QString &printer, int job, const QString &why,
                             QString *error)
{
    if (!m_journal) {
        *error = closedText();
        return false;
    }
    switch (event) {
    case PrintEvent::Sent:
        return m_journal->markSent(m_id, printer, job, error);
    case PrintEvent::Printed:
        return m_journal->markPrinted(m_id, printer, error);
    case PrintEvent::Failed:
        return m_journal->markPrintFailed(m_id, printer, why, error);
    }
    return false;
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
        if (m_journal->isUsable())
            takenElsewhere(*error);
        return false;
    }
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
    if (stored->dishes == m_dishes)
        return true;
    takeUp(stored->dishes);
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

void JournalOrder::finish()
{
    m_finished = true;
    releaseClaim();
}

void JournalOrder::releaseClaim()
{
    if (m_claimed && m_journal)
        m_journal->releaseTable(m_table);
    m_claimed = false;
}
