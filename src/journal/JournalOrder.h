#pragma once

#include "order/Bill.h"
#include "order/StoredOrder.h"

#include "journal/OrderJournal.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// One table's order as the journal holds it while it is taken, on the
// journal's own thread (the screens see it through Order). Every change is
// recorded in the journal first and made here only once it is; a change
// that cannot be recorded is not made. The order holds its table's claim until it ends or
// goes; when the journal's connection was lost meanwhile, the order first
// takes up what the journal holds.
class JournalOrder : public QObject
{
    Q_OBJECT

public:
    enum class Added { Yes, TooLarge, NotRecorded };

    // Claims the table, then takes up its unfinished order or opens a new
    // one; null, with the reason in `error`, when another terminal holds the
    // table or the journal cannot record it.
    static std::unique_ptr<JournalOrder> take(OrderJournal &journal, int table,
                                       const QString &operatorName, QString *error);
    // Lets the table's claim go.
    ~JournalOrder() override;

    int table() const { return m_table; }
    qint64 id() const { return m_id; }
    // In the order they were clicked.
    const QList<OrderedDish> &dishes() const { return m_dishes; }
    int total() const { return m_total; }
    // Whether dishes of an unfinished order were taken up.
    bool wasRestored() const { return m_restored; }
    bool isFinished() const { return m_finished; }
    // How often the dishes were replaced by what the journal holds, after
    // another terminal changed the order while the connection was lost.
    int takeUps() const { return m_takeUps; }

    Added add(const OrderedDish &dish, QString *error);
    bool reset(QString *error);
    bool discard(QString *error);
    bool confirm(QString *error);
    // What became of the confirmed order's bill: taken by the print system
    // as job `job`, printed, or not printed because of `why`.
    enum class PrintEvent { Sent, Printed, Failed };
    bool markPrint(PrintEvent event, const QString &printer, int job, const QString &why,
                   QString *error);

    // The confirmed order for its bill.
    const Bill &bill() const { return m_bill; }

    // Why a step was not recorded: the journal was closed, or the dish
    // would carry the total past what an order can hold.
    static QString closedText();
    static QString tooLargeText();

signals:
    void dishAdded(const OrderedDish &dish);
    void emptied();

private:
    JournalOrder(OrderJournal &journal, int table, qint64 id);

    void takeUp(const QList<OrderedDish> &dishes);
    bool stillOurs(QString *error);
    bool catchUp(QString *error);
    bool recordedAfterAll(const std::function<bool(const StoredOrder &)> &recorded, QString *error);
    void takenElsewhere(const QString &why);
    void finish();
    void releaseClaim();

    QPointer<OrderJournal> m_journal;
    int m_table;
    qint64 m_id;
    QList<OrderedDish> m_dishes;
    int m_total = 0;
    bool m_restored = false;
    bool m_finished = false;
    bool m_claimed = false;
    // Another terminal has this order now; nothing more is recorded here.
    bool m_takenElsewhere = false;
    QString m_takenElsewhereText;
    // The journal's reconnections when this order last matched it.
    int m_reconnections = 0;
    int m_takeUps = 0;
    Bill m_bill;
};
