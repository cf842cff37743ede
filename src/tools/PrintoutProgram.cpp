#include "tools/PrintoutProgram.h"

#include "tools/Tool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

bool PrintoutProgram::isAsked(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // --reprint also begins --reprint-ticket.
        if (argument == "--print" || argument.startsWith("--pdf") || argument.startsWith("--reprint")
            || argument.startsWith("--test-ticket"))
            return true;
    }
    return false;
}

QStringList PrintoutProgram::places()
{
    // The tool's own file, never the working folder: a program there that
    // happens to have the name is no part of Quorin.
    const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString name = QStringLiteral("/" QUORIN_PRINTOUT_PROGRAM);
    if (own.isEmpty())
        return {QStringLiteral(QUORIN_PRINTOUT_FOLDER) + name};
    const QString folder = QFileInfo(own).absolutePath();
    return {folder + name, QDir::cleanPath(folder + QStringLiteral("/" QUORIN_PRINTOUT_FROM_BIN) + name)};
}

int PrintoutProgram::replace(char **argv)
{
    const QStringList places = PrintoutProgram::places();
    // Where there is none, the place it is installed to is named.
    const QString program = QFileInfo(places.first()).isFile() ? places.first() : places.last();
    ::execv(QFile::encodeName(program).constData(), argv);
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    Tool::tell(tr("quorin-report: cannot run its printout program %1: %2\n").arg(program, why));
    return Tool::Failed;
}
