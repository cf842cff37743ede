#pragma once

// Helpers the widget tests share: finding screens the way the operator
// sees them, clicking rows of a list and table buttons with the mouse, and a
// journal of a test's own.

#include "OrderJournal.h"
#include "orderDishes.h"
// sees them, clicking rows of a list, dishes and table buttons with the
// mouse, and taking a whole order.

#include "endorder.h"
#include "orderDishes.h"
#include "selectTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

template <typename Screen>
Screen *shownScreen()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *screen = qobject_cast<Screen *>(widget);
        if (screen && screen->isVisible())
            return screen;
    }
    return nullptr;
}

template <typename Screen>
int screensAlive()
{
    int alive = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        alive += qobject_cast<Screen *>(widget) != nullptr;
    return alive;
}

// Runs deferred deletions, as the event loop does between two clicks.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline QTreeWidgetItem *itemNamed(QTreeWidget *list, const QString &name)
{
    const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly, 0);
    return found.size() == 1 ? found.first() : nullptr;
}

inline void clickRow(QTreeWidget *list, QTreeWidgetItem *item)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Clicks the button of table `table` (1 to 6) on the table screen.
inline void clickTable(QWidget *tables, int table)
{
    QTest::mouseClick(tables->findChild<QPushButton *>(QStringLiteral("tableBtn%1").arg(table)),
                      Qt::LeftButton);
}

// A journal of its own in a temporary folder for as long as it lives, so
// that no order is left over from an earlier test or run. It lives in memory
// where it can, since the screens' tests click thousands of times and the
// journal's own tests see to its durability.
class FreshJournal
{
public:
    FreshJournal()
        : m_folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                       ? QStringLiteral("/dev/shm/quorin-test-XXXXXX")
                       : QDir::tempPath() + QStringLiteral("/quorin-test-XXXXXX"))
    {
        OrderJournal::setTerminal(std::make_unique<OrderJournal>(
            JournalLocation::file(m_folder.filePath(QStringLiteral("orders.sqlite")))));
    }
    ~FreshJournal() { OrderJournal::setTerminal(nullptr); }

private:
    QTemporaryDir m_folder;
};

// An ordering screen with a new order for `table` in the terminal's journal.
inline std::unique_ptr<orderDishes> newOrderScreen(int table = 1)
{
    auto screen = std::make_unique<orderDishes>();
    QString error;
    screen->setOrder(Order::take(OrderJournal::terminal(), table, QStringLiteral("admin"), &error));
    return screen;
}

// A click on the dish `name`, after bringing its tab to the front as the
// operator would.
inline void orderByMouse(orderDishes *screen, const QString &name)
{
    for (int i = 0; i < screen->menu->count(); ++i) {
        auto *list = screen->menu->widget(i)->findChild<QTreeWidget *>();
        if (QTreeWidgetItem *item = itemNamed(list, name)) {
            screen->menu->setCurrentIndex(i);
            clickRow(list, item);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no dish named '%1'").arg(name)));
}

// The ways to leave a screen: its own button, Escape, or closing its window.
enum class Leave { Button, Escape, CloseWindow };
Q_DECLARE_METATYPE(Leave)

// Leaves `screen` by `how`; `button` is the screen's own way back, if it has one.
inline void leave(QDialog *screen, QPushButton *button, Leave how)
{
    switch (how) {
    case Leave::Button:
        QVERIFY2(button, "the screen has no button to leave by");
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Leave::Escape:
        QTest::keyClick(screen, Qt::Key_Escape);
        break;
    case Leave::CloseWindow:
        screen->close();
        break;
    }
}

// One whole order from the table screen `tables`: table `table`, each of
// `dishes` clicked, confirmed; the bill shows the table and `total`, and is
// left by `exit` (Escape or closing its window); then the tables are shown
// again and no ordering or bill screen is left. Check
// QTest::currentTestFailed() afterwards.
inline void serveTable(selectTable *tables, int table, const QStringList &dishes, int total,
                       Leave exit)
{
    clickTable(tables, table);
    orderDishes *order = shownScreen<orderDishes>();
    QVERIFY(order);
    QCOMPARE(order->myMenu->topLevelItemCount(), 0);
    QCOMPARE(order->total->text(), QStringLiteral("0"));
    for (const QString &dish : dishes) {
        orderByMouse(order, dish);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(order->total->text(), QString::number(total));
    QTest::mouseClick(order->orderBtn, Qt::LeftButton);

    endOrder *bill = shownScreen<endOrder>();
    QVERIFY(bill);
    QCOMPARE(bill->tableNum->text(), QString::number(table));
    QCOMPARE(bill->tableCount->text(), QString::number(total));
    QCOMPARE(bill->bill().rows.size(), dishes.size());
    leave(bill, nullptr, exit);
    settle();
    QVERIFY(tables->isVisible());
    QCOMPARE(screensAlive<orderDishes>(), 0);
    QCOMPARE(screensAlive<endOrder>(), 0);
}
