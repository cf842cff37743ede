// Memory: bytes per order row, and memory after many whole orders against
// after fewer: a leak shows as growth between 1 000 and 10 000 orders.

#include "BenchRow.h"
#include "Screens.h"
#include "screens/endorder.h"
#include "screens/orderDishes.h"
#include "screens/selectTable.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <dlfcn.h>
#include <functional>
#include <malloc.h>

namespace {

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// The heap that SQLite holds, its page cache included, from the SQLite
// library that the journal's driver loaded; 0 when none is loaded.
size_t sqliteHeapInUse()
{
    void *library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return 0;
    using MemoryUsed = long long (*)();
    const auto used = reinterpret_cast<MemoryUsed>(dlsym(library, "sqlite3_memory_used"));
    const size_t bytes = used ? size_t(used()) : 0;
    dlclose(library);
    return bytes;
}

// Until `done`, however long the disk takes over thousands of durable
// writes.
void waitFor(const std::function<bool()> &done, const char *what)
{
    if (!waitUntil(done, std::chrono::minutes(10)))
        qFatal("%s did not happen within ten minutes", what);
}

void wholeOrder(selectTable &tables, int round)
{
    tables.findChild<QPushButton *>(QStringLiteral("tableBtn%1").arg(round % 6 + 1))->click();
    waitFor([] { return shownScreen<orderDishes>() != nullptr; }, "the ordering screen");
    orderDishes *order = shownScreen<orderDishes>();
    for (int dish = 0; dish < 3; ++dish)
        order->snakeClicked(order->listSnake->topLevelItem(dish));
    order->orderBtn->click();
    waitFor([] { return shownScreen<endOrder>() != nullptr; }, "the bill screen");
    shownScreen<endOrder>()->reject();
    settle();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FreshJournal journal;
    {
        std::unique_ptr<orderDishes> shown = newOrderScreen();
        orderDishes &screen = *shown;
        screen.show();
        if (!QTest::qWaitForWindowExposed(&screen))
            qFatal("the screen was not shown");
        settle();
        const size_t before = heapInUse();
        for (int i = 0; i < 10000; ++i)
            screen.dishClicked(screen.listDish->topLevelItem(i % 3));
        waitFor([&screen] { return !screen.order()->isRecording(); }, "recording 10 000 dishes");
        settle();
        const double perRow = double(heapInUse() - before) / 10000;
        benchRow("heap per order row at 10 000 rows", perRow, "bytes", QString(), "-", "-");
        // Ended, so that no table starts the orders below with it.
        screen.order()->confirm();
        waitFor([&screen] { return screen.order()->isFinished(); }, "confirming 10 000 dishes");
    }
    settle();

    selectTable tables;
    tables.setJournal(journal.service());
    tables.show();
    if (!QTest::qWaitForWindowExposed(&tables))
        qFatal("the screen was not shown");
    for (int round = 0; round < 1000; ++round)
        wholeOrder(tables, round);
    const size_t heapAfterThousand = heapInUse();
    const size_t sqliteAfterThousand = sqliteHeapInUse();
    const long residentAfterThousand = statusKiB("VmRSS");
    for (int round = 1000; round < 10000; ++round)
        wholeOrder(tables, round);
    const size_t heapAfterTenThousand = heapInUse();
    const size_t sqliteAfterTenThousand = sqliteHeapInUse();
    const long residentAfterTenThousand = statusKiB("VmRSS");

    benchRow("heap after 10 000 orders (floor: after 1 000)", double(heapAfterTenThousand) / 1024, "KiB",
             QStringLiteral("%1 KiB").arg(double(heapAfterThousand) / 1024, 0, 'f', 3), "<= 1.05 x floor",
             yesNo(double(heapAfterTenThousand) <= 1.05 * double(heapAfterThousand)));
    // SQLite's page cache grows with the journal up to its bound; what is
    // left grows only with a leak.
    const double ownAfterThousand = double(heapAfterThousand - sqliteAfterThousand);
    const double ownAfterTenThousand = double(heapAfterTenThousand - sqliteAfterTenThousand);
    benchRow("  of which SQLite's own (floor: after 1 000)", double(sqliteAfterTenThousand) / 1024, "KiB",
             QStringLiteral("%1 KiB").arg(double(sqliteAfterThousand) / 1024, 0, 'f', 3), "-", "-");
    benchRow("  heap after 10 000 orders without SQLite's own (floor: after 1 000)", ownAfterTenThousand / 1024,
             "KiB", QStringLiteral("%1 KiB").arg(ownAfterThousand / 1024, 0, 'f', 3), "<= 1.05 x floor",
             yesNo(ownAfterTenThousand <= 1.05 * ownAfterThousand));
    benchRow("resident after 10 000 orders (floor: after 1 000)", double(residentAfterTenThousand), "KiB",
             QStringLiteral("%1 KiB").arg(residentAfterThousand), "<= 1.05 x floor",
             yesNo(double(residentAfterTenThousand) <= 1.05 * double(residentAfterThousand)));
    return 0;
}
