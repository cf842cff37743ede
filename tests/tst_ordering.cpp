// Taking orders: the menu, clicks on dishes, the total, the bill, and the
// road from table to bill and back again.

#include "Menu.h"
#include "Price.h"
#include "Screens.h"
#include "endorder.h"
#include "orderDishes.h"
#include "selectTable.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <climits>
#include <memory>

namespace {

// A click on the dish `name`, after bringing its tab to the front as the
// operator would.
void orderByMouse(orderDishes *screen, const QString &name)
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

QStringList rows(const QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0) + QLatin1Char('=') + list->topLevelItem(i)->text(1);
    return texts;
}

// Presses a button of the question that the next modal dialog asks.
void answerNextQuestion(const QString &button)
{
    QTimer::singleShot(0, [button] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->findChild<QPushButton *>(button)->click();
    });
}

class CountingOrder : public orderDishes
{
public:
    void addItems() override
    {
        ++adds;
        orderDishes::addItems();
    }
    void sureOrder() override
    {
        sures += adds;
        orderDishes::sureOrder();
    }
    int adds = 0;
    int sures = 0;
};

} // namespace

class OrderingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void catalogue_data();
    void catalogue();
    void languageChangeKeepsOrder();
    void clicks_data();
    void clicks();
    void doubleClickOrdersTwice();
    void orderListSorts();
    void emptySpaceOrdersNothing();
    void keysOrderNothing();
    void typedTotalIsReplaced();
    void priceText_data();
    void priceText();
    void totalNeverWraps();
    void confirmRunsBothSlotsOnce();
    void billShowsTableAndTotal_data();
    void billShowsTableAndTotal();
    void leavingAsksWhenDishesAreOrdered_data();
    void leavingAsksWhenDishesAreOrdered();
    void hundredOrders();

private:
    std::unique_ptr<FreshJournal> m_journal;
    std::unique_ptr<orderDishes> m_screen;
};

void OrderingTest::init()
{
    m_journal = std::make_unique<FreshJournal>();
    m_screen = newOrderScreen();
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

void OrderingTest::cleanup()
{
    m_screen.reset();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<selectTable *>(widget) || qobject_cast<orderDishes *>(widget)
            || qobject_cast<endOrder *>(widget))
            delete widget;
    }
    m_journal.reset();
}

void OrderingTest::catalogue_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("dishes");
    const QStringList lists {"listDish", "listSnake", "listSoup", "listFood", "listOther"};
    const Menu delivered = Menu::delivered();
    for (int tab = 0; tab < Menu::TabCount; ++tab) {
        QStringList dishes;
        for (const Menu::Dish &dish : delivered.tabs[tab].dishes)
            dishes << dish.name + u'=' + dish.priceText();
        QTest::addRow("%s", qUtf8Printable(delivered.tabs[tab].title)) << lists[tab] << dishes;
    }
}

