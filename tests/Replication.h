#pragma once

// Logical replication between private servers that PgServer started with
// PgServer::Wal::Logical: statements run as the superuser, a publication at
// one server, a subscription to it at another, and a bounded wait until the
// subscriber holds what the publisher holds.

#include "PgServer.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace Replication {

// Runs `statement` as the superuser in the server's database: the rows of
// its first column, or nothing with `error` saying why.
inline std::optional<QVariantList> superuser(const PgServer &server, const QString &statement,
                                             QString *error)
{
    static int connections = 0;
    const QString name = QStringLiteral("replication-%1").arg(++connections);
    std::optional<QVariantList> rows;
    {
        QSqlDatabase db = server.addSuperuserDatabase(name);
        QSqlQuery query(db);
        if (db.open() && query.exec(statement)) {
            rows.emplace();
            while (query.next())
                rows->append(query.value(0));
        } else {
            *error = db.isOpen() ? query.lastError().text() : db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// The first column of the first row, or an invalid value.
inline QVariant superuserValue(const PgServer &server, const QString &statement, QString *error)
{
    const std::optional<QVariantList> rows = superuser(server, statement, error);
    return rows && !rows->isEmpty() ? rows->first() : QVariant();
}

inline bool publish(const PgServer &publisher, const QString &publication,
                    const QStringList &tables, QString *error)
{
    return superuser(publisher,
                     QStringLiteral("CREATE PUBLICATION %1 FOR TABLE %2")
                         .arg(publication, tables.join(QStringLiteral(", "))),
                     error)
        .has_value();
}

// Subscribes `subscriber` to `publication` at `publisher`, copying what the
// published tables hold already.
inline bool subscribe(const PgServer &subscriber, const QString &subscription,
                      const PgServer &publisher, const QString &publication, QString *error)
{
    return superuser(subscriber,
                     QStringLiteral("CREATE SUBSCRIPTION %1 CONNECTION '%2' PUBLICATION %3")
                         .arg(subscription, publisher.subscriberConnection(), publication),
                     error)
        .has_value();
}

// Waits, up to `timeoutMs`, until `statement` gives the same rows at both
// servers; false, saying what each last gave, when it never did.
inline bool waitUntilSame(const PgServer &publisher, const QString &publisherStatement,
                          const PgServer &subscriber, const QString &subscriberStatement,
                          int timeoutMs, QString *error)
{
    const QDeadlineTimer deadline(timeoutMs);
    std::optional<QVariantList> there;
    std::optional<QVariantList> here;
    do {
        there = superuser(publisher, publisherStatement, error);
        here = superuser(subscriber, subscriberStatement, error);
        if (there && here && *there == *here)
            return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    const auto shown = [](const std::optional<QVariantList> &rows) {
        QStringList values;
        for (const QVariant &value : rows.value_or(QVariantList()))
            values << value.toString();
        return rows ? values.join(QLatin1Char(',')) : QStringLiteral("<failed>");
    };
    *error += QStringLiteral(" publisher gave %1, subscriber %2").arg(shown(there), shown(here));
    return false;
}

} // namespace Replication
