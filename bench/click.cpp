// A click on a dish, from the mouse to the total shown and the dish on disk in
// the order journal, with 10 to 10 000 rows already in the order; and the
// confirmation of an order.

#include "BenchRow.h"
#include "ClickCost.h"
#include "JournalService.h"
#include "Screens.h"
#include "orderDishes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

// Median time, in ms, of `samples` clicks with `rows` rows in the order.
double clickCost(JournalService &journal, int table, int rows, int samples)
{
    orderDishes screen;
    const JournalService::Taking taking = takeTable(&journal, table);
    if (!taking.order)
        qFatal("no order: %s", qPrintable(taking.why.text));
    screen.setMenu(taking.menu);
    screen.setOrder(taking.order);
    QTreeWidgetItem *dish = screen.listDish->topLevelItem(0);
    for (int i = 0; i < rows; ++i)
        screen.dishClicked(dish);
    waitRecorded(screen);
    return medianClickCost(screen, samples);
}

// Median time from the click on "确认点菜" to the bill shown, with the
// confirmation on disk.
double confirmCost(JournalService &journal, int samples)
{
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        auto *screen = new orderDishes;
        const JournalService::Taking taking = takeTable(&journal, 1);
        screen->setMenu(taking.menu);
        screen->setOrder(taking.order);
        screen->show();
        screen->dishClicked(screen->listDish->topLevelItem(0));
        waitRecorded(*screen);
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(screen->orderBtn, Qt::LeftButton);
        waitRecorded(*screen);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (!screen->order()->isFinished())
            qFatal("the order was not confirmed");
        for (QWidget *window : QApplication::topLevelWidgets())
            window->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    JournalService journal(JournalLocation::terminal());
    journal.open();
    double atTen = 0;
    double atMost = 0;
    int table = 1;
    for (int rows : {10, 100, 1000, 10000}) {
        const double cost = clickCost(journal, table++, rows, 101);
        if (rows == 10)
            atTen = cost;
        atMost = cost;
        benchRow(QStringLiteral("click with its durable write at %1 rows").arg(rows), cost, "ms", QString(),
                 rows == 10000 ? "< 16 ms" : "-", rows == 10000 ? yesNo(cost < 16) : "-");
    }
    benchRow("click growth 10 000 / 10 rows", atMost / atTen, "x", QString(), "<= 3",
             yesNo(atMost / atTen <= 3));
    benchRow("confirm, with its durable write", confirmCost(journal, 51), "ms", QString(), "-", "-");
    return 0;
}
