// Taking orders: the menu, clicks on dishes, the total, the bill, and the
// road from table to bill and back again.

#include "order/Menu.h"
#include "order/Price.h"
#include "Screens.h"
#include "screens/endorder.h"
#include "screens/orderDishes.h"
#include "screens/selectTable.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <climits>
#include <memory>

namespace {

// The program's locale for the rest of a test; the one before comes back
// when the returned guard goes.
auto useLocale(const QLocale &locale)
{
    // A default-constructed QLocale is a copy of the default in force now, so it has to be taken
    // before setDefault(). The guard must be kept in a named variable: dropped at once, it would
    // put the old locale back before the test goes on.
    const QLocale before;
    QLocale::setDefault(locale);
    return qScopeGuard([before] { QLocale::setDefault(before); });
}

// Names in the order the list shows them, with blanks kept, so "干拌面 " has to be written with its
// blank in the expected lists.
QStringList names(const QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

// Sorts a list as the operator does, clicking its header until the header
// shows `column` and `order`.
void clickHeader(QTreeWidget *list, int column, Qt::SortOrder order)
{
    QHeaderView *header = list->header();
    // Two clicks are enough: the first brings the mark to the column, the second turns the order
    // round. The check comes before the click, so a list that already stands as asked, by name
    // ascending, is not clicked at all.
    for (int click = 0; click < 2; ++click) {
        if (header->sortIndicatorSection() == column && header->sortIndicatorOrder() == order)
            return;
        // A header takes its mouse events on its viewport. The point lies 5 pixels inside the
        // section and halfway down, so it hits this column whatever its width.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
    // The loop does not look again after its second click, so the outcome is checked here. A
    // failure leaves only this helper; the calling test goes on and is marked as failed.
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), order);
}

// What a column of a list needs to show its widest text and its title.
int widthNeeded(const QTreeWidget *list, int column)
{
    // QTreeView redeclares sizeHintForColumn() as protected, while it is public in
    // QAbstractItemView. Calling it through the base class is what makes it reachable here.
    const QAbstractItemView *view = list;
    return qMax(view->sizeHintForColumn(column), list->header()->sectionSizeHint(column));
}

// Gives each row as "name=price", for example "馒头=1", the same form catalogue_data() builds from
// the menu.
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
    // Has to be called before the action that asks, because a modal dialog holds its caller until
    // it is answered. The timer fires inside the dialog's own event loop. Without a modal dialog
    // nothing is pressed; with one, it must have a button of this object name.
    QTimer::singleShot(0, [button] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->findChild<QPushButton *>(button)->click();
    });
}

// Records both the number and the order of the calls. sureOrder() adds up how often addItems() had
// run by then, so `sures` is 1 only if each ran once, addItems() first. The other order gives 0, a
// second sureOrder() gives 2. Both pass on to the real screen.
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
    // Every row starts with a new journal and an empty order screen already shown. Tests that go
    // through the table screen, or need another menu or locale, drop or replace that screen first.
    void init();
    void cleanup();

    void catalogue_data();
    void catalogue();
    void listsSort_data();
    void listsSort();
    void noSortMarkUntilSorted_data();
    void noSortMarkUntilSorted();
    void menuOfFewerTabs();
    void unreadMenuTakesNoOrder();
    void selectionMarks_data();
    void selectionMarks();
    void languageChangeKeepsOrder();
    void clicks_data();
    void clicks();
    void mouseButtons_data();
    void mouseButtons();
    void orderListSorts_data();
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
    void ordersInARow_data();
    void ordersInARow();

private:
    // The journal is declared before the screen, so the screen, which records into it, is
    // destroyed first.
    std::unique_ptr<FreshJournal> m_journal;
    std::unique_ptr<orderDishes> m_screen;
};

