#pragma once

#include "journal/JournalAccess.h"
#include "journal/JournalLocation.h"
#include "journal/JournalProblem.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class JournalEngine;
class QSqlError;

// The journal's one connection and what happens when it goes: it is opened
// and its schema checked, a problem is kept with its words until the
// journal is usable again, and a server that was gone is tried again, at
// once for a person's action and unhurried for a screen's poll.
class JournalConnection
{
public:
    using Problem = JournalProblem::Kind;
    // How soon a journal whose server was gone tries it again.
    enum class Retry { Now, Unhurried };

    JournalConnection(const JournalLocation &location, JournalAccess access);
    ~JournalConnection();
    JournalConnection(const JournalConnection &) = delete;
    JournalConnection &operator=(const JournalConnection &) = delete;

    const JournalLocation &location() const { return m_location; }
    JournalEngine &engine() const { return *m_engine; }
    QSqlDatabase database() const;
    // The statement `sql`, prepared once on this connection and kept until
    // the connection goes, so that running it again is one round trip.
    QSqlQuery &statement(const QString &sql);

    bool isUsable() const { return m_problem == Problem::None; }
    Problem problem() const { return m_problem; }
    QString problemText() const { return JournalProblem::text(m_problem); }
    // The driver's or the system's own words for the problem, if any.
    QString problemDetail() const { return m_problemDetail; }
    // What the screens keep behind "Show Details": which journal, and the
    // words of the driver or the system for the problem or the last step
    // that failed.
    QString detailText() const;
    // Why the last step that failed was not recorded.
    Problem lastStepProblem() const { return m_lastStep; }
    QString lastDriverError() const { return m_lastDriverError; }
    int storedVersion() const { return m_storedVersion; }
    bool isCopy() const { return m_copy; }
    int reconnections() const { return m_reconnections; }

    // Called on each new connection after a lost one, before it is used.
    void setOnReconnected(std::function<void()> reconnected) { m_reconnected = std::move(reconnected); }

    // Whether a statement may run now; false, saying why, when it may not.
    bool ready(Retry retry, QString *error);
    // Whether a statement failed because the connection is gone, which then
    // says so, and connects again at once where it can.
    bool connectionLost(const QSqlError &sqlError, QString *error);
    // Each says why the statement failed and returns false.
    bool writeFailed(const QSqlError &sqlError, QString *error);
    bool readFailed(const QSqlError &sqlError, QString *error);
    // Says why a step was not recorded, about `table` where it names one,
    // and returns false.
    bool stepFailed(Problem problem, const QString &detail, QString *error, int table = 0);
    // Reads every stored page, which takes as long as the journal is big:
    // opening it only looks at its tables. The faults found, in the engine's
    // own words, none when it is sound; nothing when it could not be
    // checked, and then `error` says why.
    std::optional<QStringList> integrityProblems(QString *error);
    // Closes the connection, keeping why.
    void fail(Problem problem, const QString &detail = QString());
    // Nothing more is written, and the connection stays open as it is.
    void refuse(Problem problem, const QString &detail);

private:
    void open();
    void reconnect();

    JournalLocation m_location;
    JournalAccess m_access;
    std::unique_ptr<JournalEngine> m_engine;
    Problem m_problem = Problem::None;
    QString m_problemDetail;
    Problem m_lastStep = Problem::None;
    QString m_lastDriverError;
    int m_storedVersion = 0;
    bool m_copy = false;
    int m_reconnections = 0;
    // Since the last try to reach a server that was gone.
    QElapsedTimer m_sinceRetry;
    std::function<void()> m_reconnected;
    // Before m_engine's connection goes, they go.
    QHash<QString, QSqlQuery> m_statements;
};
