// Prints the takings of a day or a range of days from the order journal, as
// text or CSV; `quorin-report --help` says how.

#include "ReportCommand.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return ReportCommand::run(app.arguments());
}
