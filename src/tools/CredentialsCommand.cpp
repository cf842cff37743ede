/*
 * Reads a user name from the command line and a password from the terminal or standard input, then
 * hands both to OperatorCredentials::store. The user name is checked before the password is asked
 * for, so a name that cannot be used ends the run without a prompt. Helpers report failure as a
 * text to show, where an empty text means success, and run() adds that nothing was changed. The
 * typed password lives in std::string buffers and one QByteArray, which are overwritten once they
 * have been used. While echo is off, signal handlers share the saved terminal state with the
 * prompt code.
 */
#include "tools/CredentialsCommand.h"

#include "settings/OperatorCredentials.h"
#include "tools/Tool.h"

#include <QDir>
#include <QFileInfo>

#include <sodium.h>
#include <csignal>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace {

using StoreError = OperatorCredentials::StoreError;

// The longest line that can hold an entry's maximum in UTF-8 (at most three
// bytes per UTF-16 code unit), with a carriage return.
constexpr std::size_t maxLineBytes = 3 * std::size_t(OperatorCredentials::maxLength) + 1;

// Gives the free functions here the translation context of CredentialsCommand, whose tr() they
// cannot call unqualified.
QString text(const char *english)
{
    return CredentialsCommand::tr(english);
}

// Turns a store error into the clause that goes before "; nothing was changed". The path matters
// just for the folder and file errors, so other callers may pass an empty one. None gives an empty
// string.
QString reason(StoreError error, const QString &path)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    switch (error) {
    case StoreError::None:
        break;
    case StoreError::BlankUser:
        return text("the user name is empty");
    case StoreError::EmptyPassword:
        return text("the password is empty");
    case StoreError::UserNotUtf8:
        return text("the user name is not UTF-8 (is the terminal set to UTF-8?)");
    case StoreError::PasswordNotUtf8:
        return text("the password is not UTF-8, so the login screen could never match it "
                    "(is the terminal set to UTF-8?)");
    case StoreError::UserTooLong:
        return text("the user name is longer than the %1 characters the login screen takes")
            .arg(OperatorCredentials::maxLength);
    case StoreError::PasswordTooLong:
        return text("the password is longer than the %1 characters the login screen takes")
            .arg(OperatorCredentials::maxLength);
    case StoreError::UserNotTypable:
        return text("the user name holds a tab, a line break or another control character, which "
                    "cannot be typed at the login screen");
    case StoreError::PasswordNotTypable:
        return text("the password holds a tab or another control character, which cannot be typed "
                    "at the login screen");
    case StoreError::NoMemoryToHash:
        return text("there is not enough memory to hash the password");
    case StoreError::FolderNotCreated:
        return text("the folder %1 cannot be created").arg(folder);
    case StoreError::FileNotWritten:
        return text("the folder %1 cannot be written").arg(folder);
    case StoreError::FileNotReplaced:
        return text("the file %1 cannot be replaced").arg(QDir::toNativeSeparators(path));
    }
    return QString();
}

// None means the input ended before a single byte came. An empty line is still Read, so an empty
// password passes this stage and is left to the store to judge.
enum class Line { Read, None, TooLong };

// One line of standard input without its line end, read only up to what an
// entry can hold, so that endless input (/dev/zero) is refused rather than
// kept. The room is taken at once, so no copy of the line is left behind.
Line readLine(std::string &line)
{
    line.clear();
    line.reserve(maxLineBytes);
    int c = std::getchar();
    if (c == EOF)
        return Line::None;
    // End of input closes a line as well as a line break does, so a piped password without a final
    // newline is still Read.
    for (; c != EOF && c != '\n'; c = std::getchar()) {
        // Tested before the byte is added, so a line that fills the limit exactly still passes if
        // its end comes next. With a maximum of 10 characters the limit would be 31: thirty bytes
        // of text and a carriage return fit, and a 32nd byte gives TooLong.
        if (line.size() == maxLineBytes)
            return Line::TooLong;
        line.push_back(char(c));
    }
    // Input with CR LF line ends would otherwise leave a carriage return at the end of the
    // password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return Line::Read;
}

// At namespace scope because a signal handler receives nothing but the signal's number.
// readHidden() fills it before it installs the handler.
termios shownTerminal;
const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Ctrl-C and the like at the prompt turn echo back on before the tool ends.
extern "C" void restoreTerminalAndEnd(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &shownTerminal);
    // write() may be called from a signal handler, while the stdio functions may not.
    const ssize_t ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    // With the default action back, the raised signal stays blocked until this handler returns and
    // then ends the process. The parent therefore sees a death by that signal rather than an
    // ordinary exit.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Reads one line with echo off. The order matters: save the terminal state, install the handlers,