void OrderingTest::catalogue()
{
    QFETCH(QString, list);
    QFETCH(QStringList, dishes);
    auto *view = m_screen->findChild<QTreeWidget *>(list);
    QVERIFY(view);
    QStringList shown = rows(view);
    // Shown ascending by name; compare as sets, then check the order itself.
    QStringList expected = dishes;
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(shown, expected);
    for (int i = 1; i < view->topLevelItemCount(); ++i)
        QVERIFY(view->topLevelItem(i - 1)->text(0) < view->topLevelItem(i)->text(0));
    QCOMPARE(view->allColumnsShowFocus(), list == QLatin1String("listDish"));
    QCOMPARE(view->sortColumn(), 0);
    QCOMPARE(view->header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

void OrderingTest::languageChangeKeepsOrder()
{
    orderByMouse(m_screen.get(), QString::fromUtf8("宫保鸡丁"));
    orderByMouse(m_screen.get(), QString::fromUtf8("米饭"));
    const QStringList ordered = rows(m_screen->myMenu);
    QVERIFY(QMetaObject::invokeMethod(m_screen.get(), "languageChange"));
    QVERIFY(QMetaObject::invokeMethod(m_screen.get(), "languageChange"));

    const QList<int> counts {3, 3, 3, 3, 1};
    for (int i = 0; i < counts.size(); ++i) {
        auto *list = m_screen->menu->widget(i)->findChild<QTreeWidget *>();
        QCOMPARE(list->topLevelItemCount(), counts[i]);
        QVERIFY(list->selectedItems().isEmpty());
    }
    QCOMPARE(rows(m_screen->myMenu), ordered);
    QCOMPARE(m_screen->total->text(), QStringLiteral("0"));
    QCOMPARE(totalCount, 15);
}

void OrderingTest::clicks_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("total");

    const QString reorder = QStringLiteral("<reorder>");
    QTest::newRow("kung pao once") << QStringList {"宫保鸡丁"} << 1 << "12";
    QTest::newRow("kung pao twice") << QStringList {"宫保鸡丁", "宫保鸡丁"} << 2 << "24";
    QTest::newRow("noodles keep the blank") << QStringList {"干拌面 "} << 1 << "4";
    QTest::newRow("all thirteen")
        << QStringList {"杭州小笼包", "干拌面 ", "蒸饺", "家长豆腐", "宫保鸡丁", "鱼香肉丝",
                        "西湖牛肉羹", "紫菜汤", "鸡蛋汤", "米饭", "馒头", "面条", "餐具"}
        << 13 << "77";
    QTest::newRow("reorder then one dish")
        << QStringList {"西湖牛肉羹", "米饭", reorder, "紫菜汤"} << 1 << "6";
    QTest::newRow("reorder on nothing") << QStringList {reorder} << 0 << "0";
}

void OrderingTest::clicks()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, rowCount);
    QFETCH(QString, total);

    QString last;
    for (const QString &click : clicks) {
        if (click == QLatin1String("<reorder>")) {
            QTest::mouseClick(m_screen->reorderBtn, Qt::LeftButton);
        } else {
            orderByMouse(m_screen.get(), click);
            last = click;
        }
    }
    QCOMPARE(m_screen->myMenu->topLevelItemCount(), rowCount);
    QCOMPARE(m_screen->total->text(), total);
    QCOMPARE(QString::number(totalCount), total);
    if (!last.isEmpty()) {
        // The clicked dish shows selected, and its row carries its name exactly.
        auto *list = m_screen->menu->currentWidget()->findChild<QTreeWidget *>();
        QVERIFY(itemNamed(list, last)->isSelected());
        QVERIFY(!m_screen->myMenu->findItems(last, Qt::MatchExactly, 0).isEmpty());
    }
}

void OrderingTest::doubleClickOrdersTwice()
{
    // What a window system delivers for a quick double click.
    QTreeWidgetItem *item = itemNamed(m_screen->listDish, QString::fromUtf8("蒸饺"));
    const QPoint at = m_screen->listDish->visualItemRect(item).center();
    QWidget *viewport = m_screen->listDish->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QCOMPARE(m_screen->myMenu->topLevelItemCount(), 2);
    QCOMPARE(m_screen->total->text(), QStringLiteral("6"));
}

void OrderingTest::orderListSorts()
{
    for (const char *dish : {"面条", "宫保鸡丁", "米饭", "宫保鸡丁", "餐具"})
        orderByMouse(m_screen.get(), QString::fromUtf8(dish));
    // Ascending by name, as the menu lists are.
    QCOMPARE(rows(m_screen->myMenu),
             QStringList({"宫保鸡丁=12", "宫保鸡丁=12", "米饭=3", "面条=3", "餐具=1"}));

    // A click on the price header sorts by price; new rows then go to their place there.
    QHeaderView *header = m_screen->myMenu->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    QCOMPARE(header->sortIndicatorSection(), 1);
    orderByMouse(m_screen.get(), QString::fromUtf8("家长豆腐"));
    const QStringList byPrice = rows(m_screen->myMenu);
    QStringList prices;
    for (const QString &row : byPrice)
        prices << row.section(QLatin1Char('='), 1);
    QStringList sorted = prices;
    if (header->sortIndicatorOrder() == Qt::AscendingOrder)
        std::sort(sorted.begin(), sorted.end());
    else
        std::sort(sorted.begin(), sorted.end(), std::greater<QString>());
    QCOMPARE(prices, sorted);
    QCOMPARE(byPrice.size(), 6);
    QCOMPARE(m_screen->total->text(), QStringLiteral("39"));
}

