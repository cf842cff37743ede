/*
 * Gathers the classes that share one journal connection behind a single object; most calls go
 * straight to one of them and hand back its answer and `error`. What is added here is a note of
 * which table each order belongs to. openOrder and unfinishedOrder fill m_tables, releaseTable
 * takes a table's orders out, and eventFailed looks there when record fails. The process's shared
 * journal is also held here, made on first use and destroyed with the application.
 */
#include "journal/OrderJournal.h"

#include "journal/EventLog.h"
#include "journal/JournalConnection.h"
#include "journal/JournalEngine.h"
#include "journal/JournalSite.h"
#include "journal/MenuStore.h"
#include "journal/OrderReader.h"
#include "journal/TableClaims.h"
#include "journal/TicketLog.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

// One holder for terminal(), setTerminal() and the cleanup routine. Being local to the function,
// it exists from the first call on, whatever order other statics are set up in.
std::unique_ptr<OrderJournal> &terminalJournal()
{
    static std::unique_ptr<OrderJournal> journal;
    return journal;
}

} // namespace

// Members are built in the order the class declares them, not the order listed here: m_connection
// must stay declared first, as every part is given a reference to it.
OrderJournal::OrderJournal(const JournalLocation &location, Access access)
    : m_connection(std::make_unique<JournalConnection>(location, access))
    , m_claims(std::make_unique<TableClaims>(*m_connection))
    , m_events(std::make_unique<EventLog>(*m_connection))
    , m_reader(std::make_unique<OrderReader>(*m_connection))
    , m_menu(std::make_unique<MenuStore>(*m_connection))
    , m_site(std::make_unique<JournalSite>(*m_connection))
    , m_tickets(std::make_unique<TicketLog>(*m_connection))
{
    // Set only once m_claims exists, since the callback uses it.
    m_connection->setOnReconnected([this] { m_claims->retake(); });
}

// The parts go before the connection they use.
OrderJournal::~OrderJournal()
{
    m_tickets.reset();
    m_site.reset();
    m_menu.reset();
    m_reader.reset();
    m_events.reset();
    m_claims.reset();
}

OrderJournal &OrderJournal::terminal()
{
    // A reference to the holder, so it sees the journal that setTerminal puts there. The journal
    // returned lasts only until setTerminal replaces it or the application ends.
    std::unique_ptr<OrderJournal> &journal = terminalJournal();
    if (!journal)
        setTerminal(std::make_unique<OrderJournal>(JournalLocation::terminal()));
    return *journal;
}

void OrderJournal::setTerminal(std::unique_ptr<OrderJournal> journal)
{
    // One registration serves every later journal, because the routine looks in the holder when it
    // runs.
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        // Closed with the application, while Qt SQL is still there.
        qAddPostRoutine([] { terminalJournal().reset(); });
        cleanupRegistered = true;
    }
    // Destroys the journal held before, after the new one has been made. A null pointer leaves the
    // holder empty, and terminal() then makes a journal afresh.
    terminalJournal() = std::move(journal);
}

const JournalLocation &OrderJournal::location() const { return m_connection->location(); }
bool OrderJournal::isUsable() const { return m_connection->isUsable(); }
OrderJournal::Problem OrderJournal::problem() const { return m_connection->problem(); }
QString OrderJournal::problemText() const { return m_connection->problemText(); }
QString OrderJournal::problemDetail() const { return m_connection->problemDetail(); }
QString OrderJournal::detailText() const { return m_connection->detailText(); }
OrderJournal::Problem OrderJournal::lastStepProblem() const { return m_connection->lastStepProblem(); }

QString OrderJournal::englishProblemText() const
{
    // An unusable journal is explained by its own problem; a usable one by the last step that
    // failed, with the driver's words for it.
    if (!isUsable())
        return JournalProblem::englishText(problem(), location(), problemDetail());
    return JournalProblem::englishText(lastStepProblem(), location(), lastDriverError());
}
QString OrderJournal::lastDriverError() const { return m_connection->lastDriverError(); }
int OrderJournal::storedVersion() const { return m_connection->storedVersion(); }
bool OrderJournal::isCopy() const { return m_connection->isCopy(); }
int OrderJournal::reconnections() const { return m_connection->reconnections(); }

std::optional<qint64> OrderJournal::openOrder(int table, const QString &operatorName,
                                              QString *error)
{
    const std::optional<qint64> order = m_events->openOrder(table, operatorName, error);
    if (order)
        m_tables.insert(*order, table);
    return order;
}

