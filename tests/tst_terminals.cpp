// Several terminals on one journal: a table taken at one is marked and
// refused at the others, a terminal that dies lets its table go with the
// order intact, many terminals clicking at once lose and double nothing,
// and a server that goes away and comes back costs no recorded click.

#include "journal/JournalOrder.h"
#include "journal/OrderJournal.h"
#include "journal/PostgresEngine.h"
#include "JournalFixture.h"
#include "OrderSteps.h"
#include "Screens.h"
#include "screens/selectTable.h"
#include "service/JournalService.h"
#include "Sockets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>

#include <atomic>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const OrderedDish rice {QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("3")};
const OrderedDish kungPao {QStringLiteral("宫保鸡丁"), QStringLiteral("小吃类"), QStringLiteral("12")};
const OrderedDish soup {QStringLiteral("西湖牛肉羹"), QStringLiteral("汤 类"), QStringLiteral("15")};

const QList<int> allTables {1, 2, 3, 4, 5, 6};

void engineRows()
{
    QTest::addColumn<Engine>("engine");
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL})
        QTest::newRow(engineName(engine)) << engine;
}

// The arguments that point quorin-test-terminal at `location`.
QStringList terminalArguments(const JournalLocation &location)
{
    if (location.engine == JournalLocation::Engine::SQLite)
        return {"--file", location.path};
    return {"--host", location.host, "--port", QString::number(location.port),
            "--database", location.database, "--user", location.user};
}

// Takes `table` up and records `dishes` on it; null, saying why, when a step fails.
std::unique_ptr<JournalOrder> takenWith(OrderJournal &journal, int table,
                                        const QList<OrderedDish> &dishes, QString *error)
{
    auto order = JournalOrder::take(journal, table, QStringLiteral("admin"), error);
    for (const OrderedDish &dish : dishes) {
        if (order && !added(*order, dish, error))
            order.reset();
    }
    return order;
}

std::optional<QList<StoredOrder>> ordersOfToday(OrderJournal &journal, QString *error)
{
    const QDateTime now = QDateTime::currentDateTime();
    return journal.orders(now.addDays(-1), now.addDays(1), error);
}

// One terminal of many, in a thread of its own with its own connection:
// it takes its table, clicks `clicks` dishes one after another, each named
// after its click, and confirms. A step that is refused (another terminal
// holds the file a moment too long) is tried again, as a waiter would.
class ClickingTerminal : public QThread
{
public:
    ClickingTerminal(const JournalLocation &location, int table, int clicks,
                     std::atomic<bool> *go)
        : m_location(location)
        , m_table(table)
        , m_clicks(clicks)
        , m_go(go)
    {
    }

    QString failure;

protected:
    void run() override
    {
        OrderJournal journal(m_location);
        std::optional<qint64> order;
        bool done = again([&](QString *error) { return journal.claimTable(m_table, error); })
            && again([&](QString *error) {
                   order = journal.openOrder(m_table, QStringLiteral("admin"), error);
                   return order.has_value();
               });
        while (!m_go->load()) {
        }
        for (int click = 0; done && click < m_clicks; ++click) {
            const OrderedDish dish {QStringLiteral("dish %1").arg(click), QStringLiteral("test"),
                                    QString::number(m_table)};
            done = again([&](QString *error) { return journal.record(*order, OrderStep::dishAt(click, dish), error); });
        }
        done = done && again([&](QString *error) {
                   return journal.record(*order, OrderStep::confirm(qint64(m_table) * m_clicks), error);
               });
    }

private:
    bool again(const std::function<bool(QString *)> &step)
    {
        for (int tries = 0; tries < 20; ++tries) {
            if (step(&failure)) {
                failure.clear();
                return true;
            }
        }
        return false;
    }

    JournalLocation m_location;
    int m_table;
    int m_clicks;
    std::atomic<bool> *m_go;
};

} // namespace

class TerminalsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void killedTerminalLetsItsTableGo_data() { engineRows(); }
    void killedTerminalLetsItsTableGo();
    void tenTerminalsClickingAtOnce_data() { engineRows(); }
    void tenTerminalsClickingAtOnce();
    void terminalsStartingTogetherMakeOneJournal_data() { engineRows(); }
    void terminalsStartingTogetherMakeOneJournal();
    void newJournalMadeWhileAnotherWritesIt();
    void tableScreenMarksAndRefusesATableInUse_data() { engineRows(); }
    void tableScreenMarksAndRefusesATableInUse();

    void serverStoppedInTheMiddleOfAnOrder();
    void tableTakenElsewhereWhileTheConnectionWasLost();
    void orderChangedElsewhereWhileTheConnectionWasLost();
    void firstStepAfterTheTableWentElsewhere_data();
    void firstStepAfterTheTableWentElsewhere();
    void journalUnreachableAtStartConnectsLater();
    void sessionTheServerStillKeepsIsEnded();
    void stepRecordedAsTheSessionEnded_data();
    void stepRecordedAsTheSessionEnded();

private:
    JournalLocation fresh(Engine engine) { return m_fixture.fresh(engine); }
    // Ends the server side of every terminal's connection, as when the
    // server restarts; each terminal notices at its next statement.
    void dropConnections();
    // Drops them, and takes `table` up at `other`, which first finds its
    // own connection gone and makes it again.
    std::unique_ptr<JournalOrder> takenMeanwhile(OrderJournal &other, int table, QString *error);
    // Has every commit wait, once on disk, for a standby that never comes.
    bool holdCommits(bool hold);

    JournalFixture m_fixture;
};

void TerminalsTest::initTestCase()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void TerminalsTest::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        delete widget;
}

void TerminalsTest::dropConnections()
{
    QVERIFY(m_fixture.server().terminate(PostgresEngine::applicationName()) > 0);
}

std::unique_ptr<JournalOrder> TerminalsTest::takenMeanwhile(OrderJournal &other, int table,
                                                           QString *error)
{
    dropConnections();
    if (other.claimTable(6, error))
        other.releaseTable(6);
    return JournalOrder::take(other, table, QStringLiteral("chef"), error);
}