void OrderingTest::init()
{
    // The journal comes first: from then on FreshJournal::current() leads to it, and the screens
    // opened during the row record there.
    m_journal = std::make_unique<FreshJournal>();
    m_screen = newOrderScreen();
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

void OrderingTest::cleanup()
{
    // Emptied before the loop below, which deletes the screens it finds among the top-level
    // windows. Otherwise the loop would delete this screen and m_screen would delete it again.
    m_screen.reset();
    // Screens the program opened by itself, such as the bill after a confirmed order, belong to no
    // test variable. They are removed here, also after a failed row, so the next row does not find
    // them. The journal goes last.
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
    // In the order of the menu's tabs: the list at an index shows the dishes of the tab at the
    // same index, and the loop below relies on that.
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
    // The order they are shown in is listsSort's part.
    QStringList expected = dishes;
    // Both sides are sorted as plain text, which takes the display order out of the comparison but
    // still catches a missing, doubled or wrongly priced dish.
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(shown, expected);
    QCOMPARE(view->sortColumn(), 0);
    QCOMPARE(view->header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

void OrderingTest::listsSort_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("shown");

    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QLocale c = QLocale::c();
    // Pinyin on a Chinese system.
    QTest::newRow("炒菜类 by name, zh_CN") << chinese << "listDish" << 0
                                      << QStringList {"干拌面 ", "杭州小笼包", "蒸饺"};
    // By pinyin: gong, jia, yu.
    QTest::newRow("小吃类 by name, zh_CN") << chinese << "listSnake" << 0
                                      << QStringList {"宫保鸡丁", "家长豆腐", "鱼香肉丝"};
    // By pinyin: ji, xi, zi.
    QTest::newRow("汤 类 by name, zh_CN") << chinese << "listSoup" << 0
                                     << QStringList {"鸡蛋汤", "西湖牛肉羹", "紫菜汤"};
    // By pinyin: man, mi, mian. Code points give another order, as the next row for the same list
    // shows.
    QTest::newRow("主食类 by name, zh_CN") << chinese << "listFood" << 0
                                      << QStringList {"馒头", "米饭", "面条"};
    // The C locale has no collation of its own: code points.
    QTest::newRow("主食类 by name, C") << c << "listFood" << 0
                                  << QStringList {"米饭", "面条", "馒头"};
    // Prices by value, equal prices in the order the names gave them.
    QTest::newRow("小吃类 by price") << chinese << "listSnake" << 1
                                << QStringList {"家长豆腐", "宫保鸡丁", "鱼香肉丝"};
    // 鸡蛋汤 and 紫菜汤 cost the same, so their order by name decides: ji before zi. 西湖牛肉羹 at 15 comes
    // last because prices compare as numbers; as text, "15" would stand before "6".
    QTest::newRow("汤 类 by price, zh_CN") << chinese << "listSoup" << 1
                                      << QStringList {"鸡蛋汤", "紫菜汤", "西湖牛肉羹"};
    // The same equal prices, but by code point 紫 comes before 鸡, so the first two change places.
    QTest::newRow("汤 类 by price, C") << c << "listSoup" << 1
                                  << QStringList {"紫菜汤", "鸡蛋汤", "西湖牛肉羹"};
}

void OrderingTest::listsSort()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, list);
    QFETCH(int, column);
    QFETCH(QStringList, shown);

    // Set before the screen is built, since its lists are sorted by name from the start. Declared
    // before the screen too, so the old locale returns only after the screen is gone.
    const auto restore = useLocale(locale);
    // A screen of its own, because init() built m_screen under the locale in force before this row
    // set its own.
    orderDishes screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto *view = screen.findChild<QTreeWidget *>(list);
    QVERIFY(view);
    // A list on a tab in the background is hidden and its header cannot be clicked, so its page is
    // brought to the front first.
    screen.menu->setCurrentWidget(view->parentWidget());
    clickHeader(view, column, Qt::AscendingOrder);
    QCOMPARE(names(view), shown);
}

void OrderingTest::noSortMarkUntilSorted_data()
{
    QTest::addColumn<QString>("list");
    for (const char *list : {"listDish", "listSnake", "listSoup", "listFood", "listOther", "myMenu"})
        QTest::newRow(list) << list;
}

