#pragma once

#include "order/Bill.h"
#include "print/BillPrint.h"
#include "print/PaperDocument.h"

#include <QCoreApplication>

// The bill on paper: heading, table, time, every dish with its price, and
// the total. On a receipt roll the prices take only the width they need,
// so that the dish names stay whole and nothing passes the printable width.
// A bill printed again says so under its heading.
class BillDocument : public PaperDocument
{
    Q_DECLARE_TR_FUNCTIONS(BillDocument)

public:
    using Print = BillPrint;

    BillDocument(const Bill &bill, const QPageLayout &page, QPaintDevice *device,
                 Print print = Print::Original);

private:
    void build();
    void buildTable();
    QString time() const;
    QString pageLine(int index) const override;

    Bill m_bill;
    Print m_print;
};
