// A long day at one screen: thousands of clicks and hundreds of orders in one
// process, with the totals checked after every step.

#include "Screens.h"
#include "screens/orderDishes.h"
#include "screens/selectTable.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// `tab` is the page index in the ordering screen's tab widget, and `price` is what one click must
// add to the total.
struct Dish {
    int tab;
    const char *name;
    int price;
};

// Both tests take indexes modulo 13, the number of rows here, so that number must change with the
// table. Names are looked up as written, trailing space included.
const Dish menu[] = {
    {0, "杭州小笼包", 3}, {0, "干拌面 ", 4}, {0, "蒸饺", 3},   {1, "家长豆腐", 8},
    {1, "宫保鸡丁", 12},  {1, "鱼香肉丝", 12}, {2, "西湖牛肉羹", 15}, {2, "紫菜汤", 6},
    {2, "鸡蛋汤", 6},     {3, "米饭", 3},      {3, "馒头", 1},     {3, "面条", 3},
    {4, "餐具", 1},
};

// Waits for the click to be recorded before returning, so the caller can check the total straight
// away.
void order(orderDishes *screen, const Dish &dish)
{
    screen->menu->setCurrentIndex(dish.tab);
    auto *list = screen->menu->currentWidget()->findChild<QTreeWidget *>();
    clickRow(list, itemNamed(list, QString::fromUtf8(dish.name)));
    waitRecorded(screen);
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void tenThousandClicks();
    void fiveHundredOrders();
};

void SoakTest::tenThousandClicks()
{
    FreshJournal journal;
    std::unique_ptr<orderDishes> shown = newOrderScreen();
    orderDishes &screen = *shown;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    int expected = 0;
    for (int click = 0; click < 10000; ++click) {
        // 7 and 13 share no factor, so 13 clicks in a row order each dish once, in the sequence 0,
        // 7, 1, 8 and so on, adding 77.
        const Dish &dish = menu[(click * 7) % 13];
        order(&screen, dish);
        expected += dish.price;
        if (screen.total->text() != QString::number(expected))
            QFAIL(qPrintable(QStringLiteral("click %1: total %2, expected %3")
                                 .arg(click).arg(screen.total->text()).arg(expected)));
        // True at clicks 2499, 4999, 7499 and 9999, the last being the final click.
        if (click % 2500 == 2499) {
            QCOMPARE(screen.myMenu->topLevelItemCount(), click + 1);
            QCOMPARE(screen.order()->dishes().size(), click + 1);
        }
    }
    QCOMPARE(totalCount, expected);
    QTest::mouseClick(screen.reorderBtn, Qt::LeftButton);
    waitRecorded(&screen);
    QCOMPARE(screen.myMenu->topLevelItemCount(), 0);
    QCOMPARE(screen.total->text(), QStringLiteral("0"));
}

void SoakTest::fiveHundredOrders()
{
    FreshJournal journal;
    selectTable tables;
    tables.setJournal(journal.service());
    tables.show();
    for (int round = 0; round < 500; ++round) {
        QStringList dishes;
        int total = 0;
        // Round 7 orders three dishes, rows 7 to 9, for 6 + 6 + 3 = 15 at table 2.
        for (int dish = 0; dish <= round % 5; ++dish) {
            dishes << QString::fromUtf8(menu[(round + dish) % 13].name);
            total += menu[(round + dish) % 13].price;
        }
        serveTable(&tables, round % 6 + 1, dishes, total,
                   round % 2 ? Leave::CloseWindow : Leave::Escape);
        // A failed check inside a helper returns only from that helper, so the loop has to stop
        // itself.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(screensAlive<selectTable>(), 1);
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
