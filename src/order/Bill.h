#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

struct OrderedDish;

// What a confirmed order hands to the bill: the table, the dishes in the
// order list's order, the total in whole yuan and when it was confirmed.
class Bill
{
public:
    struct Row {
        QString name;
        QString price;
    };

    int table = 0;
    QList<Row> rows;
    int total = 0;
    QDateTime confirmedAt;
    // The order's number in the journal; 0 for a bill that has none.
    qint64 orderId = 0;

    // The bill of a confirmed order: its dishes by name as the order list
    // shows them, equal names in click order.
    static Bill of(int table, qint64 orderId, int total, const QDateTime &confirmedAt,
                   const QList<OrderedDish> &dishes);

    bool operator==(const Bill &other) const;
};
