#include "report/Takings.h"

#include "order/Price.h"

#include <QCollator>

#include <algorithm>

Takings::Takings(QList<StoredOrder> orders)
    : m_orders(std::move(orders))
{
    // A table opened and left with nothing on it took no order.
    m_orders.removeIf([](const StoredOrder &order) {
        return order.state != StoredOrder::State::Confirmed && order.dishes.isEmpty();
    });
    // A few names, counted over and over: each one's line found by a lookup.
    QHash<QString, qsizetype> lineOf;
    QHash<QString, qsizetype> siteLineOf;
    for (const StoredOrder &order : std::as_const(m_orders)) {
        if (order.state == StoredOrder::State::Confirmed)
            countDishes(order, lineOf);
        auto siteLine = siteLineOf.constFind(order.site);
        if (siteLine == siteLineOf.cend()) {
            siteLine = siteLineOf.insert(order.site, m_bySite.size());
            m_bySite.append({order.site, {}});
        }
        for (Sum *same : {&m_byState[size_t(order.state)], &m_bySite[*siteLine].sums[size_t(order.state)]}) {
            ++same->count;
            same->amount += order.total;
        }
    }
    sortDishes();
    std::sort(m_bySite.begin(), m_bySite.end(),
              [](const SiteSums &a, const SiteSums &b) { return a.site < b.site; });
}

Takings Takings::ofSite(const QString &site) const
{
    QList<StoredOrder> orders;
    std::copy_if(m_orders.cbegin(), m_orders.cend(), std::back_inserter(orders),
                 [&site](const StoredOrder &order) { return order.site == site; });
    return Takings(std::move(orders));
}

void Takings::countDishes(const StoredOrder &order, QHash<QString, qsizetype> &lineOf)
{
    for (const OrderedDish &dish : order.dishes) {
        auto line = lineOf.constFind(dish.name);
        if (line == lineOf.cend()) {
            line = lineOf.insert(dish.name, m_dishesSold.size());
            m_dishesSold.append({dish.name, 0, 0});
        }
        DishSold &sold = m_dishesSold[*line];
        ++sold.count;
        sold.amount += Price::fromText(dish.price);
    }
}

void Takings::sortDishes()
{
    QCollator collator;
    // Names that the collator holds equal (one letter written two ways) come
    // in the order of their characters, whichever order they were read in.
    std::sort(m_dishesSold.begin(), m_dishesSold.end(), [&](const DishSold &a, const DishSold &b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;
    });
}