void OrderingTest::emptySpaceOrdersNothing()
{
    orderByMouse(m_screen.get(), QString::fromUtf8("馒头"));
    auto *list = m_screen->listFood;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(20, list->viewport()->height() - 5));
    QCOMPARE(m_screen->myMenu->topLevelItemCount(), 1);
    QCOMPARE(m_screen->total->text(), QStringLiteral("1"));
}

void OrderingTest::keysOrderNothing()
{
    m_screen->listDish->setFocus();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(m_screen->listDish, key);
    QCOMPARE(m_screen->myMenu->topLevelItemCount(), 0);
    QCOMPARE(totalCount, 0);
}

void OrderingTest::typedTotalIsReplaced()
{
    orderByMouse(m_screen.get(), QString::fromUtf8("蒸饺"));
    m_screen->total->selectAll();
    QTest::keyClicks(m_screen->total, "9999");
    QCOMPARE(m_screen->total->text(), QStringLiteral("9999"));
    orderByMouse(m_screen.get(), QString::fromUtf8("蒸饺"));
    QCOMPARE(m_screen->total->text(), QStringLiteral("6"));
}

void OrderingTest::priceText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("price");
    QTest::newRow("plain") << "12" << qint64(12);
    QTest::newRow("leading blank") << " 12" << qint64(12);
    QTest::newRow("plus") << "+7" << qint64(7);
    QTest::newRow("minus") << "-3" << qint64(-3);
    QTest::newRow("digits then letters") << "12abc" << qint64(12);
    QTest::newRow("letters") << "abc" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("beyond 32 bits") << "99999999999" << qint64(99999999999);
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << qint64(LLONG_MAX);
    QTest::newRow("chinese") << QString::fromUtf8("十二") << qint64(0);
}

void OrderingTest::priceText()
{
    QFETCH(QString, text);
    QFETCH(qint64, price);
    QCOMPARE(Price::fromText(text), price);
}

void OrderingTest::totalNeverWraps()
{
    // A banquet priced just under the largest total the order can hold.
    QString error;
    const OrderedDish banquet {QStringLiteral("满汉全席"), QStringLiteral("其他类"),
                               QString::number(INT_MAX - 5)};
    QCOMPARE(m_screen->order()->add(banquet, &error), Order::Added::Yes);
    orderByMouse(m_screen.get(), QString::fromUtf8("宫保鸡丁"));
    QCOMPARE(totalCount, INT_MAX - 5);
    QCOMPARE(m_screen->myMenu->topLevelItemCount(), 1);
    QCOMPARE(m_screen->total->text(), QString::number(INT_MAX - 5));
    QTRY_VERIFY(m_screen->findChild<QMessageBox *>("overflowNotice"));

    // A dish that still fits is taken.
    orderByMouse(m_screen.get(), QString::fromUtf8("馒头"));
    QCOMPARE(totalCount, INT_MAX - 4);
    QCOMPARE(m_screen->order()->dishes().size(), 2);

    int total = 0;
    QVERIFY(!Price::addTo(total, 99999999999));
    QVERIFY(!Price::addTo(total, LLONG_MIN));
    QCOMPARE(total, 0);
    total = INT_MIN + 1;
    QVERIFY(!Price::addTo(total, -2));
    QVERIFY(Price::addTo(total, -1));
    QCOMPARE(total, INT_MIN);
}

void OrderingTest::confirmRunsBothSlotsOnce()
{
    CountingOrder screen;
    QString error;
    screen.setOrder(Order::take(OrderJournal::terminal(), 1, QStringLiteral("admin"), &error));
    screen.show();
    QTest::mouseClick(screen.orderBtn, Qt::LeftButton);
    QCOMPARE(screen.adds, 1);
    QCOMPARE(screen.sures, 1); // after addItems
    QVERIFY(!screen.isVisible());
    QVERIFY(shownScreen<endOrder>());
}

void OrderingTest::billShowsTableAndTotal_data()
{
    QTest::addColumn<int>("table");
    for (int table = 1; table <= 6; ++table)
        QTest::addRow("table %d", table) << table;
}

