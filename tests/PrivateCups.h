#pragma once

// The print tests' own CUPS (tests/cups/cups.sh), with its queues PDF,
// Receipt, Stopped, Rejecting, Off and Broken. It is started before the
// first print and stopped when the fixture goes, or, should the test die,
// when the script's standard input closes with it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <csignal>

class PrivateCups
{
public:
    // Must run before anything in the process talks to a print system:
    // libcups reads CUPS_SERVER once.
    bool start()
    {
        if (!m_folder.isValid())
            return false;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("bash"), {QStringLiteral(CUPS_SCRIPT), m_folder.path()});
        while (m_process.waitForReadyRead(30000)) {
            if (m_process.readAll().contains("ready")) {
                qputenv("CUPS_SERVER", QFile::encodeName(m_folder.filePath(QStringLiteral("cups.sock"))));
                return true;
            }
        }
        return false;
    }

    ~PrivateCups()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(20000);
    }

    // The document a job handed over, as the print system keeps it.
    QString spooled(int job) const
    {
        return m_folder.filePath(QStringLiteral("spool/d%1-001").arg(job, 5, 10, QLatin1Char('0')));
    }

    // The jobs of every user on `queue`, printed or not: id and name.
    static QList<QPair<int, QString>> jobs(const QString &queue)
    {
        cups_job_t *list = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue.toUtf8().constData(), 0,
                                       CUPS_WHICHJOBS_ALL);
        QList<QPair<int, QString>> found;
        for (int i = 0; i < count; ++i)
            found.append({list[i].id, QString::fromUtf8(list[i].title)});
        cupsFreeJobs(count, list);
        return found;
    }

    // Stops the print system as a hung one is (SIGSTOP), or lets it go on.
    bool pause() const { return signal(SIGSTOP); }
    bool resume() const { return signal(SIGCONT); }

    // Runs lpadmin, cupsenable and the like against this CUPS.
    static bool admin(const QString &program, const QStringList &arguments)
    {
        return QProcess::execute(program, QStringList{QStringLiteral("-h"),
                                                      qEnvironmentVariable("CUPS_SERVER")}
                                              + arguments) == 0;
    }

private:
    bool signal(int number) const
    {
        QFile pidFile(m_folder.filePath(QStringLiteral("cupsd.pid")));
        const int pid = pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toInt() : 0;
        return pid > 0 && ::kill(pid, number) == 0;
    }

    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/quorin-cups-XXXXXX")};
    QProcess m_process;
};
