// The order journal on both engines, whole and its parts on their own: what
// a sequence of events leaves, what survives a restart, how a table is
// claimed, and the files, databases and failures that must never cost a
// recorded order.

#include "journal/EventLog.h"
#include "journal/JournalConnection.h"
#include "journal/JournalOrder.h"
#include "journal/JournalSchema.h"
#include "journal/JournalValues.h"
#include "journal/OrderJournal.h"
#include "journal/OrderReader.h"
#include "journal/PostgresEngine.h"
#include "journal/SqliteEngine.h"
#include "journal/TableClaims.h"
#include "JournalFixture.h"
#include "Mounts.h"
#include "order/Tables.h"
#include "OrderSteps.h"
#include "report/Takings.h"
#include "report/TakingsReport.h"
#include "Sockets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The prices of these dishes are what the expected totals further down are made of: 3 for rice, 12
// for kungPao and 15 for soup. Soup, rice and soup again make 33, kungPao and rice make 15.
// Changing a price here means working out those numbers again.
const OrderedDish rice {QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("3")};
const OrderedDish kungPao {QStringLiteral("宫保鸡丁"), QStringLiteral("小吃类"), QStringLiteral("12")};
const OrderedDish soup {QStringLiteral("西湖牛肉羹"), QStringLiteral("汤 类"), QStringLiteral("15")};

// The menu's price of rice, changed during service.
const OrderedDish dearerRice {QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("4")};
// A name and price holding the character that the database puts between
// the dishes it joins, as only a journal written by other means could.
const OrderedDish separated {QStringLiteral("酸\u001f辣汤"), QStringLiteral("汤 类"), QStringLiteral("9\u001f")};

// Each value stands for one call that apply() makes on an order. Confirm and Print take nothing
// from the test data: the total is the order's own, and the printer's name is fixed as "PDF".
enum class Step { Rice, KungPao, Soup, DearerRice, Separated, Reset, Discard, Confirm, Print };
using Steps = QList<Step>;

// Carries out one step and fails the test if it is refused. The QVERIFY macros return from this
// function alone, so a caller goes on with its next line after a failure; the test still counts as
// failed, but later failures may only follow from the first.
void apply(JournalOrder &order, Step step)
{
    // Fresh for each step, so the check at the end sees the words of this step and not those of an
    // earlier one.
    QString error;
    switch (step) {
    case Step::Rice:
        QVERIFY2(added(order, rice, &error), qPrintable(error));
        break;
    case Step::KungPao:
        QVERIFY2(added(order, kungPao, &error), qPrintable(error));
        break;
    case Step::Soup:
        QVERIFY2(added(order, soup, &error), qPrintable(error));
        break;
    case Step::DearerRice:
        QVERIFY2(added(order, dearerRice, &error), qPrintable(error));
        break;
    case Step::Separated:
        QVERIFY2(added(order, separated, &error), qPrintable(error));
        break;
    case Step::Reset:
        QVERIFY(recorded(order, OrderStep::reset(), &error));
        break;
    case Step::Discard:
        QVERIFY(recorded(order, OrderStep::discard(), &error));
        break;
    case Step::Confirm:
        QVERIFY(confirmed(order, &error));
        break;
    case Step::Print:
        QVERIFY(recorded(order, OrderStep::printed(QStringLiteral("PDF")), &error));
        break;
    }
    // A step that reports success must also leave no error words behind. This catches a step that
    // was carried out but still complained, which the checks in the cases above would let through.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// The dishes sold, a line each: name, number and amount.
QStringList dishLines(const Takings &takings)
{
    // Makes the dishes sold comparable as plain text, so that two Takings worked out in different
    // ways can be compared with one QCOMPARE, order of the lines included. Three portions of rice
    // at 3, 4 and 3 give the line "米饭 3 10".
    QStringList said;
    for (const Takings::DishSold &dish : takings.dishesSold())
        said << QStringLiteral("%1 %2 %3").arg(dish.name).arg(dish.count).arg(dish.amount);
    return said;
}

// Each order taken at its table, through its steps.
void takeOrders(OrderJournal &journal, const QList<QPair<int, Steps>> &orders)
{
    // On a fresh journal the orders get their numbers in the order of the list, starting from 1,
    // and the tests that name an order_id count on that. The list may name a table again once its
    // earlier order there has ended; an unfinished one would be taken up instead of a new one
    // being opened.
    QString error;
    for (const auto &[table, steps] : orders) {
        // The order lives for one turn of the loop, so its table is let go before the next entry
        // is taken. That lets a list come back to table 1 or 2 later on.
        auto order = JournalOrder::take(journal, table, QStringLiteral("admin"), &error);
        QVERIFY2(order, qPrintable(error));
        for (Step step : steps)
            apply(*order, step);
    }
}

// Tells whether a file was changed, by comparing what this returns before and after.
QByteArray digest(const QString &path)
{
    QFile file(path);
    // A folder cannot be opened as a file, so it gives this fixed text both times. The test with a
    // folder in the journal's place therefore compares equal texts, and a file that has become
    // unreadable differs from its earlier hash.
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// True only when the program started, ended by itself within 10 seconds and returned 0. A failed
// start, a crash, a timeout and any other exit code all give false.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// Another program's transaction that keeps every writer out of the journal's
// menu for as long as it lives; on a server, `lock` says which tables it
// holds and how.
class MenuWriteBlocker
{
public:
    // Takes the lock at once and keeps it until the destructor. A failure does not stop the test
    // here: isHolding() stays false and error() has the words, so the caller must check before it
    // relies on the lock. The connection's name is fixed, which allows one blocker at a time.
    explicit MenuWriteBlocker(const JournalLocation &location,
                              const char *lock = "LOCK TABLE quorin_menu_tab, quorin_menu_dish IN EXCLUSIVE MODE")
    {
        const bool sqlite = location.engine == JournalLocation::Engine::SQLite;
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", "blocker");
        db.setDatabaseName(sqlite ? location.path : location.database);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setUserName(location.user);
        if (!db.open()) {
            m_error = db.lastError().text();
            return;
        }
        QSqlQuery begin(db);
        // On a server both commands go in one string, because LOCK TABLE needs an open transaction
        // to hold its lock. EXCLUSIVE mode shuts out writers but lets plain SELECTs through; a
        // caller that wants readers kept out too passes ACCESS EXCLUSIVE. The transaction belongs
        // to the connection, so it outlives this query object.
        m_holding = begin.exec(sqlite ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN; ") + lock);
        m_error = begin.lastError().text();
    }
    // The inner braces matter: QSqlDatabase::removeDatabase() wants no handle or query of the
    // connection left alive, so the local handle has to go out of scope first. The rollback gives
    // the lock back before the connection closes.
    ~MenuWriteBlocker()
    {
        {
            // The false keeps Qt from opening the connection anew when it had failed to open in
            // the constructor.
            QSqlDatabase db = QSqlDatabase::database("blocker", false);
            QSqlQuery(db).exec("ROLLBACK");
            db.close();
        }
        QSqlDatabase::removeDatabase("blocker");
    }
    bool isHolding() const { return m_holding; }
    QString error() const { return m_error; }

private:
    bool m_holding = false;
    QString m_error;
};

// Each dish's name and price, as a bill shows it.
QStringList asBilled(const QList<OrderedDish> &dishes)
{
    // Leaves the dish's category out on purpose. An ending keeps a dish as its name and price, so
    // a listed dish cannot equal the whole OrderedDish that was clicked; compared in this form the
    // two agree.
    QStringList billed;
    for (const OrderedDish &dish : dishes)
        billed << dish.name + QLatin1Char(' ') + dish.price;
    return billed;
}

} // namespace

// QTest passes the values of a data column through Qt's meta-type system, so each type of a column
// has to be declared to it. The macro must stand at global scope, which is why these come after
// the unnamed namespace.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(StoredOrder)
Q_DECLARE_METATYPE(StoredOrder::State)
Q_DECLARE_METATYPE(OrderJournal::Problem)

// A row for each engine, for a test whose only column is the engine.
void engineRows()
{
    // Adds just the "engine" column, so it serves a test that fetches nothing else; a test with
    // further columns writes its own loop over the engines.
    QTest::addColumn<Engine>("engine");
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL})
        QTest::newRow(engineName(engine)) << engine;
}

// Qt Test runs the private slots in the order they are declared and calls init() before each row,
// so every row starts with an empty folder and a location of its own. Terminals are played by
// several journals or connections open at once in this one process. A test that names no engine
// runs on the SQLite file that init() sets.
class JournalTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void events_data();
    void events();
    void eachStepIsReadBackAsWritten_data();
    void eachStepIsReadBackAsWritten();
    void restartRestoresTheUnfinishedOrder_data() { engineRows(); }
    void restartRestoresTheUnfinishedOrder();
    void emptyUnfinishedOrderIsTakenUpQuietly();
    void twoConnectionsRecordEachOrderOnce_data() { engineRows(); }
    void twoConnectionsRecordEachOrderOnce();
    void ordersOfAPeriod_data() { engineRows(); }
    void ordersOfAPeriod();
    void sumsAgreeWithTheOrders_data() { engineRows(); }
    void sumsAgreeWithTheOrders();
    void sumsAgreeOverDishesWrittenByOtherMeans_data();
    void sumsAgreeOverDishesWrittenByOtherMeans();
    void listingAgreesWithTheOrders_data() { engineRows(); }
    void listingAgreesWithTheOrders();
    void migratesFromOlderSchemas_data();
    void migratesFromOlderSchemas();
    void siteIsNamedOnce_data() { engineRows(); }
    void siteIsNamedOnce();
    void namingTheSiteWaitsForAnOrderBeingTaken();
    void menuIsSharedThroughTheJournal_data() { engineRows(); }
    void menuIsSharedThroughTheJournal();
    void tableBelongsToOneJournalAtATime_data() { engineRows(); }
    void tableBelongsToOneJournalAtATime();
    void lastReleaseLetsTheTableGo_data() { engineRows(); }
    void lastReleaseLetsTheTableGo();
    // The journal's parts on their own, below OrderJournal.
    void tableClaims_data();
    void tableClaims();
    void schemaTakesWhatTheDatabaseHolds_data();
    void schemaTakesWhatTheDatabaseHolds();
    void connectionSaysWhatKeepsItFromTheJournal_data();
    void connectionSaysWhatKeepsItFromTheJournal();

    void filesArePrivate();
    void badFiles_data();
    void badFiles();
    void writeFailuresLoseNothing_data();
    void writeFailuresLoseNothing();
    void readOnlyJournalTakesNoOrder();

    void badDatabasesAreLeftAlone_data();
    void badDatabasesAreLeftAlone();
    void unreachableServer_data();
    void unreachableServer();
    void connectionOptionsReachBothSides();
    void filesChangedWhileOpen_data();
    void filesChangedWhileOpen();
    void finishedOrderIsInTheMainFile();
    void lockedByAnotherProgram();
    void writeLockedBeforeTheJournalIsMade();
    void serverTablesLockedByAnotherProgram_data();
    void serverTablesLockedByAnotherProgram();
    void aClickIsOneStatementAtTheServer();

private:
    // The folder "Quorin" is not made by init(). The journal makes it when it opens, and a test
    // that puts something there beforehand has to make the folder itself.
    QString journalPath() const { return m_dir->filePath(QStringLiteral("Quorin/orders.sqlite")); }
    // Every openJournal() of the test opens this one.
    void useFreshJournal(Engine engine) { m_location = m_fixture.fresh(engine); }
    // Each call opens a journal of its own on the same location, with its own connection and
    // claims. Two calls give two terminals; a call after the first journal is gone gives a
    // restart.
    std::unique_ptr<OrderJournal> openJournal() const
    {
        return std::make_unique<OrderJournal>(m_location);
    }

    // One fixture for the whole run, shared by the tests: it is started once in initTestCase(),
    // and fresh() or withFixture() gives a test its own place on it.
    JournalFixture m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Where openJournal() goes. init() points it at a file in the test's folder, and a test that
    // runs on either engine replaces it before opening anything.
    JournalLocation m_location;
};

// A failure here keeps Qt Test from running any test function, so without the fixture there is one
// clear message and not a failure for each row.
void JournalTest::initTestCase()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void JournalTest::init()
{
    // The new folder is made before the old object is destroyed, and destroying that one deletes
    // the folder of the row before. Files of a failed row are therefore gone once the next row
    // begins.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_location = JournalLocation::file(journalPath());
}

void JournalTest::events_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<StoredOrder::State>("state");
    QTest::addColumn<QStringList>("dishes");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("printedOn");

    using S = Step;
    using St = StoredOrder::State;
    // The total is checked against the dishes left after the last reset: soup, rice, soup is 15 +
    // 3 + 15 = 33, while soup, kungPao, reset, rice is 3, the 27 before the reset being dropped. A
    // discarded order keeps its dishes and its total of 15.
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        const char *on = engineName(engine);
        QTest::addRow("%s: just opened", on)
            << engine << Steps {} << St::Unfinished << QStringList {} << 0ll << QString();
        QTest::addRow("%s: dishes in click order", on)
            << engine << Steps {S::Soup, S::Rice, S::Soup} << St::Unfinished
            << QStringList {"西湖牛肉羹", "米饭", "西湖牛肉羹"} << 33ll << QString();
        QTest::addRow("%s: a reset keeps only what follows it", on)
            << engine << Steps {S::Soup, S::KungPao, S::Reset, S::Rice} << St::Unfinished
            << QStringList {"米饭"} << 3ll << QString();
        QTest::addRow("%s: reset of an empty order", on)
            << engine << Steps {S::Reset} << St::Unfinished << QStringList {} << 0ll << QString();
        QTest::addRow("%s: confirmed with its total", on)
            << engine << Steps {S::KungPao, S::Rice, S::Confirm} << St::Confirmed
            << QStringList {"宫保鸡丁", "米饭"} << 15ll << QString();
        QTest::addRow("%s: confirmed and printed", on)
            << engine << Steps {S::Rice, S::Confirm, S::Print} << St::Confirmed
            << QStringList {"米饭"} << 3ll << "PDF";
        QTest::addRow("%s: discarded", on) << engine << Steps {S::Soup, S::Discard}
                                           << St::Discarded << QStringList {"西湖牛肉羹"} << 15ll
                                           << QString();
    }
}

