// The kitchen's tickets, timed from 确认点菜 on the real ordering screen:
// - until the station's printer has proved that the ticket printed, on a
//   PostgreSQL journal with the tests' own receipt printer on 127.0.0.1,
//   beside the same ticket sent through CUPS to a PDF queue (the bill's way
//   to paper);
// - the confirmation's own time with three stations set, beside the same
//   without any station, on each engine;
// - the longest stall of the screen's event loop while the station's
//   printer never answers, and while it drops the connection mid-ticket,
//   beside the same heartbeat over an idle event loop for as long;
// - twenty terminals, each with its own connection and sender, confirming
//   at once to one printer on one PostgreSQL: how many tickets printed
//   once and whole.
// PostgreSQL and CUPS are the tests' private ones, which this program starts
// and removes; so is each test printer.

#include "BenchRow.h"
#include "ClickCost.h"
#include "Heartbeat.h"
#include "JournalFixture.h"
#include "PrivateCups.h"
#include "Screens.h"
#include "TestPrinter.h"
#include "journal/OrderJournal.h"
#include "journal/TicketLog.h"
#include "screens/KitchenNotices.h"
#include "screens/orderDishes.h"
#include "service/JournalService.h"
#include "service/KitchenService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

constexpr double stallGoalMs = 50;
constexpr int terminalCount = 20;

// How long any one ticket may take before the bench gives up on it.
constexpr int patienceMs = 30000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

KitchenPrinter networkPrinter(quint16 port)
{
    KitchenPrinter printer;
    printer.kind = KitchenPrinter::Kind::Network;
    printer.host = QStringLiteral("127.0.0.1");
    printer.port = port;
    return printer;
}

KitchenPrinter cupsQueue(const QString &queue)
{
    KitchenPrinter printer;
    printer.kind = KitchenPrinter::Kind::Cups;
    printer.queue = queue;
    return printer;
}

// The journal at `location` with `stations`, the menu's first tab going to
// the first of them, the second tab to the second, and so on; the other
// tabs go to no station.
void setUpKitchen(const JournalLocation &location, const QList<KitchenStation> &stations)
{
    OrderJournal journal(location);
    QString error;
    std::optional<Menu> menu = journal.menu(&error);
    if (!menu || !journal.replaceStations(stations, &error))
        qFatal("the kitchen could not be set up: %s", qPrintable(error));
    for (qsizetype i = 0; i < stations.size(); ++i)
        menu->tabs[size_t(i)].station = stations.at(i).name;
    if (!journal.replaceMenu(*menu, &error))
        qFatal("the menu could not be routed: %s", qPrintable(error));
}

QString stationName(int i)
{
    static const QStringList names {QStringLiteral("热菜"), QStringLiteral("冷菜"), QStringLiteral("面点")};
    return names.at(i);
}

// How many of the tickets written in this run the journal holds as printed.
class PrintedTickets
{
public:
    explicit PrintedTickets(const JournalLocation &location)
        : m_journal(location)
        , m_since(QDateTime::currentDateTimeUtc().addSecs(-600))
    {
    }

    int count()
    {
        QString error;
        const std::optional<QList<TicketLog::Stored>> tickets = m_journal.tickets().tickets(m_since, &error);
        if (!tickets)
            qFatal("the tickets cannot be read: %s", qPrintable(error));
        return int(std::count_if(tickets->begin(), tickets->end(), [](const TicketLog::Stored &ticket) {
            return ticket.state == TicketLog::Event::Printed;
        }));
    }

