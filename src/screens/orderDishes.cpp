#include "screens/orderDishes.h"

#include "order/Price.h"
#include "order/Tables.h"
#include "screens/DishRow.h"
#include "screens/endorder.h"
#include "screens/Handover.h"
#include "screens/Notice.h"
#include "screens/ScreenForm.h"
#include "settings/ScreenGuidance.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Set on a list once the operator has sorted it by a column.
const char *const sortChosen = "sortChosen";

} // namespace

orderDishes::orderDishes(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    ScreenForm::begin(this, name, "orderDishes", modal);
    m_tableInCaption = ScreenGuidance::isOn();
    m_menu = Menu::delivered();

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
    // The name column is fitted to the names, but never so wide that the
    // price leaves the view; a longer name is cut in the middle, where the
    // two ends that tell dishes apart stay.
    list->header()->setSectionResizeMode(DishRow::NameColumn, QHeaderView::Interactive);
    list->setTextElideMode(Qt::ElideMiddle);
    list->viewport()->installEventFilter(this);
    list->setGeometry(geometry);
    list->setSelectionBehavior(QAbstractItemView::SelectItems);
    list->setSortingEnabled(true);
    list->sortByColumn(DishRow::NameColumn, Qt::AscendingOrder);
    // A click on another column sorts it ascending first, as with its mark shown.
    for (int column = 0; column < list->columnCount(); ++column)
        list->headerItem()->setData(column, Qt::InitialSortOrderRole, Qt::AscendingOrder);
    connect(list->header(), &QHeaderView::sectionClicked, list, [this, list] {
        list->setProperty(sortChosen, true);
        showSortMark(list);
    });
    showSortMark(list);
    return list;
}

// As a Qt 3 list view: no sort mark until the operator sorts by a column.
void orderDishes::showSortMark(QTreeWidget *list)
{
    list->header()->setSortIndicatorShown(list->property(sortChosen).toBool());
}

int orderDishes::contentWidth(const QTreeWidget *list, int column)
{
    // A tree view keeps its own measure protected; an item view offers it.
    const QAbstractItemView *view = list;
    return qMax(view->sizeHintForColumn(column), list->header()->sectionSizeHint(column));
}

void orderDishes::fitNameColumn(QTreeWidget *list)
{
    // A list not shown yet has no width for its view: it is fitted when it
    // shows and its view gets one. Measuring it before would lay it out.
    if (!list->isVisible())
        return;
    const bool order = list == myMenu;
    const int wanted = order ? m_orderColumnWidths[DishRow::NameColumn]
                             : contentWidth(list, DishRow::NameColumn);
    const int price = order ? m_orderColumnWidths[DishRow::PriceColumn]
                            : contentWidth(list, DishRow::PriceColumn);
    list->setColumnWidth(DishRow::NameColumn,
                         qMax(0, qMin(wanted, list->viewport()->width() - price)));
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
    header->setSortIndicator(0, Qt::AscendingOrder);
    showSortMark(myMenu);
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
            wanted = qMax(wanted, m_orderColumnWidths[column]);
        }
        m_orderColumnWidths[column] = wanted;
    }
    myMenu->setColumnWidth(DishRow::PriceColumn, m_orderColumnWidths[DishRow::PriceColumn]);
    fitNameColumn(myMenu);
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
    addList(page, listName, QRect(60, 20, 171, 250));
    menu->addTab(page, QString());
    return page;
}