// Runs the steps on one order, then closes everything and reads the order back through a new
// journal. The stored order has to come from the database alone, since nothing of the first
// journal is left in memory.
void JournalTest::events()
{
    QFETCH(Engine, engine);
    QFETCH(Steps, steps);
    QFETCH(StoredOrder::State, state);
    QFETCH(QStringList, dishes);
    QFETCH(qint64, total);
    QFETCH(QString, printedOn);

    useFreshJournal(engine);
    auto journal = openJournal();
    QVERIFY2(journal->isUsable(), qPrintable(journal->problemText()));
    QString error;
    std::unique_ptr<JournalOrder> order = JournalOrder::take(*journal, 4, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    for (Step step : steps)
        apply(*order, step);
    // The order's live total is compared for unfinished rows; for ended ones the total read back
    // below is what counts.
    if (state == StoredOrder::State::Unfinished)
        QCOMPARE(order->total(), total);

    // What a fresh start reads back.
    order.reset();
    journal = openJournal();
    // A day to either side takes in whatever the fresh journal holds, so the size check below
    // would also show an order that was opened twice.
    const auto stored = journal->orders(QDateTime::currentDateTime().addDays(-1),
                                        QDateTime::currentDateTime().addDays(1), &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->size(), 1);
    const StoredOrder &read = stored->first();
    QCOMPARE(read.table, 4);
    QCOMPARE(read.operatorName, QStringLiteral("admin"));
    QCOMPARE(read.terminal, QSysInfo::machineHostName());
    QCOMPARE(read.state, state);
    QStringList names;
    for (const OrderedDish &dish : read.dishes)
        names << dish.name;
    QCOMPARE(names, dishes);
    QCOMPARE(read.total, total);
    QCOMPARE(read.printedOn, printedOn);
    // Allows a minute for a slow run. The comparison is of moments, whatever their zones; the next
    // line checks separately that the local offset was kept and not turned into UTC.
    QVERIFY(qAbs(read.openedAt.secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(read.openedAt.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc());
    // An unfinished order marks its table only when something is on it.
    QCOMPARE(journal->tablesWithUnfinishedOrders({1, 2, 3, 4, 5, 6}, &error).contains(4),
             state == StoredOrder::State::Unfinished && !dishes.isEmpty());
}

// Each kind of step as the event log writes it on its own, without the
// classes above it, and the order that the reader rebuilds from the events;
// an ended order also as a report lists it, from the dishes its ending kept.
void JournalTest::eachStepIsReadBackAsWritten_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QList<OrderStep>>("steps");
    QTest::addColumn<StoredOrder>("expected");

    // Fills in the three fields that all rows need and leaves the rest of the StoredOrder at its
    // defaults, so a row without a bill also expects an empty printer, no job and no failure.
    const auto order = [](StoredOrder::State state, const QList<OrderedDish> &dishes, qint64 total) {
        StoredOrder expected;
        expected.state = state;
        expected.dishes = dishes;
        expected.total = total;
        return expected;
    };
    const OrderStep confirmed = OrderStep::confirm(3);
    // The later stages of a bill are built on one another: printed and failed start as copies of
    // sent, because the result of printing adds to what was sent and must not wipe the printer or
    // job 7.
    StoredOrder sent = order(StoredOrder::State::Confirmed, {rice}, 3);
    sent.sentTo = QStringLiteral("Receipt");
    sent.printJob = 7;
    StoredOrder printed = sent;
    printed.printedOn = QStringLiteral("Receipt");
    StoredOrder failed = sent;
    // The printer and the reason given to printFailed() are read back as one text with ": "
    // between them.
    failed.printFailure = QStringLiteral("Receipt: out of paper");

    using St = StoredOrder::State;
    // After a reset the places count from 0 again, so kungPao goes in at place 0 and the order
    // holds it alone, with a total of 12. A dish at place 0 and one at place 1 add up as usual: 15
    // + 3 = 18.
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        const char *on = engineName(engine);
        QTest::addRow("%s: dishes in their places", on)
            << engine << QList<OrderStep> {OrderStep::dishAt(0, soup), OrderStep::dishAt(1, rice)}
            << order(St::Unfinished, {soup, rice}, 18);
        QTest::addRow("%s: a reset", on)
            << engine
            << QList<OrderStep> {OrderStep::dishAt(0, soup), OrderStep::reset(), OrderStep::dishAt(0, kungPao)}
            << order(St::Unfinished, {kungPao}, 12);
        QTest::addRow("%s: a discard", on)
            << engine << QList<OrderStep> {OrderStep::dishAt(0, soup), OrderStep::discard()}
            << order(St::Discarded, {soup}, 15);
        QTest::addRow("%s: a confirmation with its total", on)
            << engine
            << QList<OrderStep> {OrderStep::dishAt(0, soup), OrderStep::dishAt(1, rice), OrderStep::confirm(18)}
            << order(St::Confirmed, {soup, rice}, 18);
        QTest::addRow("%s: the bill handed to the print system", on)
            << engine
            << QList<OrderStep> {OrderStep::dishAt(0, rice), confirmed, OrderStep::sent(QStringLiteral("Receipt"), 7)}
            << sent;
        QTest::addRow("%s: the bill printed", on)
            << engine
            << QList<OrderStep> {OrderStep::dishAt(0, rice), confirmed, OrderStep::sent(QStringLiteral("Receipt"), 7),
                                 OrderStep::printed(QStringLiteral("Receipt"))}
            << printed;
        QTest::addRow("%s: the bill not printed", on)
            << engine
            << QList<OrderStep> {OrderStep::dishAt(0, rice), confirmed, OrderStep::sent(QStringLiteral("Receipt"), 7),
                                 OrderStep::printFailed(QStringLiteral("Receipt"), QStringLiteral("out of paper"))}
            << failed;
    }
}

void JournalTest::eachStepIsReadBackAsWritten()
{
    QFETCH(Engine, engine);
    QFETCH(QList<OrderStep>, steps);
    QFETCH(StoredOrder, expected);

    useFreshJournal(engine);
    // The event log and the reader share this one connection, with no OrderJournal around it. No
    // table is claimed here; the steps go straight to the log under the order's number.
    JournalConnection connection(m_location, JournalAccess::ReadWrite);
    QVERIFY2(connection.isUsable(), qPrintable(connection.detailText()));
    EventLog log(connection);
    OrderReader reader(connection);
    QString error;
    // Taken before the order is opened, so the window of a minute to either side used for the
    // listing is sure to hold the order's opening time.
    const QDateTime opened = QDateTime::currentDateTime();
    const std::optional<qint64> id = log.openOrder(4, QStringLiteral("admin"), &error);
    QVERIFY2(id, qPrintable(error));
    for (const OrderStep &step : std::as_const(steps))
        QVERIFY2(log.record(*id, step, &error), qPrintable(error));

    const std::optional<StoredOrder> stored = reader.order(*id, &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->table, 4);
    QCOMPARE(stored->state, expected.state);
    QCOMPARE(stored->dishes, expected.dishes);
    QCOMPARE(stored->total, expected.total);
    // An end time must be there for a confirmed or discarded order and be missing for an
    // unfinished one; printing steps after the confirmation do not change that.
    QCOMPARE(stored->finishedAt.isValid(), expected.state != StoredOrder::State::Unfinished);
    QCOMPARE(stored->sentTo, expected.sentTo);
    QCOMPARE(stored->printJob, expected.printJob);
    QCOMPARE(stored->printedOn, expected.printedOn);
    QCOMPARE(stored->printFailure, expected.printFailure);

    // The rest looks at what an ending keeps, and an unfinished order has no ending.
    if (expected.state == StoredOrder::State::Unfinished)
        return;
    // Builds the text that the ending should hold: name and price joined by dishField, and the
    // dishes joined by dishRecord. Soup and rice give 西湖牛肉羹, U+001F, 15, U+001E, 米饭, U+001F, 3.
    QStringList kept;
    for (const OrderedDish &dish : std::as_const(expected.dishes))
        kept << dish.name + JournalValues::dishField + dish.price;
    QCOMPARE(m_fixture.value(m_location, QStringLiteral("SELECT dishes FROM quorin_event"
                                                        " WHERE kind IN ('confirmed', 'discarded')")).toString(),
             kept.join(JournalValues::dishRecord));
    // listed() rebuilds the same order by another way than order(), from the ending and not from
    // the dish events, so state, total and dishes are checked a second time.
    const std::optional<QList<StoredOrder>> listed =
        reader.listed(opened.addSecs(-60), opened.addSecs(60), &error);
    QVERIFY2(listed && listed->size() == 1, qPrintable(error));
    QCOMPARE(listed->first().state, expected.state);
    QCOMPARE(listed->first().total, expected.total);
    QCOMPARE(asBilled(listed->first().dishes), asBilled(expected.dishes));
}

// Leaves one order unfinished and one confirmed, closes the journal and opens another. The
// unfinished order must come back whole to whoever takes its table next, while the table of the
// confirmed one starts a new order.
void JournalTest::restartRestoresTheUnfinishedOrder()
{
    QFETCH(Engine, engine);
    useFreshJournal(engine);
    QString error;
    {
        // The orders are declared after the journal they were taken from, so they are destroyed
        // before it when the block ends. The block's end is the restart: nothing but the database
        // carries over.
        auto journal = openJournal();
        auto order = JournalOrder::take(*journal, 3, QStringLiteral("admin"), &error);
        QVERIFY(order);
        apply(*order, Step::KungPao);
        apply(*order, Step::Rice);
        apply(*order, Step::KungPao);
        auto other = JournalOrder::take(*journal, 5, QStringLiteral("admin"), &error);
        apply(*other, Step::Soup);
        apply(*other, Step::Confirm);
    }
    auto journal = openJournal();
    // Table 5 is missing from the set because its order was confirmed; table 3 is there with its
    // dishes still open.
    QCOMPARE(journal->tablesWithUnfinishedOrders({1, 2, 3, 4, 5, 6}, &error), QSet<int> {3});
    // Another operator takes the table than the one who opened the order. The order is restored
    // all the same, since the table decides and not the name.
    auto restored = JournalOrder::take(*journal, 3, QStringLiteral("chef"), &error);
    QVERIFY(restored);
    QVERIFY(restored->wasRestored());
    // The order of the clicks and the repeated dish must survive: 12 + 3 + 12 = 27, and one more
    // rice makes the bill of 30 below.
    QCOMPARE(restored->dishes(), (QList<OrderedDish> {kungPao, rice, kungPao}));
    QCOMPARE(restored->total(), 27);
    // The restored order goes on where it was, under its own number.
    apply(*restored, Step::Rice);
    apply(*restored, Step::Confirm);
    QCOMPARE(restored->bill().total, 30);
    QVERIFY(journal->tablesWithUnfinishedOrders({1, 2, 3, 4, 5, 6}, &error).isEmpty());

    // Table 5's last order has ended, so taking the table again must open an order with nothing on
    // it and not bring back the confirmed one.
    auto fresh = JournalOrder::take(*journal, 5, QStringLiteral("admin"), &error);
    QVERIFY(!fresh->wasRestored());
    QCOMPARE(fresh->total(), 0);
}

// An order opened with no dish on it leaves a row behind, yet it must not mark its table or count
// as restored. Taking the table again uses the same number, so looking at a table repeatedly does
// not pile up empty orders.
void JournalTest::emptyUnfinishedOrderIsTakenUpQuietly()
{
    QString error;
    qint64 opened = 0;
    {
        auto journal = openJournal();
        auto order = JournalOrder::take(*journal, 2, QStringLiteral("admin"), &error);
        QVERIFY2(order, qPrintable(error));
        opened = order->id();
    }
    auto journal = openJournal();
    QVERIFY(journal->tablesWithUnfinishedOrders({1, 2, 3, 4, 5, 6}, &error).isEmpty());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    auto again = JournalOrder::take(*journal, 2, QStringLiteral("admin"), &error);
    QVERIFY2(again, qPrintable(error));
    QCOMPARE(again->id(), opened);
    QVERIFY(!again->wasRestored());
    QCOMPARE(again->total(), 0);
}

void JournalTest::filesArePrivate()
{
    // With no umask the modes seen below are those that the journal asks for itself. Under a
    // common umask such as 022 or 077 the system would take bits away, and files made too open
    // could pass.
    const mode_t saved = ::umask(0);
    auto restoreUmask = qScopeGuard([saved] { ::umask(saved); });
    // None of these folders exists yet, so the journal has to make all three, and each is checked
    // for mode 0700.
    const QString deep = m_dir->filePath(QStringLiteral("a/b/Quorin/orders.sqlite"));
    OrderJournal journal(JournalLocation::file(deep));
    QVERIFY2(journal.isUsable(), qPrintable(journal.problemText()));
    QString error;
    // Taking an order writes to the database, which makes sure there is a log file to look at
    // below.
    QVERIFY(JournalOrder::take(journal, 1, QStringLiteral("admin"), &error));

    struct stat info {};
    for (const char *folder : {"a", "a/b", "a/b/Quorin"}) {
        QCOMPARE(::stat(QFile::encodeName(m_dir->filePath(folder)).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
    }
    for (const QString &file : {deep, deep + "-wal"}) {
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }
    // The write-ahead mode is stored in the database file itself, so a plain second connection
    // that sets nothing can read it back.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    // The handle must be emptied before removeDatabase(), or Qt would still see the connection in
    // use. The query is declared after this guard, so it is destroyed before the guard runs.
    auto removeOther = qScopeGuard([&other] {
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    });
    other.setDatabaseName(deep);
    QVERIFY(other.open());
    QSqlQuery mode(QStringLiteral("PRAGMA journal_mode"), other);
    QVERIFY(mode.next());
    QCOMPARE(mode.value(0).toString(), QStringLiteral("wal"));
}

// Each row puts something in the journal's place that cannot be used, and names the problem it
// must be told apart as. The file cut to 20000 bytes keeps its header, so it still passes for a
// database and must be found damaged. An empty fixture name asks for a folder.
void JournalTest::badFiles_data()
{
    QTest::addColumn<QString>("fixture");
    // How much of the fixture is kept: all of it when 0.
    QTest::addColumn<qint64>("keptBytes");
    QTest::addColumn<OrderJournal::Problem>("problem");
    using P = OrderJournal::Problem;
    QTest::newRow("text file") << "not-a-database.sqlite" << qint64(0) << P::NotAJournal;
    QTest::newRow("another program's database") << "foreign.sqlite" << qint64(0) << P::NotAJournal;
    QTest::newRow("from a newer Quorin") << "newer.sqlite" << qint64(0) << P::Newer;
    QTest::newRow("damaged pages") << "damaged.sqlite" << qint64(0) << P::Damaged;
    QTest::newRow("cut short") << "v3.sqlite" << qint64(20000) << P::Damaged;
    QTest::newRow("a folder in its place") << QString() << qint64(0) << P::CannotOpen;
}

void JournalTest::badFiles()
{
    QFETCH(QString, fixture);
    QFETCH(qint64, keptBytes);
    QFETCH(OrderJournal::Problem, problem);

    // The fixture is copied before any journal was opened, so the folder that the journal would
    // have made is not there yet.
    QVERIFY(QDir().mkpath(QFileInfo(journalPath()).absolutePath()));
    if (fixture.isEmpty())
        QVERIFY(QDir().mkpath(journalPath()));
    else
        QVERIFY(QFile::copy(QFINDTESTDATA("data/journal/" + fixture), journalPath()));
    if (keptBytes > 0)
        QVERIFY(QFile::resize(journalPath(), keptBytes));
    // Taken before the journal first sees the file; together with the second digest at the end it
    // shows that a refused file was not written to.
    const QByteArray before = digest(journalPath());

    auto journal = openJournal();
    QVERIFY(!journal->isUsable());
    QCOMPARE(journal->problem(), problem);
    // The path belongs in the detail, for whoever looks after the file, and is kept out of the
    // text that the screens show.
    QVERIFY(journal->detailText().contains(QDir::toNativeSeparators(journalPath())));
    QVERIFY(!journal->problemText().contains(QDir::toNativeSeparators(journalPath())));
    QString error;
    // The refusal must carry the journal's own words, so the operator reads the same reason at the
    // table as anywhere else.
    QVERIFY(!JournalOrder::take(*journal, 1, QStringLiteral("admin"), &error));
    QCOMPARE(error, journal->problemText());
    journal.reset();

    // Compared after the journal is closed, so a write made on closing would show too. The missing
    // log file in the next line shows that the refused file was not switched to write-ahead
    // logging either.
    QCOMPARE(digest(journalPath()), before);
    QVERIFY(!QFile::exists(journalPath() + "-wal"));
}

// The ways in which a journal that worked a moment ago stops taking writes. Each is brought about
// in the first switch of the test and undone in the second, so a new value needs a case in both.
enum class Failure { DiskFull, LockedElsewhere, Replaced, Removed };
Q_DECLARE_METATYPE(Failure)

void JournalTest::writeFailuresLoseNothing_data()
{
    // The second column is a word that the operator's message must contain, so each failure has to
    // be named as what it is and not as a general write error.
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("says");
    QTest::newRow("disk full") << Failure::DiskFull << "磁盘已满";
    QTest::newRow("locked by another process") << Failure::LockedElsewhere << "占用";
    QTest::newRow("file replaced") << Failure::Replaced << "替换";
    QTest::newRow("file removed") << Failure::Removed << "移走";
}

// Records two dishes, brings about the failure, and checks that a refused step changes neither the
// order on the screen nor what is stored. Then the failure is undone and the journal opened again
// to see that both dishes are there.
void JournalTest::writeFailuresLoseNothing()
{
    QFETCH(Failure, failure);
    QFETCH(QString, says);

    // The journal's folder is a small file system of its own, so it can be filled up without
    // touching the disk that the rest of the run needs.
    const QString mountPoint = m_dir->filePath(QStringLiteral("Quorin"));
    QVERIFY2(mountSmallFileSystem(mountPoint), cannotMount);
    // MNT_DETACH takes the mount away even while files on it are open. The guard is declared
    // before the journal and the order, so on an early return those are destroyed first and the
    // mount goes last.
    auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); });

    auto journal = openJournal();
    QVERIFY2(journal->isUsable(), qPrintable(journal->problemText()));
    QString error;
    auto order = JournalOrder::take(*journal, 2, QStringLiteral("admin"), &error);
    QVERIFY(order);
    apply(*order, Step::Soup);
    apply(*order, Step::Rice);

    QSqlDatabase holder;
    // For an early return while the lock is held. The normal path dismisses it further down and
    // does the same by hand, because the lock has to be gone before the journal is opened again.
    auto releaseHolder = qScopeGuard([&holder] {
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    });
    const QString filler = mountPoint + QStringLiteral("/filler");
    switch (failure) {
    case Failure::DiskFull:
        // dd is meant to fail: it writes zeros until no space is left and then returns an error,
        // which run() reports as false. Success would mean that the file system did not fill up.
        QVERIFY(!run(QStringLiteral("dd"), {"if=/dev/zero", "of=" + filler, "bs=4k"}));
        break;
    case Failure::LockedElsewhere: {
        // The lock stays with the connection in `holder` after the query object is gone at the end
        // of the case, so the steps below still run into it.
        holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(journalPath());
        QVERIFY(holder.open());
        QSqlQuery lock(QStringLiteral("BEGIN EXCLUSIVE"), holder);
        QVERIFY(!lock.lastError().isValid());
        break;
    }
    case Failure::Replaced:
        // The journal keeps the moved file open, while a new file with the same content stands at
        // its path. Only the identity of the file tells them apart; steps written to the old one
        // would be missing from the file that is opened next.
        QVERIFY(QFile::rename(journalPath(), journalPath() + ".moved"));
        QVERIFY(QFile::copy(journalPath() + ".moved", journalPath()));
        break;
    case Failure::Removed:
        QVERIFY(QFile::rename(journalPath(), journalPath() + ".moved"));
        break;
    }

    // A step that was not recorded must not show on the order: it still holds soup and rice, 15 +
    // 3 = 18. The refused confirmation likewise leaves the order unfinished, so it can be
    // confirmed later.
    QVERIFY(!added(*order, kungPao, &error));
    QVERIFY2(error.contains(says), qPrintable(error));
    QCOMPARE(order->dishes(), (QList<OrderedDish> {soup, rice}));
    QCOMPARE(order->total(), 18);
    QVERIFY(!confirmed(*order, &error));
    QVERIFY(!order->isFinished());

    // Once the trouble is gone, what was recorded before it is all there.
    releaseHolder.dismiss();
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    // The order goes before the journal it was taken from, and both go before the files are put
    // back, so the file that returns to its path is no longer open here.
    order.reset();
    journal.reset();
    switch (failure) {
    case Failure::DiskFull:
        QVERIFY(QFile::remove(filler));
        break;
    case Failure::Replaced:
    case Failure::Removed:
        // The result is not checked, because the file at the path is there to be removed only
        // where it was replaced. The rename must follow, since QFile::rename() refuses to
        // overwrite an existing file.
        QFile::remove(journalPath());
        QVERIFY(QFile::rename(journalPath() + ".moved", journalPath()));
        break;
    case Failure::LockedElsewhere:
        break;
    }
    journal = openJournal();
    QVERIFY2(journal->isUsable(), qPrintable(journal->problemText()));
    // Reads the table's order without taking it, so the check itself claims nothing and opens no
    // order.
    const auto unfinished = journal->unfinishedOrder(2, &error);
    QVERIFY2(unfinished, qPrintable(error));
    QCOMPARE(unfinished->dishes, (QList<OrderedDish> {soup, rice}));
}

