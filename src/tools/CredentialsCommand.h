#pragma once

#include <QCoreApplication>
#include <QStringList>

// quorin-credentials: sets the user name and password that the login screen
// accepts. The password is asked twice on the terminal without echo, or read
// as one line from standard input when that is not a terminal; it is never
// taken from the command line, never printed and never stored in the clear.
class CredentialsCommand
{
    Q_DECLARE_TR_FUNCTIONS(CredentialsCommand)

public:
    // `arguments` as the program received them, its own name first; returns
    // the exit status.
    static int run(const QStringList &arguments);

private:
    static QString description();
};
