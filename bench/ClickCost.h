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

// Median time, in ms, of `samples` clicks on the first dish of each of
// `screens`, one click on each in turn, so that a change in the disk's
// speed falls on all of them alike. Each click's row is taken out of the
// list again, so that the list keeps its size; the order itself grows by
// one dish a click.
inline std::vector<double> medianClickCosts(const std::vector<orderDishes *> &screens, int samples)
{
    struct Target {
        orderDishes *screen;
        int rows;
        QPoint at;
        std::vector<double> times;
    };
    std::vector<Target> targets;
    for (orderDishes *screen : screens) {
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen))
            qFatal("the screen was not shown");
        QTreeWidgetItem *dish = screen->listDish->topLevelItem(0);
        targets.push_back({screen, screen->myMenu->topLevelItemCount(),
                           screen->listDish->visualItemRect(dish).center(), {}});
    }
    QCoreApplication::processEvents();
    for (int i = 0; i < samples; ++i) {
        for (Target &target : targets) {
            QElapsedTimer timer;
            timer.start();
            QTest::mouseClick(target.screen->listDish->viewport(), Qt::LeftButton, {}, target.at);
            waitRecorded(*target.screen);
            QCoreApplication::processEvents();
            target.times.push_back(timer.nsecsElapsed() / 1e6);
            if (target.screen->myMenu->topLevelItemCount() != target.rows + 1)
                qFatal("the click did not order");
            // Untimed, with its repaint: the next click, on another
            // screen, would otherwise pay for it.
            delete target.screen->myMenu->takeTopLevelItem(0);
            QCoreApplication::processEvents();
        }
    }
    std::vector<double> medians;
    for (Target &target : targets) {
        std::sort(target.times.begin(), target.times.end());
        medians.push_back(target.times[target.times.size() / 2]);
    }
    return medians;
}

inline double medianClickCost(orderDishes &screen, int samples)
{
    return medianClickCosts({&screen}, samples).front();
}
