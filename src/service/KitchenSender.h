#pragma once

#include "journal/JournalLocation.h"
#include "journal/TicketLog.h"
#include "order/KitchenStation.h"
#include "order/TicketNews.h"
#include "print/ReceiptPrinter.h"

#include <QCoreApplication>
#include <QObject>

#include <functional>
#include <memory>

class OrderJournal;
class QTimer;

// Sends the kitchen's tickets to the stations' printers, on a thread of its
// own (KitchenService makes it there): printing waits on the network, and
// neither the screens nor the journal's own thread ever wait for it. It has
// a connection of its own to the terminal's journal.
//
// A pass takes each station in turn, claimed for this sender alone, and
// sends its waiting tickets oldest first: 'sent' is recorded before the
// first byte goes. A ticket that certainly did not print goes to the
// station's backup printer, marked 备用, or waits: the pass leaves that
// station there, and passes come every few seconds while any ticket waits
// or another terminal's sender holds a station (it may die holding it),
// so it goes by itself, in order, once its printer is ready; so do those
// of a station whose printer is not set yet, told once. A ticket whose
// outcome is unknown is recorded so and never sent again by itself; so is
// one that a sender that is gone had handed to its printer. What staff
// must know (a backup, a wait, an unknown) is told through `onTold`, on
// this thread. A journal that cannot be read or written is tried again at
// the next pass; nothing is sent that was not recorded as sent first.
class KitchenSender : public QObject
{
    Q_OBJECT

public:
    // What staff must know of a ticket.
    using Told = TicketNews;

    // How often a pass comes while any ticket waits.
    static constexpr int retryMs = 2000;
    // Tickets older than this are the kitchen's past: no pass sends them.
    static constexpr int hoursKept = TicketLog::hoursSent;

    explicit KitchenSender(const JournalLocation &location);
    ~KitchenSender() override;

    void setOnTold(std::function<void(const Told &)> onTold) { m_onTold = std::move(onTold); }
    void setWaits(const ReceiptPrinter::Waits &waits) { m_waits = waits; }

    // A pass now: after a confirmation, and at the start.
    void wake();

private:
    bool pass();
    bool openJournal();
    void recordAbandoned(const QDateTime &since);
    // False when a ticket of the station still waits after the pass.
    bool sendStation(const KitchenStation &station, const QDateTime &since);
    bool tellNoPrinter(const KitchenStation &station, const QDateTime &since);
    bool send(const TicketLog::Stored &ticket, const KitchenStation &station);
    bool sendToBackup(const TicketLog::Stored &ticket, const KitchenStation &station,
                      const ReceiptPrinter::Outcome &first);
    bool finished(const TicketLog::Stored &ticket, const QString &printer,
                  const ReceiptPrinter::Outcome &outcome);
    ReceiptPrinter::Outcome printOn(const KitchenPrinter &printer, const KitchenTicket &ticket) const;
    ReceiptPrinter::Outcome readiness(const KitchenPrinter &printer) const;
    static TicketLog::Event failedAs(const TicketLog::Stored &ticket);
    bool record(qint64 ticket, TicketLog::Event event, const QString &printer,
                const QString &reason);
    void tell(Told::Kind kind, const TicketLog::Stored &ticket, const Problem &problem);

    JournalLocation m_location;
    std::unique_ptr<OrderJournal> m_journal;
    QTimer *m_retry;
    ReceiptPrinter::Waits m_waits;
    std::function<void(const Told &)> m_onTold;
    // Tickets whose wait was told once already, while their printer stays out.
    QSet<qint64> m_toldWaiting;
};
