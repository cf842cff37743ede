/*
 * Copies a confirmed order's values into a bill with its rows sorted by name, and compares two
 * bills value by value, row order included.
 */
#include "order/Bill.h"

#include "order/StoredOrder.h"

#include <QCollator>

#include <algorithm>

Bill Bill::of(int table, qint64 orderId, int total, const QDateTime &confirmedAt,
              const QList<OrderedDish> &dishes)
{
    Bill bill;
    bill.table = table;
    bill.orderId = orderId;
    bill.total = total;
    bill.confirmedAt = confirmedAt;
    for (const OrderedDish &dish : dishes)
        bill.rows.append({dish.name, dish.price});
    QCollator collator;
    // Stable, so that dishes of equal name keep the order they came in. The collator compares by
    // the default locale's rules, not by character codes.
    std::stable_sort(bill.rows.begin(), bill.rows.end(), [&](const Row &a, const Row &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return bill;
}

bool Bill::operator==(const Bill &other) const
{
    if (table != other.table || total != other.total || confirmedAt != other.confirmedAt
        || orderId != other.orderId
        || rows.size() != other.rows.size())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].name != other.rows[i].name || rows[i].price != other.rows[i].price)
            return false;
    }
    return true;
}
