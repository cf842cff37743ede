// Shows and changes the restaurant's menu; `quorin-menu --help` says how.

#include "tools/MenuCommand.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return MenuCommand::run(app.arguments());
}
