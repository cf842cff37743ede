#pragma once

#include "OrderSums.h"
#include "StoredOrder.h"

#include <QHash>
#include <QList>
#include <QString>

// What the orders of a period came to: the confirmed ones and their takings,
// each dish they sold, and, apart from them, the orders discarded or never
// finished, each with a dish on it. Amounts are whole yuan.
class Takings
{
public:
    using Sum = OrderSums::Sum;
    using DishSold = OrderSums::DishSold;

    // Sums the orders themselves, which it lists.
    explicit Takings(QList<StoredOrder> orders);
    // The sums the journal made; it lists no order.
    explicit Takings(OrderSums sums);

    // Every order of the period, oldest first.
    const QList<StoredOrder> &orders() const { return m_orders; }
    const Sum &sum(StoredOrder::State state) const { return m_sums.byState[size_t(state)]; }
    // The dishes of the confirmed orders by name, in the name order people
    // read.
    const QList<DishSold> &dishesSold() const { return m_sums.dishesSold; }

private:
    void countDishes(const StoredOrder &order, QHash<QString, qsizetype> &lineOf);
    void sortDishes();

    QList<StoredOrder> m_orders;
    OrderSums m_sums;
};
