#pragma once

#include <QList>
#include <QString>

#include <array>

// What the orders of a period came to: for each state (StoredOrder::State),
// how many orders and their amount; for each dish of the confirmed orders,
// how many were sold and their amount. Amounts are whole yuan.
struct OrderSums {
    struct Sum {
        qint64 count = 0;
        qint64 amount = 0;
    };
    struct DishSold {
        QString name;
        qint64 count = 0;
        qint64 amount = 0;
    };

    std::array<Sum, 3> byState;
    QList<DishSold> dishesSold;
};
