#include "orderDishes.h"

#include "DishRow.h"
#include "Handover.h"
#include "Notice.h"
#include "Price.h"
#include "ScreenForm.h"
#include "endorder.h"
#include "selectTable.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

int totalCount = 0;

orderDishes::orderDishes(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    ScreenForm::begin(this, name, "orderDishes", modal);

    textLabel5 = ScreenForm::place<QLabel>(this, "textLabel5", QRect(130, 20, 131, 41));
    textLabel5_2 = ScreenForm::place<QLabel>(this, "textLabel5_2", QRect(430, 20, 131, 41));
    textLabel1 = ScreenForm::place<QLabel>(this, "textLabel1", QRect(430, 420, 40, 31));
    line2 = ScreenForm::place<QFrame>(this, "line2", QRect(380, 0, 21, 481));
    line2->setFrameShape(QFrame::VLine);
    line2->setFrameShadow(QFrame::Sunken);
    line2->setFrameShape(QFrame::VLine);
    myMenu = addList(this, "myMenu", QRect(430, 81, 131, 310));
    keepOrderSorted();
    menu = ScreenForm::place<QTabWidget>(this, "menu", QRect(40, 80, 300, 320));
    menuDish = addCategory("menuDish", "listDish");
    listDish = menuDish->findChild<QTreeWidget *>();
    // The menu's first list alone marks a whole row; the others mark one cell.
    listDish->setAllColumnsShowFocus(true);
    listDish->setSelectionBehavior(QAbstractItemView::SelectRows);
    menuSnake = addCategory("menuSnake", "listSnake");
    listSnake = menuSnake->findChild<QTreeWidget *>();
    menuSoup = addCategory("menuSoup", "listSoup");
    listSoup = menuSoup->findChild<QTreeWidget *>();
    menuFood = addCategory("menuFood", "listFood");
    listFood = menuFood->findChild<QTreeWidget *>();
    menuOther = addCategory("menuOther", "listOther");
    listOther = menuOther->findChild<QTreeWidget *>();
    total = ScreenForm::place<QLineEdit>(this, "total", QRect(480, 420, 81, 31));
    reorderBtn = ScreenForm::place<QPushButton>(this, "reorderBtn", QRect(200, 420, 100, 31));
    orderBtn = ScreenForm::place<QPushButton>(this, "orderBtn", QRect(70, 420, 100, 31));
    // Neither button is ever the dialog's default: a Return or Enter meant
    // for a list or the total must not empty or confirm the order.
    reorderBtn->setAutoDefault(false);
    orderBtn->setAutoDefault(false);

    languageChange();
    ScreenForm::setInitialSize(this);

    // Only a mouse click orders a dish: keys that move through a list do not.
    connect(orderBtn, &QPushButton::clicked, this, &orderDishes::addItems);
    connect(listSnake, &QTreeWidget::itemClicked, this, &orderDishes::snakeClicked);
    connect(listDish, &QTreeWidget::itemClicked, this, &orderDishes::dishClicked);
    connect(listFood, &QTreeWidget::itemClicked, this, &orderDishes::foodClicked);
    connect(listOther, &QTreeWidget::itemClicked, this, &orderDishes::otherClicked);
    connect(listSoup, &QTreeWidget::itemClicked, this, &orderDishes::soupClicked);
    connect(orderBtn, &QPushButton::clicked, this, &orderDishes::sureOrder);
    connect(reorderBtn, &QPushButton::clicked, this, &orderDishes::removeItems);
    // The second click of a quick double click emits no itemClicked; it is
    // one more portion all the same.
    connect(listSnake, &QTreeWidget::itemDoubleClicked, this, &orderDishes::snakeClicked);
    connect(listDish, &QTreeWidget::itemDoubleClicked, this, &orderDishes::dishClicked);
    connect(listFood, &QTreeWidget::itemDoubleClicked, this, &orderDishes::foodClicked);
    connect(listOther, &QTreeWidget::itemDoubleClicked, this, &orderDishes::otherClicked);
    connect(listSoup, &QTreeWidget::itemDoubleClicked, this, &orderDishes::soupClicked);

    // Every order starts from nothing.
    totalCount = 0;
}

orderDishes::~orderDishes() = default;

