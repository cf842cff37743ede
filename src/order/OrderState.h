#pragma once

#include "order/OrderStep.h"
#include "order/StoredOrder.h"

#include <QList>

// What a table's order holds while it is taken: its dishes since the last
// reset in the order they were clicked, their total in whole yuan, and
// whether it was confirmed or discarded. Steps are taken in one at a time.
// The journal's thread keeps the order's state as it recorded it and adds
// up its total; each answer tells the order the screen shows what it came
// to, and the dishes whenever the journal took up others. A plain value,
// made and read on any thread.
class OrderState
{
public:
    OrderState() = default;
    // The dishes of an unfinished order taken up from the journal; a dish
    // that would carry the total past what an order can hold is left out.
    static OrderState of(const QList<OrderedDish> &dishes);

    // The same order counted only: how many dishes, their total and its
    // ending, without the dishes themselves, for a forecast of the steps
    // still to be recorded that costs nothing per dish already there.
    OrderState counted() const;

    // Empty in a counted state.
    const QList<OrderedDish> &dishes() const { return m_dishes; }
    int dishCount() const { return m_count; }
    int total() const { return m_total; }
    StoredOrder::State state() const { return m_state; }
    bool hasEnded() const { return m_state != StoredOrder::State::Unfinished; }

    // The steps that go on from here: `dish` in the next place, and the
    // confirmation of the total.
    OrderStep next(const OrderedDish &dish) const;
    OrderStep confirmation() const;

    // False for a dish that would carry the total past what an order can
    // hold.
    bool fits(const OrderStep &step) const;
    // Whether `step` goes on from here: nothing changes an ended order, a
    // dish comes in its place and a confirmation with the total.
    bool follows(const OrderStep &step) const;
    // The order after `step`, which follows; a dish that does not fit, and
    // the bill's steps, change nothing here.
    void apply(const OrderStep &step);
    // The order after `step` as the journal recorded it and `told` (counted)
    // what the order came to: the step's dish listed, or the dishes cleared,
    // with the journal's count, total and ending. Nothing is added up here.
    void follow(const OrderStep &step, const OrderState &told);

    // Whether the journal holds this order as `stored`.
    bool isHeldAs(const StoredOrder &stored) const;

    bool operator==(const OrderState &other) const;

private:
    // What `step` does to the dishes listed.
    void list(const OrderStep &step);

    QList<OrderedDish> m_dishes;
    bool m_listed = true;
    int m_count = 0;
    int m_total = 0;
    StoredOrder::State m_state = StoredOrder::State::Unfinished;
};
