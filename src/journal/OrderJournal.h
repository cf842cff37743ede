#pragma once

#include "journal/JournalAccess.h"
#include "journal/JournalLocation.h"
#include "journal/JournalProblem.h"
#include "journal/JournalSchema.h"
#include "order/KitchenStation.h"
#include "order/Menu.h"
#include "order/OrderStep.h"
#include "order/StoredOrder.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class EventLog;
class JournalConnection;
class JournalSite;
class MenuStore;
class OrderReader;
class TableClaims;
class TicketLog;

// Every order that the terminal takes, kept as it happens, and the menu it
// takes them from: one journal over one connection, which the classes
// beside it share (the connection, the table claims, the event log, the
// orders read back, the menu). Each call is on disk (or at the server) when
// it returns true, and changes nothing when it returns false. Everything
// runs on the thread that made the journal, which needs no screen.
class OrderJournal : public QObject
{
    Q_OBJECT

public:
    using Access = JournalAccess;
    using Problem = JournalProblem::Kind;

    explicit OrderJournal(const JournalLocation &location, Access access = Access::ReadWrite);
    ~OrderJournal() override;

    // The journal this terminal records into, opened from its setting on
    // first use; tests and tools may put another in its place.
    static OrderJournal &terminal();
    static void setTerminal(std::unique_ptr<OrderJournal> journal);

    static constexpr int schemaVersion = JournalSchema::version;

    const JournalLocation &location() const;
    bool isUsable() const;
    Problem problem() const;
    // Why no order can be taken, and what to do, in the screens' words;
    // empty when usable.
    QString problemText() const;
    // The driver's or the system's own words for the problem, if any.
    QString problemDetail() const;
    // What the screens keep behind "Show Details" for the problem, or for
    // the last step that failed: which journal, and the technical words.
    QString detailText() const;
    // Why the last step that failed was not recorded.
    Problem lastStepProblem() const;
    // The tools' words for the problem, or for the last step that failed.
    QString englishProblemText() const;
    // The database's own words on the last statement that failed, for tools.
    QString lastDriverError() const;
    // The schema version found when the journal was last opened.
    int storedVersion() const;
    // Whether it is head office's copy of the sites' orders, which only
    // replication writes: Quorin reads it, and takes no orders there.
    bool isCopy() const;
    // How often the connection to the server was lost and made again. An
    // order taken before may have changed at another terminal meanwhile.
    int reconnections() const;

    // Each returns false, with the reason in `error`, when the event could
    // not be recorded.
    std::optional<qint64> openOrder(int table, const QString &operatorName, QString *error);
    // Writes one step of the order numbered `order` (EventLog).
    bool record(qint64 order, const OrderStep &step, QString *error);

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
    // The order numbered `id`; none, with `error` empty, when there is none.
    std::optional<StoredOrder> order(qint64 id, QString *error);
    std::optional<QList<StoredOrder>> orders(const QDateTime &from, const QDateTime &to,
                                             QString *error);
    // The same orders as a report lists them, each ended one as its ending
    // kept it: without the dishes' tabs, the time it ended or its bill's
    // printer.
    std::optional<QList<StoredOrder>> listed(const QDateTime &from, const QDateTime &to,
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
    // Whether this user may add orders to the journal that is there (the
    // server's rights, a database that takes no writes); `reason` says why
    // not. Changes nothing.
    bool mayRecordOrders(QString *reason);

    // The restaurant's menu, shared by every terminal of the journal: the
    // delivered one until another is stored.
    std::optional<Menu> menu(QString *error);
    // Replaces the whole menu at once, or changes nothing.
    bool replaceMenu(const Menu &menu, QString *error);
    bool resetMenu(QString *error);
    // The kitchen's stations and their printers, shared as the menu is.
    std::optional<QList<KitchenStation>> stations(QString *error);
    bool replaceStations(const QList<KitchenStation> &stations, QString *error);
    // The kitchen's tickets, for whatever sends them to the printers.
    TicketLog &tickets() { return *m_tickets; }

private:
    bool eventFailed(qint64 order, QString *error);

    std::unique_ptr<JournalConnection> m_connection;
    std::unique_ptr<TableClaims> m_claims;
    std::unique_ptr<EventLog> m_events;
    std::unique_ptr<OrderReader> m_reader;
    std::unique_ptr<MenuStore> m_menu;
    std::unique_ptr<JournalSite> m_site;
    std::unique_ptr<TicketLog> m_tickets;
    // The table of each order taken here, to name it when a step fails.
    QHash<qint64, int> m_tables;
};