// then turn echo off, and undo the last two in reverse, so that a signal in between cannot leave
// the terminal silent.
Line readHidden(const QString &prompt, std::string &line)
{
    tcgetattr(STDIN_FILENO, &shownTerminal);
    struct sigaction restoring {};
    restoring.sa_handler = restoreTerminalAndEnd;
    struct sigaction previous[std::size(endingSignals)];
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        sigaction(endingSignals[i], &restoring, &previous[i]);
    termios quiet = shownTerminal;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // TCSAFLUSH also drops what was typed before the prompt, which was still echoed. On the way
    // back it drops the rest of a line that was too long, which the shell would otherwise read.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);

    Tool::tell(prompt);
    const Line read = readLine(line);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &shownTerminal);
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        sigaction(endingSignals[i], &previous[i], nullptr);
    // The user's Enter was not echoed, so the line is ended here.
    Tool::tell(QStringLiteral("\n"));
    return read;
}

// sodium_memzero is not optimised away as a plain memset of a dying buffer may be. It has to come
// before clear(), which sets the size to zero.
void wipe(std::string &secret)
{
    if (!secret.empty())
        sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

// The password from the terminal, typed twice, or from standard input; on
// failure says why.
QString readPassword(std::string &password)
{
    const QString tooLong = reason(StoreError::PasswordTooLong, QString());
    if (!isatty(STDIN_FILENO)) {
        switch (readLine(password)) {
        case Line::Read:
            return QString();
        case Line::None:
            return text("no password on standard input");
        case Line::TooLong:
            return tooLong;
        }
    }
    std::string again;
    Line read = readHidden(text("New password: "), password);
    // A failed first prompt skips the second, and its result then decides the message below; the
    // comparison counts just when both lines were read.
    if (read == Line::Read)
        read = readHidden(text("Repeat it: "), again);
    const bool same = password == again;
    wipe(again);
    switch (read) {
    case Line::Read:
        return same ? QString() : text("the two passwords differ");
    case Line::None:
        return text("no password was given");
    case Line::TooLong:
        return tooLong;
    }
    return QString();
}

} // namespace

int CredentialsCommand::run(const QStringList &arguments)
{
    Tool tool(QStringLiteral("quorin-credentials"), tr("USER"), description());
    tool.parser().addPositionalArgument(QStringLiteral("user"), tr("the user name to log in with"));
    if (const std::optional<int> ended = tool.parse(arguments))
        return *ended;
    const QStringList words = tool.parser().positionalArguments();
    if (words.isEmpty())
        return tool.usageError(tr("no user name given; the password is read from the terminal "
                                  "or standard input"));
    if (words.size() > 1)
        return tool.usageError(tr("only the user name is given here; the password is read from "
                                  "the terminal or standard input, never from the command line"));

    // Qt reads arguments that are not UTF-8 with U+FFFD in place of their
    // bytes, which no one types.
    const QByteArray user = words.first().toUtf8();
    // Fetched before the checks because reason() takes it for its messages.
    const QString path = OperatorCredentials::defaultPath();
    const QString unchanged = text("; nothing was changed");
    const StoreError userError = words.first().contains(QChar::ReplacementCharacter)
        ? StoreError::UserNotUtf8
        : OperatorCredentials::checkUser(user);
    if (userError != StoreError::None)
        return tool.fail(reason(userError, path) + unchanged);

    std::string password;
    if (const QString failure = readPassword(password); !failure.isEmpty()) {
        // A failed read can still leave bytes here, such as the start of a line that was too long
        // or a first entry that was not repeated.
        wipe(password);
        return tool.fail(failure + unchanged);
    }

    // Copies the bytes, so the string can be wiped before the store is called and one buffer is
    // left to clear afterwards.
    QByteArray secret(password.data(), qsizetype(password.size()));
    wipe(password);
    const StoreError error = OperatorCredentials::store(path, user, secret);
    // Comes before the result is looked at, so that failure and success both pass through it.
    sodium_memzero(secret.data(), size_t(secret.size()));
    if (error != StoreError::None)
        return tool.fail(reason(error, path) + unchanged);
    Tool::say(tr("Saved the login of %1 to %2").arg(words.first(), QDir::toNativeSeparators(path)));
    return Tool::Done;
}

QString CredentialsCommand::description()
{
    return tr("Sets the user name and password that Quorin's login screen accepts.\n"
              "\n"
              "The password is asked twice on the terminal without echo, or read as one\n"
              "line from standard input when that is not a terminal. It is never taken\n"
              "from the command line, never printed and never stored in the clear. Both\n"
              "must be UTF-8, without a tab, a line break or another control character,\n"
              "and no longer than the login screen's entries take, so that they can be\n"
              "typed there.");
}