// An order is recorded, the file system turned read-only and then writable again. While it is
// read-only the journal must say so and take no order, and the recorded order must be found
// unharmed afterwards.
void JournalTest::readOnlyJournalTakesNoOrder()
{
    const QString mountPoint = m_dir->filePath(QStringLiteral("Quorin"));
    QVERIFY2(mountSmallFileSystem(mountPoint), cannotMount);
    auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); });
    QString error;
    {
        auto journal = openJournal();
        auto order = JournalOrder::take(*journal, 2, QStringLiteral("admin"), &error);
        QVERIFY(order);
        apply(*order, Step::Soup);
    }
    // Linux refuses to remount read-only while a file there is open for writing, so the block
    // above has to close the journal first.
    QVERIFY(remount(mountPoint, MS_RDONLY));
    {
        auto journal = openJournal();
        QVERIFY(!journal->isUsable());
        QVERIFY2(journal->problemText().contains("只读"), qPrintable(journal->problemText()));
        QVERIFY(!JournalOrder::take(*journal, 2, QStringLiteral("admin"), &error));
    }
    // Without MS_RDONLY among the flags the mount is writable again, and the last journal opens
    // the same file as usual.
    QVERIFY(remount(mountPoint, 0));
    auto journal = openJournal();
    const auto unfinished = journal->unfinishedOrder(2, &error);
    QVERIFY2(unfinished, qPrintable(error));
    QCOMPARE(unfinished->dishes, QList<OrderedDish> {soup});
}

// Takes and confirms orders alternately through two journals open on one place. The order numbers
// must come from the shared database, since a count kept in either connection would be used twice.
void JournalTest::twoConnectionsRecordEachOrderOnce()
{
    QFETCH(Engine, engine);
    useFreshJournal(engine);
    auto first = openJournal();
    auto second = openJournal();
    QString error;
    for (int round = 0; round < 20; ++round) {
        // Even rounds go through the first journal and odd ones through the second; the tables run
        // from 1 to 6 and begin again. Round 0 is table 1 on the first, round 7 is table 2 on the
        // second.
        OrderJournal &journal = round % 2 ? *second : *first;
        auto order = JournalOrder::take(journal, round % 6 + 1, QStringLiteral("admin"), &error);
        QVERIFY2(order, qPrintable(error));
        apply(*order, Step::Rice);
        apply(*order, Step::Confirm);
    }
    const auto stored = first->orders(QDateTime::currentDateTime().addDays(-1),
                                      QDateTime::currentDateTime().addDays(1), &error);
    QVERIFY(stored);
    QCOMPARE(stored->size(), 20);
    // A set drops duplicates, so 20 numbers in it mean that the 20 orders all have different ones.
    // One dish in each order shows that no click went to another order.
    QSet<qint64> ids;
    for (const StoredOrder &order : *stored) {
        ids.insert(order.id);
        QCOMPARE(order.dishes.size(), 1);
        QCOMPARE(order.state, StoredOrder::State::Confirmed);
    }
    QCOMPARE(ids.size(), 20);
}

void JournalTest::ordersOfAPeriod()
{
    QFETCH(Engine, engine);
    useFreshJournal(engine);
    auto journal = openJournal();
    QString error;
    auto order = JournalOrder::take(*journal, 6, QStringLiteral("admin"), &error);
    apply(*order, Step::Rice);
    apply(*order, Step::Confirm);
    // The order was opened just before, so a window around now holds it, while one starting in a
    // minute and one ending a minute ago do not. A period goes by the time an order was opened.
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(journal->orders(now.addSecs(-60), now.addSecs(60), &error)->size(), 1);
    QCOMPARE(journal->orders(now.addSecs(60), now.addSecs(3600), &error)->size(), 0);
    QCOMPARE(journal->orders(now.addDays(-2), now.addSecs(-60), &error)->size(), 0);

    // Opened in the last millisecond that the journal can keep: still in
    // the period of its day.
    QVERIFY(m_fixture.run(m_location, QStringLiteral("UPDATE quorin_order SET opened_utc = '9999-12-31T23:59:59.999Z'")));
    // The end of this period is the first moment of the year 10000, which has five digits.
    // Compared as plain text, "10000" sorts before "9999" and the period would come out empty; the
    // three checks below see that the order is still found.
    const QDateTime lastDay(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC);
    QCOMPARE(journal->orders(lastDay, lastDay.addDays(1), &error)->size(), 1);
    QCOMPARE(journal->listed(lastDay, lastDay.addDays(1), &error)->size(), 1);
    QCOMPARE(Takings(*journal->listed(lastDay, lastDay.addDays(1), &error)).sum(StoredOrder::State::Confirmed).count,
             1);
}

