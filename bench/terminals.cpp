// The journal's engines side by side in one run, each on this machine's own
// disk: a click on a dish recorded and shown, with 10 and 10 000 rows
// already in the order; and ten terminals clicking at once, each with its
// own connection (clicks per second in all, and the slowest click).
// PostgreSQL is a private server that this program starts and removes; on
// it, the journal's part of a click beside one prepared one-row INSERT that
// pgbench times against the same server in the same run, and ten terminals
// beside pgbench's rate with ten clients. With --journal-part it measures only
// the journal's part of a click and its pgbench floor.

#include "BenchRow.h"
#include "ClickCost.h"
#include "journal/JournalOrder.h"
#include "journal/OrderJournal.h"
#include "JournalFixture.h"
#include "Screens.h"
#include "screens/orderDishes.h"
#include "service/JournalService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr int terminalCount = 10;
// The ten terminals are counted as pgbench counts its clients: the clicks
// recorded in as many seconds as pgbench runs, while all ten are clicking.
// A fixed number of clicks each would also count the end, when the first
// terminals are done and fewer are left clicking.
constexpr int countedSeconds = 5;

const OrderedDish dish {QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("3")};

// Median time, in ms, of `samples` clicks on the ordering screen, each
// recorded in the journal before its row is shown. The row is taken out of
// the list again, so that the list keeps `rows` rows.
double clickCost(const JournalLocation &location, int rows, int samples)
{
    JournalService journal(location);
    journal.open();
    const Order::Taking taking = takeTable(&journal, 1);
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
// the journal takes the clicks from when all have started until told to stop.
class Terminal : public QThread
{
public:
    Terminal(const JournalLocation &location, int table, std::atomic<int> *ready,
             const std::atomic<bool> *go, const std::atomic<bool> *stop)
        : m_location(location)
        , m_table(table)
        , m_ready(ready)
        , m_go(go)
        , m_stop(stop)
    {
    }

    std::atomic<int> recorded {0};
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
        for (int click = 0; order && !m_stop->load(); ++click) {
            QElapsedTimer timer;
            timer.start();
            while (!journal.record(*order, OrderStep::dishAt(click, dish), &error))
                ++refused;
            slowestMs = std::max(slowestMs, timer.nsecsElapsed() / 1e6);
            ++recorded;
        }
        if (!order)
            qFatal("a terminal could not open its order: %s", qPrintable(error));
    }

private:
    JournalLocation m_location;
    int m_table;
    std::atomic<int> *m_ready;
    const std::atomic<bool> *m_go;
    const std::atomic<bool> *m_stop;
};

// What pgbench measures for one prepared one-row INSERT with `clients`
// clients against the private server: the mean latency in ms and the rate.
struct Floor {
    double latencyMs = 0;
    double perSecond = 0;
};

