// Prints the takings of a day or a range of days from the order journal, as
// text or CSV, or on paper; `quorin-report --help` says how.

#include "tools/PrintoutProgram.h"
#include "tools/ReportCommand.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // The printouts are laid out with Qt Gui, which this tool does without.
    if (PrintoutProgram::isAsked(argc, argv))
        return PrintoutProgram::replace(argv);
    QCoreApplication app(argc, argv);
    return ReportCommand::run(app.arguments());
}