// The takings of the orders as a report lists them, from their endings,
// against the orders read back event by event.
void JournalTest::sumsAgreeWithTheOrders()
{
    QFETCH(Engine, engine);
    useFreshJournal(engine);
    auto journal = openJournal();
    using S = Step;
    // On the fresh journal these become orders 1 to 9, from top to bottom. The steps recorded by
    // number below rely on that: 2 is the discarded soup, 9 the confirmed kungPao. Adding a line
    // in the middle shifts the numbers.
    const QList<QPair<int, Steps>> orders {
        {1, {S::Soup, S::KungPao, S::Reset, S::Rice, S::Confirm, S::Print}},
        {2, {S::Soup, S::Discard}},
        {3, {S::Rice, S::DearerRice}},
        // Opened and left with nothing on them.
        {4, {S::Discard}},
        {5, {S::Soup, S::Reset, S::Discard}},
        {6, {S::Confirm}},
        {1, {S::KungPao, S::Soup, S::DearerRice, S::Confirm}},
        {2, {}},
        {7, {S::KungPao, S::Confirm}},
    };
    takeOrders(*journal, orders);
    QString error;
    // A terminal that had lost the discarded order resets it and adds a
    // dish after it was discarded: it stays as it was discarded.
    QVERIFY2(journal->record(2, OrderStep::reset(), &error), qPrintable(error));
    // Written straight to the journal, because the order object that ended this order would refuse
    // it. The journal accepts both steps without an error, and it is the reading that has to pass
    // over what follows an ending.
    QVERIFY2(journal->record(2, OrderStep::dishAt(0, kungPao), &error), qPrintable(error));
    // A confirmation that was written but not known to be (its answer
    // lost) is followed by a smaller order confirmed again: the later counts.
    QVERIFY2(journal->record(9, OrderStep::reset(), &error), qPrintable(error));
    QVERIFY2(journal->record(9, OrderStep::dishAt(0, rice), &error), qPrintable(error));
    // The total given here must replace the 12 of the first confirmation and not be added to it,
    // and the order must still count once.
    QVERIFY2(journal->record(9, OrderStep::confirm(3), &error), qPrintable(error));

    const QDateTime now = QDateTime::currentDateTime();
    const auto listed = journal->listed(now.addSecs(-600), now.addSecs(600), &error);
    QVERIFY2(listed, qPrintable(error));
    const auto stored = journal->orders(now.addSecs(-600), now.addSecs(600), &error);
    QVERIFY2(stored, qPrintable(error));
    const Takings replayed(*stored);
    const Takings summed(*listed);
    using St = StoredOrder::State;
    // Confirmed are order 1 with 3, order 6 with nothing, order 7 with 12 + 15 + 4 = 31 and order
    // 9 with 3, making four orders and 37. Discarded is the soup alone, since orders discarded
    // empty are left out. Unfinished is order 3 with 3 + 4 = 7; the empty order 8 does not count.
    const QList<QPair<St, Takings::Sum>> expected {
        {St::Confirmed, {4, 3 + 0 + 31 + 3}}, {St::Discarded, {1, 15}}, {St::Unfinished, {1, 7}}};
    for (const auto &[state, sum] : expected) {
        QCOMPARE(summed.sum(state).count, sum.count);
        QCOMPARE(summed.sum(state).amount, sum.amount);
        QCOMPARE(replayed.sum(state).count, sum.count);
        QCOMPARE(replayed.sum(state).amount, sum.amount);
    }
    // Rice is sold in orders 1, 7 and 9 at 3, 4 and 3, so its line says 3 portions and 10, one
    // line in spite of two prices. The two portions of the unfinished order 3 are not in it; with
    // them there would be five.
    QCOMPARE(dishLines(summed), dishLines(replayed));
    QCOMPARE(dishLines(summed).size(), 3);
    QVERIFY(dishLines(summed).contains(QStringLiteral("米饭 3 10")));
}

void JournalTest::sumsAgreeOverDishesWrittenByOtherMeans_data()
{
    QTest::addColumn<Engine>("engine");
    // An SQL statement that is run on the finished journal, changing the recorded dishes into
    // something that the program itself did not write.
    QTest::addColumn<QString>("edit");
    // The edits give rice and kungPao different odd values, a missing name beside an empty one for
    // example, so that both ways of summing have to treat each pair alike. In the price edit the
    // soup falls to the ELSE and becomes '=1+1'.
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        const char *on = engineName(engine);
        QTest::addRow("%s: names missing and empty", on)
            << engine
            << QStringLiteral("UPDATE quorin_event SET dish_name = CASE dish_name WHEN '米饭' THEN NULL"
                              " ELSE '' END WHERE dish_name IN ('米饭', '宫保鸡丁')");
        // The same letter written two ways, which a Chinese collator holds
        // equal: the first order that has one has the other in its place.
        QTest::addRow("%s: names that look the same", on)
            << engine
            << QStringLiteral("UPDATE quorin_event SET dish_name = CASE dish_name WHEN '宫保鸡丁' THEN '\u00e9'"
                              " ELSE 'e\u0301' END WHERE dish_name IN ('米饭', '宫保鸡丁')");
        QTest::addRow("%s: prices that are not whole numbers", on)
            << engine
            << QStringLiteral("UPDATE quorin_event SET dish_price = CASE dish_name WHEN '米饭' THEN ' 3.5'"
                              " WHEN '宫保鸡丁' THEN '12 元' ELSE '=1+1' END WHERE kind = 'dish'");
    }
}

// A journal edited by hand or by another program, whose endings keep no
// dishes: the takings of the orders as a report lists them are still those
// of the orders read back event by event.
void JournalTest::sumsAgreeOverDishesWrittenByOtherMeans()
{
    QFETCH(Engine, engine);
    QFETCH(QString, edit);
    // A default-constructed QLocale is a copy of the current default, so it has to be made before
    // setDefault(). Names are compared by the rules of a locale, and the fixed one makes the row
    // with the look-alike letters independent of the machine.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    useFreshJournal(engine);
    auto journal = openJournal();
    using S = Step;
    // The two orders for tables 1 and 4 stay unfinished, one with a reset in it, and those for
    // tables 2 and 3 end. That gives each state something to sum and explains the 2 expected
    // below.
    takeOrders(*journal, {{1, {S::Rice, S::Soup}}, {2, {S::KungPao, S::Rice, S::Confirm}},
                          {3, {S::Soup, S::Rice, S::Discard}}, {4, {S::KungPao, S::Reset, S::Rice}}});
    QVERIFY(m_fixture.run(m_location, edit));
    // Without this the listing would take the ended orders' dishes from the text kept in their
    // endings, where the edit does not show. With the text gone it has to read the edited events.
    QVERIFY(m_fixture.run(m_location, QStringLiteral("UPDATE quorin_event SET dishes = NULL"
                                                     " WHERE kind IN ('confirmed', 'discarded')")));
    QString error;
    const QDateTime now = QDateTime::currentDateTime();
    const auto listed = journal->listed(now.addSecs(-600), now.addSecs(600), &error);
    QVERIFY2(listed, qPrintable(error));
    const auto stored = journal->orders(now.addSecs(-600), now.addSecs(600), &error);
    QVERIFY2(stored, qPrintable(error));
    const Takings summed(*listed);
    const Takings replayed(*stored);
    // Makes sure that there is something to compare: if the edit had lost the orders on both
    // sides, the equal sums in the loop would prove nothing.
    QCOMPARE(replayed.sum(StoredOrder::State::Unfinished).count, 2);
    for (auto state : {StoredOrder::State::Unfinished, StoredOrder::State::Confirmed, StoredOrder::State::Discarded}) {
        QCOMPARE(summed.sum(state).count, replayed.sum(state).count);
        QCOMPARE(summed.sum(state).amount, replayed.sum(state).amount);
    }
    QCOMPARE(dishLines(summed), dishLines(replayed));
}

// The orders as a report lists them, each summed up by the database,
// against the same orders read back event by event: the same report.
void JournalTest::listingAgreesWithTheOrders()
{
    QFETCH(Engine, engine);
    useFreshJournal(engine);
    auto journal = openJournal();
    using S = Step;
    // These become orders 1 to 9, and the statements below pick orders by those numbers. The fifth
    // has two resets and a name with the separator in it; the ninth is reset and left empty.
    const QList<QPair<int, Steps>> orders {
        {1, {S::Soup, S::KungPao, S::Reset, S::Rice, S::Confirm, S::Print}},
        {2, {S::Soup, S::Discard}},
        {3, {S::Rice, S::Separated, S::DearerRice}},
        {4, {S::Discard}},
        {5, {S::Soup, S::Reset, S::KungPao, S::Reset, S::Separated, S::Soup, S::Discard}},
        {6, {S::Confirm}},
        {1, {S::KungPao, S::Soup, S::DearerRice, S::Confirm}},
        {2, {}},
        {4, {S::Soup, S::Reset}},
    };
    takeOrders(*journal, orders);
    QString error;
    // A terminal that had lost the order adds a dish after another
    // terminal confirmed it: the order stays as it was confirmed.
    const std::optional<qint64> reopened = journal->openOrder(3, QStringLiteral("admin"), &error);
    QVERIFY2(reopened, qPrintable(error));
    QVERIFY(journal->record(*reopened, OrderStep::dishAt(0, rice), &error));
    QVERIFY(journal->record(*reopened, OrderStep::confirm(3), &error));
    QVERIFY2(journal->record(*reopened, OrderStep::dishAt(1, soup), &error), qPrintable(error));

    // Each ending keeps the dishes recorded since the last reset, but where
    // a name or price holds a separator (the fifth order).
    const QString endings = QStringLiteral("SELECT count(*) || '/' || count(dishes) FROM quorin_event"
                                           " WHERE kind IN ('confirmed', 'discarded')");
    // Endings are those of orders 1, 2, 4, 5, 6, 7 and the tenth, so 7. count(dishes) passes over
    // NULL, and the fifth order's ending holds NULL, so 6. An order ended empty counts, because it
    // keeps an empty text and not NULL.
    QCOMPARE(m_fixture.value(m_location, endings).toString(), QStringLiteral("7/6"));
    const QString firstKept = QStringLiteral("SELECT dishes FROM quorin_event WHERE order_id = 1"
                                             " AND kind = 'confirmed'");
    // The soup and the kungPao clicked before the reset are not in the ending; what is kept is the
    // rice alone.
    QCOMPARE(m_fixture.value(m_location, firstKept).toString(), QStringLiteral("米饭\u001f3"));
    const QString seventhKept = QStringLiteral("SELECT dishes FROM quorin_event WHERE order_id = 7"
                                               " AND kind = 'confirmed'");
    // The dishes stand in the order of the clicks, each with the price it was clicked at, so the
    // dearer rice is kept with 4.
    QCOMPARE(m_fixture.value(m_location, seventhKept).toString(),
             QStringLiteral("宫保鸡丁\u001f12\u001e西湖牛肉羹\u001f15\u001e米饭\u001f4"));
    // Order 6 was confirmed with nothing on it.
    QCOMPARE(m_fixture.value(m_location, QStringLiteral("SELECT dishes IS NOT NULL AND dishes = ''"
                                                        " FROM quorin_event WHERE order_id = 6"
                                                        " AND kind = 'confirmed'")).toBool(),
             true);
    // Orders ended by an older Quorin kept nothing.
    QVERIFY(m_fixture.run(m_location, QStringLiteral("UPDATE quorin_event SET dishes = NULL"
                                                     " WHERE order_id = 2 AND kind = 'discarded'")));

    // The clock was set back after the first order: it comes last, the
    // others in the order of their numbers, and each still finds its events.
    const QDateTime now = QDateTime::currentDateTime();
    // Five minutes ahead is still inside the ten-minute window of the reads below, so the order
    // moves to the end of the list without dropping out of it.
    QVERIFY(m_fixture.run(m_location, QStringLiteral("UPDATE quorin_order SET opened_utc = '%1' WHERE id = 1")
                                          .arg(JournalValues::utcText(now.addSecs(300)))));
    const auto listed = journal->listed(now.addSecs(-600), now.addSecs(600), &error);
    QVERIFY2(listed, qPrintable(error));
    const auto stored = journal->orders(now.addSecs(-600), now.addSecs(600), &error);
    QVERIFY2(stored, qPrintable(error));
    const Takings fromListing(*listed);
    const Takings replayed(*stored);
    // Seven of the ten orders count: 1, 2, 3, 5, 6, 7 and the tenth. Left out are the fourth,
    // discarded empty, the eighth, opened and left, and the ninth, reset to nothing.
    QCOMPARE(fromListing.orders().size(), 7);
    QCOMPARE(listed->last().id, 1);
    // The moved order must still be matched with its own ending and events. Were the two lists
    // paired by position and not by number, it would show the dishes of a neighbour.
    QCOMPARE(listed->last().dishes.size(), 1);
    QCOMPARE(listed->last().dishes.first().name, rice.name);
    QCOMPARE(stored->last().dishes, QList<OrderedDish> {rice});
    QCOMPARE(stored->first().dishes.size(), 1);
    const auto reopenedOrder = std::find_if(stored->cbegin(), stored->cend(),
                                            [&](const StoredOrder &order) { return order.id == *reopened; });
    QVERIFY(reopenedOrder != stored->cend());
    // The soup added after the confirmation must not be here. The total of 3 that was confirmed
    // and the dishes shown for it stay in step.
    QCOMPARE(reopenedOrder->dishes, QList<OrderedDish> {rice});
    const ReportPeriod period {now.date(), now.date()};
    const TakingsReport listingReport(fromListing, period);
    const TakingsReport replayedReport(replayed, period);
    // The same text and tables from both sides show that the listing, which does not have
    // everything the events have, still has all that a report needs.
    QCOMPARE(listingReport.text(QString()), replayedReport.text(QString()));
    QCOMPARE(listingReport.csvOrders(), replayedReport.csvOrders());
    QCOMPARE(listingReport.csvDishes(), replayedReport.csvDishes());
    // The fifth order's ending kept no dishes, so these names had to come from its events. The
    // name with the separator in it must appear as one dish and not be split in two.
    QVERIFY(listingReport.csvOrders().contains(separated.name + QStringLiteral("; 西湖牛肉羹")));

    // The listing takes an ended order's dishes from its ending alone.
    QVERIFY(m_fixture.run(m_location, QStringLiteral("UPDATE quorin_event SET dishes = 'kept' || dishes"
                                                     " WHERE order_id = 7 AND kind = 'confirmed'")));
    // The change was made in the ending while the dish events were left as they were, so the
    // altered name can have come from nowhere but the ending.
    const auto relisted = journal->listed(now.addSecs(-600), now.addSecs(600), &error);
    QVERIFY2(relisted, qPrintable(error));
    const auto seventh = std::find_if(relisted->cbegin(), relisted->cend(),
                                      [](const StoredOrder &order) { return order.id == 7; });
    QVERIFY(seventh != relisted->cend());
    QCOMPARE(seventh->dishes.first().name, QStringLiteral("kept宫保鸡丁"));
}

// The menu that each older fixture holds.
enum class FixtureMenu { Delivered, OwnOfVersion2 };
Q_DECLARE_METATYPE(FixtureMenu)