bool TerminalsTest::holdCommits(bool hold)
{
    bool done = false;
    {
        QSqlDatabase admin = m_fixture.server().addSuperuserDatabase(QStringLiteral("commits"));
        QSqlQuery query(admin);
        done = admin.open()
            && query.exec(hold ? QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = 'nobody'")
                               : QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names"))
            && query.exec(QStringLiteral("SELECT pg_reload_conf()"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("commits"));
    return done;
}

// The first terminal is a process of its own, killed with SIGKILL in the
// middle of its order: the kernel closes its connection (or its lock file),
// and the server (or the kernel) lets its claim go at once.
void TerminalsTest::killedTerminalLetsItsTableGo()
{
    QFETCH(Engine, engine);
    const JournalLocation location = fresh(engine);
    QProcess first;
    first.start(QStringLiteral(TERMINAL_PROGRAM),
                terminalArguments(location) << "--table" << "3" << "--dishes" << "4");
    auto killFirst = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished();
    });
    QVERIFY(first.waitForReadyRead(20000));
    const QString said = QString::fromUtf8(first.readLine()).trimmed();
    QCOMPARE(said, "ready 12");

    OrderJournal second(location);
    QVERIFY2(second.isUsable(), qPrintable(second.problemText()));
    QString error;
    const QHash<int, QString> inUse = second.tablesInUseElsewhere(allTables, &error);
    QCOMPARE(inUse.keys(), QList<int> {3});
    QVERIFY(!JournalOrder::take(second, 3, QStringLiteral("chef"), &error));
    QVERIFY2(error.contains("使用中"), qPrintable(error));
    // The screens say no more than the terminal; the detail names its process.
    QCOMPARE(inUse.value(3), QSysInfo::machineHostName());
    if (engine == Engine::SQLite) {
        QVERIFY2(second.detailText().contains(QStringLiteral("process %1 ").arg(first.processId())),
                 qPrintable(second.detailText()));
    }

    first.kill();
    QVERIFY(first.waitForFinished());
    QTRY_VERIFY(second.tablesInUseElsewhere(allTables, &error).isEmpty());
    auto order = JournalOrder::take(second, 3, QStringLiteral("chef"), &error);
    QVERIFY2(order, qPrintable(error));
    QVERIFY(order->wasRestored());
    QCOMPARE(order->dishes(), QList<OrderedDish>(4, rice));
    QCOMPARE(order->total(), 12);
}

void TerminalsTest::tenTerminalsClickingAtOnce()
{
    QFETCH(Engine, engine);
    const JournalLocation location = fresh(engine);
    {
        // The first terminal makes the schema; the others find it.
        OrderJournal first(location);
        QVERIFY2(first.isUsable(), qPrintable(first.problemText()));
    }
    constexpr int terminals = 10;
    constexpr int clicks = 40;
    std::atomic<bool> go {false};
    std::vector<std::unique_ptr<ClickingTerminal>> running;
    for (int table = 1; table <= terminals; ++table) {
        running.push_back(std::make_unique<ClickingTerminal>(location, table, clicks, &go));
        running.back()->start();
    }
    go = true;
    for (const auto &terminal : running)
        terminal->wait();
    for (const auto &terminal : running)
        QVERIFY2(terminal->failure.isEmpty(), qPrintable(terminal->failure));

    OrderJournal journal(location, OrderJournal::Access::ReadOnly);
    QString error;
    const auto stored = ordersOfToday(journal, &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->size(), terminals);
    QSet<int> tables;
    for (const StoredOrder &order : *stored) {
        tables.insert(order.table);
        QCOMPARE(order.state, StoredOrder::State::Confirmed);
        QCOMPARE(order.total, qint64(order.table) * clicks);
        QCOMPARE(order.dishes.size(), clicks);
        for (int click = 0; click < clicks; ++click)
            QCOMPARE(order.dishes.at(click).name, QStringLiteral("dish %1").arg(click));
    }
    QCOMPARE(tables.size(), terminals);
}

// The first terminal to start makes the schema; the others wait for it and
// find it made.
void TerminalsTest::terminalsStartingTogetherMakeOneJournal()
{
    QFETCH(Engine, engine);
    const JournalLocation location = fresh(engine);
    constexpr int terminals = 6;
    std::atomic<bool> go {false};
    QStringList problems;
    QMutex guard;
    std::vector<std::unique_ptr<QThread>> starting;
    for (int i = 0; i < terminals; ++i) {
        starting.emplace_back(QThread::create([&] {
            while (!go.load()) {
            }
            OrderJournal journal(location);
            QMutexLocker locked(&guard);
            problems << journal.problemText();
        }));
        starting.back()->start();
    }
    go = true;
    for (const auto &thread : starting)
        thread->wait();
    QCOMPARE(problems, QStringList(terminals, QString()));

    OrderJournal journal(location);
    QString error;
    auto order = JournalOrder::take(journal, 1, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    QCOMPARE(journal.storedVersion(), OrderJournal::schemaVersion);
    if (engine == Engine::PostgreSQL)
        QCOMPARE(m_fixture.value(location, "SELECT count(*) FROM quorin_schema").toInt(), 1);
}

// A new SQLite journal is switched to its write-ahead log under a lock on the
// whole file, and SQLite refuses the switch at once, without waiting its busy
// timeout, while another terminal is about to write the file (as one making
// the same journal at that moment is): the terminal waits for the other,
// and takes orders.
void TerminalsTest::newJournalMadeWhileAnotherWritesIt()
{
    const JournalLocation location = fresh(Engine::SQLite);
    QVERIFY(QDir().mkpath(QFileInfo(location.path).absolutePath()));
    std::atomic<bool> writing = false;
    std::atomic<bool> done = false;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            db.setDatabaseName(location.path);
            QSqlQuery query(db);
            // Its first page written, with no table on it yet.
            if (db.open() && query.exec(QStringLiteral("VACUUM"))
                && query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                writing = true;
                QThread::msleep(300);
            }
            query.exec(QStringLiteral("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        done = true;
    }));
    writer->start();
    QTRY_VERIFY(writing || done);
    QVERIFY(writing);

    OrderJournal journal(location);
    QCOMPARE(journal.problemText(), QString());
    writer->wait();
    QString error;
    QVERIFY2(JournalOrder::take(journal, 1, QStringLiteral("admin"), &error), qPrintable(error));
}

void TerminalsTest::tableScreenMarksAndRefusesATableInUse()
{
    QFETCH(Engine, engine);
    const JournalLocation location = fresh(engine);
    JournalService service(location);
    service.open();
    QTRY_VERIFY(service.isOpened());
    OrderJournal here(location);
    OrderJournal other(location);
    QString error;
    auto unfinished = JournalOrder::take(here, 5, QStringLiteral("admin"), &error);
    QVERIFY2(unfinished, qPrintable(error));
    QVERIFY2(added(*unfinished, {QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("3")}, &error),
             qPrintable(error));
    unfinished.reset();

    selectTable tables;
    tables.setJournal(&service);
    tables.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tables));
    QPushButton *three = tables.tableBtn3;
    QPushButton *five = tables.tableBtn5;
    QTRY_VERIFY_WITH_TIMEOUT(five->property("unfinished").toBool(), 15000);

    // Another terminal takes table 3: the mark follows by itself.
    QVERIFY2(other.claimTable(3, &error), qPrintable(error));
    const QString holder = here.tablesInUseElsewhere({3}, &error).value(3);
    QCOMPARE(holder, QSysInfo::machineHostName());
    QTRY_COMPARE(three->property("inUseElsewhere").toString(), holder);
    QCOMPARE(three->toolTip(), QStringLiteral("在 %1 使用中").arg(holder));
    QCOMPARE(three->accessibleDescription(), three->toolTip());
    QVERIFY(!three->styleSheet().isEmpty());
    QVERIFY(three->styleSheet() != five->styleSheet());
    QCOMPARE(three->text(), QStringLiteral("三号桌"));

    clickTable(&tables, 3);
    QTRY_VERIFY(tables.findChild<QMessageBox *>("journalNotice"));
    QMessageBox *notice = tables.findChild<QMessageBox *>("journalNotice");
    QVERIFY2(notice->text().contains("使用中"), qPrintable(notice->text()));
    QVERIFY2(notice->detailedText().contains(QSysInfo::machineHostName()), qPrintable(notice->detailedText()));
    QCOMPARE(screensAlive<orderDishes>(), 0);
    QVERIFY(tables.isVisible());
    notice->close();
    settle();

    other.releaseTable(3);
    QTRY_COMPARE(three->property("inUseElsewhere").toString(), QString());
    QVERIFY(three->toolTip().isEmpty());
    QVERIFY(three->accessibleDescription().isEmpty());
    clickTable(&tables, 3);
    QTRY_VERIFY(shownScreen<orderDishes>());
    QCOMPARE(shownScreen<orderDishes>()->table(), 3);
    // Now this terminal holds it.
    QVERIFY(!other.claimTable(3, &error));
}

