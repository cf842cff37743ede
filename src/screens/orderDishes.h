#pragma once

#include "order/Bill.h"
#include "order/Menu.h"
#include "service/Order.h"

#include <QDialog>

#include <array>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// Taking one table's order: the menu in five tabs on the left, the order
// list and its total on the right.
class orderDishes : public QDialog
{
    Q_OBJECT

public:
    explicit orderDishes(QWidget *parent = nullptr, const char *name = nullptr,
                         bool modal = false, Qt::WindowFlags fl = {});
    ~orderDishes() override;

    QLabel *textLabel5;
    QLabel *textLabel5_2;
    QLabel *textLabel1;
    QFrame *line2;
    QTreeWidget *myMenu;
    QTabWidget *menu;
    QWidget *menuDish;
    QTreeWidget *listDish;
    QWidget *menuSnake;
    QTreeWidget *listSnake;
    QWidget *menuSoup;
    QTreeWidget *listSoup;
    QWidget *menuFood;
    QTreeWidget *listFood;
    QWidget *menuOther;
    QTreeWidget *listOther;
    QLineEdit *total;
    QPushButton *reorderBtn;
    QPushButton *orderBtn;

    // The menu the order is taken from; until it is set, the delivered one
    // shows.
    void setMenu(const Menu &menu);
    // The order this screen takes and shows; restored rows appear at once.
    void setOrder(std::shared_ptr<Order> order);
    Order *order() const { return m_order.get(); }
    int table() const { return m_order ? m_order->table() : 0; }

    // Leaving the screen without confirming asks first when dishes are ordered.
    void reject() override;

public slots:
    virtual void dishClicked(QTreeWidgetItem *item);
    virtual void addItems();
    virtual void snakeClicked(QTreeWidgetItem *item);
    virtual void soupClicked(QTreeWidgetItem *item);
    virtual void foodClicked(QTreeWidgetItem *item);
    virtual void otherClicked(QTreeWidgetItem *item);
    virtual void sureOrder();
    virtual void removeItems();

protected slots:
    virtual void languageChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *addList(QWidget *parent, const char *objectName, const QRect &geometry);
    QWidget *addCategory(const char *pageName, const char *listName);
    void keepOrderSorted();
    // Widens the order list's columns for a new row; with none, sets them to
    // the width of their titles.
    void fitOrderColumns(const QTreeWidgetItem *newRow);
    void showSortMark(QTreeWidget *list);
    // The widest of a column's texts and its title.
    static int contentWidth(const QTreeWidget *list, int column);
    // The name column as wide as its names, or narrower where the price
    // needs the room.
    void fitNameColumn(QTreeWidget *list);
    // Where a new row goes in the order list's current sort order.
    int sortedPosition(const QTreeWidgetItem *row) const;
    void setCaption();
    void setColumnTitles(QTreeWidget *list);
    void fillCategory(QWidget *page, QTreeWidget *list, const Menu::Tab &tab);
    void orderDish(QTreeWidgetItem *item);
    void showDish(const OrderedDish &dish);
    void showEmptyOrder();
    void showTotal();
    void tellRestored();
    void markOrdered(QTreeWidgetItem *item);
    bool confirmDiscard();
    void warnNotRecorded(const QString &text, const QString &detail = QString());
    void notRecorded(const QString &text, const QString &detail);
    void openBill();
    void showRecording(bool slow);

    Menu m_menu;
    std::shared_ptr<Order> m_order;
    // Leaving was asked for, and waits for the order's end to be recorded.
    bool m_leaving = false;
    bool m_tableInCaption = false;
    // What the order list's columns need for the rows it has had.
    std::array<int, 2> m_orderColumnWidths {};
};