    // Polls the journal until `printed` tickets of this run are printed.
    void waitFor(int printed)
    {
        QElapsedTimer waited;
        waited.start();
        while (count() < printed) {
            if (waited.elapsed() > patienceMs)
                qFatal("%d of %d tickets printed: does 确认点菜 write the kitchen's tickets?", count(), printed);
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
    }

private:
    OrderJournal m_journal;
    QDateTime m_since;
};

// A shown ordering screen with table 1's new order of `journal`, holding
// the first dish of each of the menu's first `tabs` tabs, all recorded.
std::unique_ptr<orderDishes> orderReady(JournalService &journal, int tabs)
{
    auto screen = std::make_unique<orderDishes>();
    const Order::Taking taking = takeTable(&journal, 1);
    if (!taking.order)
        qFatal("no order: %s", qPrintable(taking.why.text));
    screen->setMenu(taking.menu);
    screen->setOrder(taking.order);
    screen->show();
    if (!QTest::qWaitForWindowExposed(screen.get()))
        qFatal("the screen was not shown");
    QTreeWidget *const lists[] {screen->listDish, screen->listSnake, screen->listSoup};
    for (int tab = 0; tab < tabs; ++tab) {
        screen->menu->setCurrentIndex(tab);
        clickRow(lists[tab], lists[tab]->topLevelItem(0));
    }
    waitRecorded(*screen);
    if (screen->order()->dishes().size() != tabs)
        qFatal("the dishes were not ordered");
    return screen;
}

// 确认点菜 on `screen`, until the journal has confirmed the order.
void confirm(orderDishes &screen)
{
    QTest::mouseClick(screen.orderBtn, Qt::LeftButton);
    waitRecorded(screen);
    if (!screen.order()->isFinished())
        qFatal("the order was not confirmed");
}

// The terminal's kitchen sender, woken as the terminal wakes it: by each
// confirmation recorded through `journal`.
class Kitchen : public KitchenService
{
public:
    Kitchen(const JournalLocation &location, JournalService &journal)
        : KitchenService(location)
    {
        connect(&journal, &JournalService::orderConfirmed, this, &KitchenService::wake);
    }
};

// The bill that the confirmation opened goes, with the ordering screen.
void closeScreens(std::unique_ptr<orderDishes> &screen)
{
    screen.reset();
    for (QWidget *window : QApplication::topLevelWidgets())
        window->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Median time from the click on 确认点菜 until the journal holds the
// station's ticket as printed: the sender records that as soon as the
// printer's proof is in.
double confirmToPrinted(const JournalLocation &location, const KitchenPrinter &printer, int samples)
{
    setUpKitchen(location, {{stationName(0), printer, {}}});
    JournalService journal(location);
    journal.open();
    Kitchen kitchen(location, journal);
    PrintedTickets printed(location);
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        std::unique_ptr<orderDishes> screen = orderReady(journal, 1);
        QElapsedTimer timer;
        timer.start();
        confirm(*screen);
        printed.waitFor(i + 1);
        times.push_back(timer.nsecsElapsed() / 1e6);
        closeScreens(screen);
    }
    return median(times);
}

void proofRows(JournalFixture &places)
{
    TestPrinter printer;
    if (!printer.start())
        qFatal("%s", qPrintable(printer.error()));
    const double network = confirmToPrinted(places.fresh(Engine::PostgreSQL), networkPrinter(printer.port()), 51);
    const double throughCups = confirmToPrinted(places.fresh(Engine::PostgreSQL), cupsQueue(QStringLiteral("PDF")), 11);
    benchRow(QStringLiteral("确认点菜 to the kitchen printer's proof, PostgreSQL, test printer on 127.0.0.1"),
             network, QStringLiteral("ms"),
             QStringLiteral("%1 ms (the same ticket through CUPS to a PDF queue)").arg(throughCups, 0, 'f', 1),
             QStringLiteral("<= 50 ms"), yesNo(network <= 50));
}

// The confirmation's own time on two journals of one engine, taken in
// turn: with three stations, each with a test printer of its own and every
// ticket printed before the next confirmation; and without any station.
void stationsRow(JournalFixture &places, Engine engine, int samples)
{
    TestPrinter printers[3];
    QList<KitchenStation> stations;
    for (int i = 0; i < 3; ++i) {
        if (!printers[i].start())
            qFatal("%s", qPrintable(printers[i].error()));
        stations.append({stationName(i), networkPrinter(printers[i].port()), {}});
    }
    const JournalLocation routed = places.fresh(engine);
    const JournalLocation plain = places.fresh(engine);
    setUpKitchen(routed, stations);
    JournalService withStations(routed);
    JournalService without(plain);
    withStations.open();
    without.open();
    Kitchen kitchen(routed, withStations);
    PrintedTickets printed(routed);
    std::vector<double> timesWith;
    std::vector<double> timesWithout;
    for (int i = 0; i < samples; ++i) {
        // Each first in every other turn, so that neither always follows the other.
        for (bool routedTurn : {i % 2 == 0, i % 2 != 0}) {
            std::unique_ptr<orderDishes> screen = orderReady(routedTurn ? withStations : without, 3);
            QElapsedTimer timer;
            timer.start();
            confirm(*screen);
            (routedTurn ? timesWith : timesWithout).push_back(timer.nsecsElapsed() / 1e6);
            closeScreens(screen);
            if (routedTurn)
                printed.waitFor(3 * (i + 1));
        }
    }
    const double with = median(timesWith);
    const double floor = median(timesWithout);
    benchRow(QStringLiteral("确认点菜 with three kitchen stations, %1").arg(engineName(engine)), with,
             QStringLiteral("ms"), QStringLiteral("%1 ms (no station)").arg(floor, 0, 'f', 3),
             QStringLiteral("<= 1.1 x floor"), yesNo(with <= 1.1 * floor));
}

// The longest gap of the heartbeat while `work` runs the event loop, and
// then while the loop idles for as long.
struct Stall {
    double longestMs = 0;
    double floorMs = 0;
};

Stall heartbeatOver(const std::function<void()> &work)
{
    Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    heartbeat.start();
    work();
    Stall stall;
    stall.longestMs = heartbeat.longestGapMs();
    const qint64 took = clock.elapsed();
    heartbeat.start();
    QEventLoop idle;
    QTimer::singleShot(took, &idle, &QEventLoop::quit);
    idle.exec();
    stall.floorMs = heartbeat.longestGapMs();
    return stall;
}

// The message that tells staff of a kitchen ticket, once it is shown.
QWidget *noticeShown()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("kitchenNotice") && widget->isVisible())
            return widget;
    return nullptr;
}

