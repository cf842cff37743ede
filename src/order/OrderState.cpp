/*
 * Builds up a table's order step by step and tells whether a further step may be taken. next and
 * confirmation make a step from the current count and total, follows and fits judge it, and apply
 * takes it in and adds up. follow instead copies count, total and ending from another state. Both
 * hand the dish list to list.
 */
#include "order/OrderState.h"

#include "order/Price.h"

OrderState OrderState::of(const QList<OrderedDish> &dishes)
{
    OrderState state;
    for (const OrderedDish &dish : dishes) {
        const OrderStep step = state.next(dish);
        // A dish left out does not raise m_count, so the one after it takes its position and the
        // positions have no gaps.
        if (state.fits(step))
            state.apply(step);
    }
    return state;
}

OrderState OrderState::counted() const
{
    OrderState counted;
    counted.m_listed = false;
    counted.m_count = m_count;
    counted.m_total = m_total;
    counted.m_state = m_state;
    return counted;
}

OrderStep OrderState::next(const OrderedDish &dish) const
{
    return OrderStep::dishAt(m_count, dish);
}

OrderStep OrderState::confirmation() const
{
    return OrderStep::confirm(m_total);
}

bool OrderState::fits(const OrderStep &step) const
{
    // addTo writes to its first argument, so the trial runs on a copy.
    int total = m_total;
    return step.kind != OrderStep::Kind::Dish || Price::addTo(total, Price::fromText(step.dish.price));
}

bool OrderState::follows(const OrderStep &step) const
{
    if (!step.changesOrder())
        return true;
    if (hasEnded())
        return false;
    // With two dishes in the order only position 2 goes on; after a reset, only position 0.
    if (step.kind == OrderStep::Kind::Dish)
        return step.position == m_count;
    if (step.kind == OrderStep::Kind::Confirm)
        return step.total == m_total;
    return true;
}

void OrderState::apply(const OrderStep &step)
{
    // Checked before list runs, so a refused dish leaves dishes, count and total agreeing. follows
    // is not checked here.
    if (!fits(step))
        return;
    list(step);
    switch (step.kind) {
    case OrderStep::Kind::Dish:
        Price::addTo(m_total, Price::fromText(step.dish.price));
        ++m_count;
        break;
    case OrderStep::Kind::Reset:
        m_count = 0;
        m_total = 0;
        break;
    case OrderStep::Kind::Discard:
        m_state = StoredOrder::State::Discarded;
        break;
    case OrderStep::Kind::Confirm:
        m_state = StoredOrder::State::Confirmed;
        break;
    case OrderStep::Kind::Sent:
    case OrderStep::Kind::Printed:
    case OrderStep::Kind::PrintFailed:
        break;
    }
}

void OrderState::follow(const OrderStep &step, const OrderState &told)
{
    list(step);
    m_count = told.m_count;
    m_total = told.m_total;
    m_state = told.m_state;
}

void OrderState::list(const OrderStep &step)
{
    // A counted state raises m_count but leaves m_dishes empty.
    if (step.kind == OrderStep::Kind::Dish && m_listed)
        m_dishes.append(step.dish);
    else if (step.kind == OrderStep::Kind::Reset)
        m_dishes.clear();
}

bool OrderState::isHeldAs(const StoredOrder &stored) const
{
    // The total is compared for a confirmed order only; otherwise state and dishes decide.
    return stored.state == m_state && stored.dishes == m_dishes
        && (m_state != StoredOrder::State::Confirmed || stored.total == m_total);
}

bool OrderState::operator==(const OrderState &other) const
{
    return m_listed == other.m_listed && m_count == other.m_count && m_dishes == other.m_dishes
        && m_total == other.m_total && m_state == other.m_state;
}