// As a Qt 3 list view: sorted by name from the start, but the header shows
// no sort mark until the operator sorts; then a click on the price sorts
// it ascending.
void OrderingTest::noSortMarkUntilSorted()
{
    QFETCH(QString, list);
    // Two different dishes give the order list something to sort. The five menu lists have their
    // rows anyway.
    orderByMouse(m_screen.get(), QString::fromUtf8("宫保鸡丁"));
    orderByMouse(m_screen.get(), QString::fromUtf8("家长豆腐"));
    auto *view = m_screen->findChild<QTreeWidget *>(list);
    // The order list stands beside the tabs, so it has no page to bring forward.
    if (view != m_screen->myMenu)
        m_screen->menu->setCurrentWidget(view->parentWidget());
    QHeaderView *header = view->header();
    QVERIFY(!header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // Setting the texts again must not bring the mark out; the same call after the click below
    // must not take it away.
    QVERIFY(QMetaObject::invokeMethod(m_screen.get(), "languageChange"));
    QVERIFY(!header->isSortIndicatorShown());

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    QVERIFY(header->isSortIndicatorShown());
    // The hidden state was already column 0, ascending. The click moves the mark to the price and
    // starts ascending, with no second click needed.
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QVERIFY(QMetaObject::invokeMethod(m_screen.get(), "languageChange"));
    QVERIFY(header->isSortIndicatorShown());
}

// A restaurant's own menu: two tabs, and names too long for the lists.
void OrderingTest::menuOfFewerTabs()
{
    const QString longName = QString::fromUtf8("红烧狮子头配时令蔬菜和秘制酱汁大份适合四至六人分享");
    Menu own;
    own.tabs[0] = {QString::fromUtf8("饮料"), {{longName, 58}, {QString::fromUtf8("茶"), 2}}};
    own.tabs[1] = {QString::fromUtf8("甜点"), {{QString::fromUtf8("布丁"), 6}}};
    QString error;
    // A second journal object on the same file changes the menu behind the screen's back.
    OrderJournal journal(FreshJournal::current()->location());
    QVERIFY2(journal.replaceMenu(own, &error), qPrintable(error));
    // The screen from init() was built with the delivered menu, so a new one is needed to show
    // this one.
    m_screen = newOrderScreen();
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));

    QTabWidget *tabs = m_screen->menu;
    // Tabs without dishes are hidden and not removed. The count stays 5, and a tab's index in the
    // widget remains its index in the menu.
    QCOMPARE(tabs->count(), 5);
    const QList<bool> shown {true, true, false, false, false};
    for (int tab = 0; tab < tabs->count(); ++tab)
        QCOMPARE(tabs->isTabVisible(tab), shown[tab]);

    // Short names keep their column as wide as they are.
    m_screen->menu->setCurrentIndex(1);
    QCOMPARE(m_screen->listSnake->columnWidth(0), widthNeeded(m_screen->listSnake, 0));

    orderByMouse(m_screen.get(), longName);
    QCOMPARE(m_screen->total->text(), QStringLiteral("58"));
    // A long name takes what room the price leaves it and is cut in the
    // middle; its tooltip shows it whole.
    for (QTreeWidget *view : {m_screen->listDish, m_screen->myMenu}) {
        QTreeWidgetItem *row = itemNamed(view, longName);
        QVERIFY(row);
        QCOMPARE(row->toolTip(0), longName);
        QCOMPARE(view->textElideMode(), Qt::ElideMiddle);
        // The price column keeps its full width and the name gets the rest: in a list 200 pixels
        // wide whose prices need 40, it gets 160. The next check makes sure the name needs more
        // than that, so it really is cut.
        QCOMPARE(view->columnWidth(0), view->viewport()->width() - widthNeeded(view, 1));
        QVERIFY(view->columnWidth(0) < widthNeeded(view, 0));
    }
}

// A menu that cannot be read is not silently replaced by the delivered one,
// whose prices are not the restaurant's: the table screen says so, opens no
// ordering screen and leaves the table free.
void OrderingTest::unreadMenuTakesNoOrder()
{
    // The screen goes before its journal is damaged, and the count of order screens below then
    // starts from none.
    m_screen.reset();
    {
        // The handle and the query live in a block of their own. removeDatabase() needs every copy
        // and query of the connection gone, or it warns that the connection is still in use.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(FreshJournal::current()->location().path);
        QVERIFY(raw.open());
        QSqlQuery drop(raw);
        // With this table gone, reading the menu fails, while the rest of the journal stays usable
        // and can still be asked about table 3 at the end.
        QVERIFY2(drop.exec(QStringLiteral("DROP TABLE quorin_menu_dish")),
                 qPrintable(drop.lastError().text()));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));

    const std::unique_ptr<selectTable> tables = newTableScreen();
    tables->show();
    QVERIFY(QTest::qWaitForWindowExposed(tables.get()));
    clickTable(tables.get(), 3);
    QTRY_VERIFY(tables->findChild<QMessageBox *>(QStringLiteral("journalNotice")));
    QVERIFY(tables->isVisible());
    // That something does not open cannot be waited for, so the pending work is given time to
    // finish before the screens are counted.
    settle();
    QCOMPARE(screensAlive<orderDishes>(), 0);
    QString error;
    OrderJournal journal(FreshJournal::current()->location());
    // Clicking the table must not have begun an order for it, or the table would count as taken
    // although no ordering screen opened.
    QVERIFY(!journal.unfinishedOrder(3, &error));
}

