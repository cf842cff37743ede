#pragma once

// An order's steps as the journal's tests take them, one call each.

#include "journal/JournalOrder.h"

// Records `step` on `order`; false, with the reason in `error`, when it was
// not recorded.
inline bool recorded(JournalOrder &order, const OrderStep &step, QString *error)
{
    const StepAnswer answer = order.record(step);
    *error = answer.why.text;
    return answer.recorded;
}

// Records `dish` as the order's next.
inline bool added(JournalOrder &order, const OrderedDish &dish, QString *error)
{
    return recorded(order, order.state().next(dish), error);
}

inline bool confirmed(JournalOrder &order, QString *error)
{
    return recorded(order, order.state().confirmation(), error);
}
