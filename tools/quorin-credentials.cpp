// Sets the user name and password that Quorin's login screen accepts.
//
//   quorin-credentials USER
//
// The password is asked twice on the terminal without echo, or read as one
// line from standard input when that is not a terminal. It is never taken
// from the command line, never printed and never stored in the clear.

#include "OperatorCredentials.h"

#include <QCoreApplication>
#include <QDir>

#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int fail(const QString &message)
{
    std::cerr << "quorin-credentials: " << message.toStdString() << std::endl;
    return 1;
}

// One line of standard input without its line end; false at end of input.
bool readLine(std::string &line)
{
    if (!std::getline(std::cin, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool readHidden(const char *prompt, std::string &line)
{
    std::cerr << prompt << std::flush;
    termios saved {};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    const bool read = readLine(line);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << std::endl;
    return read;
}

void wipe(std::string &secret)
{
    if (!secret.empty())
        sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 1 || arguments.first().startsWith(QLatin1Char('-')))
        return fail(QStringLiteral("usage: quorin-credentials USER  (the password is read from "
                                   "the terminal or standard input, never from the command line)"));
    const QString user = arguments.first();
    if (user.trimmed().isEmpty())
        return fail(QStringLiteral("the user name is empty"));

    std::string password;
    if (isatty(STDIN_FILENO)) {
        std::string again;
        if (!readHidden("New password: ", password) || !readHidden("Repeat it: ", again))
            return fail(QStringLiteral("no password was given"));
        const bool same = password == again;
        wipe(again);
        if (!same) {
            wipe(password);
            return fail(QStringLiteral("the two passwords differ; nothing was changed"));
        }
    } else if (!readLine(password)) {
        return fail(QStringLiteral("no password on standard input"));
    }

    QString error;
    const QString path = OperatorCredentials::defaultPath();
    QByteArray secret(password.data(), qsizetype(password.size()));
    wipe(password);
    const bool stored = OperatorCredentials::store(path, user, secret, &error);
    sodium_memzero(secret.data(), size_t(secret.size()));
    if (!stored)
        return fail(error + QStringLiteral("; nothing was changed"));
    std::cout << "Saved the login of " << user.toStdString() << " to "
              << QDir::toNativeSeparators(path).toStdString() << std::endl;
    return 0;
}
