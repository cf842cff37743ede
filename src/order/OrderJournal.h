#pragma once

#include "JournalLocation.h"
#include "Menu.h"
#include "StoredOrder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

// Every order that the terminal takes, kept as it happens: an order opens
// for a table, dishes are added, the order is reset, discarded or
// confirmed, its bill printed. Nothing recorded is ever changed or removed;
// later events correct earlier ones. Each call is on disk (or at the
// server) when it returns true, and changes nothing when it returns false.
class OrderJournal
{
    Q_DECLARE_TR_FUNCTIONS(OrderJournal)

public:
    enum class Access { ReadWrite, ReadOnly };
    enum class Problem { None, Missing, CannotOpen, NotAJournal, Damaged, Newer };

    explicit OrderJournal(const JournalLocation &location, Access access = Access::ReadWrite);
    ~OrderJournal();
    OrderJournal(const OrderJournal &) = delete;
    OrderJournal &operator=(const OrderJournal &) = delete;

    // The journal this terminal records into, opened from its settings on
    // first use; tests and tools may put another in its place.
    static OrderJournal &terminal();
    static void setTerminal(std::unique_ptr<OrderJournal> journal);

    static constexpr int schemaVersion = 2;

    const JournalLocation &location() const { return m_location; }
    bool isUsable() const { return m_problem == Problem::None; }
    Problem problem() const { return m_problem; }
    // Why no order can be taken, naming the journal; empty when usable.
    QString problemText() const { return m_problemText; }
    // The database's own words on the last write that failed, for tools.
    QString lastDriverError() const { return m_lastDriverError; }

    // Each returns false, with the reason in `error`, when the event could
    // not be recorded.
    std::optional<qint64> openOrder(int table, const QString &operatorName, QString *error);
    bool addDish(qint64 order, int position, const OrderedDish &dish, QString *error);
    bool reset(qint64 order, QString *error);
    bool discard(qint64 order, QString *error);
    bool confirm(qint64 order, qint64 total, QString *error);
    bool markPrinted(qint64 order, const QString &printer, QString *error);

    // The table's order that was neither confirmed nor discarded, if any.
    std::optional<StoredOrder> unfinishedOrder(int table, QString *error);
    // Which of `tables` have such an order with dishes on it.
    QSet<int> tablesWithUnfinishedOrders(const QList<int> &tables, QString *error);
    // Orders opened in [from, to), oldest first.
    std::optional<QList<StoredOrder>> orders(const QDateTime &from, const QDateTime &to,
                                             QString *error);

    // The restaurant's menu, shared by every terminal of the journal: the
    // delivered one until another is stored.
    std::optional<Menu> menu(QString *error);
    // Replaces the whole menu at once, or changes nothing.
    bool replaceMenu(const Menu &menu, QString *error);
    bool resetMenu(QString *error);

private:
    bool writeMenu(const Menu *menu, QString *error);
    void open(Access access);
    bool openSqlite(Access access);
    bool checkAndPrepareSqlite(Access access);
    bool createOrMigrate();
    int storedVersion(bool *ok);
    bool exec(QSqlQuery &query, QString *error);
    bool stillOurFile(QString *error) const;
    bool recordEvent(qint64 order, const char *kind, QString *error,
                     const std::function<void(QSqlQuery &)> &bindMore = {},
                     const char *columns = "", const char *values = "");
    void fail(Problem problem, const QString &text);
    QString writeError(const QString &driverText, const QString &nativeCode) const;
    QList<StoredOrder> ordersFrom(QSqlQuery &orderRows, QString *error, bool *ok);

    JournalLocation m_location;
    QString m_connection;
    Problem m_problem = Problem::None;
    QString m_problemText;
    mutable QString m_lastDriverError;
    // The file opened, to notice when it is replaced under us.
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
