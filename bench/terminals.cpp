// The journal's engines side by side in one run, each on this machine's own
// disk: a click on a dish recorded and shown, with 10 and 10 000 rows
// already in the order; and ten terminals clicking at once, each with its
// own connection (clicks per second in all, and the slowest click).
// PostgreSQL is a private server that this program starts and removes.

#include "BenchRow.h"
#include "ClickCost.h"
#include "JournalFixture.h"
#include "JournalOrder.h"
#include "JournalService.h"
#include "OrderJournal.h"
#include "Screens.h"
#include "orderDishes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr int terminalCount = 10;
constexpr int clicksPerTerminal = 200;

const OrderedDish dish {QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("3")};

// Median time, in ms, of `samples` clicks on the ordering screen, each
// recorded in the journal before its row is shown. The row is taken out of
// the list again, so that the list keeps `rows` rows.
double clickCost(const JournalLocation &location, int rows, int samples)
{
    JournalService journal(location);
    journal.open();
    const JournalService::Taking taking = takeTable(&journal, 1);
    if (!taking.order)
        qFatal("no order: %s", qPrintable(taking.why.text));
    orderDishes screen;
    screen.setMenu(taking.menu);
    screen.setOrder(taking.order);
    for (int i = 0; i < rows; ++i)
        taking.order->add(dish);
    waitRecorded(screen);
    if (taking.order->dishes().size() != rows)
        qFatal("the order could not be filled");
    return medianClickCost(screen, samples);
}

// One terminal of ten: its own connection and table, clicking as fast as
// the journal takes the clicks once all have started.
class Terminal : public QThread
{
public:
    Terminal(const JournalLocation &location, int table, std::atomic<int> *ready,
             std::atomic<bool> *go)
        : m_location(location)
        , m_table(table)
        , m_ready(ready)
        , m_go(go)
    {
    }

    double slowestMs = 0;
    int refused = 0;

protected:
    void run() override
    {
        OrderJournal journal(m_location);
        QString error;
        std::optional<qint64> order;
        if (journal.claimTable(m_table, &error))
            order = journal.openOrder(m_table, QStringLiteral("bench"), &error);
        ++*m_ready;
        while (!m_go->load()) {
        }
        for (int click = 0; order && click < clicksPerTerminal; ++click) {
            QElapsedTimer timer;
            timer.start();
            while (!journal.addDish(*order, click, dish, &error))
                ++refused;
            slowestMs = std::max(slowestMs, timer.nsecsElapsed() / 1e6);
        }
        if (!order)
            qFatal("a terminal could not open its order: %s", qPrintable(error));
    }

private:
    JournalLocation m_location;
    int m_table;
    std::atomic<int> *m_ready;
    std::atomic<bool> *m_go;
};

struct Crowd {
    double clicksPerSecond = 0;
    double slowestMs = 0;
    int refused = 0;
};

Crowd tenTerminals(const JournalLocation &location)
{
    {
        OrderJournal first(location);
        if (!first.isUsable())
            qFatal("%s", qPrintable(first.problemText()));
    }
    std::atomic<int> ready {0};
    std::atomic<bool> go {false};
    std::vector<std::unique_ptr<Terminal>> terminals;
    for (int table = 1; table <= terminalCount; ++table) {
        terminals.push_back(std::make_unique<Terminal>(location, table, &ready, &go));
        terminals.back()->start();
    }
    while (ready.load() < terminalCount)
        QThread::msleep(1);
    QElapsedTimer wall;
    wall.start();
    go = true;
    Crowd crowd;
    for (const auto &terminal : terminals) {
        terminal->wait();
        crowd.slowestMs = std::max(crowd.slowestMs, terminal->slowestMs);
        crowd.refused += terminal->refused;
    }
    crowd.clicksPerSecond = terminalCount * clicksPerTerminal / (wall.nsecsElapsed() / 1e9);
    return crowd;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    JournalFixture places;
    if (!places.start())
        qFatal("no PostgreSQL server: %s", qPrintable(places.error()));

    for (const auto &[rows, at] : {std::pair {10, "10"}, {10000, "10 000"}}) {
        const double sqlite = clickCost(places.fresh(Engine::SQLite), rows, 101);
        const double postgresql = clickCost(places.fresh(Engine::PostgreSQL), rows, 101);
        const bool goal = rows == 10000;
        benchRow(QStringLiteral("click recorded at %1 rows, SQLite").arg(at), sqlite, "ms", QString(),
                 goal ? "< 16 ms" : "-", goal ? yesNo(sqlite < 16) : "-");
        benchRow(QStringLiteral("click recorded at %1 rows, PostgreSQL").arg(at), postgresql, "ms",
                 QStringLiteral("%1 ms (SQLite)").arg(sqlite, 0, 'f', 3), goal ? "< 16 ms" : "-",
                 goal ? yesNo(postgresql < 16) : "-");
    }

    const Crowd sqlite = tenTerminals(places.fresh(Engine::SQLite));
    const Crowd postgresql = tenTerminals(places.fresh(Engine::PostgreSQL));
    benchRow("ten terminals clicking at once, SQLite: clicks per second", sqlite.clicksPerSecond,
             "/s", QString(), "-", "-");
    benchRow("ten terminals clicking at once, PostgreSQL: clicks per second",
             postgresql.clicksPerSecond, "/s",
             QStringLiteral("%1 /s (SQLite)").arg(sqlite.clicksPerSecond, 0, 'f', 1), "-", "-");
    benchRow("ten terminals clicking at once, SQLite: slowest click", sqlite.slowestMs, "ms",
             QString(), "-", "-");
    benchRow("ten terminals clicking at once, PostgreSQL: slowest click", postgresql.slowestMs, "ms",
             QStringLiteral("%1 ms (SQLite)").arg(sqlite.slowestMs, 0, 'f', 3), "-", "-");
    benchRow("ten terminals clicking at once, SQLite: clicks refused and clicked again",
             sqlite.refused, "", QString(), "-", "-");
    return 0;
}
