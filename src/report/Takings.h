#pragma once

#include "order/OrderSums.h"
#include "order/StoredOrder.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>

// What the orders of a period came to: the confirmed ones and their takings,
// each dish they sold, and, apart from them, the orders discarded or never
// finished, each with a dish on it. Amounts are whole yuan.
class Takings
{
public:
    using Sum = OrderSums::Sum;
    using DishSold = OrderSums::DishSold;
    // What one site's orders came to, by state.
    struct SiteSums {
        QString site;
        std::array<Sum, 3> sums;
    };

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
    // Each site that took orders in the period, by name; none where the
    // journal made the sums.
    const QList<SiteSums> &bySite() const { return m_bySite; }
    // What the orders of one site came to, where the orders are listed.
    Takings ofSite(const QString &site) const;

private:
    void countDishes(const StoredOrder &order, QHash<QString, qsizetype> &lineOf);
    void sortDishes();

    QList<StoredOrder> m_orders;
    OrderSums m_sums;
    QList<SiteSums> m_bySite;
};
