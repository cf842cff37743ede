#pragma once

#include "core/Problem.h"
#include "journal/JournalLocation.h"
#include "journal/JournalOrder.h"
#include "order/Bill.h"
#include "order/Menu.h"
#include "order/StoredOrder.h"
#include "order/TableBoard.h"

#include <QCoreApplication>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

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

    struct Step {
        enum class Kind { Add, Reset, Discard, Confirm, Print };
        Kind kind = Kind::Add;
        OrderedDish dish;
        // For Print: what became of the bill, where it went, the print
        // system's job and why it did not print.
        JournalOrder::PrintEvent print = JournalOrder::PrintEvent::Printed;
        QString printer;
        int job = 0;
        QString why;
    };

    struct StepDone {
        bool recorded = false;
        Problem why;
        // What the journal holds, when it replaced the dishes known before:
        // another terminal went on with the order while the connection was
        // lost.
        std::optional<QList<OrderedDish>> dishes;
        // The confirmed order's bill.
        Bill bill;
    };

    explicit JournalWorker(const JournalLocation &location);
    ~JournalWorker() override;

    // Opens the journal; the text is empty when it can take orders.
    Problem open();
    Taken take(int table, const QString &operatorName);
    StepDone step(int handle, const Step &step);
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
