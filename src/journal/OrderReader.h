#pragma once

#include "OrderSums.h"
#include "StoredOrder.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class JournalConnection;
class QSqlQuery;

// Orders rebuilt from the events written about them: a table's unfinished
// order to take up, the tables that have one, and every order of a period
// for a report.
class OrderReader
{
public:
    explicit OrderReader(JournalConnection &connection);

    // The table's order that was neither confirmed nor discarded, if any.
    std::optional<StoredOrder> unfinishedOrder(int table, QString *error);
    // Which of `tables` have such an order with dishes on it.
    QSet<int> tablesWithUnfinishedOrders(const QList<int> &tables, QString *error);
    std::optional<StoredOrder> order(qint64 id, QString *error);
    // Orders opened in [from, to), oldest first.
    std::optional<QList<StoredOrder>> orders(const QDateTime &from, const QDateTime &to,
                                             QString *error);
    // The same orders as a report lists them, each summed up from its events
    // by the database in one pass: what is on it now, its state and its
    // total. The terminal, the dishes' tabs, when each order ended and where
    // its bill printed are not read. Where the engine does not join the
    // dishes itself, they are the orders rebuilt from their events.
    std::optional<QList<StoredOrder>> listed(const QDateTime &from, const QDateTime &to,
                                             QString *error);
    // Each site the journal holds orders of, by name, with the time of its
    // latest row.
    std::optional<QList<SiteRows>> sites(QString *error);
    // What the orders opened in [from, to) came to, summed by the database.
    std::optional<OrderSums> sums(const QDateTime &from, const QDateTime &to, QString *error);

private:
    // Runs `statement` over the orders opened in [period.first,
    // period.second), the two bounds its parameters.
    bool readPeriod(QSqlQuery &query, const QString &statement,
                    std::pair<QDateTime, QDateTime> period, QString *error);
    QString listingStatement() const;
    // Reads again, event by event, the orders of `found` at `unclear`.
    bool replay(QList<StoredOrder> &found, const QList<qsizetype> &unclear, QString *error);
    QList<StoredOrder> ordersFrom(QSqlQuery &orderRows, QString *error, bool *ok);
    bool addEvents(QList<StoredOrder> &found,
                   const QHash<std::pair<QString, qint64>, qsizetype> &byKey, const QString &site,
                   std::pair<qint64, qint64> range,
                   const std::function<QString(const QVariant &)> &shared, QString *error);

    JournalConnection &m_connection;
};
