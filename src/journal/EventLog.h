#pragma once

#include "order/OrderStep.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class JournalConnection;
class JournalEngine;
class QSqlQuery;

// What happens to orders, written as it happens: an order opens for a
// table, then each of its steps (OrderStep: a dish added, the order reset,
// discarded or confirmed, its bill printed) is one event. Rows are only ever
// added; later events correct earlier ones. Each call is on disk (or at the
// server) when it returns true, and changes nothing when it returns false,
// with the reason in `error`.
class EventLog
{
public:
    explicit EventLog(JournalConnection &connection);

    std::optional<qint64> openOrder(int table, const QString &operatorName, QString *error);
    bool record(qint64 order, const OrderStep &step, QString *error);

private:
    bool addDish(qint64 order, const OrderStep &step, QString *error);
    bool confirm(qint64 order, const OrderStep &step, QString *error);
    bool confirmWithTickets(qint64 order, const OrderStep &step, QString *error);
    // An event's INSERT with `columns` and their `values` after the ones
    // every event has, whose values bindEvent binds.
    QString eventStatement(const char *columns, const QString &values) const;
    static void bindEvent(QSqlQuery &query, qint64 order, const char *kind, const QDateTime &at);
    bool markSent(qint64 order, const OrderStep &step, QString *error);
    bool markPrinted(qint64 order, const OrderStep &step, QString *error);
    bool markPrintFailed(qint64 order, const OrderStep &step, QString *error);
    static QString dishesAsTheyStand(const JournalEngine &engine);
    bool insert(qint64 order, const char *kind, QString *error,
                const std::function<void(QSqlQuery &)> &bindMore = {}, const char *columns = "",
                const QString &values = QString());
    bool end(qint64 order, const char *kind, QString *error,
             const std::optional<qint64> &total = std::nullopt);

    JournalConnection &m_connection;
    // A bound text, written only while the journal is of this version.
    const QString m_guardedText;
    // An ended order's dishes, as its ending keeps them.
    const QString m_dishesAsTheyStand;
};
