#pragma once

#include <QCoreApplication>
#include <QString>

// Why something went wrong, as the journal, printing and the tools tell it,
// in two parts. `text` is for the operator, in Chinese: what happened and
// what to do, naming at most a table or a printer, and never a path, a
// server, a process, a job's number or another program's own words. Those
// go into `detail`, in English, for whoever looks after the terminal (behind
// the message's details button) and for the tools. A plain value, made and
// read on any thread; empty when nothing went wrong.
struct Problem
{
    Q_DECLARE_TR_FUNCTIONS(Problem)

public:
    QString text;
    QString detail;

    // `what` happened, with `todo`, what to do about it, after it.
    static Problem of(const QString &what, const QString &todo, const QString &detail);
    // "what: reason", or `what` alone when there is no reason.
    static QString because(const QString &what, const QString &reason);

    bool isEmpty() const { return text.isEmpty(); }
};
