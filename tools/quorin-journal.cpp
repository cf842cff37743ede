// Shows or sets where this terminal keeps its order journal;
// `quorin-journal --help` says how.

#include "tools/JournalCommand.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return JournalCommand::run(app.arguments());
}