QTreeWidget *orderDishes::addList(QWidget *parent, const char *objectName, const QRect &geometry)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(objectName));
    list->setRootIsDecorated(false);
    list->setColumnCount(2);
    setColumnTitles(list);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->setGeometry(geometry);
    list->setSelectionBehavior(QAbstractItemView::SelectItems);
    list->setSortingEnabled(true);
    list->sortByColumn(DishRow::NameColumn, Qt::AscendingOrder);
    return list;
}

void orderDishes::keepOrderSorted()
{
    // The order list sorts as the menu lists do, ascending by name and by
    // whichever column header is clicked, but each new row goes straight to
    // its place: Qt's own sorting would sort the whole list again after every
    // click, which grows with the order.
    myMenu->setSortingEnabled(false);
    // Likewise the columns only ever widen to the widest text, one new row
    // at a time, instead of measuring every row again after each click.
    myMenu->setUniformRowHeights(true);
    QHeaderView *header = myMenu->header();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    fitOrderColumns(nullptr);
    connect(header, &QHeaderView::sortIndicatorChanged, myMenu, &QTreeWidget::sortItems);
}

void orderDishes::fitOrderColumns(const QTreeWidgetItem *newRow)
{
    const int margins = 2 * (myMenu->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    for (int column = 0; column < myMenu->columnCount(); ++column) {
        // Never narrower than the column's title with its sort mark.
        int wanted = myMenu->header()->sectionSizeHint(column);
        if (newRow) {
            wanted = qMax(wanted, myMenu->fontMetrics().horizontalAdvance(newRow->text(column)) + margins);
            wanted = qMax(wanted, myMenu->columnWidth(column));
        }
        myMenu->setColumnWidth(column, wanted);
    }
}

int orderDishes::sortedPosition(const QTreeWidgetItem *row) const
{
    const int column = myMenu->header()->sortIndicatorSection();
    const bool ascending = myMenu->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    // After every row that sorts equal, so that equal rows keep click order.
    int low = 0;
    int high = myMenu->topLevelItemCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        const int order = DishRow::compare(*myMenu->topLevelItem(middle), *row, column);
        if (ascending ? order <= 0 : order >= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

QWidget *orderDishes::addCategory(const char *pageName, const char *listName)
{
    auto *page = new QWidget(menu);
    page->setObjectName(QLatin1String(pageName));
    QTreeWidget *list = addList(page, listName, QRect(60, 20, 171, 250));
    list->viewport()->installEventFilter(this);
    menu->addTab(page, QString());
    return page;
}

bool orderDishes::eventFilter(QObject *watched, QEvent *event)
{
    // A category list tells of a double click by any button; only the left
    // one orders.
    if (event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return true;
    return QDialog::eventFilter(watched, event);
}

void orderDishes::setTable(int table)
{
    m_table = table;
    setCaption();
}

// "点菜界面", and the table when the screen has one: a wrong table button is
// seen while ordering, not first on the bill.
void orderDishes::setCaption()
{
    const QString caption = tr("点菜界面");
    const QString table = selectTable::tableName(m_table);
    setWindowTitle(table.isEmpty() ? caption : tr("%1 — %2").arg(caption, table));
}

void orderDishes::setColumnTitles(QTreeWidget *list)
{
    list->headerItem()->setText(0, tr("名称"));
    list->headerItem()->setText(1, tr("单价"));
}

void orderDishes::fillCategory(QWidget *page, QTreeWidget *list, const QString &title,
                               const QList<Dish> &dishes)
{
    setColumnTitles(list);
    list->clear();
    QTreeWidgetItem *previous = nullptr;
    for (const Dish &dish : dishes) {
        previous = previous ? new DishRow(list, previous) : new DishRow(list);
        previous->setText(0, dish.name);
        previous->setText(1, dish.price);
    }
    menu->setTabText(menu->indexOf(page), title);
}

Bill orderDishes::bill() const
{
    Bill bill;
    bill.table = m_table;
    bill.total = totalCount;
    for (int i = 0; i < myMenu->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = myMenu->topLevelItem(i);
        bill.rows.append({row->text(0), row->text(1)});
    }
    return bill;
}

void orderDishes::reject()
{
    if (myMenu->topLevelItemCount() > 0 && !confirmDiscard())
        return;
    QDialog::reject();
}

bool orderDishes::confirmDiscard()
{
    QMessageBox question(QMessageBox::Question, windowTitle(), tr("放弃这张桌已点的菜吗？"),
                         QMessageBox::NoButton, this);
    question.setObjectName(QStringLiteral("discardQuestion"));
    QPushButton *discard = question.addButton(tr("放弃"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("discardButton"));
    QPushButton *keep = question.addButton(tr("继续点菜"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepButton"));
    question.setDefaultButton(keep);
    question.setEscapeButton(keep);
    question.exec();
    return question.clickedButton() == discard;
}

void orderDishes::dishClicked(QTreeWidgetItem *item) { orderDish(item); }

void orderDishes::addItems() {}

void orderDishes::snakeClicked(QTreeWidgetItem *item) { orderDish(item); }
void orderDishes::soupClicked(QTreeWidgetItem *item) { orderDish(item); }
void orderDishes::foodClicked(QTreeWidgetItem *item) { orderDish(item); }
void orderDishes::otherClicked(QTreeWidgetItem *item) { orderDish(item); }

void orderDishes::orderDish(QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (!Price::addTo(totalCount, Price::fromText(item->text(1)))) {
        Notice::warn(this, QStringLiteral("overflowNotice"), windowTitle(),
                     tr("加上这道菜，合计将超出可记的最大金额，所以没有加入。"));
        return;
    }
    auto *row = new DishRow(QStringList {item->text(0), item->text(1)});
    myMenu->insertTopLevelItem(sortedPosition(row), row);
    fitOrderColumns(row);
    markOrdered(item);
    total->setText(QString::number(totalCount, 10));
}

void orderDishes::markOrdered(QTreeWidgetItem *item)
{
    // The whole row where the list selects rows, else the name alone, as a
    // Qt 3 list view marked a selected item.
    QTreeWidget *list = item->treeWidget();
    QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
    if (list->selectionBehavior() == QAbstractItemView::SelectRows)
        how |= QItemSelectionModel::Rows;
    const QModelIndex name = list->model()->index(list->indexOfTopLevelItem(item), DishRow::NameColumn);
    list->selectionModel()->select(name, how);
}

void orderDishes::sureOrder()
{
    Bill order = bill();
    order.confirmedAt = QDateTime::currentDateTime();
    auto *billScreen = new endOrder;
    billScreen->setBill(order);
    // When the bill is closed this order is done, and the tables come back.
    Handover::open(this, billScreen, [this] { accept(); });
}

void orderDishes::removeItems()
{
    myMenu->clear();
    fitOrderColumns(nullptr);
    totalCount = 0;
    total->setText(QString::number(0, 10));
}

void orderDishes::languageChange()
{
    setCaption();
    textLabel5->setText(tr("<p align=\"center\"><h1><u><b><p align=\"center\">"
                           "今日菜谱</p></b></u></h1></p>"));
    textLabel5_2->setText(tr("<p align=\"center\"><h1><u><b><p align=\"center\">"
                             "您的菜单</p></b></u></h1></p>"));
    textLabel1->setText(tr("合计："));
    setColumnTitles(myMenu);
    fillCategory(menuDish, listDish, tr("炒菜类"),
                 {{tr("杭州小笼包"), tr("3")}, {tr("干拌面 "), tr("4")}, {tr("蒸饺"), tr("3")}});
    fillCategory(menuSnake, listSnake, tr("小吃类"),
                 {{tr("家长豆腐"), tr("8")}, {tr("宫保鸡丁"), tr("12")}, {tr("鱼香肉丝"), tr("12")}});
    fillCategory(menuSoup, listSoup, tr("汤 类"),
                 {{tr("西湖牛肉羹"), tr("15")}, {tr("紫菜汤"), tr("6")}, {tr("鸡蛋汤"), tr("6")}});
    fillCategory(menuFood, listFood, tr("主食类"),
                 {{tr("米饭"), tr("3")}, {tr("馒头"), tr("1")}, {tr("面条"), tr("3")}});
    fillCategory(menuOther, listOther, tr("其他类"), {{tr("餐具"), tr("1")}});
    total->setText(tr("0"));
    reorderBtn->setText(tr("重新点菜"));
    orderBtn->setText(tr("确认点菜"));
}
