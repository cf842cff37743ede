#pragma once

#include "order/TicketNews.h"

#include <QObject>

class KitchenService;
class QWidget;

// Tells staff at this terminal what became of a kitchen ticket that did not
// simply print: it went to the station's backup printer, it waits for its
// printer, or it may not have printed. A message over whichever screen is
// shown, saying which table and station and what to do, with the
// printer's own words behind its details button; never a widget on the
// screens themselves. On the screens' thread.
class KitchenNotices : public QObject
{
    Q_OBJECT

public:
    explicit KitchenNotices(KitchenService *kitchen, QObject *parent = nullptr);

    // The words for `told`, as the message shows them.
    static QString text(const TicketNews &told);

private:
    void show(const TicketNews &told);
    // The screen in front: the one the message opens over.
    static QWidget *shownScreen();
};
