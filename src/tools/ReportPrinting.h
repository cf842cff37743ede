#pragma once

#include "order/StoredOrder.h"

#include <QList>

#include <memory>

class KitchenTicketOptions;
class OrderJournal;
class ReportPrintoutOptions;
class Takings;
class Tool;
struct JournalLocation;
struct ReportPeriod;

// What puts quorin-report's printouts on paper: the takings (--print,
// --pdf), a bill again (--reprint), and the kitchen's tickets, one again
// (--reprint-ticket) or a test (--test-ticket). Laying them out needs Qt Gui
// and the print layer, which the tools' commands do without: the printouts'
// library (printouts/ReportPrintouts) makes the one ReportPrinting, and
// registers it before main in a program that links it, quorin-report's
// printout program; quorin-report itself links none and hands every run
// that prints to that program (PrintoutProgram). Main thread; each call
// returns the exit status and says a failure on standard error.
class ReportPrinting
{
public:
    // The printing this program links; null where it links none.
    static const ReportPrinting *linked();

    // Prints the takings of `period`, read from `journal` with its `sites`.
    virtual int printTakings(const ReportPrintoutOptions &options, OrderJournal &journal,
                             const QList<SiteRows> &sites, const Takings &takings,
                             const ReportPeriod &period) const = 0;
    // The bill of the order --reprint names, marked as a copy, recorded in
    // the journal at `location`.
    virtual int reprint(const ReportPrintoutOptions &options, const JournalLocation &location) const = 0;
    // The kitchen ticket --reprint-ticket names, sent again marked 补打 and
    // recorded in the journal at `location`.
    virtual int reprintTicket(const KitchenTicketOptions &options, const JournalLocation &location) const = 0;
    // A test ticket on the printers --test-ticket names, recorded nowhere;
    // a station's are read from the journal at `location`.
    virtual int testTicket(const KitchenTicketOptions &options, const JournalLocation &location) const = 0;

    // The journal at `location`, opened to record a print in: one that is
    // not there (a mistyped --journal) is named, never made. Null, with
    // `status` set and the problem said, where it cannot be used.
    static std::unique_ptr<OrderJournal> journalToRecord(const Tool &tool, const JournalLocation &location,
                                                         int *status);

protected:
    // Registers this as the printing the program links; one at a time.
    ReportPrinting();
    ~ReportPrinting();
    ReportPrinting(const ReportPrinting &) = delete;
    ReportPrinting &operator=(const ReportPrinting &) = delete;

private:
    static const ReportPrinting *&registered();
};
