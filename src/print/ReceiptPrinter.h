#pragma once

#include "print/PrintProblem.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QDeadlineTimer;
class QTcpSocket;

// A network receipt printer that takes ESC/POS on a TCP port (9100 unless
// told), and one ticket sent to it. print() runs on the calling thread (a
// sender's thread, never the screens': it waits on the network) and every
// wait in it is bounded. Before the ticket it asks the printer's real-time
// status (DLE EOT 1, and 2 and 4 when it is offline), after it GS r 1, which
// the printer answers only once it has processed everything sent before:
// that answer is the proof that the ticket printed. While the proof is
// awaited it asks the real-time status again now and then, so that paper
// that ran out or a cover opened half-way ends the wait at once. The
// outcome says Printed, NotPrinted (surely not: no connection, no answer to
// the status, paper out, cover open or offline before the ticket), or
// Unknown (bytes may have reached the printer but the proof never came, or
// came among bytes it was not asked for, which prove nothing),
// with what happened in words for the staff and a detail line for the
// caretaker. Failing never throws and never leaves a connection open.
class ReceiptPrinter
{
public:
    static constexpr quint16 defaultPort = 9100;

    // Milliseconds each step may take.
    struct Waits {
        int connect = 3000;
        // For each real-time status answer.
        int status = 2000;
        // For the proof after the last byte of the ticket was sent.
        int proof = 20000;
        // Between real-time questions while the proof is awaited.
        int poll = 500;
    };

    enum class Result { Printed, NotPrinted, Unknown };
    enum class Cause {
        None,
        Refused,
        Unreachable,
        NoStatus,
        NotAReceiptPrinter,
        PaperOut,
        CoverOpen,
        Offline,
        Dropped,
        StoppedWhilePrinting,
        NoProof,
    };

    struct Outcome {
        Result result = Result::Unknown;
        Cause cause = Cause::None;
        Problem problem;
    };

    explicit ReceiptPrinter(const QString &host, quint16 port = defaultPort);
    void setWaits(const Waits &waits) { m_waits = waits; }

    Outcome print(const QByteArray &ticket) const;
    // Whether a ticket sent now would be taken: the real-time status alone,
    // nothing printed. Its cause is None when the printer is ready;
    // otherwise it says why as print() would, NotPrinted.
    Outcome readiness() const;

private:
    Outcome connected(QTcpSocket &socket) const;
    Outcome readyBeforeTicket(QTcpSocket &socket) const;
    Outcome sendTicket(QTcpSocket &socket, const QByteArray &ticket) const;
    Outcome awaitProof(QTcpSocket &socket) const;
    std::optional<char> realTimeStatus(QTcpSocket &socket, int n) const;
    static std::optional<char> readByte(QTcpSocket &socket, const QDeadlineTimer &deadline);
    Outcome outcome(Result result, Cause cause, const QString &detail) const;
    QString printerName() const;

    QString m_host;
    quint16 m_port;
    Waits m_waits;
};
