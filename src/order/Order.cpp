/*
 * Carries one table's order from opening to confirmation, recording each change in the journal
 * before making it in memory. take() resumes the table's unfinished order or opens a new one,
 * add() and reset() change it, and confirm() or discard() finishes it. When the journal refuses a
 * change, the dishes, total and finished flag stay as they were.
 */
#include "Order.h"

#include "OrderJournal.h"
#include "Price.h"

#include <QCollator>

#include <algorithm>

// Follows the total of whichever order was last taken, added to or reset, whatever its table.
int totalCount = 0;

Order::Order(OrderJournal &journal, int table, qint64 id)
    : m_journal(journal)
    , m_table(table)
    , m_id(id)
{
}

std::unique_ptr<Order> Order::take(OrderJournal &journal, int table, const QString &operatorName,
                                   QString *error)
{
    // No order returned can simply mean the table has none unfinished, so the error text alone
    // marks a failed lookup; old text left here would pass for one.
    error->clear();
    std::optional<StoredOrder> unfinished = journal.unfinishedOrder(table, error);
    if (!error->isEmpty())
        return nullptr;
    std::unique_ptr<Order> order;
    if (unfinished) {
        order.reset(new Order(journal, table, unfinished->id));
        order->m_restored = !unfinished->dishes.isEmpty();
        for (const OrderedDish &dish : std::as_const(unfinished->dishes)) {
            if (Price::addTo(order->m_total, Price::fromText(dish.price)))
                order->m_dishes.append(dish);
        }
    } else {
        const std::optional<qint64> id = journal.openOrder(table, operatorName, error);
        if (!id)
            return nullptr;
        order.reset(new Order(journal, table, *id));
    }
    totalCount = order->m_total;
    return order;
}

Order::Added Order::add(const OrderedDish &dish, QString *error)
{
    // Summed on a copy: with 20 in the order, a dish at 12 makes this 32, while m_total stays 20
    // until the journal has the dish.
    int total = m_total;
    if (!Price::addTo(total, Price::fromText(dish.price)))
        return Added::TooLarge;
    // The count before appending is the dish's position, so the first gets 0.
    if (!m_journal.addDish(m_id, int(m_dishes.size()), dish, error))
        return Added::NotRecorded;
    m_dishes.append(dish);
    m_total = total;
    totalCount = m_total;
    emit dishAdded(dish);
    return Added::Yes;
}

bool Order::reset(QString *error)
{
    if (m_dishes.isEmpty()) {
        totalCount = m_total = 0;
        emit emptied();
        return true;
    }
    if (!m_journal.reset(m_id, error))
        return false;
    m_dishes.clear();
    totalCount = m_total = 0;
    emit emptied();
    return true;
}

bool Order::discard(QString *error)
{
    if (!m_journal.discard(m_id, error))
        return false;
    m_finished = true;
    return true;
}

bool Order::confirm(QString *error)
{
    if (!m_journal.confirm(m_id, m_total, error))
        return false;
    m_finished = true;
    m_bill.table = m_table;
    m_bill.orderId = m_id;
    m_bill.total = m_total;
    m_bill.confirmedAt = QDateTime::currentDateTime();
    // Emptied first so that confirming again cannot list the dishes twice.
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

bool Order::markPrinted(const QString &printer, QString *error)
{
    return m_journal.markPrinted(m_id, printer, error);
}