void JournalTest::migratesFromOlderSchemas_data()
{
    // One row for each engine and older version. The expected print columns follow from what that
    // version could store: 0 and an empty text where no print job was recorded.
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<FixtureMenu>("fixtureMenu");
    // What order 1's bill print left: the job and why it did not print.
    QTest::addColumn<qint64>("printJob");
    QTest::addColumn<QString>("printFailure");
    // The time of the fixture's latest row.
    QTest::addColumn<QTime>("latest");
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        QTest::addRow("%s v1", engineName(engine)) << engine << QString("v1") << FixtureMenu::Delivered
                                                   << 0ll << QString() << QTime(11, 30, 5);
        QTest::addRow("%s v2", engineName(engine)) << engine << QString("v2") << FixtureMenu::OwnOfVersion2
                                                   << 0ll << QString() << QTime(11, 30, 5);
        // Version 3 kept the job in the total's column and the reason in the
        // dish name's.
        QTest::addRow("%s v3", engineName(engine)) << engine << QString("v3") << FixtureMenu::OwnOfVersion2
                                                   << 42ll << QString("Receipt: the printer is off") << QTime(11, 31, 12);
        // Version 4 kept no dishes in an order's ending.
        QTest::addRow("%s v4", engineName(engine)) << engine << QString("v4") << FixtureMenu::OwnOfVersion2
                                                   << 42ll << QString("Receipt: the printer is off") << QTime(11, 31, 12);
    }
}

void JournalTest::migratesFromOlderSchemas()
{
    QFETCH(Engine, engine);
    QFETCH(QString, fixture);
    QFETCH(FixtureMenu, fixtureMenu);
    QFETCH(qint64, printJob);
    QFETCH(QString, printFailure);
    QFETCH(QTime, latest);
    // The fixture is set up as the older version left it, and opening the journal for taking
    // orders is what migrates it. There is no separate call for that.
    m_location = m_fixture.withFixture(engine, fixture, QFINDTESTDATA("data/journal"));
    auto journal = openJournal();
    QVERIFY2(journal->isUsable(), qPrintable(journal->problemText()));
    QCOMPARE(journal->storedVersion(), OrderJournal::schemaVersion);
    // Starts from the delivered menu, which holds for version 1, and is replaced by the single
    // dish that the later fixtures have. A migration must keep such a menu and not put the
    // delivered one in its place.
    Menu fixtureOwn = Menu::delivered();
    if (fixtureMenu == FixtureMenu::OwnOfVersion2) {
        fixtureOwn = Menu();
        fixtureOwn.tabs[0] = {QStringLiteral("凉菜"), {{QStringLiteral("拍黄瓜"), 9}}};
    }

    QString error;
    // The day is cut at UTC+8, the offset the orders were opened at, and not in the zone of the
    // machine. 19:02:03 there is 11:02:03 UTC, so both orders lie within this one day.
    const QDateTime day(QDate(2026, 12, 15), QTime(0, 0), Qt::OffsetFromUTC, 8 * 3600);
    const auto stored = journal->orders(day, day.addDays(1), &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->size(), 2);
    QCOMPARE(stored->at(0).state, StoredOrder::State::Confirmed);
    QCOMPARE(stored->at(0).total, 15);
    QCOMPARE(stored->at(0).dishes.size(), 2);
    QCOMPARE(stored->at(0).openedAt, QDateTime(QDate(2026, 12, 15), QTime(19, 2, 3), Qt::OffsetFromUTC, 8 * 3600));
    QCOMPARE(stored->at(0).printJob, printJob);
    // A printer is known only where a job was recorded: the same row that expects job 42 expects
    // "Receipt", and a row with job 0 expects neither.
    QCOMPARE(stored->at(0).sentTo, printJob ? QString("Receipt") : QString());
    QCOMPARE(stored->at(0).printFailure, printFailure);
    QCOMPARE(stored->at(0).printedOn, QString());
    QCOMPARE(stored->at(1).state, StoredOrder::State::Unfinished);
    QCOMPARE(journal->tablesWithUnfinishedOrders({3, 5}, &error), QSet<int> {5});
    QCOMPARE(journal->menu(&error), fixtureOwn);
    // The orders were taken by a lone restaurant, whose site has no name.
    QCOMPARE(journal->site(&error), QString(""));
    QCOMPARE(stored->at(1).site, QString(""));
    const auto sites = journal->sites(&error);
    QVERIFY2(sites, qPrintable(error));
    QCOMPARE(sites->size(), 1);
    QCOMPARE(sites->first().site, QString(""));
    // Given in UTC, unlike the opening time above: 11:30:05 here is 19:30:05 on the restaurant's
    // clock.
    QCOMPARE(sites->first().latest, QDateTime(QDate(2026, 12, 15), latest, Qt::UTC));

    // The report lists the orders that ended before as they were, from
    // their events.
    const auto listed = journal->listed(day, day.addDays(1), &error);
    QVERIFY2(listed, qPrintable(error));
    const ReportPeriod period {day.date(), day.date()};
    QCOMPARE(TakingsReport(Takings(*listed), period).text(QString()),
             TakingsReport(Takings(*stored), period).text(QString()));

    // Once migrated, the new parts are written and read like the old: the
    // unfinished order, confirmed now, keeps its dishes.
    QVERIFY2(journal->record(stored->at(1).id, OrderStep::confirm(6), &error), qPrintable(error));
    // The dish was recorded under the older schema and its ending written under the new one. For
    // the text to be complete, the ending has to gather the dish from the migrated events: one 紫菜汤
    // at 6, which is also the confirmed total.
    QCOMPARE(m_fixture.value(m_location, QStringLiteral("SELECT dishes FROM quorin_event"
                                                        " WHERE kind = 'confirmed' AND order_id = 2")),
             QVariant(QStringLiteral("紫菜汤\u001f6")));
    // The change is made to the last part of a delivered menu and read through a journal opened
    // afresh, so the menu has to have been stored and not merely remembered.
    Menu menu = Menu::delivered();
    menu.tabs[4].dishes.append({QStringLiteral("茶水"), 2});
    QVERIFY2(journal->replaceMenu(menu, &error), qPrintable(error));
    journal = openJournal();
    QCOMPARE(journal->menu(&error), menu);
}

