#pragma once

#include "order/KitchenStation.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

// A network receipt printer's address as a person types it: HOST,
// HOST:PORT, [IPv6] or [IPv6]:PORT, on port 9100 unless given. Read on the
// calling thread; text that is no address gives nothing, and the error
// says why.
class PrinterAddress
{
    Q_DECLARE_TR_FUNCTIONS(PrinterAddress)

public:
    // The network printer at `address`, on 80 mm paper in Chinese text.
    static std::optional<KitchenPrinter> network(const QString &address, QString *error);
};
