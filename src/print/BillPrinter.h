#pragma once

#include "Bill.h"

#include <QString>

class QPrinter;

// The printed bill: heading, table, date and time, every dish with its
// price, and the total, laid out over as many pages as the order needs.
class BillPrinter
{
public:
    // Prints on `printer` (a real printer or a PDF file). On failure returns
    // false and says why in `error`.
    static bool print(const Bill &bill, QPrinter *printer, QString *error);

    static QString html(const Bill &bill);
};
