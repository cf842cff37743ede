// The longest stall of the screen's event loop (the largest gap between two
// beats of a 5 ms heartbeat on the screen's thread) while the ordering screen
// takes 100 clicks on each engine; while the PostgreSQL server is stopped
// (SIGSTOP) for 2 s in the middle of the clicks; and while the journal points
// at a socket that accepts and never answers. Each beside its floor: the
// same heartbeat over an idle event loop for as long, in the same run.

#include "BenchRow.h"
#include "ClickCost.h"
#include "Heartbeat.h"
#include "JournalFixture.h"
#include "Screens.h"
#include "screens/orderDishes.h"
#include "service/JournalService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int clickCount = 100;
constexpr int clickEveryMs = 10;
constexpr double goalMs = 50;

struct Stall {
    double longestMs = 0;
    double floorMs = 0;
};

// The longest gap of the heartbeat while the event loop idles for `ms`.
double idleStall(qint64 ms)
{
    Heartbeat heartbeat;
    heartbeat.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return heartbeat.longestGapMs();
}

// Measures `work`, which runs the event loop until it is done, and then
// the floor for as long.
Stall measure(const std::function<void()> &work)
{
    Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    heartbeat.start();
    work();
    const double longest = heartbeat.longestGapMs();
    return {longest, idleStall(clock.elapsed())};
}

void report(const QString &figure, const Stall &stall)
{
    benchRow(figure, stall.longestMs, "ms",
             QStringLiteral("%1 ms (idle event loop)").arg(stall.floorMs, 0, 'f', 3),
             QStringLiteral("< %1 ms").arg(goalMs), yesNo(stall.longestMs < goalMs));
}

// Clicks the first dish of `screen` `clickCount` times, one click every
// clickEveryMs from the event loop as quick hands would, calling
// `beforeClick(i)` first; then runs the loop until each is recorded.
void clickDishes(orderDishes &screen, const std::function<void(int)> &beforeClick)
{
    QTreeWidgetItem *dish = screen.listDish->topLevelItem(0);
    const QPoint at = screen.listDish->visualItemRect(dish).center();
    QEventLoop loop;
    QTimer hands;
    int clicked = 0;
    QObject::connect(&hands, &QTimer::timeout, [&] {
        beforeClick(clicked);
        QTest::mouseClick(screen.listDish->viewport(), Qt::LeftButton, {}, at);
        if (++clicked == clickCount) {
            hands.stop();
            loop.quit();
        }
    });
    hands.start(clickEveryMs);
    loop.exec();
    waitRecorded(screen);
}

// A shown ordering screen with a new order for table 1 of `journal`.
void openOrder(JournalService &journal, orderDishes &screen)
{
    const Order::Taking taking = takeTable(&journal, 1);
    if (!taking.order)
        qFatal("no order: %s", qPrintable(taking.why.text));
    screen.setMenu(taking.menu);
    screen.setOrder(taking.order);
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen))
        qFatal("the screen was not shown");
}

Stall clicksOn(const JournalLocation &location, const std::function<void(int)> &beforeClick)
{
    JournalService journal(location);
    journal.open();
    orderDishes screen;
    openOrder(journal, screen);
    const Stall stall = measure([&] { clickDishes(screen, beforeClick); });
    if (screen.order()->dishes().size() != clickCount)
        qFatal("%lld of %d clicks recorded", qlonglong(screen.order()->dishes().size()), clickCount);
    return stall;
}

// The server's processes: its postmaster and the processes it started.
QList<pid_t> serverProcesses(const QString &serverFolder)
{
    QFile pidFile(serverFolder + QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        qFatal("no postmaster.pid in %s", qPrintable(serverFolder));
    const QByteArray postmaster = pidFile.readLine().trimmed();
    QList<pid_t> processes {pid_t(postmaster.toInt())};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid …; the name may hold blanks.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after[1] == postmaster)
            processes << pid_t(entry.toInt());
    }
    return processes;
}

void signalAll(const QList<pid_t> &processes, int signal)
{
    for (pid_t process : processes)
        ::kill(process, signal);
}

// Clicks with the server stopped from the 20th click for 2 s.
Stall clicksWhileStopped(JournalFixture &places)
{
    const QString folder = places.server().folder();
    return clicksOn(places.fresh(Engine::PostgreSQL), [&folder](int click) {
        if (click != 20)
            return;
        // The postmaster first, so that it starts no process meanwhile.
        const QList<pid_t> server = serverProcesses(folder);
        signalAll(server, SIGSTOP);
        QTimer::singleShot(2000, [server] { signalAll(server, SIGCONT); });
    });
}

// A listening socket on the loopback address that is never read: the
// system accepts connections into its backlog, and nothing ever answers.
class SilentSocket
{
public:
    SilentSocket()
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const auto *any = reinterpret_cast<sockaddr *>(&address);
        if (m_fd < 0 || ::bind(m_fd, any, length) != 0 || ::listen(m_fd, 64) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("no socket to listen on");
        m_port = ntohs(address.sin_port);
    }
    ~SilentSocket() { ::close(m_fd); }
    SilentSocket(const SilentSocket &) = delete;
    SilentSocket &operator=(const SilentSocket &) = delete;

    int port() const { return m_port; }

private:
    int m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int m_port = 0;
};

// The journal at a socket that accepts and never answers: the journal opens,
// the table screen follows the tables, and table 1 is asked for, until the
// journal gives up on it (or for 10 s).
Stall silentSocket()
{
    SilentSocket silent;
    JournalService journal(JournalLocation::server(QStringLiteral("127.0.0.1"), silent.port(),
                                                   QStringLiteral("quorin"), QStringLiteral("quorin")));
    const Stall stall = measure([&journal] {
        journal.open();
        journal.followTables(true);
        const Order::Taking taking = takeTable(&journal, 1);
        if (taking.order)
            qFatal("a silent socket gave an order");
    });
    journal.stop(std::chrono::milliseconds(100));
    return stall;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    JournalFixture places;
    if (!places.start())
        qFatal("no PostgreSQL server: %s", qPrintable(places.error()));
    const auto normally = [](int) {};
    report("longest event-loop stall, 100 clicks, SQLite", clicksOn(places.fresh(Engine::SQLite), normally));
    report("longest event-loop stall, 100 clicks, PostgreSQL",
           clicksOn(places.fresh(Engine::PostgreSQL), normally));
    report("longest event-loop stall, 100 clicks, PostgreSQL stopped 2 s", clicksWhileStopped(places));
    report("longest event-loop stall, journal at a socket that never answers", silentSocket());
    return 0;
}
