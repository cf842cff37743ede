#pragma once

#include "core/Problem.h"
#include "order/Bill.h"
#include "order/OrderState.h"

#include <QString>

#include <optional>

// What the journal's thread answers to an order's step (OrderStep): whether
// it was recorded, and if not why; the order as the journal holds it
// afterwards, which the order the screen shows follows; and a confirmed
// order's bill.
struct StepAnswer {
    bool recorded = false;
    Problem why;
    // Counted only (OrderState::counted), so that an answer costs nothing
    // per dish, unless tookUp; none when the journal has no order to tell
    // of (it was closed).
    std::optional<OrderState> order;
    // Whether the journal put the dishes it holds in place of those known
    // before (another terminal went on with the order while the connection
    // was lost): `order` then lists them.
    bool tookUp = false;
    Bill bill;
};
