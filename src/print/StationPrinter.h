#pragma once

#include "order/KitchenStation.h"
#include "order/KitchenTicket.h"
#include "print/ReceiptPrinter.h"

#include <QString>

// Prints one kitchen ticket on one of a station's printers, whichever kind
// it is: a network receipt printer gets the ticket as ESC/POS and proves it
// printed (ReceiptPrinter); a CUPS queue gets it as a PDF on its roll, and
// the job is followed until CUPS says it printed. The outcome says the same
// for both: printed, surely not printed (nothing reached the printer, or
// the print system cancelled the job before it printed), or unknown. Runs
// on the calling thread, a sender's, never the screens': every wait in it
// is bounded, the longest by the proof's.
class StationPrinter
{
public:
    using Outcome = ReceiptPrinter::Outcome;

    explicit StationPrinter(const KitchenPrinter &printer);

    // How a ticket's history names the printer: host:port, or the queue.
    static QString name(const KitchenPrinter &printer);

    Outcome print(const KitchenTicket &ticket) const;
    // Whether a ticket sent now would be taken, printing nothing: its cause
    // is None when the printer is ready.
    Outcome readiness() const;

    // How long a CUPS job may take to print before its outcome is unknown.
    void setQueuePatience(int milliseconds) { m_queuePatience = milliseconds; }
    void setWaits(const ReceiptPrinter::Waits &waits) { m_waits = waits; }

private:
    Outcome printOnNetwork(const KitchenTicket &ticket) const;
    Outcome printOnQueue(const KitchenTicket &ticket) const;
    Outcome followJob(int job) const;
    Outcome outcome(ReceiptPrinter::Result result, ReceiptPrinter::Cause cause,
                    const Problem &problem) const;

    KitchenPrinter m_printer;
    ReceiptPrinter::Waits m_waits;
    int m_queuePatience = 20000;
};