void TerminalsTest::serverStoppedInTheMiddleOfAnOrder()
{
    const JournalLocation location = fresh(Engine::PostgreSQL);
    OrderJournal journal(location);
    QString error;
    auto order = takenWith(journal, 3, {rice, kungPao}, &error);
    QVERIFY2(order, qPrintable(error));

    QVERIFY2(m_fixture.server().pause(), qPrintable(m_fixture.server().error()));
    auto resume = qScopeGuard([this] { m_fixture.server().resume(); });
    QVERIFY(!added(*order, soup, &error));
    QVERIFY2(error.contains("连接") && error.contains("自动"), qPrintable(error));
    QCOMPARE(order->dishes(), (QList<OrderedDish> {rice, kungPao}));
    QCOMPARE(order->total(), 15);
    QVERIFY(!confirmed(*order, &error));
    QVERIFY(!order->isFinished());
    QVERIFY(!journal.isUsable());

    resume.dismiss();
    QVERIFY2(m_fixture.server().resume(), qPrintable(m_fixture.server().error()));
    QVERIFY2(added(*order, soup, &error), qPrintable(error));
    QCOMPARE(order->total(), 30);
    // The table is this terminal's again.
    OrderJournal other(location);
    QVERIFY(!other.claimTable(3, &error));
    QVERIFY2(confirmed(*order, &error), qPrintable(error));

    const auto stored = ordersOfToday(other, &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->size(), 1);
    QCOMPARE(stored->first().dishes, (QList<OrderedDish> {rice, kungPao, soup}));
    QCOMPARE(stored->first().total, 30);
}