// 确认点菜 with the station's printer at fault (`fault`, a test printer's
// command): the heartbeat from the click until the message that tells
// staff what became of the ticket is shown, and a little after.
Stall stallWhilePrinter(JournalFixture &places, const QString &fault)
{
    TestPrinter printer;
    if (!printer.start() || !printer.tell(fault))
        qFatal("the test printer did not start at fault: %s", qPrintable(printer.error()));
    const JournalLocation location = places.fresh(Engine::PostgreSQL);
    setUpKitchen(location, {{stationName(0), networkPrinter(printer.port()), {}}});
    JournalService journal(location);
    journal.open();
    Kitchen kitchen(location, journal);
    // The message that staff get opens over the bill, inside the time measured.
    KitchenNotices notices(&kitchen);
    std::unique_ptr<orderDishes> screen = orderReady(journal, 1);
    const auto told = [] { return noticeShown() != nullptr; };
    const Stall stall = heartbeatOver([&] {
        confirm(*screen);
        if (!QTest::qWaitFor(told, patienceMs))
            qFatal("the terminal was not told of a printer at fault (%s)", qPrintable(fault));
        QTest::qWait(100);
    });
    closeScreens(screen);
    // Answering again, it prints what still waits, and the sender ends at once.
    printer.tell(QStringLiteral("answer"));
    return stall;
}

void stallRow(const QString &figure, const Stall &stall)
{
    benchRow(figure, stall.longestMs, QStringLiteral("ms"),
             QStringLiteral("%1 ms (idle event loop)").arg(stall.floorMs, 0, 'f', 3),
             QStringLiteral("< %1 ms").arg(stallGoalMs), yesNo(stall.longestMs < stallGoalMs));
}

// One terminal of twenty: its own connection, an order with two of the
// station's dishes, confirmed as soon as all are ready; then its own
// sender is woken on the main thread, as the terminal's screen would.
class Terminal : public QThread
{
public:
    Terminal(const JournalLocation &location, int index, const Menu &menu, KitchenService *kitchen,
             std::atomic<int> *ready, const std::atomic<bool> *go)
        : m_location(location)
        , m_index(index)
        , m_menu(menu)
        , m_kitchen(kitchen)
        , m_ready(ready)
        , m_go(go)
    {
    }

    qint64 order = 0;
    QString error;

protected:
    void run() override
    {
        OrderJournal journal(m_location);
        // Six tables and twenty terminals: the orders are opened without
        // their table's claim, which is not what is measured here.
        const std::optional<qint64> opened = journal.openOrder(1 + m_index % 6, QStringLiteral("bench"), &error);
        QList<OrderedDish> dishes;
        const Menu::Tab &tab = m_menu.tabs[0];
        for (int i = 0; i < 2; ++i)
            dishes.append({tab.dishes.at(i).name, tab.title, tab.dishes.at(i).priceText()});
        bool filled = opened.has_value();
        for (int i = 0; filled && i < dishes.size(); ++i)
            filled = journal.record(*opened, OrderStep::dishAt(i, dishes.at(i)), &error);
        ++*m_ready;
        while (!m_go->load())
            QThread::yieldCurrentThread();
        if (!filled)
            return;
        qint64 total = 0;
        for (const OrderedDish &dish : dishes)
            total += dish.price.toLongLong();
        // With its tickets, as the order on a terminal's screen confirms.
        OrderStep confirmation = OrderStep::confirm(total);
        confirmation.tickets = m_menu.kitchenTickets(dishes);
        if (!journal.record(*opened, confirmation, &error))
            return;
        order = *opened;
        QMetaObject::invokeMethod(m_kitchen, [kitchen = m_kitchen] { kitchen->wake(); }, Qt::QueuedConnection);
    }

private:
    JournalLocation m_location;
    int m_index;
    Menu m_menu;
    KitchenService *m_kitchen;
    std::atomic<int> *m_ready;
    const std::atomic<bool> *m_go;
};

// The tickets the printer handed back, each as its lines, whole or not.
struct Handed {
    QStringList lines;
    bool whole = false;
};

QList<Handed> handedBack(const TestPrinter &printer)
{
    QList<Handed> handed;
    for (const QString &name : printer.files()) {
        if (!name.endsWith(QStringLiteral(".txt")))
            continue;
        handed.append({TestPrinter::lines(QDir(printer.folder()).filePath(name)),
                       !name.contains(QStringLiteral("uncut"))});
    }
    return handed;
}

