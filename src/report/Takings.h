#pragma once

#include "order/StoredOrder.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>

// What the orders of a period came to: the confirmed ones and their takings,
// each dish they sold, and, apart from them, the orders discarded or never
// finished, each with a dish on it. Amounts are whole yuan. The one place
// that sums them, for the text report, the CSV tables, the printouts and
// head office's sites alike, in one pass over the orders as the journal
// lists them.
class Takings
{
public:
    // How many orders, and their amount.
    struct Sum {
        qint64 count = 0;
        qint64 amount = 0;
    };
    // How many of a dish the confirmed orders sold, and their amount.
    struct DishSold {
        QString name;
        qint64 count = 0;
        qint64 amount = 0;
    };
    // What one site's orders came to, by state.
    struct SiteSums {
        QString site;
        std::array<Sum, 3> sums;
    };

    // Sums the orders, which it lists.
    explicit Takings(QList<StoredOrder> orders);

    // Every order of the period, oldest first.
    const QList<StoredOrder> &orders() const { return m_orders; }
    const Sum &sum(StoredOrder::State state) const { return m_byState[size_t(state)]; }
    // The dishes of the confirmed orders by name, in the name order people
    // read.
    const QList<DishSold> &dishesSold() const { return m_dishesSold; }
    // Each site that took orders in the period, by name.
    const QList<SiteSums> &bySite() const { return m_bySite; }
    // What the orders of one site came to.
    Takings ofSite(const QString &site) const;

private:
    void countDishes(const StoredOrder &order, QHash<QString, qsizetype> &lineOf);
    void sortDishes();

    QList<StoredOrder> m_orders;
    // By StoredOrder::State.
    std::array<Sum, 3> m_byState;
    QList<DishSold> m_dishesSold;
    QList<SiteSums> m_bySite;
};
