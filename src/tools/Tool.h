#pragma once

#include "settings/ScreenLanguage.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>

// What the companion tools share: the options --help and --version, the exit
// statuses (0 done, 1 failed, 2 wrong arguments), and output and messages
// written in UTF-8 whatever the locale says, so that a Chinese dish or path
// reads the same in a C locale as in a Chinese one. The messages are
// English; what a tool prints on paper or exports (a bill, the takings, the
// delivered menu) speaks the terminal's screens' language.
class Tool
{
    Q_DECLARE_TR_FUNCTIONS(Tool)

public:
    enum Status { Done = 0, Failed = 1, BadUsage = 2 };

    // `synopsis` is what follows the tool's name on its usage line.
    Tool(const QString &name, const QString &synopsis, const QString &description);

    QCommandLineParser &parser() { return m_parser; }
    const QCommandLineParser &parser() const { return m_parser; }

    // Parses `arguments`, the program's name first. Where the run ends with
    // them (help, the version, or wrong arguments, an option given twice
    // among them) returns its exit status.
    std::optional<int> parse(const QStringList &arguments);

    // One line "name: message" on standard error; returns Failed.
    int fail(const QString &message) const;
    // "name: message" and the usage line on standard error; returns BadUsage.
    int usageError(const QString &message) const;
    // That `what` could not be written to standard output, and why; returns Failed.
    int cannotWrite(const QString &what) const;

    // Text or bytes as they are on standard output; false when they could
    // not be written.
    static bool print(const QString &text);
    static bool print(const QByteArray &bytes);
    // One line on standard output.
    static bool say(const QString &line);
    // Text as it is on standard error, such as a prompt.
    static void tell(const QString &text);

private:
    static bool write(std::FILE *stream, const QByteArray &bytes);

    // errno of the last write that failed.
    static inline int s_writeError = 0;

    ScreenLanguage m_language;
    QString m_name;
    QString m_synopsis;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
};
