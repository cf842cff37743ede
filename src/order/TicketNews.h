#pragma once

#include "core/Problem.h"
#include "order/KitchenTicket.h"

#include <QMetaType>

// What staff at a terminal must know of a kitchen ticket that did not
// simply print, as its sender tells it: the ticket, what became of it, and
// why, in the operator's words with the printer's own behind them. A plain
// value, made on the sender's thread and read on the screens'.
struct TicketNews {
    enum class Kind {
        // Printed on the station's backup printer.
        OnBackup,
        // Not printed; it waits for its printer and goes by itself.
        Waiting,
        // May not have printed; never sent again by itself.
        Unknown,
    };
    Kind kind = Kind::Waiting;
    qint64 ticket = 0;
    KitchenTicket value;
    Problem problem;
};
Q_DECLARE_METATYPE(TicketNews)