void OrderingTest::selectionMarks_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("dish");
    QTest::addColumn<bool>("wholeRow");
    QTest::newRow("炒菜类") << "listDish" << "蒸饺" << true;
    QTest::newRow("小吃类") << "listSnake" << "宫保鸡丁" << false;
    QTest::newRow("汤 类") << "listSoup" << "紫菜汤" << false;
    QTest::newRow("主食类") << "listFood" << "米饭" << false;
    QTest::newRow("其他类") << "listOther" << "餐具" << false;
}

// As a Qt 3 list view did: only the first category list marks the whole row
// of the clicked dish, the others its name alone.
void OrderingTest::selectionMarks()
{
    // The data names a list and a dish on it. The test clicks the dish's price and then asks which
    // cells of that row are selected.
    QFETCH(QString, list);
    QFETCH(QString, dish);
    QFETCH(bool, wholeRow);

    auto *view = m_screen->findChild<QTreeWidget *>(list);
    QCOMPARE(view->allColumnsShowFocus(), wholeRow);
    m_screen->menu->setCurrentWidget(view->parentWidget());
    // On the price, the cell a one-cell selection would otherwise take.
    QTreeWidgetItem *item = itemNamed(view, dish);
    // The height comes from the row and the position across from the price column. A click on the
    // name would select the name either way and prove nothing for the lists that mark only the
    // name.
    const QPoint price(view->header()->sectionViewportPosition(1) + 5,
                       view->visualItemRect(item).center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, price);
    waitRecorded(m_screen.get());
    QCOMPARE(m_screen->myMenu->topLevelItemCount(), 1);

    QList<int> columns;
    for (const QModelIndex &index : view->selectionModel()->selectedIndexes()) {
        // Every selected cell has to belong to the clicked row; a mark left on another dish fails
        // here.
        QCOMPARE(view->itemFromIndex(index), item);
        columns << index.column();
    }
    std::sort(columns.begin(), columns.end());
    // Column 0 alone is the name, 0 and 1 together the whole row. The columns were sorted first
    // because selectedIndexes() promises no order.
    QCOMPARE(columns, wholeRow ? QList<int>({0, 1}) : QList<int>({0}));

    // The order list keeps Qt 3's default too: one cell.
    QTreeWidgetItem *row = m_screen->myMenu->topLevelItem(0);
    QTest::mouseClick(m_screen->myMenu->viewport(), Qt::LeftButton, {},
                      m_screen->myMenu->visualItemRect(row).center());
    QCOMPARE(m_screen->myMenu->selectionModel()->selectedIndexes().size(), 1);
}

void OrderingTest::languageChangeKeepsOrder()
{
    orderByMouse(m_screen.get(), QString::fromUtf8("宫保鸡丁"));
    orderByMouse(m_screen.get(), QString::fromUtf8("米饭"));
    const QStringList ordered = rows(m_screen->myMenu);
    QVERIFY(QMetaObject::invokeMethod(m_screen.get(), "languageChange"));
    // Called twice on purpose: if the lists were filled again without being emptied first, the
    // counts below would be multiples of the real ones.
    QVERIFY(QMetaObject::invokeMethod(m_screen.get(), "languageChange"));

    // The thirteen dishes of the delivered menu, tab by tab.
    const QList<int> counts {3, 3, 3, 3, 1};
    for (int i = 0; i < counts.size(); ++i) {
        auto *list = m_screen->menu->widget(i)->findChild<QTreeWidget *>();
        QCOMPARE(list->topLevelItemCount(), counts[i]);
        QVERIFY(list->selectedItems().isEmpty());
    }
    QCOMPARE(rows(m_screen->myMenu), ordered);
    // Setting the texts puts the shown total back to "0", but the order itself stays: its rows are
    // the same and totalCount is still 12 + 3 = 15.
    QCOMPARE(m_screen->total->text(), QStringLiteral("0"));
    QCOMPARE(totalCount, 15);
}

