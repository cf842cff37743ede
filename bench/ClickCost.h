#pragma once

// The cost of one click on a dish: from the mouse to the total shown, with
// the dish recorded in the journal, on an ordering screen already showing
// its order.

#include "screens/orderDishes.h"
#include "service/Order.h"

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

// A click to time on a screen: on its menu's first dish, through the
// journal; or, for the floor, a click that orders nothing and the row of the
// order's last dish shown again, as if the journal had just recorded it.
struct TimedClick {
    TimedClick(orderDishes *screen, bool throughJournal = true)
        : screen(screen)
        , throughJournal(throughJournal)
    {
    }
    orderDishes *screen;
    bool throughJournal;
};

// Median time, in ms, of `samples` of each of `clicks`, taken in turn, so
// that a change in the disk's speed falls on all of them alike. Each click's
// row is taken out of the list again, so that the list keeps its size; the
// order itself grows by one dish a click through the journal.
inline std::vector<double> medianClickCosts(const std::vector<TimedClick> &clicks, int samples)
{
    struct Target {
        TimedClick click;
        int rows;
        QPoint at;
        std::vector<double> times;
    };
    std::vector<Target> targets;
    for (const TimedClick &click : clicks) {
        orderDishes *screen = click.screen;
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen))
            qFatal("the screen was not shown");
        if (!click.throughJournal && (!screen->order() || screen->order()->dishes().isEmpty()))
            qFatal("no recorded dish to show again");
        QWidget *list = screen->listDish->viewport();
        // Below the dishes, where a click orders nothing and asks the journal nothing.
        const QPoint below(list->width() / 2, list->height() - 2);
        targets.push_back({click, screen->myMenu->topLevelItemCount(),
                           click.throughJournal
                               ? screen->listDish->visualItemRect(screen->listDish->topLevelItem(0)).center()
                               : below,
                           {}});
    }
    QCoreApplication::processEvents();
    for (int i = 0; i < samples; ++i) {
        for (Target &target : targets) {
            orderDishes &screen = *target.click.screen;
            const QItemSelection marked = screen.listDish->selectionModel()->selection();
            QElapsedTimer timer;
            timer.start();
            QTest::mouseClick(screen.listDish->viewport(), Qt::LeftButton, {}, target.at);
            if (target.click.throughJournal)
                waitRecorded(screen);
            else
                emit screen.order()->dishAdded(screen.order()->dishes().constLast());
            QCoreApplication::processEvents();
            target.times.push_back(timer.nsecsElapsed() / 1e6);
            if (screen.myMenu->topLevelItemCount() != target.rows + 1)
                qFatal("the click did not order");
            // Untimed, with its repaint: the next click, on another
            // screen, would otherwise pay for it.
            delete screen.myMenu->takeTopLevelItem(0);
            // The floor's click below the dishes took the mark off the one
            // clicked through the journal; it is put back as it was.
            if (!target.click.throughJournal)
                screen.listDish->selectionModel()->select(marked, QItemSelectionModel::ClearAndSelect);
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
