#pragma once

#include "journal/JournalEngine.h"

#include <QElapsedTimer>

// The journal in a PostgreSQL database that several terminals share, over
// one connection per terminal. The schema's version is in the one-row table
// quorin_schema. A table is claimed with a session-level advisory lock,
// which the server frees when the terminal lets it go or its connection
// dies; keepalives and a TCP user timeout on both sides make the server
// notice a dead terminal within seconds.
class PostgresEngine : public JournalEngine
{
public:
    PostgresEngine(const JournalLocation &location, const QString &connection);
    ~PostgresEngine() override;

    // How a terminal names itself at the server ("Quorin <host name>", in
    // ASCII, which is all that the server keeps of it).
    static QString applicationName();
    // libpq's connection options of every terminal.
    static QString connectOptions();

    bool connect(Access access, JournalProblem *why) override;
    bool isLost() const override;
    bool mayAnswer() override;
    std::optional<Schema> readSchema() override;
    // The server checks its own pages as it reads them.
    std::optional<QStringList> integrityProblems() override { return QStringList(); }
    bool prepareForWriting() override;
    bool mayCreateTables(QString *reason) override;
    bool mayRecordOrders(QString *reason) override;
    bool mayMigrate(QString *reason) override;
    QString identityColumn() const override;
    QStringList siteKeySteps() const override;
    QString siteRowsTable(const QString &name, const QString &columns) const override;
    QString joinedInOrder(const QString &value, const QString &separator,
                          const QString &order) const override;
    QString newestFirst() const override;
    bool bindsLongReads() const override { return false; }
    bool writesInWith() const override { return true; }
    bool beginSchemaChange(QSqlError *failure) override;
    bool holdNewOrders(QSqlError *failure) override;
    QStringList markSchema(int from, int version) const override;
    bool stillOurs(QString *) const override { return true; }
    QString versionGuard(int version) const override;
    Kind writeProblem(const QSqlError &error) const override;
    bool isBusy(const QSqlError &error) const override;
    Lock lockTable(int table, QString *holder, QString *error) override;
    void unlockTable(int table) override;
    std::optional<QHash<int, QString>> lockedElsewhere(const QList<int> &tables,
                                                       QString *error) override;
    // A session-level advisory lock per ticket, as a table's claim.
    Lock lockTicket(qint64 ticket, QString *error) override;
    void unlockTicket(qint64 ticket) override;
    Lock lockStation(const QString &station, QString *error) override;
    void unlockStation(const QString &station) override;

private:
    // A server session that holds a table's claim.
    struct Session {
        QString application;
        QString pid;
    };
    std::optional<QHash<int, Session>> sessionsHolding(const QList<int> &tables, QString *error);
    std::optional<Schema> readCopy(Schema schema);
    void endLostSession();
    void rememberSession();
    bool startKnocking();
    void stopKnocking();

    // This terminal's session at the server, to end it when the connection
    // was lost and the server has not noticed yet: its claims go with it.
    QString m_sessionPid;
    QString m_sessionStart;
    // A connection begun without waiting, to learn whether the server's
    // port answers; -1 when none is under way.
    int m_knock = -1;
    QElapsedTimer m_knockingSince;
};
