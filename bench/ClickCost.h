#pragma once

// The cost of one click on a dish: from the mouse to the total shown, with
// the dish recorded in the journal, on an ordering screen already showing
// its order.

#include "Order.h"
#include "orderDishes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

// Runs the event loop until the journal has answered every change the
// screen's order asked for.
inline void waitRecorded(orderDishes &screen)
{
    while (screen.order() && screen.order()->isRecording())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Median time, in ms, of `samples` clicks on the first dish of `screen`. Each
// click's row is taken out of the list again, so that the list keeps its
// size; the order itself grows by one dish a click.
inline double medianClickCost(orderDishes &screen, int samples)
{
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen))
        qFatal("the screen was not shown");
    QCoreApplication::processEvents();
    const int rows = screen.myMenu->topLevelItemCount();
    QTreeWidgetItem *dish = screen.listDish->topLevelItem(0);
    const QPoint at = screen.listDish->visualItemRect(dish).center();
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(screen.listDish->viewport(), Qt::LeftButton, {}, at);
        waitRecorded(screen);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (screen.myMenu->topLevelItemCount() != rows + 1)
            qFatal("the click did not order");
        delete screen.myMenu->takeTopLevelItem(0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