// Whether `ticket` is order `order`'s and nothing else: its station once at
// the top, one number, its two dishes, one total.
bool wholeTicketOf(const Handed &ticket, qint64 order, const Menu &menu)
{
    const QString text = ticket.lines.join(QLatin1Char('\n'));
    static const QRegularExpression number(QStringLiteral("单号："));
    return ticket.whole && !ticket.lines.isEmpty() && ticket.lines.first().trimmed() == stationName(0)
        && text.count(number) == 1 && ticket.lines.contains(QStringLiteral("单号：%1").arg(order))
        && text.count(stationName(0)) == 1 && text.contains(menu.tabs[0].dishes.at(0).name)
        && text.contains(menu.tabs[0].dishes.at(1).name) && ticket.lines.contains(QStringLiteral("共2份"));
}

void twentyTerminalsRows(JournalFixture &places)
{
    TestPrinter printer;
    if (!printer.start())
        qFatal("%s", qPrintable(printer.error()));
    const JournalLocation location = places.fresh(Engine::PostgreSQL);
    setUpKitchen(location, {{stationName(0), networkPrinter(printer.port()), {}}});
    Menu menu;
    {
        OrderJournal journal(location);
        QString error;
        const std::optional<Menu> stored = journal.menu(&error);
        if (!stored)
            qFatal("no menu: %s", qPrintable(error));
        menu = *stored;
    }
    std::vector<std::unique_ptr<KitchenService>> kitchens;
    std::vector<std::unique_ptr<Terminal>> terminals;
    std::atomic<int> ready {0};
    std::atomic<bool> go {false};
    for (int i = 0; i < terminalCount; ++i) {
        kitchens.push_back(std::make_unique<KitchenService>(location));
        terminals.push_back(std::make_unique<Terminal>(location, i, menu, kitchens.back().get(), &ready, &go));
        terminals.back()->start();
    }
    while (ready.load() < terminalCount)
        QThread::msleep(1);
    QElapsedTimer took;
    took.start();
    go = true;
    PrintedTickets printed(location);
    const bool allPrinted = QTest::qWaitFor([&] { return printed.count() >= terminalCount; }, patienceMs);
    const double lastMs = took.nsecsElapsed() / 1e6;
    for (const auto &terminal : terminals) {
        terminal->wait();
        if (terminal->order == 0)
            qFatal("a terminal could not confirm: %s", qPrintable(terminal->error));
    }
    // Anything printed twice would come out meanwhile.
    QTest::qWait(2500);
    const QList<Handed> handed = handedBack(printer);
    int once = 0;
    for (const auto &terminal : terminals) {
        const auto ofOrder = [&](const Handed &ticket) {
            return ticket.lines.contains(QStringLiteral("单号：%1").arg(terminal->order));
        };
        const auto found = std::find_if(handed.begin(), handed.end(), ofOrder);
        once += std::count_if(handed.begin(), handed.end(), ofOrder) == 1
            && wholeTicketOf(*found, terminal->order, menu);
    }
    benchRow(QStringLiteral("twenty terminals confirming at once to one kitchen printer: tickets printed once, whole"),
             once, QStringLiteral("of 20"), QString(), QStringLiteral("20"), yesNo(once == terminalCount));
    benchRow(QStringLiteral("  twenty terminals at once: until the last ticket printed"), lastMs,
             QStringLiteral("ms"), QString(), QStringLiteral("-"), allPrinted ? QStringLiteral("-") : QStringLiteral("no"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Before anything in the process talks to a print system.
    PrivateCups cups;
    if (!cups.start())
        qFatal("the private CUPS did not start");
    JournalFixture places;
    if (!places.start())
        qFatal("no PostgreSQL server: %s", qPrintable(places.error()));

    // Given parts (proof, stations, stall, terminals), only those run.
    const QStringList parts = app.arguments().mid(1);
    const auto runs = [&parts](const char *part) { return parts.isEmpty() || parts.contains(QLatin1String(part)); };
    if (runs("proof"))
        proofRows(places);
    if (runs("stations")) {
        stationsRow(places, Engine::SQLite, 101);
        stationsRow(places, Engine::PostgreSQL, 101);
    }
    if (runs("stall")) {
        stallRow(QStringLiteral("longest event-loop stall, 确认点菜 with the kitchen printer silent"),
                 stallWhilePrinter(places, QStringLiteral("silent")));
        stallRow(QStringLiteral("longest event-loop stall, 确认点菜 with the kitchen printer dropping mid-ticket"),
                 stallWhilePrinter(places, QStringLiteral("drop-after 3")));
    }
    if (runs("terminals"))
        twentyTerminalsRows(places);
    return 0;
}
