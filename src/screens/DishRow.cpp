/*
 * Orders dish rows by a three-way compare(), which operator< applies to the column its list is
 * sorted by.
 */
#include "screens/DishRow.h"

#include "order/Price.h"

#include <QCollator>
#include <QTreeWidget>

namespace {

// One collator, made again only when the program's locale changes.
int compareNames(const QString &a, const QString &b)
{
    static QCollator collator;
    if (collator.locale() != QLocale())
        collator = QCollator(QLocale());
    return collator.compare(a, b);
}

} // namespace

int DishRow::compare(const QTreeWidgetItem &a, const QTreeWidgetItem &b, int column)
{
    if (column == PriceColumn) {
        const qint64 left = Price::fromText(a.text(column));
        const qint64 right = Price::fromText(b.text(column));
        // Compared rather than subtracted, as a 64-bit difference might not fit an int.
        return left < right ? -1 : left > right ? 1 : 0;
    }
    return compareNames(a.text(column), b.text(column));
}

bool DishRow::operator<(const QTreeWidgetItem &other) const
{
    // A row outside a list has no sort column and compares by name.
    const QTreeWidget *list = treeWidget();
    return compare(*this, other, list ? list->sortColumn() : NameColumn) < 0;
}
