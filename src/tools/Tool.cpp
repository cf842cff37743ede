#include "tools/Tool.h"

#include <QStringEncoder>

#include <cerrno>
#include <clocale>
#include <cstring>

Tool::Tool(const QString &name, const QString &synopsis, const QString &description)
    : m_name(name)
    , m_synopsis(synopsis)
    , m_help(QStringList {QStringLiteral("h"), QStringLiteral("help")}, tr("Shows this help."))
    , m_version(QStringLiteral("version"), tr("Shows the version."))
{
    // A tool's message is English throughout: the C library's and the
    // PostgreSQL client's words in it too, which a Chinese locale would
    // otherwise put in Chinese. Characters are still read as the locale says.
    std::setlocale(LC_MESSAGES, "C");
    m_parser.setApplicationDescription(description);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
}

std::optional<int> Tool::parse(const QStringList &arguments)
{
    if (!m_parser.parse(arguments))
        return usageError(m_parser.errorText());
    if (m_parser.isSet(m_help))
        return print(m_parser.helpText()) ? Done : Failed;
    if (m_parser.isSet(m_version))
        return say(m_name + QLatin1Char(' ') + QStringLiteral(QUORIN_VERSION)) ? Done : Failed;
    // Which of two values was meant cannot be told.
    const QStringList given = m_parser.optionNames();
    for (const QString &name : given) {
        if (given.count(name) > 1)
            return usageError(tr("--%1 is given more than once").arg(name));
    }
    return std::nullopt;
}

int Tool::fail(const QString &message) const
{
    tell(m_name + QStringLiteral(": ") + message + QLatin1Char('\n'));
    return Failed;
}

int Tool::usageError(const QString &message) const
{
    tell(m_name + QStringLiteral(": ") + message + QLatin1Char('\n')
         + tr("usage: %1 %2 (see --help)").arg(m_name, m_synopsis) + QLatin1Char('\n'));
    return BadUsage;
}

int Tool::cannotWrite(const QString &what) const
{
    return fail(tr("cannot write %1: %2").arg(what, QString::fromLocal8Bit(std::strerror(s_writeError))));
}

bool Tool::print(const QString &text)
{
    // A long report goes out a piece at a time through one small buffer:
    // encoded whole, it would take as much memory again, in fresh pages
    // that cost more than the encoding. No piece ends between the two
    // halves of a character beyond U+FFFF.
    constexpr qsizetype piece = 16384;
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // One unit more than a piece, for the low surrogate that may be added: with a high one at
    // index 16383, the first piece takes 16385 units and the next starts at 16385.
    QByteArray bytes(toUtf8.requiredSpace(piece + 1), Qt::Uninitialized);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = qMin(piece, text.size() - at);
        if (text.at(at + length - 1).isHighSurrogate() && at + length < text.size())
            ++length;
        const qsizetype size = toUtf8.appendToBuffer(bytes.data(), QStringView(text).mid(at, length)) - bytes.data();
        // The array only borrows the buffer, which the next round overwrites, so the bytes must be
        // written before then.
        if (!write(stdout, QByteArray::fromRawData(bytes.constData(), size)))
            return false;
        at += length;
    }
    return true;
}

bool Tool::print(const QByteArray &bytes)
{
    return write(stdout, bytes);
}

bool Tool::say(const QString &line)
{
    return print(line + QLatin1Char('\n'));
}

void Tool::tell(const QString &text)
{
    write(stderr, text.toUtf8());
}

bool Tool::write(std::FILE *stream, const QByteArray &bytes)
{
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size())
        && std::fflush(stream) == 0)
        return true;
    s_writeError = errno;
    return false;
}
