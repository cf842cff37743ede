// A click on a dish, from the mouse to the total shown, with 10 to 10 000
// rows already in the order.

#include "BenchRow.h"
#include "orderDishes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

// Median time of `samples` clicks, in milliseconds; each click's row is taken
// out again afterwards so that the order keeps `rows` rows.
double clickCost(int rows, int samples)
{
    orderDishes screen;
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen))
        qFatal("the screen was not shown");
    QTreeWidgetItem *dish = screen.listDish->topLevelItem(0);
    for (int i = 0; i < rows; ++i)
        screen.dishClicked(dish);
    QCoreApplication::processEvents();

    const QPoint at = screen.listDish->visualItemRect(dish).center();
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(screen.listDish->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (screen.myMenu->topLevelItemCount() != rows + 1)
            qFatal("the click did not order");
        delete screen.myMenu->takeTopLevelItem(0);
        totalCount -= 4;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    double atTen = 0;
    double atMost = 0;
    for (int rows : {10, 100, 1000, 10000}) {
        const double cost = clickCost(rows, 101);
        if (rows == 10)
            atTen = cost;
        atMost = cost;
        benchRow(QStringLiteral("click at %1 rows").arg(rows), cost, "ms", QString(),
                 rows == 10000 ? "< 16 ms" : "-", rows == 10000 ? yesNo(cost < 16) : "-");
    }
    benchRow("click growth 10 000 / 10 rows", atMost / atTen, "x", QString(), "<= 3",
             yesNo(atMost / atTen <= 3));
    return 0;
}
