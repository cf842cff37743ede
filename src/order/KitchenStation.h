#pragma once

#include "order/KitchenPrinter.h"

#include <QString>

// A kitchen station as the restaurant set it up: its name (热菜), and the
// printer its tickets go to, with an optional backup for when that one
// cannot print. A plain value, kept in the journal so that every terminal
// of the restaurant sends alike.
struct KitchenStation {
    QString name;
    KitchenPrinter printer;
    KitchenPrinter backup;

    bool operator==(const KitchenStation &other) const
    {
        return name == other.name && printer == other.printer && backup == other.backup;
    }
    bool operator!=(const KitchenStation &other) const { return !(*this == other); }
};
Q_DECLARE_TYPEINFO(KitchenStation, Q_RELOCATABLE_TYPE);
