#include "service/JournalWorker.h"

#include "journal/JournalOrder.h"
#include "journal/JournalProblem.h"
#include "journal/OrderJournal.h"
#include "order/Tables.h"

#include <QTimer>

namespace {

// How often the tables' states follow what other terminals do.
constexpr int tablesIntervalMs = 1000;

} // namespace

JournalWorker::JournalWorker(const JournalLocation &location)
    : m_location(location)
{
}

// On the journal's thread: the orders let their tables go before the
// journal closes.
JournalWorker::~JournalWorker()
{
    m_orders.clear();
    m_journal.reset();
}

Problem JournalWorker::open()
{
    if (!m_journal)
        m_journal = std::make_unique<OrderJournal>(m_location);
    return problem();
}

Problem JournalWorker::problem() const
{
    if (m_journal->isUsable())
        return {};
    return {m_journal->problemText(), m_journal->detailText()};
}

JournalWorker::Taken JournalWorker::take(int table, const QString &operatorName)
{
    Taken taken;
    open();
    QString error;
    // Orders are taken from the restaurant's own menu only, never at the
    // prices of another.
    std::optional<Menu> menu = m_journal->menu(&error);
    if (!menu) {
        // A journal that cannot be reached, or was reached again only as
        // the menu was read, says so; only a menu that cannot be read from a
        // journal that answers is the menu's problem.
        if (!m_journal->isUsable())
            taken.why = {m_journal->problemText(), m_journal->detailText()};
        else if (m_journal->lastStepProblem() == OrderJournal::Problem::Reconnected)
            taken.why = {error, m_journal->detailText()};
        else
            taken.why = {JournalProblem::text(JournalProblem::Kind::MenuUnreadable), error};
        return taken;
    }
    std::unique_ptr<JournalOrder> order =
        JournalOrder::take(*m_journal, table, operatorName, &error);
    if (!order) {
        taken.why = {error, m_journal->detailText()};
        return taken;
    }
    order->routeBy(*menu);
    taken.handle = ++m_lastHandle;
    taken.dishes = order->dishes();
    taken.restored = order->wasRestored();
    taken.menu = std::move(*menu);
    m_orders[taken.handle] = std::move(order);
    return taken;
}

StepAnswer JournalWorker::step(int handle, const OrderStep &step)
{
    const auto found = m_orders.find(handle);
    if (found == m_orders.end()) {
        StepAnswer refused;
        refused.why.text = JournalOrder::closedText();
        return refused;
    }
    return found->second->record(step);
}

void JournalWorker::drop(int handle)
{
    m_orders.erase(handle);
}

void JournalWorker::followTables(bool on, std::function<void(const TableBoard::States &)> onRead)
{
    m_onTablesRead = std::move(onRead);
    if (!m_tablesTimer) {
        m_tablesTimer = new QTimer(this);
        m_tablesTimer->setInterval(tablesIntervalMs);
        connect(m_tablesTimer, &QTimer::timeout, this, &JournalWorker::readTables);
    }
    if (!on) {
        m_tablesTimer->stop();
        return;
    }
    readTables();
    m_tablesTimer->start();
}

void JournalWorker::readTables()
{
    open();
    const QList<int> tables = Tables::all();
    QString error;
    const QSet<int> unfinished = m_journal->tablesWithUnfinishedOrders(tables, &error);
    QString elsewhereError;
    const QHash<int, QString> elsewhere = m_journal->tablesInUseElsewhere(tables, &elsewhereError);
    // A journal that cannot be read says nothing about the tables: their
    // marks stay as they were rather than all turn free.
    if (!error.isEmpty() || !elsewhereError.isEmpty())
        return;
    TableBoard::States states;
    for (int table : tables) {
        if (!elsewhere.value(table).isEmpty())
            states.insert(table, {TableBoard::State::Kind::HeldElsewhere, elsewhere.value(table)});
        else if (unfinished.contains(table))
            states.insert(table, {TableBoard::State::Kind::Unfinished, QString()});
    }
    if (m_onTablesRead)
        m_onTablesRead(states);
}
