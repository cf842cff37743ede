#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One dish as it was ordered: its name, the tab it came from and its price
// text exactly as the menu showed them.
struct OrderedDish {
    QString name;
    QString category;
    QString price;

    bool operator==(const OrderedDish &other) const
    {
        return name == other.name && category == other.category && price == other.price;
    }
};
// Moved in memory as it is, when a list of them grows.
Q_DECLARE_TYPEINFO(OrderedDish, Q_RELOCATABLE_TYPE);

// An order as the journal holds it, rebuilt from its events.
struct StoredOrder {
    enum class State { Unfinished, Confirmed, Discarded };

    // The site the order was taken at, and its number there: unnamed for a
    // lone restaurant.
    QString site;
    qint64 id = 0;
    int table = 0;
    QString operatorName;
    QString terminal;
    QDateTime openedAt;
    State state = State::Unfinished;
    // What the order holds now, in the order the dishes were clicked.
    QList<OrderedDish> dishes;
    // The confirmed total; for other orders the sum of `dishes`.
    qint64 total = 0;
    QDateTime finishedAt;
    // Where its bill was printed last; empty when it was not.
    QString printedOn;
    // Where and why its bill last failed to print, when it has not been
    // printed or sent since.
    QString printFailure;
    // Where its bill was last handed to the print system, and that job's
    // number there; 0 when it never was.
    QString sentTo;
    qint64 printJob = 0;
};
Q_DECLARE_TYPEINFO(StoredOrder, Q_RELOCATABLE_TYPE);

// A site whose rows a journal holds, and when its latest row was written
// there: a site that stopped sending to head office falls behind the others.
struct SiteRows {
    QString site;
    QDateTime latest;
};