// A site of a chain is named before it takes orders; its orders carry the
// name, and a journal that holds another site's orders keeps its own.
void JournalTest::siteIsNamedOnce()
{
    QFETCH(Engine, engine);
    useFreshJournal(engine);
    auto journal = openJournal();
    auto otherTerminal = openJournal();
    QString error;
    // Quotes and a backslash, which the reads of a report write into their
    // statements on PostgreSQL.
    const QString name = QStringLiteral("北店 O'Hara\\");
    // Refused are an empty name, one that starts with a blank, one with a line break and one of 65
    // characters. These come first, while the site is still unnamed, so the refusal is due to the
    // name and to nothing else.
    for (const QString &bad : {QString(""), QString(" north"), QString("no\nrth"), QString(65, u'x')})
        QVERIFY(!journal->setSite(bad, &error));
    QVERIFY2(journal->setSite(name, &error), qPrintable(error));
    // The second journal was open before the site was named and is not opened again; it must read
    // the name from the database and not keep what it saw at the start.
    QCOMPARE(otherTerminal->site(&error), name);

    std::unique_ptr<JournalOrder> order = JournalOrder::take(*otherTerminal, 3, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    apply(*order, Step::Rice);
    apply(*order, Step::Confirm);
    // Giving the same name again succeeds even though orders now exist, so a terminal can be set
    // up twice alike. A different name is refused, and the message gives the name that the journal
    // keeps.
    QVERIFY2(journal->setSite(name, &error), qPrintable(error));
    QVERIFY(!journal->setSite(QStringLiteral("south"), &error));
    QVERIFY2(error.contains(name), qPrintable(error));
    QCOMPARE(journal->site(&error), name);
    const QDateTime now = QDateTime::currentDateTime();
    const auto stored = journal->orders(now.addSecs(-60), now.addSecs(60), &error);
    QVERIFY2(stored && stored->size() == 1, qPrintable(error));
    QCOMPARE(stored->first().site, name);
    QCOMPARE(stored->first().total, 3);
    const auto listed = journal->listed(now.addSecs(-60), now.addSecs(60), &error);
    QVERIFY2(listed && listed->size() == 1, qPrintable(error));
    // Checked through both ways of reading, since each builds its own statement and the quote and
    // backslash have to survive in both.
    QCOMPARE(listed->first().site, name);
    QCOMPARE(listed->first().total, 3);

    // A lone restaurant's journal with orders stays unnamed.
    useFreshJournal(engine);
    auto lone = openJournal();
    order = JournalOrder::take(*lone, 4, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    apply(*order, Step::Rice);
    // Here the site could not be named because an order was already recorded without a name;
    // naming it now would leave one journal with orders of two sites.
    QVERIFY(!lone->setSite(QStringLiteral("north"), &error));
    QCOMPARE(lone->site(&error), QString(""));
}

// Another terminal is taking an order, unnamed, when the site is named on
// PostgreSQL: the naming waits for it (and gives up after the lock's
// timeout) instead of naming the site while an unnamed order goes in.
void JournalTest::namingTheSiteWaitsForAnOrderBeingTaken()
{
    useFreshJournal(Engine::PostgreSQL);
    auto journal = openJournal();
    QVERIFY2(journal->isUsable(), qPrintable(journal->problemText()));
    {
        QSqlDatabase taker = QSqlDatabase::addDatabase("QPSQL", "taker");
        taker.setHostName(m_location.host);
        taker.setPort(m_location.port);
        taker.setDatabaseName(m_location.database);
        taker.setUserName(m_location.user);
        // The row is inserted inside a transaction that stays open, so the journal's connection
        // cannot see the order yet. It can only run into the lock that the insert holds.
        QVERIFY2(taker.open() && taker.transaction(), qPrintable(taker.lastError().text()));
        QSqlQuery order(taker);
        // The site is read from quorin_site within the insert itself, so the row takes whatever
        // name stands at that moment. A naming that slipped in between would leave this order
        // unnamed in a named journal. The offset of 28800 seconds is eight hours.
        QVERIFY2(order.exec("INSERT INTO quorin_order (site, table_no, operator_name, terminal, opened_utc,"
                            " utc_offset) VALUES ((SELECT name FROM quorin_site), 1, 'admin', 'till',"
                            " '2026-12-15T11:02:03.000Z', 28800)"),
                 qPrintable(order.lastError().text()));
        QString error;
        QVERIFY(!journal->setSite(QStringLiteral("north"), &error));
        // The problem must be the lock and not the existing order, which is not committed yet and
        // so cannot be the reason.
        QCOMPARE(journal->lastStepProblem(), OrderJournal::Problem::HeldElsewhere);
        QVERIFY(taker.commit());
    }
    // After the block, so that the handle and the query in it are gone when the connection is
    // removed.
    QSqlDatabase::removeDatabase("taker");
    QString error;
    QCOMPARE(journal->site(&error), QString(""));
    // The same naming is refused again, now for another reason: the order is committed, it has no
    // site, and waiting would not help.
    QVERIFY(!journal->setSite(QStringLiteral("north"), &error));
    QVERIFY2(error.contains("unnamed site"), qPrintable(error));
}

void JournalTest::menuIsSharedThroughTheJournal()
{
    QFETCH(Engine, engine);
    useFreshJournal(engine);
    auto terminal = openJournal();
    auto other = openJournal();
    QString error;
    // A journal made fresh already has the delivered menu; no terminal has to store it first.
    QCOMPARE(terminal->menu(&error), Menu::delivered());

    Menu menu;
    // The menu has gaps on purpose: tab 1 is empty between two filled ones and one dish costs 0.
    // Each tab must come back at its own place, and a price of 0 must stay a price.
    menu.tabs[0] = {QStringLiteral("凉菜"), {{QStringLiteral("拍黄瓜"), 9}, {QStringLiteral("皮蛋豆腐"), 0}}};
    menu.tabs[2] = {QStringLiteral("饮料"), {{QStringLiteral("可乐"), 5}}};
    QVERIFY2(terminal->replaceMenu(menu, &error), qPrintable(error));
    QCOMPARE(other->menu(&error), menu);

    // A replacement that cannot be written leaves the menu as it was.
    {
        MenuWriteBlocker blocker(m_location);
        QVERIFY2(blocker.isHolding(), qPrintable(blocker.error()));
        // The blocker lets readers go on but no writer, so the replacement fails while the menu
        // can still be read. It must go in as a whole or not at all: a menu with its old dishes
        // removed and the new ones missing would be worse than the refusal.
        QVERIFY(!other->replaceMenu(Menu::delivered(), &error));
        QVERIFY2(error.contains("占用"), qPrintable(error));
    }
    QCOMPARE(terminal->menu(&error), menu);

    QVERIFY(other->resetMenu(&error));
    QCOMPARE(terminal->menu(&error), Menu::delivered());
}

void JournalTest::tableBelongsToOneJournalAtATime()
{
    QFETCH(Engine, engine);
    useFreshJournal(engine);
    // Both journals live in one process, so a claim has to belong to the journal's connection. A
    // claim that counted for the whole process would let the second one in.
    auto here = openJournal();
    auto there = openJournal();
    const QList<int> tables {1, 2, 3, 4, 5, 6};
    QString error;
    auto order = JournalOrder::take(*here, 3, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    apply(*order, Step::Rice);

    const QHash<int, QString> seen = there->tablesInUseElsewhere(tables, &error);
    QCOMPARE(seen.keys(), QList<int> {3});
    // The screens name the other terminal by its host; the detail says which
    // process holds the table.
    QCOMPARE(seen.value(3), QSysInfo::machineHostName());
    // A terminal's own claim is not "elsewhere"; if it were listed, the screen would bar its own
    // operator from the table.
    QVERIFY(here->tablesInUseElsewhere(tables, &error).isEmpty());
    QVERIFY(!JournalOrder::take(*there, 3, QStringLiteral("chef"), &error));
    QVERIFY2(error.contains("使用中") && error.contains(Tables::name(3)), qPrintable(error));
    const QString detail = there->detailText();
    QVERIFY2(detail.contains(QSysInfo::machineHostName()), qPrintable(detail));
    // The process number is written down where the claim is a lock file. The blank after %1 is
    // part of the check: without it, process 123 would also be found in 1234.
    if (engine == Engine::SQLite) {
        QVERIFY2(detail.contains(QStringLiteral("process %1 ").arg(QCoreApplication::applicationPid())),
                 qPrintable(detail));
    }
    // Claims go table by table, so the other journal can take table 4 while it is refused table 3,
    // and each sees the other's claim.
    auto other = JournalOrder::take(*there, 4, QStringLiteral("chef"), &error);
    QVERIFY2(other, qPrintable(error));
    QCOMPARE(here->tablesInUseElsewhere(tables, &error).keys(), QList<int> {4});

    // The screen is done with the order, which stays unfinished: the other
    // terminal now takes it up.
    order.reset();
    // Destroying the order let the claim go without ending the order, which is why the table is
    // free and its dish is still there to be restored.
    QVERIFY(there->tablesInUseElsewhere(tables, &error).isEmpty());
    auto taken = JournalOrder::take(*there, 3, QStringLiteral("chef"), &error);
    QVERIFY2(taken, qPrintable(error));
    QVERIFY(taken->wasRestored());
    QCOMPARE(taken->dishes(), QList<OrderedDish> {rice});
    const auto stored = here->orders(QDateTime::currentDateTime().addDays(-1),
                                     QDateTime::currentDateTime().addDays(1), &error);
    QVERIFY2(stored, qPrintable(error));
    // One order for table 3 and one for table 4. A third would mean that the second terminal had
    // opened a new order and not taken up the first one's.
    QCOMPARE(stored->size(), 2);
}

void JournalTest::lastReleaseLetsTheTableGo()
{
    QFETCH(Engine, engine);
    useFreshJournal(engine);
    auto here = openJournal();
    auto there = openJournal();
    QString error;
    // A journal counts its claims on a table: the second call succeeds because it is the same
    // journal, and two releases are then needed. After the first release the other journal is
    // still refused, after the second it gets the table.
    QVERIFY2(here->claimTable(2, &error), qPrintable(error));
    QVERIFY2(here->claimTable(2, &error), qPrintable(error));
    here->releaseTable(2);
    QVERIFY(!there->claimTable(2, &error));
    here->releaseTable(2);
    QVERIFY2(there->claimTable(2, &error), qPrintable(error));

    // A confirmed order lets its table go at once, while its bill is shown.
    auto order = JournalOrder::take(*here, 5, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    apply(*order, Step::Soup);
    QVERIFY(!there->claimTable(5, &error));
    apply(*order, Step::Confirm);
    // The order object still exists here, so it is the confirmation that gave the table back and
    // not the destructor. The bill can stay on the screen while the next guests are served
    // elsewhere.
    QVERIFY2(there->claimTable(5, &error), qPrintable(error));
}

// Who holds a table that this terminal wants: another terminal's claim, or
// another program that holds what a claim is (the same advisory lock in a
// session of its own, or the table's lock file beside the journal) and
// wrote no terminal's name.
enum class Holder { AnotherTerminal, AnotherProgram };
Q_DECLARE_METATYPE(Holder)

namespace {

// Another program's hold on a table, as a claim takes it: on a server the
// advisory lock `key` in a session named "stock count"; beside a file, a
// lock on the table's lock file, with nothing written in it.
class ForeignClaim
{
public:
    // Opens the session on a server but takes no lock yet; on a file there is nothing to do until
    // take(). The fixed name of the connection allows one such object at a time. A session that
    // failed to open shows when take() returns false.
    ForeignClaim(const JournalLocation &location, int table, qint64 key)
        : m_location(location)
        , m_table(table)
        , m_key(key)
    {
        if (location.engine == JournalLocation::Engine::SQLite)
            return;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setDatabaseName(location.database);
        db.setUserName(location.user);
        db.setConnectOptions(QStringLiteral("application_name='stock count'"));
        db.open();
    }
    ~ForeignClaim()
    {
        // The lock goes first, then the session. The handle used for closing is a temporary, so
        // none is left when the connection is removed.
        letGo();
        if (m_location.engine == JournalLocation::Engine::PostgreSQL) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }

    // Tries once and does not wait: true when the table is now held, false when someone else has
    // it. It can be called again after letGo().
    bool take()
    {
        if (m_location.engine == JournalLocation::Engine::SQLite) {
            const QString file = m_location.path + QStringLiteral(".table-%1.lock").arg(m_table);
            m_fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            // Zeroed on purpose: a start and length of 0 cover the whole file however long it
            // gets, and locks of this kind require l_pid to be 0.
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // An open file description lock conflicts with one taken through another open() even
            // within the same process. The older F_SETLK locks belong to the process, so in this
            // test, where both sides share one, they would not keep each other out.
            if (m_fd >= 0 && ::fcntl(m_fd, F_OFD_SETLK, &lock) == 0)
                return true;
            // Closes the file when the lock was refused, so that a failed try leaves no descriptor
            // behind and the next one starts afresh.
            letGo();
            return false;
        }
        QSqlQuery query(QSqlDatabase::database(name, false));
        // The form with two 32-bit keys: the first is the key found from a real claim, the second
        // the table's number. The value is bound as 64 bits, hence the cast. The function answers
        // at once with true or false and does not wait.
        query.prepare(QStringLiteral("SELECT pg_try_advisory_lock(CAST(? AS integer), ?)"));
        query.addBindValue(m_key);
        query.addBindValue(m_table);
        return query.exec() && query.next() && query.value(0).toBool();
    }
    void letGo()
    {
        // Closing the descriptor gives up the lock, since it is the only one for that open file.
        // The lock file itself stays, which does no harm: the lock is the claim, not the file's
        // existence.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (m_location.engine == JournalLocation::Engine::PostgreSQL)
            QSqlQuery(QSqlDatabase::database(name, false)).exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    }
    // The server process of its session.
    QString process() const
    {
        // Meaningful on a server alone, where the session exists. An empty text means that the
        // session could not be asked.
        QSqlQuery query(QSqlDatabase::database(name, false));
        return query.exec(QStringLiteral("SELECT pg_backend_pid()")) && query.next() ? query.value(0).toString()
                                                                                     : QString();
    }

private:
    static inline const QString name = QStringLiteral("foreign claim");
    JournalLocation m_location;
    int m_table;
    qint64 m_key;
    int m_fd = -1;
};

// The server process of a journal's connection.
QString serverProcess(const JournalConnection &connection)
{
    // Asks through the journal's own connection, so the number is that of the session which holds
    // its claims and can be looked for in another terminal's detail.
    QSqlQuery query(connection.database());
    return query.exec(QStringLiteral("SELECT pg_backend_pid()")) && query.next() ? query.value(0).toString()
                                                                                 : QString();
}

// An engine for `location`, connected as a journal's connection connects
// it; null, with `why`, when it cannot connect.
std::unique_ptr<JournalEngine> connectedEngine(const JournalLocation &location, JournalAccess access,
                                               JournalProblem *why)
{
    // The access is part of the connection's name, so an engine for writing and one for reading do
    // not get in each other's way.
    const QString name = QStringLiteral("schema %1").arg(int(access));
    std::unique_ptr<JournalEngine> engine;
    if (location.engine == JournalLocation::Engine::PostgreSQL)
        engine = std::make_unique<PostgresEngine>(location, name);
    else
        engine = std::make_unique<SqliteEngine>(location, name);
    // On failure the engine is destroyed on return and the reason is left in `why`, so a caller
    // checks the pointer and prints the detail.
    if (!engine->connect(access, why))
        return nullptr;
    return engine;
}

// What a database holds that a journal's check could change: the file, or
// each table's columns and the version kept at the server.
QStringList schemaContents(JournalFixture &fixture, const JournalLocation &location)
{
    // For a file the hash of its bytes, which shows any change at all. At a server there is no
    // such thing to compare, so the columns of the tables and the recorded version stand in: those
    // are what a migration would alter.
    if (location.engine == JournalLocation::Engine::SQLite)
        return {QString::fromLatin1(digest(location.path).toHex())};
    return {fixture.value(location, "SELECT string_agg(table_name || '.' || column_name, ','"
                                    " ORDER BY table_name, column_name) FROM information_schema.columns"
                                    " WHERE table_schema = current_schema()").toString(),
            fixture.value(location, "SELECT version FROM quorin_schema").toString()};
}

} // namespace

Q_DECLARE_METATYPE(JournalAccess)

void JournalTest::tableClaims_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<Holder>("holder");
    // Both kinds of holder on both engines, because a claim must also be refused when the lock is
    // held by something that left no trace of who it is.
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        QTest::addRow("%s: another terminal", engineName(engine)) << engine << Holder::AnotherTerminal;
        QTest::addRow("%s: another program", engineName(engine)) << engine << Holder::AnotherProgram;
    }
}

// A claim is refused while anyone else holds the table, saying who, and is
// taken once they let it go; let go, it is another's to take.
void JournalTest::tableClaims()
{
    QFETCH(Engine, engine);
    QFETCH(Holder, holder);
    useFreshJournal(engine);
    JournalConnection here(m_location, JournalAccess::ReadWrite);
    JournalConnection there(m_location, JournalAccess::ReadWrite);
    QVERIFY2(here.isUsable() && there.isUsable(), qPrintable(here.detailText()));
    TableClaims mine(here);
    TableClaims theirs(there);
    const QList<int> tables {1, 2, 3, 4, 5, 6};
    QString error;
    // The other terminal takes the table first in either case. For another program this claim also
    // shows which lock stands for a table, so the test does not have to repeat how the key is
    // worked out.
    QVERIFY2(theirs.claim(3, &error), qPrintable(error));

    // What the screens name the holder by (nothing where it wrote no name),
    // and what the details say of it.
    const QString lockFile = m_location.path + ".table-3.lock";
    QString name;
    QStringList detail;
    std::unique_ptr<ForeignClaim> foreign;
    if (holder == Holder::AnotherTerminal) {
        name = QSysInfo::machineHostName();
        if (engine == Engine::SQLite)
            detail = QStringList {lockFile, QStringLiteral("process %1 ").arg(QCoreApplication::applicationPid())};
        else
            detail = QStringList {"Quorin " + name, "server process " + serverProcess(there)};
    } else {
        // The lock that the other terminal's claim is, taken by another
        // program instead.
        qint64 key = 0;
        if (engine == Engine::PostgreSQL) {
            // For advisory locks with two keys PostgreSQL shows the first in classid, the second
            // in objid, and 2 in objsubid. So the row with objid 3 is the claim on table 3, and
            // its classid is the key to pass on. The database is named too, because the view
            // covers the whole server.
            const QVariant found = m_fixture.value(
                m_location, "SELECT classid FROM pg_locks WHERE locktype = 'advisory' AND objid = 3"
                            " AND objsubid = 2 AND database ="
                            " (SELECT oid FROM pg_database WHERE datname = current_database())");
            QVERIFY2(found.isValid(), qPrintable(m_fixture.error()));
            key = found.toLongLong();
        }
        foreign = std::make_unique<ForeignClaim>(m_location, 3, key);
        // The terminal has to let go before the other program can take the same lock, and the key
        // has to be read before that, while the lock still shows.
        theirs.release(3);
        QVERIFY(foreign->take());
        if (engine == Engine::SQLite) {
            detail = QStringList {lockFile};
        } else {
            name = QStringLiteral("stock count");
            // On a server the session's application name and process can be told even though no
            // terminal wrote them. Beside a file nothing is known but the lock file, so there the
            // name stays empty and the detail is its path.
            detail = QStringList {"\"stock count\"", "server process " + foreign->process()};
        }
    }
    // From here on the checks are the same for both holders; these two hide whether it is the
    // other terminal or the other program that lets go and tries again.
    auto letGo = [&] { foreign ? foreign->letGo() : theirs.release(3); };
    auto takeAgain = [&] { return foreign ? foreign->take() : theirs.claim(3, &error); };

    QVERIFY(!mine.claim(3, &error));
    QCOMPARE(here.lastStepProblem(), JournalConnection::Problem::TableInUse);
    QVERIFY2(error.contains(Tables::name(3)), qPrintable(error));
    for (const QString &words : std::as_const(detail))
        QVERIFY2(here.detailText().contains(words), qPrintable(here.detailText()));
    const QHash<int, QString> held = mine.inUseElsewhere(tables, &error);
    QCOMPARE(held.keys(), QList<int> {3});
    // Where no name is known the value itself is not fixed, but it must not be empty: the next
    // check wants the screen to have something to show.
    if (!name.isEmpty())
        QCOMPARE(held.value(3), name);
    QVERIFY(!held.value(3).isEmpty());

    letGo();
    QVERIFY(mine.inUseElsewhere(tables, &error).isEmpty());
    QVERIFY2(mine.claim(3, &error), qPrintable(error));
    QVERIFY2(mine.holds(3, &error), qPrintable(error));
    // While this terminal holds the table the other side has to be refused, whether it claims as a
    // terminal or goes for the bare lock. Its failed try must also leave no mark, so the next
    // check finds nobody elsewhere.
    QVERIFY(!takeAgain());
    QVERIFY(mine.inUseElsewhere(tables, &error).isEmpty());

    mine.release(3);
    // Asking for a table that was let go is a problem of its own, TableNotHere, and not
    // TableInUse: nobody else has it, this terminal just no longer does.
    QVERIFY(!mine.holds(3, &error));
    QCOMPARE(here.lastStepProblem(), JournalConnection::Problem::TableNotHere);
    QVERIFY2(takeAgain(), qPrintable(error));
}

void JournalTest::schemaTakesWhatTheDatabaseHolds_data()
{
    QTest::addColumn<Engine>("engine");
    // From tests/data/journal; none for a place where no journal is yet.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<JournalAccess>("access");
    QTest::addColumn<JournalConnection::Problem>("problem");
    QTest::addColumn<int>("found");
    using A = JournalAccess;
    using P = JournalConnection::Problem;
    // The last column is the version that the check finds or leaves behind: the current one after
    // making or migrating, 4 when an old journal is only read, 99 for the newer one and 0 where
    // there is no journal.
    const int current = JournalSchema::version;
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        const char *on = engineName(engine);
        QTest::addRow("%s: made", on) << engine << QString() << A::ReadWrite << P::None << current;
        QTest::addRow("%s: version 1 migrated", on) << engine << "v1" << A::ReadWrite << P::None << current;
        QTest::addRow("%s: version 4 migrated", on) << engine << "v4" << A::ReadWrite << P::None << current;
        QTest::addRow("%s: version 4 read", on) << engine << "v4" << A::ReadOnly << P::Older << 4;
        QTest::addRow("%s: newer", on) << engine << "newer" << A::ReadWrite << P::Newer << 99;
        QTest::addRow("%s: newer, read", on) << engine << "newer" << A::ReadOnly << P::Newer << 99;
        QTest::addRow("%s: another program's", on) << engine << "foreign" << A::ReadWrite << P::NotAJournal << 0;
        QTest::addRow("%s: another program's, read", on) << engine << "foreign" << A::ReadOnly << P::NotAJournal << 0;
    }
}

// A journal is made or brought up to this version only to take orders,
// and then holds this version for whoever reads it next; anything else is
// refused as it is, and left so.
void JournalTest::schemaTakesWhatTheDatabaseHolds()
{
    QFETCH(Engine, engine);
    QFETCH(QString, fixture);
    QFETCH(JournalAccess, access);
    QFETCH(JournalConnection::Problem, problem);
    QFETCH(int, found);
    // An empty fixture name stands for a place with nothing in it, and then there are no earlier
    // contents to compare with.
    m_location = fixture.isEmpty() ? m_fixture.fresh(engine)
                                   : m_fixture.withFixture(engine, fixture, QFINDTESTDATA("data/journal"));
    const QStringList before = fixture.isEmpty() ? QStringList() : schemaContents(m_fixture, m_location);
    JournalProblem why;
    {
        // The block closes the engine before the contents are looked at again, so anything written
        // on closing is seen as well.
        const std::unique_ptr<JournalEngine> connected = connectedEngine(m_location, access, &why);
        QVERIFY2(connected, qPrintable(why.detail));
        JournalSchema schema(*connected, access);
        QCOMPARE(schema.check(&why), problem == JournalConnection::Problem::None);
        QCOMPARE(why.kind, problem);
        QCOMPARE(schema.storedVersion(), found);
    }
    if (problem != JournalConnection::Problem::None) {
        // A refusal must leave things exactly as they were: an older journal opened for reading is
        // not migrated, and another program's tables get none of ours beside them.
        QCOMPARE(schemaContents(m_fixture, m_location), before);
        return;
    }
    // Reading accepts no older version, as the row for version 4 shows, so a second check that
    // passes through a fresh read-only engine proves that the new version was really stored.
    const std::unique_ptr<JournalEngine> reader = connectedEngine(m_location, JournalAccess::ReadOnly, &why);
    QVERIFY2(reader, qPrintable(why.detail));
    JournalSchema read(*reader, JournalAccess::ReadOnly);
    QVERIFY2(read.check(&why), qPrintable(why.detail));
    QCOMPARE(read.storedVersion(), JournalSchema::version);
}

// What keeps a connection from its journal, for as long as it does.
enum class Keeping { Nothing, AnotherProgramsLock, ServerGone };
Q_DECLARE_METATYPE(Keeping)

void JournalTest::connectionSaysWhatKeepsItFromTheJournal_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<Keeping>("keeping");
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        QTest::addRow("%s: opened", engineName(engine)) << engine << Keeping::Nothing;
        QTest::addRow("%s: locked by another program", engineName(engine)) << engine << Keeping::AnotherProgramsLock;
    }
    // For PostgreSQL alone, since a file has no server that could go away.
    QTest::newRow("PostgreSQL: the server gone") << Engine::PostgreSQL << Keeping::ServerGone;
}

