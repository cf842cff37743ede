#include "JournalSite.h"

#include "JournalConnection.h"
#include "JournalEngine.h"
#include "JournalValues.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using JournalValues::ownSite;

JournalSite::JournalSite(JournalConnection &connection)
    : m_connection(connection)
{
}

std::optional<QString> JournalSite::name(QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Unhurried, error))
        return std::nullopt;
    QSqlQuery query(m_connection.database());
    if (!query.exec(ownSite) || !query.next()) {
        m_connection.readFailed(query.lastError(), error);
        return std::nullopt;
    }
    return query.value(0).toString();
}

bool JournalSite::setName(const QString &name, QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return false;
    const QString trimmed = name.trimmed();
    const bool printable = std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isPrint(); });
    if (trimmed.isEmpty() || trimmed.size() > 64 || trimmed != name || !printable) {
        *error = tr("“%1”不能作为分店名：分店名是 1 到 64 个可见字符，前后没有空格。").arg(name);
        return false;
    }
    // Under the schema's lock, which a terminal taking its first order
    // elsewhere cannot slip past on SQLite; the journal's site is set up
    // before its terminals take orders.
    if (!m_connection.engine().beginSchemaChange())
        return m_connection.writeFailed(m_connection.database().lastError(), error);
    QSqlDatabase db = m_connection.database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT site FROM quorin_order WHERE site <> ? LIMIT 1"));
    query.addBindValue(name);
    if (!query.exec()) {
        const QSqlError failure = query.lastError();
        db.rollback();
        return m_connection.writeFailed(failure, error);
    }
    if (query.next()) {
        const QString other = query.value(0).toString();
        db.rollback();
        *error = other.isEmpty()
            ? tr("点菜记录 %1 里已有未命名分店的点菜，不能再命名分店；请给这家分店一个新的点菜记录。")
                  .arg(m_connection.location().describe())
            : tr("点菜记录 %1 里已有分店“%2”的点菜，不能改成“%3”。")
                  .arg(m_connection.location().describe(), other, name);
        return false;
    }
    query.finish();
    query.prepare(QStringLiteral("UPDATE quorin_site SET name = ?"));
    query.addBindValue(name);
    if (query.exec() && db.commit())
        return true;
    const QSqlError failure = query.lastError().isValid() ? query.lastError() : db.lastError();
    db.rollback();
    return m_connection.writeFailed(failure, error);
}
