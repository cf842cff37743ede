#pragma once

#include "order/StoredOrder.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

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
    // The same orders as a report lists them: what is on each, its state
    // and its total, from its latest ending where that kept its dishes,
    // else from its events. Of an ended order that kept them, the dishes'
    // tabs, when it ended and its bill's printing are not read.
    std::optional<QList<StoredOrder>> listed(const QDateTime &from, const QDateTime &to,
                                             QString *error);
    // Each site the journal holds orders of, by name, with the time of its
    // latest row.
    std::optional<QList<SiteRows>> sites(QString *error);

private:
    // One site's orders by number, lowest first, each with its place in a
    // list: events come in the order of their orders' numbers, so a report
    // finds hundreds of thousands of orders by walking along it.
    using Numbers = std::vector<std::pair<qint64, qsizetype>>;
    using Keys = QHash<QString, Numbers>;
    // Orders read from their rows, before their events, and each site's.
    struct OrderRows {
        QList<StoredOrder> found;
        Keys byKey;
    };

    // Runs `statement` over the orders opened in [period.first,
    // period.second), the two bounds its parameters.
    bool readPeriod(QSqlQuery &query, const QString &statement,
                    std::pair<QDateTime, QDateTime> period, QString *error);
    bool addEndings(QList<StoredOrder> &found, const Numbers &byId, const QString &site,
                    QList<bool> &kept, QSet<QString> &texts, QString *error);
    static void sortByNumber(Keys &keys);
    bool readAll(QSqlQuery &query, const QString &statement, const QVariantList &values);
    bool readAgain(QList<StoredOrder> &found, const Keys &unkept, QString *error);
    bool readRows(QSqlQuery &orderRows, OrderRows &rows,
                  const std::function<QString(const QVariant &)> &shared, QString *error);
    QList<StoredOrder> ordersFrom(QSqlQuery &orderRows, QString *error, bool *ok);
    bool addEvents(QList<StoredOrder> &found, const Numbers &byId, const QString &site,
                   const QString &which, const QVariantList &values,
                   const std::function<QString(const QVariant &)> &shared, QString *error);
    static void apply(StoredOrder &order, const QSqlQuery &events,
                      const std::function<QString(const QVariant &)> &shared);

    JournalConnection &m_connection;
};