// A connection says why it cannot be used, refuses every statement with
// those words while it cannot, and is used again by itself once it can;
// only a connection made again after its server was gone counts as one, so
// that the orders and claims on it are checked again.
void JournalTest::connectionSaysWhatKeepsItFromTheJournal()
{
    using Problem = JournalConnection::Problem;
    QFETCH(Engine, engine);
    QFETCH(Keeping, keeping);
    useFreshJournal(engine);
    // Makes the journal and closes it again in one statement, so that what is put in the way next
    // stands before a finished journal and not before an empty place.
    QVERIFY(JournalConnection(m_location, JournalAccess::ReadWrite).isUsable());
    std::unique_ptr<JournalConnection> connection;
    int reconnected = 0;
    bool paused = false;
    // The server is shared by the whole run. If a check fails while it is paused, the guard sets
    // it going again; otherwise every later test on it would hang or fail.
    auto resume = qScopeGuard([this, &paused] {
        if (paused)
            m_fixture.server().resume();
    });
    QString error;
    switch (keeping) {
    case Keeping::Nothing:
        connection = std::make_unique<JournalConnection>(m_location, JournalAccess::ReadWrite);
        QCOMPARE(connection->problem(), Problem::None);
        QVERIFY2(connection->detailText().contains(m_location.describe()), qPrintable(connection->detailText()));
        break;
    case Keeping::AnotherProgramsLock: {
        // The whole file, or the journal's version at the server.
        QSqlDatabase locker = QSqlDatabase::addDatabase(engine == Engine::SQLite ? "QSQLITE" : "QPSQL", "locker");
        // Runs at the end of this case and so lifts the lock before the common checks after the
        // switch. The query is declared later and therefore destroyed earlier, as removeDatabase()
        // needs.
        auto removeLocker = qScopeGuard([&locker] {
            locker.close();
            locker = QSqlDatabase();
            QSqlDatabase::removeDatabase("locker");
        });
        locker.setDatabaseName(engine == Engine::SQLite ? m_location.path : m_location.database);
        locker.setHostName(m_location.host);
        locker.setPort(m_location.port);
        locker.setUserName(m_location.user);
        QVERIFY2(locker.open(), qPrintable(locker.lastError().text()));
        QSqlQuery lock(locker);
        // With locking_mode=EXCLUSIVE SQLite keeps its lock on the file after the COMMIT, until
        // the connection closes, and so shuts out readers too. At the server the lock lasts as
        // long as the open transaction.
        if (engine == Engine::SQLite)
            QVERIFY(lock.exec("PRAGMA locking_mode=EXCLUSIVE") && lock.exec("BEGIN EXCLUSIVE") && lock.exec("COMMIT"));
        else
            QVERIFY(lock.exec("BEGIN") && lock.exec("LOCK TABLE quorin_schema IN ACCESS EXCLUSIVE MODE"));
        // The constructor must come back with a connection that says Busy, not fail or wait for
        // good. The same object is asked again after the lock is gone.
        connection = std::make_unique<JournalConnection>(m_location, JournalAccess::ReadWrite);
        QCOMPARE(connection->problem(), Problem::Busy);
        QVERIFY(!connection->problemDetail().isEmpty());
        QVERIFY(!connection->ready(JournalConnection::Retry::Now, &error));
        QCOMPARE(error, connection->problemText());
        break;
    }
    case Keeping::ServerGone: {
        connection = std::make_unique<JournalConnection>(m_location, JournalAccess::ReadWrite);
        connection->setOnReconnected([&reconnected] { ++reconnected; });
        // The statement has to work once before the server is stopped, so the later failure is a
        // connection that was lost and not one that was never made.
        QVERIFY(connection->statement("SELECT 1").exec());
        paused = m_fixture.server().pause();
        QVERIFY2(paused, qPrintable(m_fixture.server().error()));
        QSqlQuery &select = connection->statement("SELECT 1");
        QVERIFY(!select.exec());
        // Kept as a copy, since the error belongs to a statement that the connection owns and may
        // use again.
        const QSqlError lost = select.lastError();
        QVERIFY(connection->connectionLost(lost, &error));
        QCOMPARE(connection->problem(), Problem::Unreachable);
        QCOMPARE(connection->lastStepProblem(), Problem::Unreachable);
        QVERIFY(!connection->ready(JournalConnection::Retry::Now, &error));
        QCOMPARE(error, connection->problemText());
        // Trying and failing to connect must not be reported as a reconnection; the callback is
        // for the moment when it succeeds.
        QCOMPARE(reconnected, 0);
        // Cleared before resume() is called, so the guard does not resume the server a second time
        // when the test ends.
        paused = false;
        QVERIFY2(m_fixture.server().resume(), qPrintable(m_fixture.server().error()));
        break;
    }
    }
    // The common end of all three cases: whatever stood in the way is gone, and the same object
    // must be usable again without being made anew.
    QVERIFY2(connection->ready(JournalConnection::Retry::Now, &error), qPrintable(error));
    QVERIFY(connection->isUsable());
    QCOMPARE(connection->storedVersion(), JournalSchema::version);
    QVERIFY(connection->statement("SELECT 1").exec());
    // A connection that was merely Busy at the start also becomes ready late, but no earlier
    // session was lost with it, so it counts 0. After the server was gone it counts 1, and the
    // callback has run once.
    QCOMPARE(connection->reconnections(), keeping == Keeping::ServerGone ? 1 : 0);
    if (keeping == Keeping::ServerGone)
        QCOMPARE(reconnected, 1);
}

void JournalTest::badDatabasesAreLeftAlone_data()
{
    // The probe is a query whose answer shows that the foreign contents are still there: the one
    // contact, or the version 99.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<OrderJournal::Problem>("problem");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QVariant>("probed");
    using P = OrderJournal::Problem;
    QTest::newRow("another program's database")
        << "foreign" << P::NotAJournal << "SELECT count(*) FROM contacts" << QVariant(1);
    QTest::newRow("from a newer Quorin")
        << "newer" << P::Newer << "SELECT version FROM quorin_schema" << QVariant(99);
}

void JournalTest::badDatabasesAreLeftAlone()
{
    QFETCH(QString, fixture);
    QFETCH(OrderJournal::Problem, problem);
    QFETCH(QString, probe);
    QFETCH(QVariant, probed);
    m_location = m_fixture.withFixture(Engine::PostgreSQL, fixture, QFINDTESTDATA("data/journal"));
    // The names of all tables in one text, in a fixed order, so a table that was added or dropped
    // by the refused journal changes the comparison.
    const QString tables = "SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables"
                           " WHERE schemaname = current_schema()";
    const QVariant before = m_fixture.value(m_location, tables);
    QVERIFY2(before.isValid(), qPrintable(m_fixture.error()));

    // Both ways of opening must refuse alike. The journal for writing comes first, so if it had
    // altered anything, the read-only one would see the altered database.
    for (OrderJournal::Access access : {OrderJournal::Access::ReadWrite, OrderJournal::Access::ReadOnly}) {
        OrderJournal journal(m_location, access);
        QCOMPARE(journal.problem(), problem);
        QVERIFY2(journal.detailText().contains(m_location.describe()), qPrintable(journal.detailText()));
        QString error;
        QVERIFY(!JournalOrder::take(journal, 1, QStringLiteral("admin"), &error));
        QCOMPARE(error, journal.problemText());
    }
    QCOMPARE(m_fixture.value(m_location, tables), before);
    QCOMPARE(m_fixture.value(m_location, probe).toInt(), probed.toInt());
}

// A port on the loopback address where a socket listens but nothing ever
// answers, as a server that hangs; the socket goes with the object.
class SilentServer
{
public:
    // Asks for port 0, so the system picks a free one, and getsockname() tells which. accept() is
    // not called: the kernel completes connections for a listening socket by itself, so a client
    // gets through and then waits for an answer that does not come. If a call fails, the port
    // stays 0.
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(m_fd, 8) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_fd); }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

enum class Unreachable { NothingListens, NeverAnswers, NoSuchDatabase };
Q_DECLARE_METATYPE(Unreachable)

void JournalTest::unreachableServer_data()
{
    QTest::addColumn<Unreachable>("how");
    QTest::addColumn<QString>("detail");
    QTest::newRow("nothing listens") << Unreachable::NothingListens << "Connection refused";
    QTest::newRow("a server that never answers") << Unreachable::NeverAnswers << "timeout expired";
    QTest::newRow("no such database") << Unreachable::NoSuchDatabase << "does not exist";
}

// A clear message after a few seconds at most, never a hang; the journal
// records nothing, and it tries again at the next action.
void JournalTest::unreachableServer()
{
    QFETCH(Unreachable, how);
    QFETCH(QString, detail);
    // Kept alive through the whole test, so its port goes on accepting connections in the row
    // where the server does not answer.
    SilentServer silent;
    JournalLocation location = JournalLocation::server("127.0.0.1", silent.port(), "quorin", "quorin");
    switch (how) {
    case Unreachable::NothingListens: {
        // Used only to find a port. The object ends with the case and closes its socket, so by the
        // time the journal connects nothing listens there and the connection is refused at once.
        SilentServer gone;
        location.port = gone.port();
        break;
    }
    case Unreachable::NeverAnswers:
        break;
    case Unreachable::NoSuchDatabase:
        // This server is running and answers, but it has no database of that name; the journal
        // must report it as unreachable just as it does a missing server.
        location = JournalLocation::server(m_fixture.server().socketFolder(),
                                           m_fixture.server().port(), "no_such_journal", "quorin");
        break;
    }
    OrderJournal journal(location);
    QCOMPARE(journal.problem(), OrderJournal::Problem::Unreachable);
    QVERIFY2(journal.detailText().contains(location.describe()), qPrintable(journal.detailText()));
    // The English words of the client library go into the detail for whoever looks after the
    // server, and must not appear in the text for the operator.
    QVERIFY2(journal.problemDetail().contains(detail), qPrintable(journal.problemDetail()));
    QVERIFY2(!journal.problemText().contains(detail), qPrintable(journal.problemText()));
    QString error;
    QVERIFY(!JournalOrder::take(journal, 1, QStringLiteral("admin"), &error));
    QCOMPARE(error, journal.problemText());
}

