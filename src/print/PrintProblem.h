#pragma once

#include "core/Problem.h"

#include <QCoreApplication>
#include <QString>

// The one place that puts into the operator's words why a bill, a takings
// report or a kitchen ticket did not print: what happened, and what the
// operator can do about it. Each Problem's detail, in English, is made where
// the print system's or the printer's own words are. Any thread.
class PrintProblem
{
    Q_DECLARE_TR_FUNCTIONS(PrintProblem)

public:
    // What happened, and the words that fill it in, in turn.
    enum class What {
        // Neither a printer nor a file was chosen.
        NoDestination,
        // The pages to print could not be made.
        NotPainted,
        // A file could not be written; it was written only in part.
        FileNotWritten,
        FileNotWhole,
        // The print system: cannot be reached; did not answer within the
        // seconds given; did not answer.
        SystemUnreachable,
        SystemSilentFor,
        SystemSilent,
        // The printer named: is not there; takes no jobs; is paused; may not
        // be printed on by this user; did not take the job.
        NoPrinter,
        PrinterRejects,
        PrinterPaused,
        NotAllowed,
        JobNotTaken,
        // A bill on the printer named, with the bill's name (and the
        // seconds waited): the printer stopped it, cancelled it, gave it up;
        // it waits on the paused printer, is still queued, is still
        // printing; what became of it cannot be asked.
        BillStopped,
        BillCancelled,
        BillAborted,
        BillWaitsOnPaused,
        BillStillQueued,
        BillStillPrinting,
        BillUnknown,
        // The kitchen's receipt printer: refuses the connection, cannot be
        // reached, does not answer, is no receipt printer, has no paper, has
        // its cover open, is paused; dropped the connection while printing,
        // stopped while printing, did not say whether it printed.
        KitchenRefused,
        KitchenUnreachable,
        KitchenSilent,
        NotAReceiptPrinter,
        KitchenPaperOut,
        KitchenCoverOpen,
        KitchenOffline,
        KitchenDropped,
        KitchenStoppedPrinting,
        KitchenNoProof,
        // A kitchen ticket on a CUPS queue: the print system ended its job
        // before it printed; its job still waits there after the seconds
        // given. A ticket whose sender stopped before its printer answered.
        // A station that has no printer set. A ticket that could not be
        // recorded as sent, so it was not.
        KitchenJobEnded,
        KitchenJobWaits,
        KitchenSenderStopped,
        KitchenNoPrinter,
        KitchenNotRecorded,
    };

    // `what` happened, filled in with `first`, `second` and `third`, with
    // what to do after it.
    static Problem of(What what, const QString &detail, const QString &first = QString(),
                      const QString &second = QString(), const QString &third = QString());

private:
    // What the operator can do about it.
    enum class Remedy { CheckPrinter, OtherPrinter, TryAgain, OtherFile, CallCaretaker };

    static QString text(What what, const QString &first, const QString &second, const QString &third);
    static Remedy remedy(What what);
    static QString todo(Remedy remedy);
};
