#include "JournalEngine.h"

#include "PostgresEngine.h"
#include "SqliteEngine.h"

JournalEngine::JournalEngine(const JournalLocation &location, const QString &connection)
    : m_location(location)
    , m_connection(connection)
{
}

JournalEngine::~JournalEngine()
{
    {
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

std::unique_ptr<JournalEngine> JournalEngine::make(const JournalLocation &location,
                                                   const QString &connection)
{
    if (location.engine == JournalLocation::Engine::PostgreSQL)
        return std::make_unique<PostgresEngine>(location, connection);
    return std::make_unique<SqliteEngine>(location, connection);
}
