/*
 * Makes the steps of an order, one function per kind, and sorts the kinds into those that change
 * the order and those that only tell of its bill. Each function starts from stepOf and fills in
 * just the fields its kind uses, so the others keep their defaults.
 */
#include "order/OrderStep.h"

namespace {

OrderStep stepOf(OrderStep::Kind kind)
{
    OrderStep step;
    step.kind = kind;
    return step;
}

} // namespace

OrderStep OrderStep::dishAt(int position, const OrderedDish &dish)
{
    OrderStep step = stepOf(Kind::Dish);
    step.dish = dish;
    step.position = position;
    return step;
}

OrderStep OrderStep::reset()
{
    return stepOf(Kind::Reset);
}

OrderStep OrderStep::discard()
{
    return stepOf(Kind::Discard);
}

OrderStep OrderStep::confirm(qint64 total)
{
    // The tickets stay empty here; whoever makes the confirmation adds them afterwards.
    OrderStep step = stepOf(Kind::Confirm);
    step.total = total;
    return step;
}

OrderStep OrderStep::sent(const QString &printer, int job)
{
    OrderStep step = stepOf(Kind::Sent);
    step.printer = printer;
    step.job = job;
    return step;
}

OrderStep OrderStep::printed(const QString &printer)
{
    OrderStep step = stepOf(Kind::Printed);
    step.printer = printer;
    return step;
}

OrderStep OrderStep::printFailed(const QString &printer, const QString &why)
{
    OrderStep step = stepOf(Kind::PrintFailed);
    step.printer = printer;
    step.why = why;
    return step;
}

bool OrderStep::changesOrder() const
{
    switch (kind) {
    case Kind::Dish:
    case Kind::Reset:
    case Kind::Discard:
    case Kind::Confirm:
        return true;
    case Kind::Sent:
    case Kind::Printed:
    case Kind::PrintFailed:
        return false;
    }
    // Reached only by a value outside the enumeration, since the switch names each kind.
    return false;
}

bool OrderStep::endsOrder() const
{
    return kind == Kind::Discard || kind == Kind::Confirm;
}
