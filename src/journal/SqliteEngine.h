#pragma once

#include "journal/JournalEngine.h"

#include <QSet>

class QSqlQuery;

// The journal in one SQLite file on this machine: WAL with synchronous=FULL,
// the schema's version in PRAGMA user_version and the file marked by PRAGMA
// application_id. Two Quorin processes on one file claim a table through a
// lock file beside the journal, which the kernel frees when the process
// holding it ends.
class SqliteEngine : public JournalEngine
{
public:
    SqliteEngine(const JournalLocation &location, const QString &connection);
    ~SqliteEngine() override;

    bool connect(Access access, JournalProblem *why) override;
    bool isLost() const override { return false; }
    std::optional<Schema> readSchema() override;
    std::optional<QStringList> integrityProblems() override;
    bool prepareForWriting() override;
    QString identityColumn() const override;
    QStringList siteKeySteps() const override;
    QString siteRowsTable(const QString &name, const QString &columns) const override;
    QString joinedInOrder(const QString &value, const QString &separator,
                          const QString &order) const override;
    QString newestFirst() const override;
    bool beginSchemaChange(QSqlError *failure) override;
    QStringList markSchema(int from, int version) const override;
    bool stillOurs(QString *detail) const override;
    void checkpoint() override;
    QString versionGuard(int version) const override;
    Kind writeProblem(const QSqlError &error) const override;
    bool isBusy(const QSqlError &error) const override;
    Lock lockTable(int table, QString *holder, QString *error) override;
    void unlockTable(int table) override;
    std::optional<QHash<int, QString>> lockedElsewhere(const QList<int> &tables,
                                                       QString *error) override;
    // One process at a time sends the kitchen tickets of a file: the one
    // that holds the lock file beside it.
    Lock lockTicket(qint64 ticket, QString *error) override;
    void unlockTicket(qint64 ticket) override;
    Lock lockStation(const QString &station, QString *error) override;
    void unlockStation(const QString &station) override;

private:
    Lock lockTickets(QString *error);
    void unlockTicketsIfUnclaimed();
    bool createFile(JournalProblem *why);
    bool switchToWriteAheadLog(QSqlQuery &query);
    QString lockFile(int table) const;
    static Lock takeLock(const QString &file, int *fd, QString *error);
    struct Holder {
        QString host;
        QString process;
    };
    static Holder readHolder(int fd);
    static QString holderName(const Holder &holder);
    QString holderDetail(int table, const Holder &holder) const;
    static bool openAsNamed(const QList<QByteArray> &names, QByteArray *changed);

    // The file opened, to notice when it is replaced under us.
    quint64 m_device = 0;
    quint64 m_inode = 0;
    // Its log and the log's index, as the kernel names them once open.
    QList<QByteArray> m_logNames;
    // The lock file of each table this process holds, open.
    QHash<int, int> m_lockFiles;
    // The tickets' lock file while this process claims tickets, open; -1
    // when it claims none.
    int m_ticketsLock = -1;
    QSet<qint64> m_tickets;
    QSet<QString> m_stations;
};
