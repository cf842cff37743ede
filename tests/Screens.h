#pragma once

// Helpers the widget tests share: finding screens the way the operator
// sees them, clicking rows of a list, dishes and table buttons with the
// mouse, taking a whole order, and a journal of a test's own.

#include "journal/OrderJournal.h"
#include "screens/endorder.h"
#include "screens/orderDishes.h"
#include "screens/selectTable.h"
#include "service/JournalService.h"
#include "service/Order.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Runs the event loop until `done`, or for at most `limit`; unlike
// QTRY_VERIFY it goes on as soon as the journal's answer is in.
inline bool waitUntil(const std::function<bool()> &done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    QDeadlineTimer deadline(limit);
    // Wakes the loop now and then, should no answer come.
    QTimer wake;
    wake.start(50);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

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

// The screen of that class that is shown, once the journal has answered
// what opens it; null when none is shown within a few seconds.
template <typename Screen>
Screen *waitForScreen()
{
    waitUntil([] { return shownScreen<Screen>() != nullptr; });
    return shownScreen<Screen>();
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
// The journal opens on its own thread, as the program's does; the one made
// last is the tests' current journal.
class FreshJournal
{
public:
    // In a folder of its own, or in `file` when one is given.
    explicit FreshJournal(const QString &file = QString())
        : m_folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                       ? QStringLiteral("/dev/shm/quorin-test-XXXXXX")
                       : QDir::tempPath() + QStringLiteral("/quorin-test-XXXXXX"))
        , m_file(file.isEmpty() ? m_folder.filePath(QStringLiteral("orders.sqlite")) : file)
        , m_service(location())
    {
        m_service.open();
        waitUntil([this] { return m_service.isOpened(); });
        current() = this;
        // The terminal's journal too, for the tools run in this process and
        // for tests that read back what the screens recorded.
        OrderJournal::setTerminal(std::make_unique<OrderJournal>(location()));
    }
    ~FreshJournal()
    {
        OrderJournal::setTerminal(nullptr);
        current() = nullptr;
    }

    JournalLocation location() const { return JournalLocation::file(m_file); }
    JournalService *service() { return &m_service; }

    static FreshJournal *&current()
    {
        static FreshJournal *journal = nullptr;
        return journal;
    }

private:
    QTemporaryDir m_folder;
    QString m_file;
    JournalService m_service;
};

// The order for `table` and its menu, as the table screen takes them from
// `journal`; no order when the journal does not answer within seconds.
inline Order::Taking takeTable(JournalService *journal, int table)
{
    QObject context;
    std::optional<Order::Taking> taken;
    Order::take(journal, table, QStringLiteral("admin"), &context,
                [&taken](const Order::Taking &taking) { taken = taking; });
    waitUntil([&taken] { return taken.has_value(); });
    return taken.value_or(Order::Taking {});
}

// An ordering screen with a new order for `table` in the current journal.
inline std::unique_ptr<orderDishes> newOrderScreen(int table = 1)
{
    auto screen = std::make_unique<orderDishes>();
    const Order::Taking taking = takeTable(FreshJournal::current()->service(), table);
    if (taking.order) {
        screen->setMenu(taking.menu);
        screen->setOrder(taking.order);
    }
    return screen;
}

// A table screen whose tables open orders in the current journal.
inline std::unique_ptr<selectTable> newTableScreen()
{
    auto screen = std::make_unique<selectTable>();
    screen->setJournal(FreshJournal::current()->service());
    return screen;
}

// Waits until the journal has answered everything asked of it before, and
// the answers have been taken in.
inline void settleJournal()
{
    QObject context;
    bool answered = false;
    FreshJournal::current()->service()->ask<int>(
        &context, [](JournalWorker &) { return 0; }, [&answered](int) { answered = true; });
    waitUntil([&answered] { return answered; });
    QCoreApplication::processEvents();
    if (auto *screen = shownScreen<orderDishes>(); screen && screen->order())
        waitUntil([screen] { return !screen->order()->isRecording(); });
}

// Waits until everything the screen's order asked of the journal is answered.
inline void waitRecorded(orderDishes *screen)
{
    QVERIFY(screen->order());
    QVERIFY(waitUntil([screen] { return !screen->order()->isRecording(); }));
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
            if (screen->order())
                waitRecorded(screen);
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
    orderDishes *order = waitForScreen<orderDishes>();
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

    endOrder *bill = waitForScreen<endOrder>();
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
