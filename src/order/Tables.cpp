/*
 * Lists the table numbers and gives each its translated name.
 */
#include "order/Tables.h"

#include <iterator>

QList<int> Tables::all()
{
    QList<int> tables;
    for (int table = 1; table <= count; ++table)
        tables.append(table);
    return tables;
}

QString Tables::name(int table)
{
    static const char *const names[] = {QT_TR_NOOP("一号桌"), QT_TR_NOOP("二号桌"),
                                        QT_TR_NOOP("三号桌"), QT_TR_NOOP("四号桌"),
                                        QT_TR_NOOP("五号桌"), QT_TR_NOOP("六号桌")};
    // A changed count stops the build until the names match it.
    static_assert(std::size(names) == count);
    if (!isTable(table))
        return QString();
    // Translated at each call; the array holds only the source texts.
    return tr(names[table - 1]);
}