void OrderingTest::clicks_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("total");

    // Stands for a press of the reorder button among the clicks and is no dish's name.
    const QString reorder = QStringLiteral("<reorder>");
    QTest::newRow("kung pao once") << QStringList {"宫保鸡丁"} << 1 << "12";
    QTest::newRow("kung pao twice") << QStringList {"宫保鸡丁", "宫保鸡丁"} << 2 << "24";
    // The blank at the end belongs to the dish's name and must survive from the menu to the order.
    QTest::newRow("noodles keep the blank") << QStringList {"干拌面 "} << 1 << "4";
    QTest::newRow("all thirteen")
        << QStringList {"杭州小笼包", "干拌面 ", "蒸饺", "家长豆腐", "宫保鸡丁", "鱼香肉丝",
                        "西湖牛肉羹", "紫菜汤", "鸡蛋汤", "米饭", "馒头", "面条", "餐具"}
        << 13 << "77";
    // The first two dishes, 15 and 3, go with the reorder, so only the soup at 6 is left, in the
    // rows as well as in the total.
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
            // Clearing is recorded in the journal just as a dish is, so the test waits here too
            // before it goes on clicking or reads the total.
            waitRecorded(m_screen.get());
        } else {
            orderByMouse(m_screen.get(), click);
            last = click;
        }
    }
    QCOMPARE(m_screen->myMenu->topLevelItemCount(), rowCount);
    QCOMPARE(m_screen->total->text(), total);
    // The number the program counts with and the text it shows are kept apart, so both are
    // checked.
    QCOMPARE(QString::number(totalCount), total);
    if (!last.isEmpty()) {
        // The clicked dish shows selected, and its row carries its name exactly.
        auto *list = m_screen->menu->currentWidget()->findChild<QTreeWidget *>();
        // The front tab is the one the last dish was clicked on. Exactly one item may be selected
        // there, and it has to be that dish.
        QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem *> {itemNamed(list, last)});
        QVERIFY(!m_screen->myMenu->findItems(last, Qt::MatchExactly, 0).isEmpty());
    }
}

void OrderingTest::mouseButtons_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("twice");
    QTest::addColumn<int>("portions");
    // The second click of a quick double click is one more portion.
    QTest::newRow("left click") << Qt::LeftButton << false << 1;
    QTest::newRow("left double click") << Qt::LeftButton << true << 2;
    QTest::newRow("right click") << Qt::RightButton << false << 0;
    QTest::newRow("right double click") << Qt::RightButton << true << 0;
    QTest::newRow("middle click") << Qt::MiddleButton << false << 0;
    QTest::newRow("middle double click") << Qt::MiddleButton << true << 0;
}

void OrderingTest::mouseButtons()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, twice);
    QFETCH(int, portions);

    // The row's middle is worked out once, so both clicks of a double click fall on the same spot.
    QTreeWidgetItem *item = itemNamed(m_screen->listDish, QString::fromUtf8("蒸饺"));
    const QPoint at = m_screen->listDish->visualItemRect(item).center();
    QWidget *viewport = m_screen->listDish->viewport();
    QTest::mouseClick(viewport, button, {}, at);
    if (twice) {
        // What Qt delivers for the second click of a double click.
        QTest::mouseDClick(viewport, button, {}, at);
        QTest::mouseRelease(viewport, button, {}, at);
    }
    waitRecorded(m_screen.get());
    QCOMPARE(m_screen->myMenu->topLevelItemCount(), portions);
    // A 蒸饺 costs 3, so a left double click must show 6 and the other buttons 0.
    QCOMPARE(m_screen->total->text(), QString::number(3 * portions));
}

