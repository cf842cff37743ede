#pragma once

#include "journal/TicketLog.h"
#include "order/KitchenStation.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class KitchenTicketOptions;
class OrderJournal;
class Tool;
struct JournalLocation;

// quorin-report's kitchen tickets on paper. A ticket again
// (--reprint-ticket): recorded as asked for again, then sent at once by a
// pass of the kitchen's sender as the terminals send, marked 补打, and the
// outcome read back from the ticket's history. A test ticket
// (--test-ticket): straight to a station's printer and its backup, or to
// a printer's address, recorded nowhere, each printer's answer said. Main
// thread; every wait is the printer's, bounded; a failure is said on
// standard error.
class TicketPrintouts
{
    Q_DECLARE_TR_FUNCTIONS(TicketPrintouts)

public:
    static int reprint(const KitchenTicketOptions &options, const JournalLocation &location);
    static int test(const KitchenTicketOptions &options, const JournalLocation &location);

private:
    static void sendWaiting(const JournalLocation &location);
    // Why the ticket cannot be sent again now, before anything is recorded:
    // too old for the sender, or its station without a printer. Empty when
    // it can.
    static QString whyNotSent(OrderJournal &journal, const TicketLog::Stored &ticket);
    // The ticket numbered `id` as the journal holds it now; `tool` has said
    // why when there is none.
    static std::optional<TicketLog::Stored> read(const Tool &tool, OrderJournal &journal, qint64 id, int *status);
    // What became of the ticket after the event numbered `before`, said;
    // returns the exit status.
    static int outcome(const Tool &tool, OrderJournal &journal, const TicketLog::Stored &asked, qint64 before);
    // A printer a test ticket goes to, as the tool's line names it.
    struct Tried {
        QString name;
        KitchenPrinter printer;
        bool backup = false;
    };
    // The station's printers a test ticket goes to, or the one at the
    // address given; none, with `status` and the message said, where none.
    static QList<Tried> testPrinters(const KitchenTicketOptions &options, const JournalLocation &location,
                                     QString *station, int *status);
    static QList<Tried> stationPrinters(const Tool &tool, const KitchenStation &station, int *status);
    static int printTest(const Tool &tool, const QString &station, const QList<Tried> &printers);
    // Who runs the tool, as a ticket names who took its order.
    static QString userName();
};
