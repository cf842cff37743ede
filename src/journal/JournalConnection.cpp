#include "JournalConnection.h"

#include "JournalEngine.h"
#include "JournalSchema.h"

#include <QSqlError>

#include <atomic>

namespace {

// How long a journal whose server was gone waits before a poll of the
// screens tries it again, and then only once the server is known to answer;
// a person's action always tries at once.
constexpr qint64 unhurriedRetryMs = 2000;

} // namespace

JournalConnection::JournalConnection(const JournalLocation &location, JournalAccess access)
    : m_location(location)
    , m_access(access)
{
    static std::atomic<int> connections {0};
    m_engine = JournalEngine::make(location, QStringLiteral("quorin-journal-%1").arg(++connections));
    open();
}

JournalConnection::~JournalConnection() = default;

QSqlDatabase JournalConnection::database() const
{
    return m_engine->database();
}

void JournalConnection::fail(Problem problem, const QString &text, const QString &detail)
{
    m_problem = problem;
    m_problemText = text;
    m_problemDetail = detail;
    m_engine->database().close();
}

void JournalConnection::open()
{
    m_problem = Problem::None;
    m_problemText.clear();
    m_problemDetail.clear();
    m_sinceRetry.start();
    if (m_location.settingProblem != JournalLocation::SettingProblem::None) {
        fail(Problem::BadSetting, m_location.settingProblemText());
        return;
    }
    JournalEngine::Failure why;
    if (!m_engine->connect(m_access, &why)) {
        fail(why.problem, why.text, why.detail);
        return;
    }
    JournalSchema schema(*m_engine, m_location, m_access);
    const bool usable = schema.check(&why);
    m_storedVersion = schema.storedVersion();
    if (!usable)
        fail(why.problem, why.text, why.detail);
}

bool JournalConnection::ready(Retry retry, QString *error)
{
    if (m_problem == Problem::Unreachable
        && (retry == Retry::Now
            || (m_sinceRetry.hasExpired(unhurriedRetryMs) && m_engine->mayAnswer())))
        reconnect();
    if (!isUsable()) {
        *error = m_problemText;
        return false;
    }
    return m_engine->stillOurs(error);
}

void JournalConnection::reconnect()
{
    open();
    if (!isUsable())
        return;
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
    const QString where = m_location.describe();
    const QString detail = sqlError.text().trimmed();
    fail(Problem::Unreachable,
         tr("与点菜记录 %1 的连接断了（%2），暂时无法点菜；连接恢复后会自动接上。").arg(where, detail),
         detail);
    reconnect();
    *error = isUsable()
        ? tr("与点菜记录 %1 的连接断过，刚才这一步没有完成；现在已重新连上，请再试一次。").arg(where)
        : tr("与点菜记录 %1 的连接断了（%2），刚才这一步没有完成；连接恢复后会自动接上。").arg(where, detail);
    return true;
}

bool JournalConnection::writeFailed(const QSqlError &sqlError, QString *error)
{
    if (!connectionLost(sqlError, error))
        *error = m_engine->writeError(sqlError);
    return false;
}

bool JournalConnection::readFailed(const QSqlError &sqlError, QString *error)
{
    if (!connectionLost(sqlError, error))
        *error = tr("无法读取点菜记录 %1（%2）。").arg(m_location.describe(), sqlError.text().trimmed());
    return false;
}

std::optional<QStringList> JournalConnection::integrityProblems(QString *error)
{
    // The pages of a journal of another version can be checked all the same.
    if (m_problem != Problem::None && m_problem != Problem::Damaged && m_problem != Problem::Newer) {
        *error = m_problemText;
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
        problems->append(m_problemText);
    return problems;
}