void OrderingTest::billShowsTableAndTotal()
{
    QFETCH(int, table);
    m_screen.reset();
    selectTable tables;
    tables.show();
    clickTable(&tables, table);
    QVERIFY(!tables.isVisible());
    orderDishes *order = shownScreen<orderDishes>();
    QVERIFY(order);
    QCOMPARE(order->table(), table);
    QCOMPARE(order->myMenu->topLevelItemCount(), 0);
    QCOMPARE(order->total->text(), QStringLiteral("0"));
    orderByMouse(order, QString::fromUtf8("西湖牛肉羹"));
    orderByMouse(order, QString::fromUtf8("干拌面 "));
    QTest::mouseClick(order->orderBtn, Qt::LeftButton);

    endOrder *bill = shownScreen<endOrder>();
    QVERIFY(bill);
    QVERIFY(!order->isVisible());
    QCOMPARE(bill->tableNum->text(), QString::number(table));
    QCOMPARE(bill->tableCount->text(), QStringLiteral("19"));
    QVERIFY(bill->tableNum->isReadOnly());
    QVERIFY(bill->tableCount->isReadOnly());
    QCOMPARE(bill->bill().rows.size(), 2);
    QCOMPARE(bill->bill().table, table);
    QCOMPARE(bill->bill().total, 19);

    // Escape on the bill brings the tables back for the next order.
    QTest::keyClick(bill, Qt::Key_Escape);
    settle();
    QVERIFY(tables.isVisible());
    QCOMPARE(screensAlive<orderDishes>(), 0);
    QCOMPARE(screensAlive<endOrder>(), 0);
}

void OrderingTest::leavingAsksWhenDishesAreOrdered_data()
{
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("left");
    QTest::newRow("empty order leaves at once") << false << QString() << true;
    QTest::newRow("keep the order") << true << "keepButton" << false;
    QTest::newRow("discard the order") << true << "discardButton" << true;
}

void OrderingTest::leavingAsksWhenDishesAreOrdered()
{
    QFETCH(bool, ordered);
    QFETCH(QString, answer);
    QFETCH(bool, left);

    m_screen.reset();
    selectTable tables;
    tables.show();
    QTest::mouseClick(tables.tableBtn2, Qt::LeftButton);
    QPointer<orderDishes> order = shownScreen<orderDishes>();
    QVERIFY(order);
    if (ordered)
        orderByMouse(order, QString::fromUtf8("米饭"));
    if (!answer.isEmpty())
        answerNextQuestion(answer);
    QTest::keyClick(order, Qt::Key_Escape);
    settle();

    QCOMPARE(tables.isVisible(), left);
    QCOMPARE(order.isNull(), left);
    if (!left) {
        QVERIFY(order->isVisible());
        QCOMPARE(order->myMenu->topLevelItemCount(), 1);
    }
}

void OrderingTest::hundredOrders()
{
    m_screen.reset();
    selectTable tables;
    tables.show();
    for (int round = 0; round < 100; ++round) {
        const int table = round % 6 + 1;
        clickTable(&tables, table);
        orderDishes *order = shownScreen<orderDishes>();
        QVERIFY(order);
        QCOMPARE(order->myMenu->topLevelItemCount(), 0);
        QCOMPARE(totalCount, 0);
        orderByMouse(order, QString::fromUtf8("鱼香肉丝"));
        for (int extra = 0; extra < round % 3; ++extra)
            orderByMouse(order, QString::fromUtf8("餐具"));
        QTest::mouseClick(order->orderBtn, Qt::LeftButton);
        endOrder *bill = shownScreen<endOrder>();
        QVERIFY(bill);
        QCOMPARE(bill->tableNum->text(), QString::number(table));
        QCOMPARE(bill->tableCount->text(), QString::number(12 + round % 3));
        bill->close();
        settle();
        QVERIFY(tables.isVisible());
    }
    QCOMPARE(screensAlive<selectTable>(), 1);
    QCOMPARE(screensAlive<orderDishes>(), 0);
    QCOMPARE(screensAlive<endOrder>(), 0);
}

QTEST_MAIN(OrderingTest)
#include "tst_ordering.moc"
