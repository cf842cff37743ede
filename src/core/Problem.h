#pragma once

#include <QCoreApplication>
#include <QString>

// Why something did not print, in two parts. `text` is for the operator, in
// Chinese: what happened and what to do, naming at most the printer, and
// never a path, a server, a job's number or the print system's own words.
// Those go into `detail`, one line in English, for whoever looks after the
// terminal (behind the message's details button) and for the tools.
struct PrintProblem
{
    Q_DECLARE_TR_FUNCTIONS(PrintProblem)

public:
    // What the operator can do about it.
    enum class Remedy { CheckPrinter, OtherPrinter, TryAgain, OtherFile, CallCaretaker };

    QString text;
    QString detail;

    // `what` happened, with the words for `remedy` after it.
    static PrintProblem of(const QString &what, Remedy remedy, const QString &detail);
    // "what: reason", or `what` alone when there is no reason.
    static QString because(const QString &what, const QString &reason);

    bool isEmpty() const { return text.isEmpty(); }
};
