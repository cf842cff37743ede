/*
 * Takes in a new picture of the tables and signals each one that differs.
 */
#include "order/TableBoard.h"

#include "order/Tables.h"

void TableBoard::update(const States &states)
{
    for (int table : Tables::all()) {
        const State now = states.value(table);
        if (now == m_states.value(table))
            continue;
        // Stored before the signal, so a slot that asks state gets the new value.
        m_states.insert(table, now);
        emit changed(table);
    }
}
