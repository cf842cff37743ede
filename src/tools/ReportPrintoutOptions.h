#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

class QCommandLineParser;
class Takings;
class Tool;

// quorin-report's options for paper: the report on a printer (--print,
// --printer) or into a PDF file (--pdf) on --paper's paper, the confirmed
// orders whose bill never printed (--unprinted), and a bill again
// (--reprint). It reads and checks them, and writes the list of bills never
// printed, with Qt Core alone: the printing itself is ReportPrinting's, in a
// program of its own. Main thread; a fault in the options is said by
// usageProblem(), one that writing meets on standard error.
class ReportPrintoutOptions
{
    Q_DECLARE_TR_FUNCTIONS(ReportPrintoutOptions)

public:
    // The papers that --paper names.
    enum class Paper { A4, Roll80, Roll58 };

    ReportPrintoutOptions(const Tool &tool, const QCommandLineParser &parser);

    static void addOptions(QCommandLineParser &parser);
    static QString help();

    // Whether the options ask for a printout of the takings, for the list
    // of bills not printed, or for a bill again.
    bool isAsked() const;
    bool isUnprintedAsked() const;
    bool isReprintAsked() const;
    // Whether the arguments that are not options are what the printout
    // options take (the printer after --print).
    bool takesArguments() const;
    // Why the printout options do not go together; empty when they do.
    QString usageProblem() const;

    // The confirmed orders of `takings` whose bill never printed; returns
    // the exit status.
    int listUnprinted(const Takings &takings) const;

    const Tool &tool() const { return m_tool; }
    // The PDF file that --pdf names; empty for a printer.
    QString pdfFile() const;
    // The printer named after --print or by --printer; empty for the
    // system's default.
    QString printer() const;
    // --paper's value; empty for the printer's own paper (A4 for a PDF).
    QString paper() const;
    // The order that --reprint names as given, and its number, after the
    // site that --unprinted puts in front of it at a site of a chain.
    QString reprintGiven() const;
    qint64 reprintNumber() const;

    // The paper `name` names (a4, 80mm, 58mm, in any case); nothing for
    // another.
    static std::optional<Paper> paperNamed(const QString &name);

private:
    const Tool &m_tool;
    const QCommandLineParser &m_parser;
};
