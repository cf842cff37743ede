#pragma once

#include "core/Problem.h"

#include <QCoreApplication>
#include <QString>

// The words that say what the operator can do about a bill or a takings
// report that did not print: the one place that holds them. Any thread.
class PrintProblem
{
    Q_DECLARE_TR_FUNCTIONS(PrintProblem)

public:
    // What the operator can do about it.
    enum class Remedy { CheckPrinter, OtherPrinter, TryAgain, OtherFile, CallCaretaker };

    // `what` happened, with the words for `remedy` after it.
    static Problem of(const QString &what, Remedy remedy, const QString &detail);

private:
    static QString todo(Remedy remedy);
};