void OrderingTest::orderListSorts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<bool>("sortFirst");
    QTest::addColumn<QStringList>("shown");

    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QStringList byPinyin {"干拌面 ", "宫保鸡丁", "宫保鸡丁", "家长豆腐", "馒头", "米饭", "西湖牛肉羹"};
    const QStringList byCodePoint {"宫保鸡丁", "宫保鸡丁", "家长豆腐", "干拌面 ", "米饭", "西湖牛肉羹", "馒头"};
    const QStringList byPrice {"馒头", "米饭", "干拌面 ", "家长豆腐", "宫保鸡丁", "宫保鸡丁", "西湖牛肉羹"};
    // Turning the list round gives the right answer for descending order only because the equal
    // rows here are two portions of the same dish, which look alike. A second dish at the same
    // price would need a list of its own.
    QStringList byPinyinDown = byPinyin;
    std::reverse(byPinyinDown.begin(), byPinyinDown.end());
    QStringList byPriceDown = byPrice;
    std::reverse(byPriceDown.begin(), byPriceDown.end());

    // Each way once with the list sorted before the clicks (every row goes
    // straight to its place) and once after (the whole list is sorted).
    for (bool sortFirst : {true, false}) {
        const char *when = sortFirst ? "sorted first" : "sorted last";
        QTest::addRow("name, zh_CN, %s", when) << chinese << 0 << Qt::AscendingOrder << sortFirst << byPinyin;
        QTest::addRow("name down, zh_CN, %s", when) << chinese << 0 << Qt::DescendingOrder << sortFirst << byPinyinDown;
        QTest::addRow("name, C, %s", when) << QLocale::c() << 0 << Qt::AscendingOrder << sortFirst << byCodePoint;
        QTest::addRow("price, %s", when) << chinese << 1 << Qt::AscendingOrder << sortFirst << byPrice;
        QTest::addRow("price down, %s", when) << chinese << 1 << Qt::DescendingOrder << sortFirst << byPriceDown;
    }
}

void OrderingTest::orderListSorts()
{
    QFETCH(QLocale, locale);
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(bool, sortFirst);
    QFETCH(QStringList, shown);

    const auto restore = useLocale(locale);
    // Built again under the row's locale, since the screen from init() was made before it was set.
    m_screen = newOrderScreen();
    m_screen->show();
    if (sortFirst)
        clickHeader(m_screen->myMenu, column, order);
    for (const char *dish : {"米饭", "西湖牛肉羹", "宫保鸡丁", "馒头", "家长豆腐", "干拌面 ", "宫保鸡丁"})
        orderByMouse(m_screen.get(), QString::fromUtf8(dish));
    if (!sortFirst)
        clickHeader(m_screen->myMenu, column, order);
    QCOMPARE(names(m_screen->myMenu), shown);
    // 3 + 15 + 12 + 1 + 8 + 4 + 12. Sorting moves rows but must neither lose nor double a portion.
    QCOMPARE(m_screen->total->text(), QStringLiteral("55"));

    // A row placed on its own stands where sorting the whole list puts it.
    m_screen->myMenu->sortItems(column, order);
    // If rows had been put in place by a different rule from the one the whole sort uses, this
    // call would move them.
    QCOMPARE(names(m_screen->myMenu), shown);
}

void OrderingTest::emptySpaceOrdersNothing()
{
    orderByMouse(m_screen.get(), QString::fromUtf8("馒头"));
    auto *list = m_screen->listFood;
    // The point is 5 pixels above the lower edge, below the three dishes of this list, so it falls
    // on no row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(20, list->viewport()->height() - 5));
    // No recording may even have begun. That makes it right to read the rows and the total at
    // once, without waiting.
    QVERIFY(!m_screen->order()->isRecording());
    QCOMPARE(m_screen->myMenu->topLevelItemCount(), 1);
    QCOMPARE(m_screen->total->text(), QStringLiteral("1"));
}

