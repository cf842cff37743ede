// Sets the user name and password that Quorin's login screen accepts;
// `quorin-credentials --help` says how.

#include "tools/CredentialsCommand.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return CredentialsCommand::run(app.arguments());
}