// A step that failed as the connection was made again, on a table that
// another terminal took meanwhile: that is what the person needs to know
// first, not that the step may be tried again.
bool OrderJournal::eventFailed(qint64 order, QString *error)
{
    const auto table = m_tables.constFind(order);
    // holds() is called for the reason it writes over the event log's in `error`; its result is
    // not needed. An order missing from m_tables keeps the first reason.
    if (m_connection->lastStepProblem() == Problem::Reconnected && table != m_tables.cend()
        && m_claims->isLost(*table))
        m_claims->holds(*table, error);
    return false;
}

bool OrderJournal::record(qint64 order, const OrderStep &step, QString *error)
{
    // eventFailed runs only after a failed step, while lastStepProblem() still tells of that step,
    // and it returns false, so the failure stands.
    return m_events->record(order, step, error) || eventFailed(order, error);
}

bool OrderJournal::claimTable(int table, QString *error)
{
    return m_claims->claim(table, error);
}

void OrderJournal::releaseTable(int table)
{
    m_claims->release(table);
    // The hash is keyed by order, so a table's orders are found by value, and there may be
    // several.
    m_tables.removeIf([table](const auto &order) { return order.value() == table; });
}

bool OrderJournal::holdsTable(int table, QString *error)
{
    return m_claims->holds(table, error);
}

QHash<int, QString> OrderJournal::tablesInUseElsewhere(const QList<int> &tables, QString *error)
{
    return m_claims->inUseElsewhere(tables, error);
}

std::optional<StoredOrder> OrderJournal::unfinishedOrder(int table, QString *error)
{
    // An order taken up again may have been opened by an earlier run, which openOrder here never
    // noted.
    std::optional<StoredOrder> order = m_reader->unfinishedOrder(table, error);
    if (order)
        m_tables.insert(order->id, table);
    return order;
}

QSet<int> OrderJournal::tablesWithUnfinishedOrders(const QList<int> &tables, QString *error)
{
    // A table whose order was reset and got no dish since is left out. A failed read also gives an
    // empty set, so `error` has to be looked at.
    return m_reader->tablesWithUnfinishedOrders(tables, error);
}

std::optional<StoredOrder> OrderJournal::order(qint64 id, QString *error)
{
    return m_reader->order(id, error);
}

std::optional<QList<StoredOrder>> OrderJournal::orders(const QDateTime &from, const QDateTime &to,
                                                       QString *error)
{
    return m_reader->orders(from, to, error);
}

std::optional<QList<StoredOrder>> OrderJournal::listed(const QDateTime &from, const QDateTime &to,
                                                       QString *error)
{
    // Takes the dishes that an order's latest ending kept, and goes back to the events only for
    // the other orders, where orders() goes through the events of them all.
    return m_reader->listed(from, to, error);
}

std::optional<QString> OrderJournal::site(QString *error)
{
    return m_site->name(error);
}

bool OrderJournal::setSite(const QString &name, QString *error)
{
    return m_site->setName(name, error);
}

std::optional<QList<SiteRows>> OrderJournal::sites(QString *error)
{
    return m_reader->sites(error);
}

std::optional<QStringList> OrderJournal::integrityProblems(QString *error)
{
    return m_connection->integrityProblems(error);
}

bool OrderJournal::mayRecordOrders(QString *reason)
{
    // A journal found older than this version was closed as it was read.
    QSqlDatabase db = m_connection->database();
    if (!db.isOpen() && !db.open()) {
        *reason = db.lastError().text().trimmed();
        return false;
    }
    // An older journal has to be migrated before it takes orders, so the user needs both rights
    // there.
    if (problem() == Problem::Older && !m_connection->engine().mayMigrate(reason))
        return false;
    return m_connection->engine().mayRecordOrders(reason);
}

std::optional<Menu> OrderJournal::menu(QString *error)
{
    return m_menu->menu(error);
}

bool OrderJournal::replaceMenu(const Menu &menu, QString *error)
{
    // Stations come first: a dish can be routed to a new station only after replaceStations has
    // stored it.
    return m_menu->replace(menu, error);
}

bool OrderJournal::resetMenu(QString *error)
{
    return m_menu->reset(error);
}

std::optional<QList<KitchenStation>> OrderJournal::stations(QString *error)
{
    return m_menu->stations(error);
}

bool OrderJournal::replaceStations(const QList<KitchenStation> &stations, QString *error)
{
    // The other way round for a station that goes: its dishes must be routed elsewhere by
    // replaceMenu before this is accepted.
    return m_menu->replaceStations(stations, error);
}