void OrderingTest::keysOrderNothing()
{
    m_screen->listDish->setFocus();
    // Up and Down move the current row, Space selects, Return and Enter activate. None of these
    // may count as a click on a dish.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(m_screen->listDish, key);
    QVERIFY(!m_screen->order()->isRecording());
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
    // 3 + 3: the total comes from the order's own count. Had it been worked out from the text in
    // the field, it would now be 10002.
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
    // Reading stops at the first character that does not belong to the number, and what came
    // before it counts. Text without a number at the start gives 0.
    QTest::newRow("digits then letters") << "12abc" << qint64(12);
    QTest::newRow("letters") << "abc" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    // Larger than an int, yet it comes back whole. Whether it fits into an order's total is
    // decided later, by Price::addTo().
    QTest::newRow("beyond 32 bits") << "99999999999" << qint64(99999999999);
    // Held at the largest 64-bit value instead of wrapping round to a small or negative price.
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
    const OrderedDish banquet {QStringLiteral("满汉全席"), QStringLiteral("其他类"),
                               QString::number(INT_MAX - 5)};
    // Added to the order directly, because no dish of the delivered menu costs this much. It
    // leaves room for 5 more.
    QCOMPARE(m_screen->order()->add(banquet), Order::Click::Taken);
    waitRecorded(m_screen.get());
    // 12 does not fit into the remaining 5, so the dish is refused whole: no row, no change of the
    // total, and a notice for the operator.
    orderByMouse(m_screen.get(), QString::fromUtf8("宫保鸡丁"));
    QCOMPARE(totalCount, INT_MAX - 5);
    QCOMPARE(m_screen->myMenu->topLevelItemCount(), 1);
    QCOMPARE(m_screen->total->text(), QString::number(INT_MAX - 5));
    QTRY_VERIFY(m_screen->findChild<QMessageBox *>("overflowNotice"));

    // A dish that still fits is taken.
    orderByMouse(m_screen.get(), QString::fromUtf8("馒头"));
    // The dish at 1 fits, so the total becomes INT_MAX - 4. A refused dish does not close the
    // order.
    QCOMPARE(totalCount, INT_MAX - 4);
    QCOMPARE(m_screen->order()->dishes().size(), 2);

    int total = 0;
    // addTo() says no to a sum outside the range of int and then leaves the total as it was, here
    // 0 after both attempts.
    QVERIFY(!Price::addTo(total, 99999999999));
    QVERIFY(!Price::addTo(total, LLONG_MIN));
    QCOMPARE(total, 0);
    total = INT_MIN + 1;
    // INT_MIN + 1 - 2 would be one below the smallest int and is refused. Taking off 1 lands
    // exactly on INT_MIN and is allowed, so the limit itself belongs to the range.
    QVERIFY(!Price::addTo(total, -2));
    QVERIFY(Price::addTo(total, -1));
    QCOMPARE(total, INT_MIN);
}

void OrderingTest::confirmRunsBothSlotsOnce()
{
    CountingOrder screen;
    // The screen is built by hand for the sake of its counters, so it has to be given a taken
    // table's order itself.
    screen.setOrder(takeTable(FreshJournal::current()->service(), 1).order);
    screen.show();
    QTest::mouseClick(screen.orderBtn, Qt::LeftButton);
    QCOMPARE(screen.adds, 1);
    QCOMPARE(screen.sures, 1); // after addItems
    // The bill opens although no dish was ordered. It is a window of its own that no variable here
    // holds, and cleanup() removes it.
    QVERIFY(waitForScreen<endOrder>());
    QVERIFY(!screen.isVisible());
}

void OrderingTest::billShowsTableAndTotal_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("name");
    const char *const names[] = {"一号桌", "二号桌", "三号桌", "四号桌", "五号桌", "六号桌"};
    // Tables are numbered from 1, the names from 0, so table 6 takes names[5].
    for (int table = 1; table <= 6; ++table)
        QTest::addRow("table %d", table) << table << QString::fromUtf8(names[table - 1]);
}