bool orderDishes::eventFilter(QObject *watched, QEvent *event)
{
    // A list's width for names changes when its scroll bar comes or goes.
    if (event->type() == QEvent::Resize) {
        if (auto *list = qobject_cast<QTreeWidget *>(watched->parent()))
            fitNameColumn(list);
    }
    // A list tells of a double click by any button; only the left one orders.
    if (event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return true;
    return QDialog::eventFilter(watched, event);
}

// "点菜界面"; with the screens' guidance on, the table too, so that a wrong
// table button is seen while ordering, not first on the bill. A screen
// reader names the table either way.
void orderDishes::setCaption()
{
    const QString caption = tr("点菜界面");
    const QString table = Tables::name(this->table());
    setWindowTitle(table.isEmpty() || !m_tableInCaption ? caption
                                                        : tr("%1 — %2").arg(caption, table));
    setAccessibleDescription(table);
}

void orderDishes::setColumnTitles(QTreeWidget *list)
{
    list->headerItem()->setText(0, tr("名称"));
    list->headerItem()->setText(1, tr("单价"));
}

void orderDishes::fillCategory(QWidget *page, QTreeWidget *list, const Menu::Tab &tab)
{
    setColumnTitles(list);
    list->clear();
    // Sorted once, when all are in, not after every row.
    list->setSortingEnabled(false);
    QTreeWidgetItem *previous = nullptr;
    const int tabIndex = int(&tab - m_menu.tabs.data());
    for (qsizetype i = 0; i < tab.dishes.size(); ++i) {
        const Menu::Dish &dish = tab.dishes[i];
        previous = previous ? new DishRow(list, previous) : new DishRow(list);
        previous->setText(0, dish.name);
        previous->setText(1, dish.priceText());
        // What a click orders: this dish of the menu, whatever the row shows.
        previous->setData(0, DishRow::TabRole, tabIndex);
        previous->setData(0, DishRow::DishRole, int(i));
        // A name wider than its list can still be read whole.
        previous->setToolTip(0, dish.name);
    }
    list->setSortingEnabled(true);
    showSortMark(list);
    fitNameColumn(list);
    menu->setTabText(menu->indexOf(page), tab.title);
    // A menu of fewer tabs shows only those it uses.
    menu->setTabVisible(menu->indexOf(page), !tab.dishes.isEmpty());
}

void orderDishes::setMenu(const Menu &menu)
{
    m_menu = menu;
    languageChange();
}

void orderDishes::setOrder(std::shared_ptr<Order> order)
{
    m_order = std::move(order);
    setCaption();
    myMenu->clear();
    fitOrderColumns(nullptr);
    for (const OrderedDish &dish : m_order->dishes())
        showDish(dish);
    showTotal();
    connect(m_order.get(), &Order::dishAdded, this, &orderDishes::showDish);
    connect(m_order.get(), &Order::emptied, this, &orderDishes::showEmptyOrder);
    connect(m_order.get(), &Order::refused, this, &orderDishes::notRecorded);
    connect(m_order.get(), &Order::recordingSlowly, this, &orderDishes::showRecording);
    connect(m_order.get(), &Order::confirmed, this, &orderDishes::openBill);
    connect(m_order.get(), &Order::discarded, this, [this] { QDialog::reject(); });
    // Once the screen is shown and placed, so that the notice opens over it.
    if (m_order->wasRestored())
        QTimer::singleShot(0, this, &orderDishes::tellRestored);
}

void orderDishes::tellRestored()
{
    Notice::inform(this, QStringLiteral("restoredNotice"), windowTitle(),
                   tr("这张桌上次的点菜没有完成，已经恢复：%n 道菜，合计 %1 元。", nullptr,
                      int(m_order->dishes().size()))
                       .arg(m_order->total()));
}

void orderDishes::reject()
{
    if (!m_order || m_order->isFinished())
        return QDialog::reject();
    // Its end is on its way to the journal already.
    if (m_order->isEnding())
        return;
    const bool ordered = !m_order->dishes().isEmpty() || m_order->isRecording();
    if (ordered && (!confirmDiscard() || m_order->isEnding() || m_order->isFinished()))
        return;
    // An order with dishes stays open unless its end is recorded; an empty
    // one loses nothing either way, and the screen goes at once.
    m_leaving = ordered;
    m_order->discard();
    if (!ordered)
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
    if (!item || !m_order)
        return;
    const int tab = item->data(0, DishRow::TabRole).toInt();
    const int index = item->data(0, DishRow::DishRole).toInt();
    if (tab < 0 || tab >= Menu::TabCount || index < 0 || index >= m_menu.tabs[tab].dishes.size())
        return;
    const Menu::Dish &dish = m_menu.tabs[tab].dishes[index];
    switch (m_order->add({dish.name, m_menu.tabs[tab].title, dish.priceText()})) {
    case Order::Click::Taken:
        markOrdered(item);
        break;
    case Order::Click::TooLarge:
        Notice::warn(this, QStringLiteral("overflowNotice"), windowTitle(), Order::tooLargeText());
        break;
    case Order::Click::Ended:
        break;
    }
}

void orderDishes::showDish(const OrderedDish &dish)
{
    auto *row = new DishRow(QStringList {dish.name, dish.price});
    row->setToolTip(DishRow::NameColumn, dish.name);
    myMenu->insertTopLevelItem(sortedPosition(row), row);
    fitOrderColumns(row);
    showTotal();
}

void orderDishes::showEmptyOrder()
{
    myMenu->clear();
    fitOrderColumns(nullptr);
    showTotal();
}

void orderDishes::showTotal()
{
    total->setText(QString::number(m_order ? m_order->total() : 0, 10));
}

void orderDishes::warnNotRecorded(const QString &text, const QString &detail)
{
    Notice::warn(this, QStringLiteral("journalNotice"), windowTitle(), text, detail);
}

void orderDishes::notRecorded(const QString &text, const QString &detail)
{
    // A refused click replaces what was typed into the total, as a recorded
    // one does: the total shows what the journal holds.
    showTotal();
    // Leaving an empty order goes on whatever the journal says.
    if (m_leaving && m_order->dishes().isEmpty()) {
        m_leaving = false;
        QDialog::reject();
        return;
    }
    m_leaving = false;
    warnNotRecorded(text, detail);
}

// Busy while clicks wait for the journal longer than a moment; the screen
// keeps answering meanwhile.
void orderDishes::showRecording(bool slow)
{
    if (slow)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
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
    if (!m_order)
        return;
    // The bill opens once the confirmation is recorded.
    if (m_order->isFinished())
        openBill();
    else
        m_order->confirm();
}

void orderDishes::openBill()
{
    auto *billScreen = new endOrder;
    billScreen->setOrder(m_order);
    // When the bill is closed this order is done, and the tables come back.
    Handover::open(this, billScreen, [this] { accept(); });
}

void orderDishes::removeItems()
{
    if (m_order)
        m_order->reset();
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
    fillCategory(menuDish, listDish, m_menu.tabs[0]);
    fillCategory(menuSnake, listSnake, m_menu.tabs[1]);
    fillCategory(menuSoup, listSoup, m_menu.tabs[2]);
    fillCategory(menuFood, listFood, m_menu.tabs[3]);
    fillCategory(menuOther, listOther, m_menu.tabs[4]);
    total->setText(tr("0"));
    reorderBtn->setText(tr("重新点菜"));
    orderBtn->setText(tr("确认点菜"));
}
