#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// quorin-report's printout program, quorin-report-printout: quorin-report
// with its printouts, which need Qt Gui and the print layer, so that
// quorin-report itself needs no X. A run of quorin-report that would print
// (--print, --pdf, --reprint, --reprint-ticket, --test-ticket) becomes a run
// of that program: the process replaces itself with it, with the same
// arguments, environment, standard input, output and error, so that
// everything the run says and its exit status are what quorin-report would
// give. The program is found beside the running tool (in the build tree),
// else in Quorin's libexec folder as it is installed beside the tool's own
// folder (wherever a package or an install put both); only where the tool
// cannot tell where it is, where this build installs it. Called in main,
// before any QCoreApplication; where the program cannot be run, one line on
// standard error names it.
class PrintoutProgram
{
    Q_DECLARE_TR_FUNCTIONS(PrintoutProgram)

public:
    // Whether the arguments ask for a printout, which lays out pages and
    // so needs the printout program.
    static bool isAsked(int argc, char **argv);
    // Runs the printout program in place of this process; returns, with
    // the exit status Failed, only when it could not.
    static int replace(char **argv);

private:
    // Where the program may be, in the order they are tried.
    static QStringList places();
};
