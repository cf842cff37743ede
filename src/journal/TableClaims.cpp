/*
 * Counts this terminal's claims on each table, so that several claims share one engine lock: the
 * first takes it and the last release frees it. When retake asks for the locks again, a table it
 * cannot get back goes into m_lost with the holder or the error. Such a table keeps its count, but
 * holds refuses it until a new claim gets the lock.
 */
#include "journal/TableClaims.h"

#include "journal/JournalConnection.h"
#include "journal/JournalEngine.h"

#include <QSqlError>

TableClaims::TableClaims(JournalConnection &connection)
    : m_connection(connection)
{
}

bool TableClaims::claim(int table, QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return false;
    // A further claim only counts up. On a journal file a second lock would go through a new
    // descriptor and collide with the one this process already has.
    if (m_claims.contains(table) && !m_lost.contains(table)) {
        ++m_claims[table];
        return true;
    }
    QString holder;
    switch (m_connection.engine().lockTable(table, &holder, error)) {
    case JournalEngine::Lock::Taken:
        // Earlier claims become good again too: a lost table counted 2 goes to 3, and holds
        // accepts it.
        m_lost.remove(table);
        ++m_claims[table];
        return true;
    case JournalEngine::Lock::HeldElsewhere:
        return m_connection.stepFailed(JournalProblem::Kind::TableInUse, holder, error, table);
    case JournalEngine::Lock::Failed:
        break;
    }
    if (!m_connection.connectionLost(m_connection.database().lastError(), error))
        m_connection.stepFailed(JournalProblem::Kind::TableLockFailed, *error, error, table);
    return false;
}

void TableClaims::release(int table)
{
    const auto claim = m_claims.find(table);
    // Two claims need two releases: the first goes from 2 to 1 and keeps the lock.
    if (claim == m_claims.end() || --*claim > 0)
        return;
    m_claims.erase(claim);
    // A claim that another terminal took is not this terminal's to let go.
    if (m_lost.remove(table) == 0)
        m_connection.engine().unlockTable(table);
}

bool TableClaims::holds(int table, QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return false;
    // Asked before m_claims, where a lost table is still counted and would pass as held.
    if (const auto lost = m_lost.constFind(table); lost != m_lost.cend()) {
        return m_connection.stepFailed(JournalProblem::Kind::TableTakenMeanwhile, *lost, error, table);
    }
    if (!m_claims.contains(table))
        return m_connection.stepFailed(JournalProblem::Kind::TableNotHere, QString(), error, table);
    return true;
}

QHash<int, QString> TableClaims::inUseElsewhere(const QList<int> &tables, QString *error)
{
    error->clear();
    if (!m_connection.ready(JournalConnection::Retry::Unhurried, error))
        return {};
    QString detail;
    std::optional<QHash<int, QString>> held = m_connection.engine().lockedElsewhere(tables, &detail);
    if (!held && !m_connection.connectionLost(m_connection.database().lastError(), error))
        m_connection.stepFailed(JournalProblem::Kind::ReadFailed, detail, error);
    // A failed query also gives an empty hash; only the error tells it from no table being held.
    return held.value_or(QHash<int, QString>());
}

void TableClaims::retake()
{
    JournalEngine &engine = m_connection.engine();
    for (auto claim = m_claims.cbegin(); claim != m_claims.cend(); ++claim) {
        const int table = claim.key();
        // Only a new claim takes a lost table back, even if it is free by now.
        if (m_lost.contains(table))
            continue;
        QString holder;
        QString error;
        switch (engine.lockTable(table, &holder, &error)) {
        case JournalEngine::Lock::Taken:
            break;
        case JournalEngine::Lock::HeldElsewhere:
            m_lost.insert(table, holder);
            break;
        case JournalEngine::Lock::Failed:
            // With the connection gone, the remaining claims are left unmarked, not counted as
            // lost.
            if (engine.isLost()) {
                m_connection.fail(JournalProblem::Kind::Unreachable, error);
                return;
            }
            m_lost.insert(table, error);
            break;
        }
    }
}
