/*
 * Reads and sets the one name kept in quorin_site. A read runs the ownSite statement; a write
 * checks the text, opens a transaction through the engine, compares the stored name and the
 * orders' sites with the new name, and updates the row if both allow it. Once that transaction is
 * open, each way out commits or rolls back.
 */
#include "journal/JournalSite.h"

#include "journal/JournalConnection.h"
#include "journal/JournalEngine.h"
#include "journal/JournalProblem.h"
#include "journal/JournalValues.h"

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
    // A missing row counts as a failed read, not as an unnamed site: the schema puts in a row
    // whose name is empty.
    if (!query.exec(ownSite) || !query.next()) {
        m_connection.readFailed(query.lastError(), error);
        return std::nullopt;
    }
    return query.value(0).toString();
}

QString JournalSite::nameProblem(const QString &name)
{
    // A name is refused, not tidied: spaces at either end fail the comparison with the trimmed
    // text. Length is in UTF-16 units, so 64 pass and 65 do not.
    const QString trimmed = name.trimmed();
    const bool printable = std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isPrint(); });
    if (trimmed.isEmpty() || trimmed.size() > 64 || trimmed != name || !printable)
        return JournalProblem::said(JournalProblem::Said::BadSiteName, name);
    return QString();
}

bool JournalSite::setName(const QString &name, QString *error)
{
    if (!m_connection.ready(JournalConnection::Retry::Now, error))
        return false;
    if (const QString problem = nameProblem(name); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    // Under the schema's lock, which another terminal naming the site waits
    // for, and with new orders held: one taken meanwhile would be taken
    // unnamed, after the check that there is none.
    QSqlError failure;
    if (!m_connection.engine().beginSchemaChange(&failure))
        return m_connection.writeFailed(failure, error);
    QSqlDatabase db = m_connection.database();
    if (!m_connection.engine().holdNewOrders(&failure)) {
        db.rollback();
        return m_connection.writeFailed(failure, error);
    }
    QSqlQuery query(db);
    // The inner select looks for an order under a site other than the new name. None gives NULL;
    // an order taken unnamed gives an empty text, which is not NULL, so the refusals below can
    // tell them apart.
    query.prepare(QStringLiteral("SELECT s.name, (SELECT o.site FROM quorin_order o WHERE o.site <> ? LIMIT 1)"
                                 " FROM quorin_site s"));
    query.addBindValue(name);
    if (!query.exec() || !query.next()) {
        failure = query.lastError();
        db.rollback();
        return m_connection.writeFailed(failure, error);
    }
    const QString named = query.value(0).toString();
    const bool othersOrders = !query.value(1).isNull();
    const QString other = query.value(1).toString();
    query.finish();
    // Repeating the present name succeeds without a write, so this comes before the refusal of a
    // journal already named.
    if (named == name) {
        db.rollback();
        return true;
    }
    if (!named.isEmpty() || othersOrders) {
        db.rollback();
        const QString journal = m_connection.location().describe();
        if (!named.isEmpty())
            *error = JournalProblem::said(JournalProblem::Said::SiteNamedOnce, journal, named);
        else if (other.isEmpty())
            *error = JournalProblem::said(JournalProblem::Said::UnnamedSitesOrders, journal);
        else
            *error = JournalProblem::said(JournalProblem::Said::OtherSitesOrders, journal, other);
        return false;
    }
    query.prepare(QStringLiteral("UPDATE quorin_site SET name = ?"));
    query.addBindValue(name);
    if (query.exec() && db.commit())
        return true;
    // A failed commit leaves no error on the query, so the database's is taken, before the
    // rollback can replace it.
    failure = query.lastError().isValid() ? query.lastError() : db.lastError();
    db.rollback();
    return m_connection.writeFailed(failure, error);
}
