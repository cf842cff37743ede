#pragma once

#include "order/Bill.h"
#include "order/OrderState.h"
#include "order/OrderStep.h"
#include "order/StepAnswer.h"
#include "order/StoredOrder.h"

#include "journal/OrderJournal.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// One table's order as the journal holds it while it is taken, on the
// journal's own thread: the one place that keeps the order's state (the
// screens see it through Order, which each answer tells). Every step is
// recorded in the journal first and taken into the state only once it is;
// a step that cannot be recorded changes nothing. The order holds its
// table's claim until it ends or goes; when the journal's connection was
// lost meanwhile, the order first takes up what the journal holds.
class JournalOrder : public QObject
{
    Q_OBJECT

public:
    // Claims the table, then takes up its unfinished order or opens a new
    // one; null, with the reason in `error`, when another terminal holds the
    // table or the journal cannot record it.
    static std::unique_ptr<JournalOrder> take(OrderJournal &journal, int table,
                                       const QString &operatorName, QString *error);
    // Lets the table's claim go.
    ~JournalOrder() override;

    int table() const { return m_table; }
    qint64 id() const { return m_id; }
    const OrderState &state() const { return m_state; }
    // In the order they were clicked.
    const QList<OrderedDish> &dishes() const { return m_state.dishes(); }
    int total() const { return m_state.total(); }
    // Whether dishes of an unfinished order were taken up.
    bool wasRestored() const { return m_restored; }
    bool isFinished() const { return m_state.hasEnded(); }

    // The menu the order is taken from: its confirmation tells the kitchen
    // stations that its dishes go to. Before it is given, none.
    void routeBy(const Menu &menu) { m_menu = menu; }

    // Records `step` and takes it into the order's state; the answer says
    // whether it was recorded, and tells the state as it is afterwards.
    StepAnswer record(const OrderStep &step);

    // The confirmed order for its bill.
    const Bill &bill() const { return m_bill; }

    // Why a step was not recorded: the journal was closed, or the dish
    // would carry the total past what an order can hold.
    static QString closedText();
    static QString tooLargeText();

private:
    JournalOrder(OrderJournal &journal, int table, qint64 id);

    bool write(const OrderStep &step, QString *error);
    // `step`, with the kitchen's tickets when it confirms the order as it
    // stands.
    OrderStep withTickets(const OrderStep &step) const;
    bool stillOurs(QString *error);
    bool catchUp(QString *error);
    bool recordedAfterAll(const std::function<bool(const StoredOrder &)> &recorded, QString *error);
    void takenElsewhere(const QString &why);
    void releaseClaim();

    QPointer<OrderJournal> m_journal;
    int m_table;
    qint64 m_id;
    OrderState m_state;
    bool m_restored = false;
    bool m_claimed = false;
    // Another terminal has this order now; nothing more is recorded here.
    bool m_takenElsewhere = false;
    QString m_takenElsewhereText;
    // The journal's reconnections when this order last matched it.
    int m_reconnections = 0;
    // The dishes were taken up during the step being recorded.
    bool m_tookUp = false;
    Bill m_bill;
    Menu m_menu;
};
