// A click on a dish, from the mouse to the total shown and the dish on disk in
// the order journal, with 10 to 10 000 rows already in the order, beside the
// same click without the journal; and the confirmation of an order.

#include "BenchRow.h"
#include "ClickCost.h"
#include "JournalService.h"
#include "Order.h"
#include "Screens.h"
#include "orderDishes.h"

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
    const JournalService::Taking taking = takeTable(&journal, table);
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

// Median time, in ms, of `samples` clicks without the journal at `rows`
// rows: a mouse click on the dish list and the dish shown as a recorded one
// is, on a screen showing an order of `rows` dishes that no journal keeps.
double clickWithoutJournal(const Menu &menu, int rows, int samples)
{
    orderDishes screen;
    screen.setMenu(menu);
    const Menu::Dish &first = menu.tabs[0].dishes[0];
    const OrderedDish dish {first.name, menu.tabs[0].title, first.priceText()};
    auto order = std::make_shared<Order>(nullptr, 0, 1, QList<OrderedDish>(rows, dish), false);
    screen.setOrder(order);
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen))
        qFatal("the screen was not shown");
    QCoreApplication::processEvents();
    // Below the dishes, where a click orders nothing and asks the journal nothing.
    const QPoint below(screen.listDish->viewport()->width() / 2, screen.listDish->viewport()->height() - 2);
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(screen.listDish->viewport(), Qt::LeftButton, {}, below);
        emit order->dishAdded(dish);
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (screen.myMenu->topLevelItemCount() != rows + 1)
            qFatal("the dish was not shown");
        delete screen.myMenu->takeTopLevelItem(0);
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
    const double without = clickWithoutJournal(takeTable(&journal, 6).menu, 10000, 101);
    const std::vector<int> sizes {10, 100, 1000, 10000};
    std::vector<std::unique_ptr<orderDishes>> screens;
    std::vector<orderDishes *> clicked;
    for (size_t i = 0; i < sizes.size(); ++i) {
        screens.push_back(screenWithRows(journal, int(i) + 1, sizes[i]));
        clicked.push_back(screens.back().get());
    }
    const std::vector<double> costs = medianClickCosts(clicked, 101);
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
