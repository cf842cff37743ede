/*
 * Holds what both engines share: the named connection's end, a probe of the journal's tables, and
 * the sorting of errors. A failed probe leaves its reason in m_refusal or m_busy and m_busyDetail,
 * with the engine's own isBusy and writeProblem deciding which applies.
 */
#include "journal/JournalEngine.h"

#include <QSqlError>
#include <QSqlQuery>

JournalEngine::JournalEngine(const JournalLocation &location, const QString &connection)
    : m_location(location)
    , m_connection(connection)
{
}

JournalEngine::~JournalEngine()
{
    {
        // The inner block destroys this handle before removeDatabase, which requires that no copy
        // of the connection is still in use.
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool JournalEngine::isIntact(int version)
{
    QStringList tables {QStringLiteral("quorin_order"), QStringLiteral("quorin_event")};
    // Tables accumulate by version: version 3 probes five, version 6 all nine.
    if (version >= 2)
        tables << QStringLiteral("quorin_menu_tab") << QStringLiteral("quorin_menu_dish");
    if (version >= 3)
        tables << QStringLiteral("quorin_site");
    if (version >= 6)
        tables << QStringLiteral("quorin_station") << QStringLiteral("quorin_station_printer")
               << QStringLiteral("quorin_ticket") << QStringLiteral("quorin_ticket_event");
    QSqlQuery query(database());
    m_refusal.clear();
    m_busy = false;
    for (const QString &table : std::as_const(tables)) {
        // An empty table passes, since only a failing SELECT counts.
        if (!query.exec(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(table))) {
            m_refusal = refusalIn(query.lastError());
            noteBusy(query.lastError());
            return false;
        }
    }
    return true;
}

bool JournalEngine::noteBusy(const QSqlError &error)
{
    m_busy = isBusy(error);
    // The database's last error does not keep a statement's.
    m_busyDetail = m_busy ? firstLine(error) : QString();
    return m_busy;
}

QString JournalEngine::refusalIn(const QSqlError &error) const
{
    if (writeProblem(error) != Kind::NoPermission)
        return QString();
    return firstLine(error);
}

QString JournalEngine::firstLine(const QSqlError &error)
{
    return error.databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
}