// The first terminal's connection breaks; before it notices, the second
// takes the table. The first terminal's screen then records nothing more
// and can be left without recording anything.
void TerminalsTest::tableTakenElsewhereWhileTheConnectionWasLost()
{
    const JournalLocation location = fresh(Engine::PostgreSQL);
    OrderJournal first(location);
    OrderJournal second(location);
    QString error;
    auto old = JournalOrder::take(first, 3, QStringLiteral("admin"), &error);
    QVERIFY2(old, qPrintable(error));
    QVERIFY2(added(*old, rice, &error), qPrintable(error));

    dropConnections();
    // The second terminal finds its own connection gone and makes it again.
    QVERIFY(!JournalOrder::take(second, 3, QStringLiteral("chef"), &error));
    QVERIFY2(error.contains("重新连上"), qPrintable(error));
    auto taken = JournalOrder::take(second, 3, QStringLiteral("chef"), &error);
    QVERIFY2(taken, qPrintable(error));
    QCOMPARE(taken->dishes(), QList<OrderedDish> {rice});

    QVERIFY(!added(*old, kungPao, &error));
    QVERIFY(!added(*old, kungPao, &error));
    QVERIFY2(error.contains("已在") && error.contains("选桌"), qPrintable(error));
    QVERIFY(!confirmed(*old, &error));
    QVERIFY(recorded(*old, OrderStep::discard(), &error));
    old.reset();

    QVERIFY2(added(*taken, soup, &error), qPrintable(error));
    QVERIFY2(confirmed(*taken, &error), qPrintable(error));
    const auto stored = ordersOfToday(first, &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->size(), 1);
    QCOMPARE(stored->first().state, StoredOrder::State::Confirmed);
    QCOMPARE(stored->first().dishes, (QList<OrderedDish> {rice, soup}));
}

