#pragma once

// Helpers the widget tests share: finding screens the way the operator
// sees them, clicking rows of a list and table buttons with the mouse, and a
// journal of a test's own.

#include "OrderJournal.h"
#include "orderDishes.h"

#include <QApplication>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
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