// pgbench's one prepared one-row INSERT against the private server, with
// `clients` clients and the arguments `more`; what pgbench printed.
QString runPgbench(PgServer &server, int clients, const QStringList &more)
{
    {
        QSqlDatabase db = server.addDatabase(QStringLiteral("pgbench-table"), PgServer::Route::Socket);
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral(
                "CREATE TABLE IF NOT EXISTS bench_row (id BIGINT GENERATED ALWAYS AS IDENTITY"
                " PRIMARY KEY, kind TEXT NOT NULL, at_utc TEXT NOT NULL)")))
            qFatal("cannot make pgbench's table: %s", qPrintable(db.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pgbench-table"));
    QTemporaryFile script;
    if (!script.open())
        qFatal("cannot write pgbench's script");
    script.write("INSERT INTO bench_row (kind, at_utc) VALUES ('dish', '2026-01-01T00:00:00.000Z');\n");
    script.flush();
    QProcess run;
    run.start(server.binDir() + QStringLiteral("/pgbench"),
              QStringList {QStringLiteral("-n"), QStringLiteral("-M"), QStringLiteral("prepared"),
                           QStringLiteral("-c"), QString::number(clients), QStringLiteral("-j"),
                           QString::number(clients), QStringLiteral("-f"), script.fileName(),
                           QStringLiteral("-h"), server.socketFolder(), QStringLiteral("-p"),
                           QString::number(server.port()), QStringLiteral("-U"), server.user()}
                  + more + QStringList {server.database()});
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        qFatal("pgbench failed: %s", run.readAllStandardError().constData());
    return QString::fromUtf8(run.readAllStandardOutput());
}

Floor pgbench(PgServer &server, int clients)
{
    const QString out = runPgbench(server, clients,
                                   {QStringLiteral("-T"), QString::number(countedSeconds)});
    Floor floor;
    floor.latencyMs = QRegularExpression(QStringLiteral("latency average = ([0-9.]+) ms"))
                          .match(out).captured(1).toDouble();
    floor.perSecond = QRegularExpression(QStringLiteral("tps = ([0-9.]+)")).match(out).captured(1).toDouble();
    return floor;
}

// The times, in ms, of `count` INSERTs by one pgbench client, from its log
// of each transaction (its third field, the latency in microseconds).
std::vector<double> pgbenchLatencies(PgServer &server, int count)
{
    QTemporaryDir logs;
    runPgbench(server, 1,
               {QStringLiteral("-t"), QString::number(count), QStringLiteral("-l"),
                QStringLiteral("--log-prefix=") + logs.filePath(QStringLiteral("each"))});
    std::vector<double> latencies;
    for (const QFileInfo &log : QDir(logs.path()).entryInfoList(QDir::Files)) {
        QFile file(log.filePath());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read pgbench's log %s", qPrintable(log.filePath()));
        while (!file.atEnd())
            latencies.push_back(file.readLine().split(' ').value(2).toDouble() / 1000);
    }
    if (int(latencies.size()) != count)
        qFatal("pgbench logged %d transactions of %d", int(latencies.size()), count);
    return latencies;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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
    std::atomic<bool> stop {false};
    std::vector<std::unique_ptr<Terminal>> terminals;
    for (int table = 1; table <= terminalCount; ++table) {
        terminals.push_back(std::make_unique<Terminal>(location, table, &ready, &go, &stop));
        terminals.back()->start();
    }
    while (ready.load() < terminalCount)
        QThread::msleep(1);
    QElapsedTimer counted;
    counted.start();
    go = true;
    QThread::sleep(countedSeconds);
    int recorded = 0;
    for (const auto &terminal : terminals)
        recorded += terminal->recorded.load();
    const double seconds = counted.nsecsElapsed() / 1e9;
    stop = true;
    Crowd crowd;
    for (const auto &terminal : terminals) {
        terminal->wait();
        crowd.slowestMs = std::max(crowd.slowestMs, terminal->slowestMs);
        crowd.refused += terminal->refused;
    }
    crowd.clicksPerSecond = recorded / seconds;
    return crowd;
}

// The journal's own part of a click on PostgreSQL (one dish recorded,
// without a screen) beside pgbench's one prepared INSERT on the same server:
// the medians of 1 000 of each, taken in turns of 200, so that the disk
// whose flush is most of both, and which the machine's other work slows
// now and then, is as busy for one as for the other.
void journalPart(JournalFixture &places)
{
    constexpr int turns = 5;
    constexpr int perTurn = 200;
    OrderJournal journal(places.fresh(Engine::PostgreSQL));
    QString error;
    std::optional<qint64> order;
    if (journal.claimTable(1, &error))
        order = journal.openOrder(1, QStringLiteral("bench"), &error);
    if (!order)
        qFatal("no order to click on: %s", qPrintable(error));
    std::vector<double> clicks;
    std::vector<double> inserts;
    for (int turn = 0; turn < turns; ++turn) {
        for (int click = 0; click < perTurn; ++click) {
            QElapsedTimer timer;
            timer.start();
            if (!journal.record(*order, OrderStep::dishAt(int(clicks.size()), dish), &error))
                qFatal("a click was not recorded: %s", qPrintable(error));
            clicks.push_back(timer.nsecsElapsed() / 1e6);
        }
        const std::vector<double> some = pgbenchLatencies(places.server(), perTurn);
        inserts.insert(inserts.end(), some.begin(), some.end());
    }
    const double click = median(clicks);
    const double insert = median(inserts);
    benchRow(QStringLiteral("PostgreSQL: the journal's part of a click"), click, "ms",
             QStringLiteral("%1 ms (pgbench, one prepared INSERT, 1 client)").arg(insert, 0, 'f', 3),
             QStringLiteral("<= 1.5 x floor"), yesNo(click <= 1.5 * insert));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    JournalFixture places;
    if (!places.start())
        qFatal("no PostgreSQL server: %s", qPrintable(places.error()));
    if (app.arguments().contains(QStringLiteral("--journal-part"))) {
        journalPart(places);
        return 0;
    }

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

    journalPart(places);
    const Floor ten = pgbench(places.server(), terminalCount);
    benchRow("PostgreSQL: ten terminals against pgbench's ten clients", postgresql.clicksPerSecond,
             "/s", QStringLiteral("%1 /s (pgbench, 10 clients)").arg(ten.perSecond, 0, 'f', 1),
             QStringLiteral(">= 50 % of floor"), yesNo(postgresql.clicksPerSecond >= 0.5 * ten.perSecond));
    return 0;
}