// The second terminal took the table up and added to it while the first
// was cut off, and left it. The first terminal's order shows what the
// journal holds before it records anything more.
void TerminalsTest::orderChangedElsewhereWhileTheConnectionWasLost()
{
    const JournalLocation location = fresh(Engine::PostgreSQL);
    OrderJournal first(location);
    OrderJournal second(location);
    QString error;
    auto order = JournalOrder::take(first, 3, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    QVERIFY2(added(*order, rice, &error), qPrintable(error));

    dropConnections();
    QVERIFY(!second.claimTable(6, &error));
    {
        auto meanwhile = JournalOrder::take(second, 3, QStringLiteral("chef"), &error);
        QVERIFY2(meanwhile, qPrintable(error));
        QVERIFY2(added(*meanwhile, soup, &error), qPrintable(error));
    }

    // The click that finds the connection gone tells what the journal holds.
    const StepAnswer refused = order->record(order->state().next(kungPao));
    QVERIFY(!refused.recorded);
    QVERIFY2(refused.why.text.contains("屏幕已按点菜记录更新"), qPrintable(refused.why.text));
    QCOMPARE(order->dishes(), (QList<OrderedDish> {rice, soup}));
    QCOMPARE(order->total(), 18);
    QVERIFY(refused.tookUp);
    QVERIFY(refused.order);
    QCOMPARE(*refused.order, order->state());

    QVERIFY2(added(*order, kungPao, &error), qPrintable(error));
    QCOMPARE(order->total(), 30);
    const auto unfinished = second.unfinishedOrder(3, &error);
    QVERIFY2(unfinished, qPrintable(error));
    QCOMPARE(unfinished->dishes, (QList<OrderedDish> {rice, soup, kungPao}));
}

void TerminalsTest::firstStepAfterTheTableWentElsewhere_data()
{
    QTest::addColumn<bool>("confirmedThere");
    QTest::addColumn<QString>("step");
    QTest::newRow("left, open there") << false << "leave";
    QTest::newRow("a dish, open there") << false << "dish";
    QTest::newRow("a dish, confirmed there") << true << "dish";
    QTest::newRow("a confirmation, confirmed there") << true << "confirm";
}

// The second terminal took the order up while the first was cut off, and
// kept it open or confirmed it as it was. The first terminal's first step
// says so, rather than that the connection was made again; its
// confirmation is not taken for the other's; and the order is left at the
// first try, recording nothing.
void TerminalsTest::firstStepAfterTheTableWentElsewhere()
{
    QFETCH(bool, confirmedThere);
    QFETCH(QString, step);
    const JournalLocation location = fresh(Engine::PostgreSQL);
    OrderJournal first(location);
    OrderJournal second(location);
    QString error;
    auto order = takenWith(first, 3, {rice}, &error);
    QVERIFY2(order, qPrintable(error));
    auto meanwhile = takenMeanwhile(second, 3, &error);
    QVERIFY2(meanwhile, qPrintable(error));
    if (confirmedThere)
        QVERIFY2(confirmed(*meanwhile, &error), qPrintable(error));

    if (step != "leave") {
        if (step == "confirm")
            QVERIFY(!confirmed(*order, &error));
        else
            QVERIFY(!added(*order, kungPao, &error));
        QVERIFY2(error.contains(confirmedThere ? "已在别处结束" : "已在另一台终端打开"),
                 qPrintable(error));
        QVERIFY(!order->isFinished());
    }
    QVERIFY2(recorded(*order, OrderStep::discard(), &error), qPrintable(error));
    QVERIFY(order->isFinished());
    order.reset();

    if (!confirmedThere)
        QVERIFY2(added(*meanwhile, soup, &error), qPrintable(error));
    const auto stored = first.order(meanwhile->id(), &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->state, confirmedThere ? StoredOrder::State::Confirmed : StoredOrder::State::Unfinished);
    const QList<OrderedDish> held = confirmedThere ? QList<OrderedDish> {rice} : QList<OrderedDish> {rice, soup};
    QCOMPARE(stored->dishes, held);
}

// A terminal that starts while the server is down says so, and takes
// orders once the server is back without being started again: the table
// screen's marks find the server by themselves, knocking at its port
// without waiting, and a person's action tries it at once.
void TerminalsTest::journalUnreachableAtStartConnectsLater()
{
    PgServer &server = m_fixture.server();
    qputenv("PGPASSFILE", server.passFile().toLocal8Bit());
    auto unsetPassFile = qScopeGuard([] { qunsetenv("PGPASSFILE"); });
    const JournalLocation overTcp = JournalLocation::server(server.loopbackHost(), server.port(),
                                                            server.database(), server.user());
    const JournalLocation overSocket = fresh(Engine::PostgreSQL);
    QVERIFY2(server.pause(), qPrintable(server.error()));
    auto resume = qScopeGuard([&server] { server.resume(); });
    OrderJournal polled(overTcp);
    OrderJournal clicked(overSocket);
    QCOMPARE(polled.problem(), OrderJournal::Problem::Unreachable);
    QString error;
    QVERIFY(polled.tablesInUseElsewhere(allTables, &error).isEmpty());
    QCOMPARE(error, polled.problemText());
    QVERIFY(!JournalOrder::take(clicked, 2, QStringLiteral("admin"), &error));
    QCOMPARE(error, clicked.problemText());
    QVERIFY2(clicked.detailText().contains(overSocket.describe()), qPrintable(clicked.detailText()));

    resume.dismiss();
    QVERIFY2(server.resume(), qPrintable(server.error()));
    QTRY_VERIFY_WITH_TIMEOUT((polled.tablesWithUnfinishedOrders(allTables, &error), polled.isUsable()),
                             20000);
    auto order = JournalOrder::take(clicked, 2, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    QVERIFY(clicked.isUsable());
    QVERIFY2(added(*order, rice, &error), qPrintable(error));
}

// The terminal's end of its connection breaks while the server keeps the
// session, and with it the table's claim, until it notices some seconds
// later. The terminal connects again, ends that session of its own, and
// goes on with its table.
void TerminalsTest::sessionTheServerStillKeepsIsEnded()
{
    PgServer &server = m_fixture.server();
    qputenv("PGPASSFILE", server.passFile().toLocal8Bit());
    auto unsetPassFile = qScopeGuard([] { qunsetenv("PGPASSFILE"); });
    OrderJournal journal(JournalLocation::server(server.loopbackHost(), server.port(),
                                                 server.database(), server.user()));
    QString error;
    auto order = JournalOrder::take(journal, 4, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    QVERIFY2(added(*order, rice, &error), qPrintable(error));

    const JournalLocation own = JournalLocation::server(server.socketFolder(), server.port(),
                                                        server.database(), server.user());
    const int clientPort =
        m_fixture.value(own, QString("SELECT client_port FROM pg_stat_activity"
                                     " WHERE application_name = '%1' AND client_port > 0")
                                 .arg(PostgresEngine::applicationName()))
            .toInt();
    const int fd = socketOnLocalPort(clientPort);
    QVERIFY(fd >= 0);
    // The connection stays open here, silent; the terminal's descriptor now
    // leads nowhere.
    const int kept = ::dup(fd);
    auto closeKept = qScopeGuard([kept] { ::close(kept); });
    int nowhere[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, nowhere), 0);
    ::close(nowhere[1]);
    QVERIFY(::dup2(nowhere[0], fd) == fd);
    ::close(nowhere[0]);

    QVERIFY(!added(*order, kungPao, &error));
    QVERIFY2(error.contains("重新连上"), qPrintable(error));
    QVERIFY2(added(*order, kungPao, &error), qPrintable(error));
    QCOMPARE(order->dishes(), (QList<OrderedDish> {rice, kungPao}));
    OrderJournal other(own);
    QVERIFY(!other.claimTable(4, &error));
}

enum class EndedStep { Dish, Reset, Confirm, Discard };
Q_DECLARE_METATYPE(EndedStep)
Q_DECLARE_METATYPE(StoredOrder::State)

void TerminalsTest::stepRecordedAsTheSessionEnded_data()
{
    QTest::addColumn<EndedStep>("step");
    QTest::addColumn<QList<OrderedDish>>("held");
    QTest::addColumn<StoredOrder::State>("state");
    using S = StoredOrder::State;
    QTest::newRow("a dish") << EndedStep::Dish << QList<OrderedDish> {rice, kungPao} << S::Unfinished;
    QTest::newRow("重新点菜") << EndedStep::Reset << QList<OrderedDish> {} << S::Unfinished;
    QTest::newRow("a confirmation") << EndedStep::Confirm << QList<OrderedDish> {rice} << S::Confirmed;
    QTest::newRow("a discard") << EndedStep::Discard << QList<OrderedDish> {rice} << S::Discarded;
}

// The server ends the terminal's session after the step's commit is on its
// disk and before its answer is sent, as when it stops or restarts at that
// moment: the step is recorded, and the terminal takes it as recorded
// instead of asking for it again, which would have given a second dish or
// an order "ended elsewhere" without its bill.
void TerminalsTest::stepRecordedAsTheSessionEnded()
{
    QFETCH(EndedStep, step);
    QFETCH(QList<OrderedDish>, held);
    QFETCH(StoredOrder::State, state);
    const JournalLocation location = fresh(Engine::PostgreSQL);
    OrderJournal journal(location);
    QString error;
    auto order = takenWith(journal, 3, {rice}, &error);
    QVERIFY2(order, qPrintable(error));

    QVERIFY(holdCommits(true));
    auto release = qScopeGuard([this] { holdCommits(false); });
    QTRY_COMPARE(m_fixture.value(location, "SHOW synchronous_standby_names").toString(), "nobody");
    const PgServer &server = m_fixture.server();
    std::unique_ptr<QThread> ender(QThread::create([&server] {
        {
            QSqlDatabase admin = server.addSuperuserDatabase(QStringLiteral("ender"));
            QSqlQuery query(admin);
            for (int tries = 0; admin.open() && tries < 400; QThread::msleep(50), ++tries) {
                if (query.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                              " WHERE wait_event = 'SyncRep'"))
                    && query.next())
                    break;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ender"));
    }));
    ender->start();
    bool written = false;
    switch (step) {
    case EndedStep::Dish:
        written = added(*order, kungPao, &error);
        break;
    case EndedStep::Reset:
        written = recorded(*order, OrderStep::reset(), &error);
        break;
    case EndedStep::Confirm:
        written = confirmed(*order, &error);
        break;
    case EndedStep::Discard:
        written = recorded(*order, OrderStep::discard(), &error);
        break;
    }
    ender->wait();
    release.dismiss();
    QVERIFY(holdCommits(false));
    QVERIFY2(written, qPrintable(error));
    QCOMPARE(journal.reconnections(), 1);
    QCOMPARE(order->dishes(), held);
    QCOMPARE(order->isFinished(), state != StoredOrder::State::Unfinished);
    if (step == EndedStep::Confirm)
        QCOMPARE(order->bill().total, 3);

    const auto stored = journal.order(order->id(), &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->state, state);
    QCOMPARE(stored->dishes, held);
    if (state == StoredOrder::State::Unfinished) {
        QVERIFY2(added(*order, soup, &error), qPrintable(error));
        QCOMPARE(journal.order(order->id(), &error)->dishes, held + QList<OrderedDish> {soup});
    }
}

QTEST_MAIN(TerminalsTest)
#include "tst_terminals.moc"
