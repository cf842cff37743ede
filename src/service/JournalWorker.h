#pragma once

#include "core/Problem.h"
#include "journal/JournalLocation.h"
#include "order/Menu.h"
#include "order/OrderStep.h"
#include "order/StepAnswer.h"
#include "order/StoredOrder.h"
#include "order/TableBoard.h"

#include <QCoreApplication>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class JournalOrder;
class OrderJournal;
class QTimer;

// The terminal's journal and the orders taken from it, on the journal's own
// thread: the journal is made there (its connection belongs to the thread
// that opened it), and every call below runs there. JournalService hands the
// screens' requests over and their answers back.
class JournalWorker : public QObject
{
    Q_OBJECT

public:
    struct Taken {
        // Names the order in later steps; 0 when the table was not taken.
        int handle = 0;
        QList<OrderedDish> dishes;
        bool restored = false;
        // The restaurant's menu, read with the order.
        Menu menu;
        Problem why;
    };

    explicit JournalWorker(const JournalLocation &location);
    ~JournalWorker() override;

    // Opens the journal; the text is empty when it can take orders.
    Problem open();
    Taken take(int table, const QString &operatorName);
    // Records the step of the order taken as `handle`.
    StepAnswer step(int handle, const OrderStep &step);
    // The screen is done with the order: its table's claim goes.
    void drop(int handle);
    // Reads the tables' states now and then about every second, while on.
    void followTables(bool on, std::function<void(const TableBoard::States &)> onRead);
    void readTables();

private:
    Problem problem() const;

    JournalLocation m_location;
    std::unique_ptr<OrderJournal> m_journal;
    std::unordered_map<int, std::unique_ptr<JournalOrder>> m_orders;
    int m_lastHandle = 0;
    QTimer *m_tablesTimer = nullptr;
    std::function<void(const TableBoard::States &)> m_onTablesRead;
};
