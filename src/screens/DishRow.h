#pragma once

#include <QTreeWidgetItem>

// A row of a dish list, on the menu or in the order: the name in column 0,
// the price text in column 1. Rows sort as people read them: names by the
// collation of the program's locale (pinyin order on a Chinese system),
// prices by their value.
class DishRow : public QTreeWidgetItem
{
public:
    enum Column { NameColumn = 0, PriceColumn = 1 };
    // On a menu's row: which tab and which of its dishes the row shows.
    enum Role { TabRole = Qt::UserRole, DishRole };

    using QTreeWidgetItem::QTreeWidgetItem;

    // Less than zero, zero or more than zero as `a` sorts before, level with
    // or after `b` by `column`.
    static int compare(const QTreeWidgetItem &a, const QTreeWidgetItem &b, int column);

    bool operator<(const QTreeWidgetItem &other) const override;
};
