#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

class JournalConnection;

// The tables this terminal holds. A table's open order belongs to one
// terminal at a time: the terminal claims the table, in one step at the
// server (or the file's folder), before it takes the order up, and lets it
// go when the order is done. Claims of one terminal count: each claim is let
// go by one release. The server lets the claims go with a lost connection;
// they are taken again on the new one, and a table that another terminal
// took meanwhile is known as lost.
class TableClaims
{
public:
    explicit TableClaims(JournalConnection &connection);

    // False, saying why (another terminal holds it, and where), when the
    // table cannot be claimed.
    bool claim(int table, QString *error);
    void release(int table);
    // Whether this terminal still holds its claim on `table`.
    bool holds(int table, QString *error);
    // Of `tables`, those another terminal or process holds, each with where.
    QHash<int, QString> inUseElsewhere(const QList<int> &tables, QString *error);
    // After a new connection.
    void retake();
    // Whether another terminal took `table` while the connection was lost.
    bool isLost(int table) const { return m_lost.contains(table); }

private:
    JournalConnection &m_connection;
    // Table → how many of this terminal's orders claim it.
    QHash<int, int> m_claims;
    // Claimed tables that another terminal took while the connection was
    // lost, each with where.
    QHash<int, QString> m_lost;
};
