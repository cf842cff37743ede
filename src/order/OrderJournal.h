#pragma once

#include "JournalLocation.h"
#include "Menu.h"
#include "StoredOrder.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class JournalEngine;
class QSqlError;
class QSqlQuery;

// Every order that the terminal takes, kept as it happens: an order opens
// for a table, dishes are added, the order is reset, discarded or
// confirmed, its bill printed. Nothing recorded is ever changed or removed;
// later events correct earlier ones. Each call is on disk (or at the
// server) when it returns true, and changes nothing when it returns false.
//
// A table's open order belongs to one terminal at a time: the terminal
// claims the table before it takes the order up, and lets it go when the
// order is done.
class OrderJournal : public QObject
{
    Q_OBJECT

public:
    enum class Access { ReadWrite, ReadOnly };
    enum class Problem {
        None,
        Missing,
        CannotOpen,
        NotAJournal,
        Damaged,
        Newer,
        // The terminal's setting names no usable journal.
        BadSetting,
        // The server cannot be reached (now); it is tried again.
        Unreachable,
    };

    explicit OrderJournal(const JournalLocation &location, Access access = Access::ReadWrite);
    ~OrderJournal() override;

    // The journal this terminal records into, opened from its setting on
    // first use; tests and tools may put another in its place.
    static OrderJournal &terminal();
    static void setTerminal(std::unique_ptr<OrderJournal> journal);

    static constexpr int schemaVersion = 3;

    const JournalLocation &location() const { return m_location; }
    bool isUsable() const { return m_problem == Problem::None; }
    Problem problem() const { return m_problem; }
    // Why no order can be taken, naming the journal; empty when usable.
    QString problemText() const { return m_problemText; }
    // The driver's or the system's own words for the problem, if any.
    QString problemDetail() const { return m_problemDetail; }
    // The database's own words on the last statement that failed, for tools.
    QString lastDriverError() const { return m_lastDriverError; }
    // The schema version found when the journal was last opened.
    int storedVersion() const { return m_storedVersion; }
    // How often the connection to the server was lost and made again. An
    // order taken before may have changed at another terminal meanwhile.
    int reconnections() const { return m_reconnections; }

    // Each returns false, with the reason in `error`, when the event could
    // not be recorded.
    std::optional<qint64> openOrder(int table, const QString &operatorName, QString *error);
    bool addDish(qint64 order, int position, const OrderedDish &dish, QString *error);
    bool reset(qint64 order, QString *error);
    bool discard(qint64 order, QString *error);
    bool confirm(qint64 order, qint64 total, QString *error);
    bool markPrinted(qint64 order, const QString &printer, QString *error);

    // Claims `table` for this terminal, in one step at the server (or the
    // file's folder); false, saying why (another terminal holds it, and
    // where), when it cannot. Claims of one terminal count: each claim is
    // let go by one releaseTable.
    bool claimTable(int table, QString *error);
    void releaseTable(int table);
    // Whether this terminal still holds its claim on `table`: false, saying
    // why, when the connection is gone or was lost and another terminal took
    // the table meanwhile.
    bool holdsTable(int table, QString *error);
    // Of `tables`, those another terminal or process holds, each with where.
    QHash<int, QString> tablesInUseElsewhere(const QList<int> &tables, QString *error);

    // The table's order that was neither confirmed nor discarded, if any.
    std::optional<StoredOrder> unfinishedOrder(int table, QString *error);
    // Which of `tables` have such an order with dishes on it.
    QSet<int> tablesWithUnfinishedOrders(const QList<int> &tables, QString *error);
    // Orders opened in [from, to), oldest first.
    std::optional<QList<StoredOrder>> orders(const QDateTime &from, const QDateTime &to,
                                             QString *error);

    // The site this journal's orders are taken at: unnamed (empty) until it
    // is named, for a lone restaurant.
    std::optional<QString> site(QString *error);
    // Names the journal's site, for every terminal of the journal at once;
    // refused, saying why, once it holds orders taken under another name.
    bool setSite(const QString &name, QString *error);
    // Each site the journal holds orders of, by name, with the time of its
    // latest row: one for a site's journal, one per site at head office.
    std::optional<QList<SiteRows>> sites(QString *error);

    // Reads every stored page, which takes as long as the journal is big:
    // opening it only looks at its tables. The faults found, in the engine's
    // own words, none when it is sound; nothing when it could not be
    // checked, and then `error` says why.
    std::optional<QStringList> integrityProblems(QString *error);

    // The restaurant's menu, shared by every terminal of the journal: the
    // delivered one until another is stored.
    std::optional<Menu> menu(QString *error);
    // Replaces the whole menu at once, or changes nothing.
    bool replaceMenu(const Menu &menu, QString *error);
    bool resetMenu(QString *error);

private:
    // How soon a journal whose server was gone tries it again.
    enum class Retry { Now, Unhurried };

    void open();
    bool checkSchema();
    bool createOrMigrate();
    QStringList schemaSteps(int from) const;
    bool ready(Retry retry, QString *error);
    void reconnect();
    void retakeClaims();
    bool connectionLost(const QSqlError &sqlError, QString *error);
    bool writeFailed(const QSqlError &sqlError, QString *error);
    bool readFailed(const QSqlError &sqlError, QString *error);
    bool writeMenu(const Menu *menu, QString *error);
    bool recordEvent(qint64 order, const char *kind, QString *error,
                     const std::function<void(QSqlQuery &)> &bindMore = {},
                     const char *columns = "", const char *values = "");
    void fail(Problem problem, const QString &text, const QString &detail = QString());
    QList<StoredOrder> ordersFrom(QSqlQuery &orderRows, QString *error, bool *ok);
    bool addEvents(QList<StoredOrder> &found,
                   const QHash<std::pair<QString, qint64>, qsizetype> &byKey, const QString &site,
                   std::pair<qint64, qint64> range,
                   const std::function<QString(const QVariant &)> &shared, QString *error);

    JournalLocation m_location;
    Access m_access;
    std::unique_ptr<JournalEngine> m_engine;
    Problem m_problem = Problem::None;
    QString m_problemText;
    QString m_problemDetail;
    QString m_lastDriverError;
    int m_storedVersion = 0;
    int m_reconnections = 0;
    // Since the last try to reach a server that was gone.
    QElapsedTimer m_sinceRetry;
    // Table → how many of this terminal's orders claim it.
    QHash<int, int> m_claims;
    // Claimed tables that another terminal took while the connection was
    // lost, each with where.
    QHash<int, QString> m_lostClaims;
};
