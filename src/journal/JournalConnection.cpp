#include "journal/JournalConnection.h"

#include "journal/JournalEngine.h"
#include "journal/JournalSchema.h"
#include "journal/PostgresEngine.h"
#include "journal/SqliteEngine.h"

#include <QSqlError>

#include <atomic>

namespace {

// How long a journal whose server was gone waits before a poll of the
// screens tries it again, and then only once the server is known to answer;
// a person's action always tries at once.
constexpr qint64 unhurriedRetryMs = 2000;

std::unique_ptr<JournalEngine> makeEngine(const JournalLocation &location, const QString &connection)
{
    if (location.engine == JournalLocation::Engine::PostgreSQL)
        return std::make_unique<PostgresEngine>(location, connection);
    return std::make_unique<SqliteEngine>(location, connection);
}

} // namespace

JournalConnection::JournalConnection(const JournalLocation &location, JournalAccess access)
    : m_location(location)
    , m_access(access)
{
    static std::atomic<int> connections {0};
    m_engine = makeEngine(location, QStringLiteral("quorin-journal-%1").arg(++connections));
    open();
}

JournalConnection::~JournalConnection()
{
    m_statements.clear();
}

QSqlDatabase JournalConnection::database() const
{
    return m_engine->database();
}

QString JournalConnection::detailText() const
{
    if (m_problem == Problem::BadSetting)
        return JournalProblem::settingText(m_location);
    QString detail = JournalProblem::said(JournalProblem::Said::Journal, m_location.describe());
    const QString words = isUsable() ? m_lastDriverError : m_problemDetail;
    if (!words.isEmpty())
        detail += QLatin1Char('\n') + words;
    return detail;
}

QSqlQuery &JournalConnection::statement(const QString &sql)
{
    auto kept = m_statements.find(sql);
    if (kept == m_statements.end()) {
        kept = m_statements.insert(sql, QSqlQuery(database()));
        kept->prepare(sql);
    }
    return *kept;
}

void JournalConnection::fail(Problem problem, const QString &detail)
{
    refuse(problem, detail);
    m_statements.clear();
    m_engine->database().close();
}

void JournalConnection::refuse(Problem problem, const QString &detail)
{
    m_problem = problem;
    m_problemDetail = detail;
    m_lastStep = problem;
}

void JournalConnection::open()
{
    m_statements.clear();
    m_problem = Problem::None;
    m_problemDetail.clear();
    m_sinceRetry.start();
    if (m_location.settingProblem != JournalLocation::SettingProblem::None) {
        fail(Problem::BadSetting, JournalProblem::settingText(m_location));
        return;
    }
    JournalProblem why;
    if (!m_engine->connect(m_access, &why)) {
        fail(why.kind, why.detail);
        return;
    }
    JournalSchema schema(*m_engine, m_access);
    const bool usable = schema.check(&why);
    m_storedVersion = schema.storedVersion();
    m_copy = schema.isCopy();
    if (!usable)
        fail(why.kind, why.detail);
}

bool JournalConnection::ready(Retry retry, QString *error)
{
    if (JournalProblem::passes(m_problem)
        && (retry == Retry::Now
            || (m_sinceRetry.hasExpired(unhurriedRetryMs) && m_engine->mayAnswer())))
        reconnect();
    if (!isUsable()) {
        m_lastStep = m_problem;
        *error = problemText();
        return false;
    }
    QString detail;
    if (m_engine->stillOurs(&detail))
        return true;
    // What the log holds goes into the main file while the connection
    // still reads it; then nothing more is written here.
    m_engine->checkpoint();
    refuse(Problem::Replaced, detail);
    *error = problemText();
    return false;
}

void JournalConnection::reconnect()
{
    const bool wasUnreachable = m_problem == Problem::Unreachable;
    open();
    if (!isUsable())
        return;
    if (wasUnreachable)
        ++m_reconnections;
    if (m_reconnected)
        m_reconnected();
}

// Whether the failed statement was recorded is then unknown, and an order
// checks itself against the journal before its next step.
bool JournalConnection::connectionLost(const QSqlError &sqlError, QString *error)
{
    m_lastDriverError = sqlError.text().trimmed();
    if (!m_engine->isLost())
        return false;
    fail(Problem::Unreachable, m_lastDriverError);
    reconnect();
    m_lastStep = isUsable() ? Problem::Reconnected : Problem::Unreachable;
    *error = JournalProblem::text(m_lastStep);
    return true;
}

bool JournalConnection::writeFailed(const QSqlError &sqlError, QString *error)
{
    if (connectionLost(sqlError, error))
        return false;
    // Only now, after a write failed: a journal migrated by a newer program
    // refuses every write of this one.
    const std::optional<JournalEngine::Schema> schema = m_engine->readSchema();
    if (schema && schema->version > JournalSchema::version) {
        m_storedVersion = schema->version;
        refuse(Problem::Newer, m_lastDriverError);
        *error = problemText();
        return false;
    }
    return stepFailed(m_engine->writeProblem(sqlError), m_lastDriverError, error);
}

bool JournalConnection::readFailed(const QSqlError &sqlError, QString *error)
{
    if (!connectionLost(sqlError, error))
        stepFailed(Problem::ReadFailed, m_lastDriverError, error);
    return false;
}

bool JournalConnection::stepFailed(Problem problem, const QString &detail, QString *error, int table)
{
    m_lastStep = problem;
    m_lastDriverError = detail;
    *error = JournalProblem::text(problem, table);
    return false;
}

std::optional<QStringList> JournalConnection::integrityProblems(QString *error)
{
    // The pages of a journal of another version can be checked all the same.
    if (m_problem != Problem::None && m_problem != Problem::Damaged && m_problem != Problem::Newer
        && m_problem != Problem::Older && m_problem != Problem::OlderCopy) {
        *error = problemText();
        return std::nullopt;
    }
    // A damaged journal's connection was closed when it was found so.
    QSqlDatabase db = m_engine->database();
    if (!db.isOpen() && !db.open()) {
        *error = db.lastError().text();
        return std::nullopt;
    }
    std::optional<QStringList> problems = m_engine->integrityProblems();
    if (!problems)
        *error = db.lastError().text();
    else if (problems->isEmpty() && m_problem == Problem::Damaged)
        problems->append(JournalProblem::englishText(m_problem, m_location, QString()));
    return problems;
}
