// The kitchen's stations and tickets: each dish goes to its tab's station,
// its own or none; a confirmation writes one ticket per station with the
// order's dishes, in the same transaction; and terminals that send at once
// never claim the same ticket.

#include "Files.h"
#include "JournalFixture.h"
#include "journal/OrderJournal.h"
#include "journal/TicketLog.h"
#include "order/Menu.h"
#include "service/JournalWorker.h"

#include <QSysInfo>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <array>
#include <memory>

namespace {

QByteArray fixture(const char *name)
{
    return fileContents(QStringLiteral(MENU_FIXTURES "/") + QLatin1String(name));
}

// The routed menu (tests/data/menu/routed.csv): 炒菜类 to 面点, 小吃类 and
// 汤 类 to 热菜 but 紫菜汤 to 冷菜, 主食类 to none but 馒头 to 面点, 其他类 to none.
Menu routedMenu()
{
    return Menu::fromCsv(fixture("routed.csv"), nullptr).value_or(Menu());
}

const QList<KitchenStation> routedStations {
    {QStringLiteral("面点"), {KitchenPrinter::Kind::Network, QStringLiteral("127.0.0.1"), 9101, 58,
                              KitchenPrinter::Mode::Image, {}}, {}},
    {QStringLiteral("热菜"), {KitchenPrinter::Kind::Network, QStringLiteral("127.0.0.1"), 9100, 80,
                              KitchenPrinter::Mode::Text, {}},
     {KitchenPrinter::Kind::Cups, {}, 9100, 80, KitchenPrinter::Mode::Text, QStringLiteral("Kitchen")}},
    {QStringLiteral("冷菜"), {}, {}},
};

OrderedDish dish(const char *name, const char *tab)
{
    const Menu menu = Menu::delivered();
    for (const Menu::Tab &shown : menu.tabs) {
        for (const Menu::Dish &listed : shown.dishes) {
            if (shown.title == QString::fromUtf8(tab) && listed.name == QString::fromUtf8(name))
                return {listed.name, shown.title, listed.priceText()};
        }
    }
    return {QString::fromUtf8(name), QString::fromUtf8(tab), QStringLiteral("0")};
}

using Tickets = QList<KitchenTicket>;

KitchenTicket ticket(const char *station, const QList<KitchenTicket::Line> &lines)
{
    KitchenTicket made;
    made.station = QString::fromUtf8(station);
    made.lines = lines;
    return made;
}

} // namespace

class TicketsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void dishesGoToTheirStations_data();
    void dishesGoToTheirStations();
    void stationsAreKeptWithTheMenu_data() { engineRows(); }
    void stationsAreKeptWithTheMenu();
    void twoSendersNeverClaimTheSameTicket_data() { engineRows(); }
    void twoSendersNeverClaimTheSameTicket();
    void terminalsSendingTogetherSendEachTicketOnce();
    void confirmationWritesATicketPerStation_data() { engineRows(); }
    void confirmationWritesATicketPerStation();
    void failedConfirmationWritesNoTicket_data();
    void failedConfirmationWritesNoTicket();
    void noStationNoTicket_data();
    void noStationNoTicket();

private:
    static void engineRows();
    // A fresh journal on `engine` with the routed menu and its stations.
    std::unique_ptr<OrderJournal> routedJournal(Engine engine);
    // An order at `table`, taken as a terminal takes it (the journal's menu
    // with it), its steps recorded in turn, `beforeLast` run before the last
    // one: whether that was recorded.
    bool takeOrder(int table, const QList<OrderStep> &steps, qint64 *id,
                   const std::function<void()> &beforeLast = {});
    int count(const QString &select) { return m_fixture.value(m_location, select).toInt(); }

    JournalFixture m_fixture;
    JournalLocation m_location;
};

void TicketsTest::initTestCase()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void TicketsTest::engineRows()
{
    QTest::addColumn<Engine>("engine");
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL})
        QTest::newRow(engineName(engine)) << engine;
}

std::unique_ptr<OrderJournal> TicketsTest::routedJournal(Engine engine)
{
    m_location = m_fixture.fresh(engine);
    auto journal = std::make_unique<OrderJournal>(m_location);
    QString error;
    if (!journal->replaceStations(routedStations, &error) || !journal->replaceMenu(routedMenu(), &error))
        qWarning("%s", qPrintable(error));
    return journal;
}

