#pragma once

#include "StoredOrder.h"

#include <QHash>
#include <QList>
#include <QString>

// What the orders of a period came to: the confirmed ones and their takings,
// each dish they sold, and, apart from them, the orders discarded or never
// finished. Amounts are whole yuan.
class Takings
{
public:
    // The orders in one state, oldest first, and what they add up to.
    struct Orders {
        QList<StoredOrder> orders;
        qint64 amount = 0;
    };
    struct DishSold {
        QString name;
        qint64 count = 0;
        qint64 amount = 0;
    };

    explicit Takings(QList<StoredOrder> orders);

    const Orders &confirmed() const { return m_confirmed; }
    const Orders &discarded() const { return m_discarded; }
    const Orders &unfinished() const { return m_unfinished; }
    // The dishes of the confirmed orders by name, in the name order people
    // read.
    const QList<DishSold> &dishesSold() const { return m_dishesSold; }

private:
    Orders &ordersIn(StoredOrder::State state);
    void countDishes(const StoredOrder &order, QHash<QString, qsizetype> &lineOf);
    void sortDishes();

    Orders m_confirmed;
    Orders m_discarded;
    Orders m_unfinished;
    QList<DishSold> m_dishesSold;
};