void OrderingTest::billShowsTableAndTotal()
{
    QFETCH(int, table);
    QFETCH(QString, name);
    // The screen from init() has to go first, so that the ordering screen found below is the one
    // the table screen opened, and the count at the end can reach 0.
    m_screen.reset();
    selectTable tables;
    tables.setJournal(FreshJournal::current()->service());
    tables.show();
    clickTable(&tables, table);
    orderDishes *order = waitForScreen<orderDishes>();
    QVERIFY(order);
    QVERIFY(!tables.isVisible());
    QCOMPARE(order->table(), table);
    // A screen reader names the table while ordering, after the texts are
    // set again too; the title stays the screen's own.
    QCOMPARE(order->accessibleDescription(), name);
    QVERIFY(QMetaObject::invokeMethod(order, "languageChange"));
    QCOMPARE(order->accessibleDescription(), name);
    QCOMPARE(order->windowTitle(), QString::fromUtf8("点菜界面"));
    QCOMPARE(order->myMenu->topLevelItemCount(), 0);
    QCOMPARE(order->total->text(), QStringLiteral("0"));
    orderByMouse(order, QString::fromUtf8("西湖牛肉羹"));
    orderByMouse(order, QString::fromUtf8("干拌面 "));
    QTest::mouseClick(order->orderBtn, Qt::LeftButton);

    endOrder *bill = waitForScreen<endOrder>();
    QVERIFY(bill);
    QVERIFY(!order->isVisible());
    QCOMPARE(bill->tableNum->text(), QString::number(table));
    QCOMPARE(bill->accessibleDescription(), name);
    // 15 + 4 for the two dishes. The field's text is checked here and the bill's own data below,
    // so the two cannot drift apart.
    QCOMPARE(bill->tableCount->text(), QStringLiteral("19"));
    QVERIFY(bill->tableNum->isReadOnly());
    QVERIFY(bill->tableCount->isReadOnly());
    QCOMPARE(bill->bill().rows.size(), 2);
    QCOMPARE(bill->bill().table, table);
    QCOMPARE(bill->bill().total, 19);

    // Escape on the bill brings the tables back for the next order.
    QTest::keyClick(bill, Qt::Key_Escape);
    settle();
    // The same table screen comes back that was hidden while the order ran, and both later screens
    // have been deleted and not merely hidden.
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
    tables.setJournal(FreshJournal::current()->service());
    tables.show();
    QTest::mouseClick(tables.tableBtn2, Qt::LeftButton);
    // The ordering screen is deleted by the program when it is left. A QPointer turns null then,
    // where a plain pointer would dangle in the checks below.
    QPointer<orderDishes> order = waitForScreen<orderDishes>();
    QVERIFY(order);
    if (ordered)
        orderByMouse(order, QString::fromUtf8("米饭"));
    // Arranged before Escape is pressed, because the question keeps the key press from returning
    // until it is answered.
    if (!answer.isEmpty())
        answerNextQuestion(answer);
    QTest::keyClick(order, Qt::Key_Escape);
    settle();

    // One flag decides both: the tables show exactly when the ordering screen is gone. Keeping the
    // order must leave the screen open with its dish.
    QTRY_COMPARE(tables.isVisible(), left);
    QTRY_COMPARE(order.isNull(), left);
    if (!left) {
        QVERIFY(order->isVisible());
        QCOMPARE(order->myMenu->topLevelItemCount(), 1);
    }
}

void OrderingTest::ordersInARow_data()
{
    QTest::addColumn<Leave>("exit");
    QTest::newRow("bill left by Escape") << Leave::Escape;
    QTest::newRow("bill window closed") << Leave::CloseWindow;
}

// Every table twice, one order after another at the same table screen; the
// long run of this is the soak test's.
void OrderingTest::ordersInARow()
{
    QFETCH(Leave, exit);
    m_screen.reset();
    selectTable tables;
    tables.setJournal(FreshJournal::current()->service());
    tables.show();
    for (int round = 0; round < 12; ++round) {
        QStringList dishes {QString::fromUtf8("鱼香肉丝")};
        for (int extra = 0; extra < round % 3; ++extra)
            dishes << QString::fromUtf8("餐具");
        // Rounds 0 to 11 give tables 1 to 6 twice and one to three dishes. In round 5 it is table
        // 6 with 鱼香肉丝 and two 餐具, 12 + 1 + 1 = 14, the same as 12 + 5 % 3.
        serveTable(&tables, round % 6 + 1, dishes, 12 + round % 3, exit);
        // A failed check inside serveTable() ends only that function. Without this test the loop
        // would go on from a half-finished order and bury the first failure under others.
        if (QTest::currentTestFailed())
            return;
    }
    // Coming back from a bill has to show the same table screen again; a new one for each order
    // would add up to more than one by now.
    QCOMPARE(screensAlive<selectTable>(), 1);
}

QTEST_MAIN(OrderingTest)
#include "tst_ordering.moc"