void TicketsTest::dishesGoToTheirStations_data()
{
    QTest::addColumn<QList<OrderedDish>>("dishes");
    QTest::addColumn<Tickets>("tickets");
    QTest::newRow("by tab, in the order first clicked, with counts")
        << QList<OrderedDish> {dish("宫保鸡丁", "小吃类"), dish("蒸饺", "炒菜类"), dish("西湖牛肉羹", "汤 类"),
                               dish("宫保鸡丁", "小吃类"), dish("蒸饺", "炒菜类"), dish("宫保鸡丁", "小吃类")}
        << Tickets {ticket("热菜", {{"宫保鸡丁", 3}, {"西湖牛肉羹", 1}}), ticket("面点", {{"蒸饺", 2}})};
    QTest::newRow("a dish to a station of its own")
        << QList<OrderedDish> {dish("鸡蛋汤", "汤 类"), dish("紫菜汤", "汤 类"), dish("馒头", "主食类")}
        << Tickets {ticket("热菜", {{"鸡蛋汤", 1}}), ticket("冷菜", {{"紫菜汤", 1}}),
                    ticket("面点", {{"馒头", 1}})};
    QTest::newRow("to no station")
        << QList<OrderedDish> {dish("餐具", "其他类"), dish("米饭", "主食类"), dish("面条", "主食类")}
        << Tickets {};
    QTest::newRow("a dish the menu no longer lists")
        << QList<OrderedDish> {dish("酸辣汤", "汤 类"), dish("米饭", "主食类"), dish("家长豆腐", "小吃类")}
        << Tickets {ticket("热菜", {{"家长豆腐", 1}})};
}

void TicketsTest::dishesGoToTheirStations()
{
    QFETCH(QList<OrderedDish>, dishes);
    QFETCH(Tickets, tickets);
    QCOMPARE(routedMenu().kitchenTickets(dishes), tickets);
    // The delivered menu goes nowhere.
    QCOMPARE(Menu::delivered().kitchenTickets(dishes), Tickets());
}

// Every terminal of a journal reads the same stations, printers and routes.
void TicketsTest::stationsAreKeptWithTheMenu()
{
    QFETCH(Engine, engine);
    const std::unique_ptr<OrderJournal> journal = routedJournal(engine);
    QVERIFY2(journal->isUsable(), qPrintable(journal->problemText()));
    OrderJournal other(m_location);
    QString error;
    QCOMPARE(other.stations(&error).value_or(QList<KitchenStation>()), routedStations);
    QCOMPARE(other.menu(&error).value_or(Menu()), routedMenu());

    // A station that dishes go to stays; the menu cannot go to one that is not there.
    QVERIFY(!other.replaceStations(routedStations.mid(0, 2), &error));
    QVERIFY2(error.contains(QStringLiteral("冷菜")), qPrintable(error));
    Menu elsewhere = routedMenu();
    elsewhere.tabs[4].station = QStringLiteral("酒水");
    QVERIFY(!other.replaceMenu(elsewhere, &error));
    QVERIFY2(error.contains(QStringLiteral("酒水")), qPrintable(error));
    QCOMPARE(journal->stations(&error).value_or(QList<KitchenStation>()), routedStations);
    QCOMPARE(journal->menu(&error).value_or(Menu()), routedMenu());
}

