// A click on a dish, from the mouse to the total shown and the dish on disk in
// the order journal, with 10 to 10 000 rows already in the order, beside the
// same screen showing the same row without the journal; and the confirmation
// of an order.

#include "BenchRow.h"
#include "ClickCost.h"
#include "Screens.h"
#include "screens/orderDishes.h"
#include "service/JournalService.h"
#include "service/Order.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// An ordering screen showing table `table`'s order with `rows` rows in it,
// all recorded.
std::unique_ptr<orderDishes> screenWithRows(JournalService &journal, int table, int rows)
{
    auto screen = std::make_unique<orderDishes>();
    const Order::Taking taking = takeTable(&journal, table);
    if (!taking.order)
        qFatal("no order: %s", qPrintable(taking.why.text));
    screen->setMenu(taking.menu);
    screen->setOrder(taking.order);
    QTreeWidgetItem *dish = screen->listDish->topLevelItem(0);
    for (int i = 0; i < rows; ++i)
        screen->dishClicked(dish);
    waitRecorded(*screen);
    return screen;
}

// Median time from the click on "确认点菜" to the bill shown, with the
// confirmation on disk.
double confirmCost(JournalService &journal, int samples)
{
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        auto *screen = new orderDishes;
        const Order::Taking taking = takeTable(&journal, 1);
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
    const std::vector<int> sizes {10, 100, 1000, 10000};
    std::vector<std::unique_ptr<orderDishes>> screens;
    std::vector<TimedClick> clicks;
    for (size_t i = 0; i < sizes.size(); ++i) {
        screens.push_back(screenWithRows(journal, int(i) + 1, sizes[i]));
        clicks.emplace_back(screens.back().get());
    }
    // The floor is the 10 000-row screen itself showing its row without the
    // journal: the same rows in the same memory. Qt lays every row of the
    // list out again after each new one, and that pass takes about twice
    // as long over rows made one recorded click at a time, as these are, as
    // over rows all made at once, as a screen of its own for the floor had
    // them. Like the click at 10 000 rows, it comes after another screen's
    // click.
    clicks.insert(clicks.begin() + 1, TimedClick(screens.back().get(), false));
    std::vector<double> costs = medianClickCosts(clicks, 101);
    const double without = costs[1];
    costs.erase(costs.begin() + 1);
    for (size_t i = 0; i + 1 < sizes.size(); ++i) {
        benchRow(QStringLiteral("click with its durable write at %1 rows").arg(sizes[i]), costs[i], "ms",
                 QString(), "-", "-");
    }
    const double atTen = costs.front();
    const double atMost = costs.back();
    screens.clear();
    benchRow("click with its durable write at 10000 rows", atMost, "ms",
             QStringLiteral("%1 ms (without the journal)").arg(without, 0, 'f', 3),
             "<= floor + 1 ms; < 16 ms", yesNo(atMost <= without + 1 && atMost < 16));
    benchRow("click growth 10 000 / 10 rows", atMost / atTen, "x", QString(), "<= 2",
             yesNo(atMost / atTen <= 2));
    benchRow("confirm, with its durable write", confirmCost(journal, 51), "ms", QString(), "-", "-");
    return 0;
}
