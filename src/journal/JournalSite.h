#pragma once

#include <QString>

#include <optional>

class JournalConnection;

// The site whose orders a journal keeps, a setting of the journal itself
// that every terminal of it shares: unnamed for a lone restaurant; named
// once for a site of a chain, before it takes its first order, since head
// office tells the sites' orders apart by it.
class JournalSite
{
public:
    explicit JournalSite(JournalConnection &connection);

    // Why `name` cannot name a site; empty when it can.
    static QString nameProblem(const QString &name);

    // Empty while the site has no name.
    std::optional<QString> name(QString *error);
    // Names the site once: refused, saying why, once it has another name or
    // the journal holds orders taken unnamed. Two terminals naming it at
    // once name it one after the other, and the second is refused.
    bool setName(const QString &name, QString *error);

private:
    JournalConnection &m_connection;
};