// Two terminals sending at once from one journal: on PostgreSQL each claims
// tickets the other has not, and a claim goes with its connection; on
// SQLite one process sends at a time. A ticket sent is claimed by nobody
// again; one that failed is, and in its order.
void TicketsTest::twoSendersNeverClaimTheSameTicket()
{
    QFETCH(Engine, engine);
    std::unique_ptr<OrderJournal> first = routedJournal(engine);
    auto second = std::make_unique<OrderJournal>(m_location);
    QVERIFY2(second->isUsable(), qPrintable(second->problemText()));
    QString error;
    const QDateTime confirmedAt = QDateTime::currentDateTime();
    for (int table = 1; table <= 3; ++table) {
        const std::optional<qint64> order = first->openOrder(table, QStringLiteral("张三"), &error);
        QVERIFY2(order, qPrintable(error));
        QVERIFY2(first->tickets().writeInTransaction(
                     *order, {ticket("热菜", {{"宫保鸡丁", 2}}), ticket("面点", {{"蒸饺", 1}})}, confirmedAt, &error),
                 qPrintable(error));
    }
    const QDateTime since = confirmedAt.addSecs(-60);
    const std::optional<QList<TicketLog::Stored>> all = first->tickets().waiting(since, &error);
    QVERIFY2(all && all->size() == 6, qPrintable(error));
    QCOMPARE(all->at(0).ticket.table, 1);
    QCOMPARE(all->at(0).ticket.operatorName, QStringLiteral("张三"));
    QCOMPARE(all->at(0).ticket.lines, (QList<KitchenTicket::Line> {{"宫保鸡丁", 2}}));

    QList<qint64> claimed;
    for (OrderJournal *sender : {first.get(), second.get(), first.get(), second.get()}) {
        const std::optional<TicketLog::Stored> next = sender->tickets().claimNext({"热菜"}, since, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (next)
            claimed << next->id;
    }
    if (engine == Engine::PostgreSQL) {
        QCOMPARE(claimed, (QList<qint64> {all->at(0).id, all->at(2).id, all->at(4).id}));
    } else {
        // The second process waits until the first sends no more.
        QCOMPARE(claimed, (QList<qint64> {all->at(0).id, all->at(2).id}));
    }
    // The first printed; the second certainly did not, and waits again.
    OrderJournal *failedBy = engine == Engine::PostgreSQL ? second.get() : first.get();
    const qint64 failedOne = claimed[1];
    QVERIFY(first->tickets().record(claimed[0], TicketLog::Event::Sent, "127.0.0.1:9100", {}, &error));
    QVERIFY(first->tickets().record(claimed[0], TicketLog::Event::Printed, "127.0.0.1:9100", {}, &error));
    QVERIFY(failedBy->tickets().record(failedOne, TicketLog::Event::Failed, "127.0.0.1:9100",
                                       QStringLiteral("paper out"), &error));
    for (const TicketLog::Stored &stored : *all)
        first->tickets().release(stored.id);
    // Still claimed by the other terminal, or waiting behind it.
    const std::optional<TicketLog::Stored> held = first->tickets().claimNext({"热菜"}, since, &error);
    QCOMPARE(held ? held->id : 0, engine == Engine::PostgreSQL ? all->at(4).id : failedOne);
    first->tickets().release(held ? held->id : 0);
    // The other terminal goes, and its claims with it.
    second.reset();
    QList<qint64> next;
    for (int i = 0; i < 3; ++i) {
        const std::optional<TicketLog::Stored> claim = first->tickets().claimNext({"热菜"}, since, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (claim)
            next << claim->id;
    }
    QCOMPARE(next, (QList<qint64> {failedOne, all->at(4).id}));
    const std::optional<QList<TicketLog::Stored>> states = first->tickets().tickets(since, &error);
    QVERIFY(states);
    QCOMPARE(states->at(0).state, TicketLog::Event::Printed);
    QCOMPARE(states->at(2).state, TicketLog::Event::Failed);
    QCOMPARE(states->at(2).reason, QStringLiteral("paper out"));
    const std::optional<QList<TicketLog::Stored>> history = first->tickets().history(claimed[0], &error);
    QVERIFY(history && history->size() == 2);
    QCOMPARE(history->at(0).state, TicketLog::Event::Sent);
    QCOMPARE(history->at(1).state, TicketLog::Event::Printed);
    // The terminal that confirmed the orders is told of the ticket that
    // failed, once.
    const std::optional<QList<TicketLog::Stored>> told = first->tickets().toTell(QSysInfo::machineHostName(), 0, &error);
    QVERIFY2(told && told->size() == 1, qPrintable(error));
    QCOMPARE(told->first().id, failedOne);
    QCOMPARE(told->first().reason, QStringLiteral("paper out"));
    QCOMPARE(first->tickets().toTell(QSysInfo::machineHostName(), told->first().eventId, &error)->size(), 0);
    QCOMPARE(first->tickets().toTell(QStringLiteral("another-till"), 0, &error)->size(), 0);
}

bool TicketsTest::takeOrder(int table, const QList<OrderStep> &steps, qint64 *id,
                            const std::function<void()> &beforeLast)
{
    JournalWorker terminal(m_location);
    const JournalWorker::Taken taken = terminal.take(table, QStringLiteral("李四"));
    if (!taken.handle)
        return false;
    *id = m_fixture.value(m_location, QStringLiteral("SELECT max(id) FROM quorin_order WHERE table_no = %1").arg(table))
              .toLongLong();
    bool recorded = false;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (i == steps.size() - 1 && beforeLast)
            beforeLast();
        recorded = terminal.step(taken.handle, steps[i]).recorded;
    }
    return recorded;
}

// Twenty tickets, two terminals on one PostgreSQL sending at once, each
// from its own connection on its own thread: every ticket is sent once.
void TicketsTest::terminalsSendingTogetherSendEachTicketOnce()
{
    std::unique_ptr<OrderJournal> journal = routedJournal(Engine::PostgreSQL);
    QString error;
    const QDateTime since = QDateTime::currentDateTime().addSecs(-60);
    for (int i = 0; i < 10; ++i) {
        const std::optional<qint64> order = journal->openOrder(1 + i % 6, QStringLiteral("张三"), &error);
        QVERIFY2(order && journal->tickets().writeInTransaction(
                              *order, {ticket("热菜", {{"宫保鸡丁", 1}}), ticket("面点", {{"蒸饺", i + 1}})},
                              QDateTime::currentDateTime(), &error),
                 qPrintable(error));
    }
    journal.reset();
    std::array<QList<qint64>, 2> sent;
    const auto send = [this, since](QList<qint64> *mine) {
        OrderJournal terminal(m_location);
        QString why;
        while (const std::optional<TicketLog::Stored> next = terminal.tickets().claimNext({}, since, &why)) {
            terminal.tickets().record(next->id, TicketLog::Event::Sent, QStringLiteral("127.0.0.1:9100"), {}, &why);
            terminal.tickets().release(next->id);
            *mine << next->id;
        }
    };
    std::unique_ptr<QThread> other(QThread::create(send, &sent[1]));
    other->start();
    send(&sent[0]);
    QVERIFY(other->wait(60000));
    QList<qint64> all = sent[0] + sent[1];
    std::sort(all.begin(), all.end());
    QCOMPARE(all.size(), 20);
    QCOMPARE(int(std::unique(all.begin(), all.end()) - all.begin()), 20);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quorin_ticket_event WHERE kind = 'sent'")), 20);
}

// 确认点菜 writes, with the confirmation, a ticket for each station that has
// dishes in the order as it stands then (a reset before counts: only what
// came after it), in the order first clicked, each dish with its count.
void TicketsTest::confirmationWritesATicketPerStation()
{
    QFETCH(Engine, engine);
    const std::unique_ptr<OrderJournal> journal = routedJournal(engine);
    qint64 id = 0;
    const QList<OrderStep> steps {
        OrderStep::dishAt(0, dish("宫保鸡丁", "小吃类")), OrderStep::dishAt(1, dish("蒸饺", "炒菜类")),
        OrderStep::reset(),
        OrderStep::dishAt(0, dish("紫菜汤", "汤 类")), OrderStep::dishAt(1, dish("宫保鸡丁", "小吃类")),
        OrderStep::dishAt(2, dish("餐具", "其他类")), OrderStep::dishAt(3, dish("宫保鸡丁", "小吃类")),
        OrderStep::dishAt(4, dish("馒头", "主食类")), OrderStep::confirm(6 + 12 + 1 + 12 + 1),
    };
    QVERIFY(takeOrder(3, steps, &id));
    QString error;
    const std::optional<QList<TicketLog::Stored>> written = journal->tickets().ofOrder(id, &error);
    QVERIFY2(written, qPrintable(error));
    Tickets tickets;
    for (const TicketLog::Stored &stored : *written) {
        QCOMPARE(stored.state, TicketLog::Event::Waiting);
        QVERIFY(stored.ticket.confirmedAt.isValid());
        KitchenTicket read = stored.ticket;
        read.confirmedAt = QDateTime();
        tickets << read;
    }
    const auto expected = [id](const char *station, const QList<KitchenTicket::Line> &lines) {
        KitchenTicket made = ticket(station, lines);
        made.table = 3;
        made.orderId = id;
        made.operatorName = QStringLiteral("李四");
        return made;
    };
    QCOMPARE(tickets, (Tickets {expected("冷菜", {{"紫菜汤", 1}}), expected("热菜", {{"宫保鸡丁", 2}}),
                                expected("面点", {{"馒头", 1}})}));
    QCOMPARE(journal->order(id, &error)->state, StoredOrder::State::Confirmed);
}

enum class Fault { NewerSchema, TicketRefused };
Q_DECLARE_METATYPE(Fault)

void TicketsTest::failedConfirmationWritesNoTicket_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<Fault>("fault");
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        QTest::addRow("%s, journal migrated by a newer Quorin", engineName(engine)) << engine << Fault::NewerSchema;
        QTest::addRow("%s, the ticket refused", engineName(engine)) << engine << Fault::TicketRefused;
    }
}

