#pragma once

#include "order/StoredOrder.h"

#include <QList>

class OrderJournal;
class ReportPrintoutOptions;
class Takings;
struct JournalLocation;
struct ReportPeriod;

// What puts quorin-report's printouts on paper: the takings (--print,
// --pdf) and a bill again (--reprint). Laying them out needs Qt Gui and the
// print layer, which the tools' commands do without: the printouts'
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

protected:
    // Registers this as the printing the program links; one at a time.
    ReportPrinting();
    ~ReportPrinting();
    ReportPrinting(const ReportPrinting &) = delete;
    ReportPrinting &operator=(const ReportPrinting &) = delete;

private:
    static const ReportPrinting *&registered();
};
