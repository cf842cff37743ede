#pragma once

#include "journal/TicketLog.h"

#include <QCoreApplication>
#include <QString>

class OrderJournal;
class QCommandLineParser;
class Tool;
struct JournalLocation;
struct ReportPeriod;

// quorin-report's options for the kitchen's tickets: the period's tickets
// that did not print (--unprinted-tickets), a ticket again, marked 补打
// (--reprint-ticket), and a test ticket on a station's printers or on a
// printer's address (--test-ticket). It reads and checks them, and writes
// the list with Qt Core alone: sending a ticket is TicketPrintouts', in
// quorin-report's printout program. Main thread; a fault in the options is
// said by usageProblem(), one that reading or writing meets on standard
// error.
class KitchenTicketOptions
{
    Q_DECLARE_TR_FUNCTIONS(KitchenTicketOptions)

public:
    KitchenTicketOptions(const Tool &tool, const QCommandLineParser &parser);

    static void addOptions(QCommandLineParser &parser);
    static QString help();

    bool isListAsked() const;
    bool isReprintAsked() const;
    bool isTestAsked() const;
    // Whether a ticket is to be sent to a printer: again, or a test.
    bool prints() const;
    // Why the options do not go together; empty when they do.
    QString usageProblem() const;

    // The tickets of `period` in `journal` that did not print; returns the
    // exit status.
    int listUnprinted(OrderJournal &journal, const ReportPeriod &period) const;

    const Tool &tool() const { return m_tool; }
    // The ticket --reprint-ticket names; 0 for text that is no number.
    qint64 reprintNumber() const;
    // The station or printer's address --test-ticket names.
    QString testTarget() const;

    // A ticket as the tool's messages name it: its number, its order's (as
    // --reprint takes it), its table and its station.
    static QString ticketShown(const TicketLog::Stored &ticket);
    // Whether a ticket in `state` has printed or is done with.
    static bool hasPrinted(TicketLog::Event state);

private:
    static QString orderShown(const TicketLog::Stored &ticket);
    // Its state in words, with the printer and the reason of its latest event.
    static QString stateShown(const TicketLog::Stored &ticket);

    const Tool &m_tool;
    const QCommandLineParser &m_parser;
};