// The confirmation and its tickets are one transaction: a confirmation the
// journal refuses writes no ticket, and a ticket it refuses confirms nothing.
void TicketsTest::failedConfirmationWritesNoTicket()
{
    QFETCH(Engine, engine);
    QFETCH(Fault, fault);
    const std::unique_ptr<OrderJournal> journal = routedJournal(engine);
    const bool postgres = engine == Engine::PostgreSQL;
    QString fail;
    if (fault == Fault::NewerSchema)
        fail = postgres ? QStringLiteral("UPDATE quorin_schema SET version = version + 1")
                        : QStringLiteral("PRAGMA user_version = %1").arg(OrderJournal::schemaVersion + 1);
    else if (postgres)
        fail = QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql"
                              " AS $$ BEGIN RAISE EXCEPTION 'no tickets here'; END $$;"
                              " CREATE TRIGGER refuse BEFORE INSERT ON quorin_ticket"
                              " FOR EACH ROW EXECUTE FUNCTION refuse()");
    else
        fail = QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON quorin_ticket"
                              " BEGIN SELECT RAISE(ABORT, 'no tickets here'); END");
    qint64 id = 0;
    bool failed = false;
    QVERIFY(!takeOrder(2, {OrderStep::dishAt(0, dish("蒸饺", "炒菜类")), OrderStep::confirm(3)}, &id,
                       [&] { failed = m_fixture.run(m_location, fail); }));
    QVERIFY2(failed, qPrintable(m_fixture.error()));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quorin_ticket")), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quorin_event WHERE kind = 'confirmed'")), 0);
}

