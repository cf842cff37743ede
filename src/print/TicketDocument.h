#pragma once

#include "order/KitchenTicket.h"
#include "print/PaperDocument.h"

#include <QCoreApplication>

// A kitchen ticket on paper, for a station whose printer CUPS drives: the
// same lines as on a network receipt printer (the station and its marks,
// the table, the order's number, the time, who took it, each dish with its
// count and the number of dishes), laid out by the rules every printout
// follows.
class TicketDocument : public PaperDocument
{
    Q_DECLARE_TR_FUNCTIONS(TicketDocument)

public:
    TicketDocument(const KitchenTicket &ticket, const QPageLayout &page, QPaintDevice *device);

    // 厨房单-热菜-三号桌-42
    static QString documentName(const KitchenTicket &ticket);

private:
    void build();
    QString time() const;
    QString pageLine(int index) const override;

    KitchenTicket m_ticket;
};
