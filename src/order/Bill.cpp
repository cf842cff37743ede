#include "Bill.h"

bool Bill::operator==(const Bill &other) const
{
    if (table != other.table || total != other.total || confirmedAt != other.confirmedAt
        || orderId != other.orderId
        || rows.size() != other.rows.size())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].name != other.rows[i].name || rows[i].price != other.rows[i].price)
            return false;
    }
    return true;
}
