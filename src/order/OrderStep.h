#pragma once

#include "order/KitchenTicket.h"
#include "order/StoredOrder.h"

#include <QString>

// One step of a table's order, as a plain value: a dish clicked, the order
// reset, discarded or confirmed, its bill handed to the print system,
// printed or not printed. The order the screen shows makes it, the journal's
// thread takes it over unchanged, the event log writes it as one event, and
// the order's state (OrderState) applies it once it is recorded. Made and
// read on any thread.
struct OrderStep {
    enum class Kind { Dish, Reset, Discard, Confirm, Sent, Printed, PrintFailed };

    Kind kind = Kind::Reset;
    // Dish: the dish, and its place among the order's dishes since its last
    // reset, from 0.
    OrderedDish dish;
    int position = 0;
    // Confirm: the order's total in whole yuan, and what the kitchen is told,
    // written with the confirmation: a ticket per station that has dishes
    // in the order (its station and lines; JournalOrder fills them in from
    // the menu the order is taken from), none when no dish goes to one.
    qint64 total = 0;
    QList<KitchenTicket> tickets;
    // Sent, Printed, PrintFailed: where the bill went; the print system's
    // job, and why the bill did not print.
    QString printer;
    int job = 0;
    QString why;

    static OrderStep dishAt(int position, const OrderedDish &dish);
    static OrderStep reset();
    static OrderStep discard();
    static OrderStep confirm(qint64 total);
    static OrderStep sent(const QString &printer, int job);
    static OrderStep printed(const QString &printer);
    static OrderStep printFailed(const QString &printer, const QString &why);

    // Whether the step changes what the order holds, so that only the
    // terminal holding its table may record it; the bill's steps come after
    // the order has ended and let its table go.
    bool changesOrder() const;
    // Whether the step ends the order (confirms or discards it).
    bool endsOrder() const;
};
Q_DECLARE_TYPEINFO(OrderStep, Q_RELOCATABLE_TYPE);
