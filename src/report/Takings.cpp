#include "Takings.h"

#include "Price.h"

#include <QCollator>
#include <QHash>

#include <algorithm>

Takings::Takings(QList<StoredOrder> orders)
{
    // A few names, counted over and over: each one's line found by a lookup.
    QHash<QString, qsizetype> lineOf;
    for (StoredOrder &order : orders) {
        if (order.state == StoredOrder::State::Confirmed)
            countDishes(order, lineOf);
        Orders &same = ordersIn(order.state);
        same.amount += order.total;
        same.orders.append(std::move(order));
    }
    sortDishes();
}

Takings::Orders &Takings::ordersIn(StoredOrder::State state)
{
    switch (state) {
    case StoredOrder::State::Confirmed:
        return m_confirmed;
    case StoredOrder::State::Discarded:
        return m_discarded;
    case StoredOrder::State::Unfinished:
        break;
    }
    return m_unfinished;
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
    std::sort(m_dishesSold.begin(), m_dishesSold.end(), [&](const DishSold &a, const DishSold &b) {
        return collator.compare(a.name, b.name) < 0;
    });
}