// The terminal's session says who it is, and both its ends give a dead peer
// up within seconds, not the system's two hours: the claims of a terminal
// whose network died then go.
void JournalTest::connectionOptionsReachBothSides()
{
    PgServer &server = m_fixture.server();
    // The client library reads the password for the loopback connection from the file named in
    // this variable. The journal is given none itself, and the guard takes the variable away so
    // that later tests run without it.
    qputenv("PGPASSFILE", server.passFile().toLocal8Bit());
    auto unsetPassFile = qScopeGuard([] { qunsetenv("PGPASSFILE"); });
    // Connected over TCP and not through the server's socket folder, because keepalive and timeout
    // options have no effect on a local socket.
    OrderJournal journal(JournalLocation::server(server.loopbackHost(), server.port(),
                                                 server.database(), server.user()));
    QVERIFY2(journal.isUsable(), qPrintable(journal.problemText()));
    const JournalLocation own = JournalLocation::server(server.socketFolder(), server.port(),
                                                        server.database(), server.user());
    const QString name = PostgresEngine::applicationName();
    QVERIFY(name.startsWith("Quorin "));
    // Finds the journal's session by the name it gave itself; client_port is then the port at this
    // end of the connection. If the name did not arrive no row matches, the port is 0, and the
    // search for the socket below fails.
    const int clientPort = m_fixture.value(own, QString("SELECT client_port FROM pg_stat_activity"
                                                        " WHERE application_name = '%1'"
                                                        " AND client_port IS NOT NULL").arg(name)).toInt();
    const int fd = socketOnLocalPort(clientPort);
    QVERIFY2(fd >= 0, "the journal's session is not named after the terminal");
    QCOMPARE(socketOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    // The longest silence before a dead peer is given up: the wait before the first probe plus all
    // the probes. With 10 seconds, then 3 probes 5 seconds apart, that would be 10 + 5 × 3 = 25,
    // within the limit of 30.
    const int clientSilence = socketOption(fd, IPPROTO_TCP, TCP_KEEPIDLE)
        + socketOption(fd, IPPROTO_TCP, TCP_KEEPINTVL) * socketOption(fd, IPPROTO_TCP, TCP_KEEPCNT);
    QVERIFY2(clientSilence > 0 && clientSilence <= 30, qPrintable(QString::number(clientSilence)));
    // This option is in milliseconds, unlike the keepalive times, so the same limit of 30 seconds
    // is written as 30000. It covers data that was sent but not acknowledged, when no keepalive
    // probes are sent.
    const int clientTimeout = socketOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT);
    QVERIFY2(clientTimeout > 0 && clientTimeout <= 30000, qPrintable(QString::number(clientTimeout)));

    // The server's side, as a session with the terminal's options sees it.
    QSqlDatabase db = server.addDatabase("options", PgServer::Route::Loopback);
    // A second session with the journal's own options, since the server's settings can only be
    // asked from within the session they apply to.
    db.setConnectOptions(PostgresEngine::connectOptions() + ";passfile=" + server.passFile());
    auto removeDb = qScopeGuard([&db] {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("options");
    });
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    QSqlQuery query(db);
    // Value 0 is the same sum of silence as above, now for the server's end, and value 1 its
    // timeout in milliseconds. synchronous_commit must be on, so that a commit is answered once it
    // is on disk and not before.
    QVERIFY(query.exec("SELECT current_setting('tcp_keepalives_idle')::int"
                       " + current_setting('tcp_keepalives_interval')::int"
                       " * current_setting('tcp_keepalives_count')::int,"
                       " current_setting('tcp_user_timeout')::int,"
                       " current_setting('synchronous_commit'), current_setting('application_name')"));
    QVERIFY(query.next());
    QVERIFY2(query.value(0).toInt() > 0 && query.value(0).toInt() <= 30, qPrintable(query.value(0).toString()));
    QVERIFY2(query.value(1).toInt() > 0 && query.value(1).toInt() <= 30000, qPrintable(query.value(1).toString()));
    QCOMPARE(query.value(2).toString(), "on");
    QCOMPARE(query.value(3).toString(), name);
}

// Log stands for the file ending in -wal and IndexWhileShared for the one ending in -shm; SQLite
// keeps both beside an open database in write-ahead mode.
enum class Removed { Log, IndexWhileShared };
Q_DECLARE_METATYPE(Removed)

void JournalTest::filesChangedWhileOpen_data()
{
    QTest::addColumn<Removed>("removed");
    QTest::newRow("the log deleted") << Removed::Log;
    QTest::newRow("the index deleted while another terminal shares the file") << Removed::IndexWhileShared;
}

// A deleted log or index would take clicks that nobody reads again: the
// next step is refused, and what was recorded before it is kept.
void JournalTest::filesChangedWhileOpen()
{
    QFETCH(Removed, removed);
    auto journal = openJournal();
    auto other = openJournal();
    QString error;
    auto order = JournalOrder::take(*journal, 2, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    apply(*order, Step::Rice);
    apply(*order, Step::Soup);
    std::unique_ptr<JournalOrder> shared;
    // For the index a second journal has to have an order in progress, since the point of the row
    // is two terminals sharing the file when it goes.
    if (removed == Removed::IndexWhileShared) {
        shared = JournalOrder::take(*other, 4, QStringLiteral("chef"), &error);
        QVERIFY2(shared, qPrintable(error));
        apply(*shared, Step::KungPao);
    }
    const QString suffix = removed == Removed::Log ? QStringLiteral("-wal") : QStringLiteral("-shm");
    // Linux lets a file be removed while it is open, and the journal would go on writing to it
    // through its descriptor without any error. The refusal therefore has to come from looking at
    // the path, not from a failed write.
    QVERIFY(QFile::remove(journalPath() + suffix));

    QVERIFY(!added(*order, kungPao, &error));
    QCOMPARE(error, journal->problemText());
    QCOMPARE(journal->problem(), OrderJournal::Problem::Replaced);
    QVERIFY2(journal->detailText().contains(suffix), qPrintable(journal->detailText()));
    if (shared)
        QVERIFY(!added(*shared, rice, &error));
    // The refusal holds for later steps too; the journal must not go back to writing after one
    // failed try while the files are still wrong.
    QVERIFY(!added(*order, rice, &error));
    // Orders before journals, and all of it before the file is opened again, so that the new
    // journal starts with no other connection in this process.
    shared.reset();
    order.reset();
    other.reset();
    journal.reset();

    auto reopened = openJournal();
    QVERIFY2(reopened->isUsable(), qPrintable(reopened->detailText()));
    const auto unfinished = reopened->unfinishedOrder(2, &error);
    QVERIFY2(unfinished, qPrintable(error));
    // The two dishes recorded before the file was removed, in their order, and none of the three
    // that were refused after it.
    QCOMPARE(unfinished->dishes, (QList<OrderedDish> {rice, soup}));
}

// The main file alone, as a copy made without its log, holds every
// confirmed order.
void JournalTest::finishedOrderIsInTheMainFile()
{
    auto journal = openJournal();
    QString error;
    auto order = JournalOrder::take(*journal, 1, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    apply(*order, Step::Soup);
    apply(*order, Step::Confirm);
    const QString copy = m_dir->filePath(QStringLiteral("copy.sqlite"));
    // The journal is still open, so nothing was tidied up by closing it: the confirmation itself
    // must have brought the order from the log into the main file.
    QVERIFY(QFile::copy(journalPath(), copy));
    // Opened under another name and for reading, so there is no log beside it that could supply
    // what the main file lacks.
    OrderJournal copied(JournalLocation::file(copy), OrderJournal::Access::ReadOnly);
    const auto orders = copied.orders(QDateTime::currentDateTime().addDays(-1),
                                      QDateTime::currentDateTime().addDays(1), &error);
    QVERIFY2(orders, qPrintable(error));
    QCOMPARE(orders->size(), 1);
    QCOMPARE(orders->first().state, StoredOrder::State::Confirmed);
    QCOMPARE(orders->first().dishes, QList<OrderedDish> {soup});
}

// Another program that holds the whole file locked makes the journal
// busy, not foreign, and it is used again as soon as the lock goes.
void JournalTest::lockedByAnotherProgram()
{
    QVERIFY(openJournal()->isUsable());
    {
        // The block ends the handle and the query, but the connection stays open under its name
        // and keeps the lock. It is closed by that name further down.
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        locker.setDatabaseName(journalPath());
        QVERIFY(locker.open());
        QSqlQuery lock(locker);
        // The three statements together leave the file locked with no transaction open: under this
        // mode the lock outlives the COMMIT.
        QVERIFY(lock.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(lock.exec(QStringLiteral("COMMIT")));
    }
    auto journal = openJournal();
    QCOMPARE(journal->problem(), OrderJournal::Problem::Busy);
    QVERIFY2(journal->problemDetail().contains(QStringLiteral("locked")), qPrintable(journal->problemDetail()));
    QString error;
    QVERIFY(!JournalOrder::take(*journal, 1, QStringLiteral("admin"), &error));
    QCOMPARE(error, journal->problemText());
    QSqlDatabase::database(QStringLiteral("locker"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));

    // The same journal object as before, which was Busy; taking an order is enough to make it try
    // again.
    auto order = JournalOrder::take(*journal, 1, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    apply(*order, Step::Rice);
}

// Another program that holds the write lock of a file not yet made into
// a journal makes it busy too, and it is made as soon as the lock goes.
void JournalTest::writeLockedBeforeTheJournalIsMade()
{
    QVERIFY(QDir().mkpath(QFileInfo(journalPath()).absolutePath()));
    {
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        locker.setDatabaseName(journalPath());
        QVERIFY(locker.open());
        QSqlQuery lock(locker);
        QVERIFY(lock.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && lock.next());
        QCOMPARE(lock.value(0).toString(), QStringLiteral("wal"));
        // Takes the write lock at once while others can still read. The journal thus finds a
        // readable, empty database in which it cannot yet make its tables, and must not take that
        // for a foreign one.
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
    }
    auto journal = openJournal();
    QCOMPARE(journal->problem(), OrderJournal::Problem::Busy);
    QSqlDatabase::database(QStringLiteral("locker"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));

    QString error;
    auto order = JournalOrder::take(*journal, 1, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    apply(*order, Step::Rice);
}

void JournalTest::serverTablesLockedByAnotherProgram_data()
{
    // The whole LOCK command, handed to MenuWriteBlocker in place of its default.
    QTest::addColumn<QByteArray>("lock");
    QTest::newRow("the orders' tables, as VACUUM FULL holds them")
        << QByteArray("LOCK TABLE quorin_order, quorin_event IN ACCESS EXCLUSIVE MODE");
    QTest::newRow("the journal's version") << QByteArray("LOCK TABLE quorin_schema IN ACCESS EXCLUSIVE MODE");
}

// On a server, another program that holds a table of the journal locked
// makes it busy, to be read or written, never damaged or foreign; it is
// used again as soon as the lock goes.
void JournalTest::serverTablesLockedByAnotherProgram()
{
    QFETCH(QByteArray, lock);
    useFreshJournal(Engine::PostgreSQL);
    QVERIFY(openJournal()->isUsable());
    std::unique_ptr<OrderJournal> journal;
    {
        // The blocker is used here with ACCESS EXCLUSIVE, the one mode that also keeps out plain
        // SELECTs, so even a journal opened for reading runs into it.
        MenuWriteBlocker blocker(m_location, lock.constData());
        QVERIFY2(blocker.isHolding(), qPrintable(blocker.error()));
        QCOMPARE(OrderJournal(m_location, OrderJournal::Access::ReadOnly).problem(), OrderJournal::Problem::Busy);
        // Opened while the tables are locked but declared outside the block, so that it is still
        // there when the lock goes and can be seen to recover.
        journal = openJournal();
        QCOMPARE(journal->problem(), OrderJournal::Problem::Busy);
        // The server's words, for whoever looks for the lock, on the tools' one line.
        QVERIFY2(journal->problemDetail().contains(QStringLiteral("lock timeout"))
                     && !journal->englishProblemText().contains(QLatin1Char('\n')),
                 qPrintable(journal->englishProblemText()));
    }
    QString error;
    auto order = JournalOrder::take(*journal, 1, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    apply(*order, Step::Rice);
}

// Each click after the first is the one execution of a statement that the
// connection prepared once: no PREPARE or DEALLOCATE around it.
void JournalTest::aClickIsOneStatementAtTheServer()
{
    useFreshJournal(Engine::PostgreSQL);
    {
        // A superuser, because ALTER SYSTEM changes the settings of the whole server. The two
        // commands go one by one, as ALTER SYSTEM cannot run inside a transaction.
        QSqlDatabase admin = m_fixture.server().addSuperuserDatabase(QStringLiteral("admin"));
        QVERIFY(admin.open());
        QSqlQuery query(admin);
        QVERIFY(query.exec(QStringLiteral("ALTER SYSTEM SET log_statement = 'all'")));
        QVERIFY(query.exec(QStringLiteral("SELECT pg_reload_conf()")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    // The reload only sends a signal and the processes take it up a little later, so the setting
    // is asked for until it shows.
    QTRY_COMPARE(m_fixture.value(m_location, QStringLiteral("SHOW log_statement")).toString(),
                 QStringLiteral("all"));
    auto journal = openJournal();
    QString error;
    auto order = JournalOrder::take(*journal, 1, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    // The first click may still prepare the statement, so it is made before the log is read from.
    apply(*order, Step::Rice);

    QFile log(m_fixture.server().folder() + QStringLiteral("/server.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Goes to the end as it is now, so that readAll() below returns just what the three clicks
    // add.
    log.seek(log.size());
    for (Step step : {Step::Soup, Step::KungPao, Step::Rice})
        apply(*order, step);
    const QList<QByteArray> lines = log.readAll().split('\n');
    qsizetype statements = 0;
    qsizetype executions = 0;
    for (const QByteArray &line : lines) {
        // PostgreSQL logs a plain query as "statement:" and one that comes prepared through the
        // protocol as "execute"; other lines of the log do not count.
        if (!line.contains("LOG:  statement: ") && !line.contains("LOG:  execute "))
            continue;
        ++statements;
        // Counts an execution in either form: an EXECUTE written as SQL, or one through the
        // protocol. What is in `statements` but not here would be a PREPARE, a DEALLOCATE, a BEGIN
        // or a separate query.
        if (line.contains("EXECUTE ") || line.contains("LOG:  execute "))
            ++executions;
    }
    // Three clicks, three executions, and no other statement. If each click were prepared and
    // released again there would still be 3 executions, but 9 statements, which is why both
    // numbers are checked.
    QCOMPARE(executions, 3);
    QCOMPARE(statements, 3);
}

QTEST_MAIN(JournalTest)
#include "tst_journal.moc"