enum class Stations { None, NoneOfTheOrdersDishes };
Q_DECLARE_METATYPE(Stations)

void TicketsTest::noStationNoTicket_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<Stations>("stations");
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        QTest::addRow("%s, the delivered journal", engineName(engine)) << engine << Stations::None;
        QTest::addRow("%s, no dish of the order routed", engineName(engine))
            << engine << Stations::NoneOfTheOrdersDishes;
    }
}

// With no station to tell, the confirmation is what it always was.
void TicketsTest::noStationNoTicket()
{
    QFETCH(Engine, engine);
    QFETCH(Stations, stations);
    std::unique_ptr<OrderJournal> journal;
    if (stations == Stations::None) {
        m_location = m_fixture.fresh(engine);
        journal = std::make_unique<OrderJournal>(m_location);
    } else {
        journal = routedJournal(engine);
    }
    QString error;
    const Menu menu = journal->menu(&error).value_or(Menu());
    QCOMPARE(menu.isRouted(), stations != Stations::None);
    qint64 id = 0;
    QVERIFY(takeOrder(5,
                      {OrderStep::dishAt(0, dish("米饭", "主食类")), OrderStep::dishAt(1, dish("餐具", "其他类")),
                       OrderStep::confirm(4)},
                      &id));
    QCOMPARE(journal->order(id, &error)->state, StoredOrder::State::Confirmed);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM quorin_ticket")), 0);
}

QTEST_MAIN(TicketsTest)
#include "tst_tickets.moc"
