#pragma once

// The tests' own network receipt printer (tests/printer), started as a
// process of its own on 127.0.0.1 at a free port, printing into a temporary
// folder. tell() gives it a fault (see tests/printer/main.cpp) and returns
// once the printer has taken it; nextTicket() waits for the next ticket it
// hands back. The destructor ends the printer whatever happened, and it
// ends by itself if the test dies, since its standard input closes.
//
// A target that includes this file gets TEST_PRINTER from tests/CMakeLists.txt.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class TestPrinter
{
public:
    enum class Paper { Mm58, Mm80 };

    TestPrinter() = default;
    TestPrinter(const TestPrinter &) = delete;
    TestPrinter &operator=(const TestPrinter &) = delete;
    ~TestPrinter()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    // False, with error() saying why, when it did not come up.
    bool start(Paper paper = Paper::Mm80)
    {
        if (!m_dir.isValid()) {
            m_error = m_dir.errorString();
            return false;
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TEST_PRINTER),
                        {QStringLiteral("--folder"), folder(), QStringLiteral("--paper"),
                         paper == Paper::Mm58 ? QStringLiteral("58") : QStringLiteral("80")});
        const QString listening = waitForLine(QStringLiteral("listening "), 10000);
        m_port = quint16(listening.section(QLatin1Char(' '), 1).toUInt());
        if (m_port == 0)
            m_error = QStringLiteral("the test printer did not start: %1").arg(m_process.errorString());
        return m_port != 0;
    }

    quint16 port() const { return m_port; }
    QString folder() const { return m_dir.path(); }
    QString error() const { return m_error; }

    bool tell(const QString &command)
    {
        m_process.write(command.toUtf8() + '\n');
        return !waitForLine(QStringLiteral("ok ") + command, 5000).isEmpty();
    }

    // The path of the next ticket handed back (NNNN.txt, or NNNN-uncut.txt
    // for what a connection left uncut); empty if none came in time.
    QString nextTicket(int milliseconds = 5000)
    {
        const QString line = waitForLine({QStringLiteral("ticket "), QStringLiteral("uncut ")}, milliseconds);
        return line.section(QLatin1Char(' '), 1);
    }

    // The files in the folder now, by name.
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    static QStringList lines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // The first line of the printer's not yet taken that starts with one of
    // `starts`; empty if none came in time. Other lines wait for their turn.
    QString waitForLine(const QStringList &starts, int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        for (;;) {
            while (m_process.canReadLine())
                m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
            for (qsizetype i = 0; i < m_lines.size(); ++i)
                for (const QString &start : starts)
                    if (m_lines.at(i).startsWith(start))
                        return m_lines.takeAt(i);
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return {};
            m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
    }
    QString waitForLine(const QString &start, int milliseconds)
    {
        return waitForLine(QStringList {start}, milliseconds);
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
    QStringList m_lines;
};
