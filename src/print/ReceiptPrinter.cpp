/*
 * Sends one ticket over a fresh TCP connection and judges from single status bytes whether it
 * printed. print() chains connecting, the status check, sending and the wait for the proof, and an
 * Outcome whose cause is None lets the next step run. Failures before the first ticket byte give
 * NotPrinted, failures after it give Unknown, because part of the ticket may be on paper. The
 * steps share the socket and its buffered bytes, so questions and answers must keep their order.
 * outcome() turns a cause into the words for the staff.
 */
#include "print/ReceiptPrinter.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace {
constexpr char dle = 0x10;
constexpr char eot = 0x04;
constexpr char gs = 0x1d;

// DLE EOT answers have bit 1 and bit 4 on, bits 0 and 7 off; GS r answers
// have bit 4 off, which tells the two apart on the one connection.
constexpr char realTimeMask = char(0x93);
// The mask 0x93 picks bits 7, 4, 1 and 0, of which 4 and 1 must be on. So 0x12 and 0x1a pass,
// since bit 3 is free to carry a status, while 0x00 and 0x92 do not.
constexpr char realTimeFixed = 0x12;
constexpr char realTimeBit = 0x10;

bool isRealTime(char byte)
{
    return (byte & realTimeMask) == realTimeFixed;
}

bool isTransmitted(char byte)
{
    // Only bits 4 and 7 are looked at: 0x00 and 0x0c pass, 0x12 fails on bit 4. No byte can pass
    // both this test and isRealTime(), which needs bit 4 on.
    return (byte & (realTimeBit | char(0x80))) == 0;
}

constexpr char offlineBit = 0x08;       // DLE EOT 1
constexpr char coverOpenBit = 0x04;     // DLE EOT 2
constexpr char paperEndStopBit = 0x20;  // DLE EOT 2
constexpr char paperEndBits = 0x60;     // DLE EOT 4
}

ReceiptPrinter::ReceiptPrinter(const QString &host, quint16 port) : m_host(host), m_port(port)
{
}

ReceiptPrinter::Outcome ReceiptPrinter::print(const QByteArray &ticket) const
{
    QTcpSocket socket;
    // A step that succeeds returns a default Outcome, Unknown with cause None. The cause, not the
    // result, therefore decides whether to go on, and only awaitProof() can set Printed.
    Outcome result = connected(socket);
    if (result.cause == Cause::None)
        result = readyBeforeTicket(socket);
    if (result.cause == Cause::None)
        result = sendTicket(socket, ticket);
    if (result.cause == Cause::None)
        result = awaitProof(socket);
    // A normal close: a printer that is behind goes on printing what it has.
    socket.disconnectFromHost();
    // The socket may already be unconnected, and then there is nothing to wait for. Otherwise
    // bytes still unsent get up to the status wait to leave before the connection is cut.
    if (socket.state() != QAbstractSocket::UnconnectedState && !socket.waitForDisconnected(m_waits.status))
        socket.abort();
    return result;
}

ReceiptPrinter::Outcome ReceiptPrinter::readiness() const
{
    QTcpSocket socket;
    Outcome result = connected(socket);
    if (result.cause == Cause::None)
        result = readyBeforeTicket(socket);
    // No ticket was written, so the connection can be dropped without waiting for a normal close.
    // A ready printer comes back as Unknown with cause None, so callers must test the cause.
    socket.abort();
    return result;
}

ReceiptPrinter::Outcome ReceiptPrinter::connected(QTcpSocket &socket) const
{
    // A printer that floods bytes fills no more than this.
    socket.setReadBufferSize(4096);
    socket.connectToHost(m_host, m_port);
    if (socket.waitForConnected(m_waits.connect))
        return {};
    const bool refused = socket.error() == QAbstractSocket::ConnectionRefusedError;
    // Nothing has been written yet, so either failure surely means that no ticket printed.
    return outcome(Result::NotPrinted, refused ? Cause::Refused : Cause::Unreachable,
                   Problem::because(QStringLiteral("cannot connect to %1").arg(printerName()),
                                         socket.errorString()));
}

ReceiptPrinter::Outcome ReceiptPrinter::readyBeforeTicket(QTcpSocket &socket) const
{
    const std::optional<char> printer = realTimeStatus(socket, 1);
    if (!printer)
        return outcome(Result::NotPrinted, Cause::NoStatus,
                       QStringLiteral("%1 did not answer DLE EOT 1").arg(printerName()));
    if (!isRealTime(*printer))
        return outcome(Result::NotPrinted, Cause::NotAReceiptPrinter,
                       QStringLiteral("%1 answered DLE EOT 1 with 0x%2")
                           .arg(printerName())
                           .arg(quint8(*printer), 2, 16, QLatin1Char('0')));
    // An online printer needs no further questions. For example, 0x12 & 0x08 is 0 and the ticket
    // may go, while 0x1a & 0x08 is not 0 and the cause is looked for below.
    if (!(*printer & offlineBit))
        return {};
    // Each question waits for its byte before the next is asked, because a byte does not say which
    // question it answers.
    const std::optional<char> offlineCause = realTimeStatus(socket, 2);
    const std::optional<char> paper = realTimeStatus(socket, 4);
    if (!offlineCause || !paper)
        return outcome(Result::NotPrinted, Cause::NoStatus,
                       QStringLiteral("%1 is offline and did not say why").arg(printerName()));
    const QString detail = QStringLiteral("%1 is offline (DLE EOT 1, 2, 4: 0x%2 0x%3 0x%4)")
                               .arg(printerName())
                               .arg(quint8(*printer), 2, 16, QLatin1Char('0'))
                               .arg(quint8(*offlineCause), 2, 16, QLatin1Char('0'))
                               .arg(quint8(*paper), 2, 16, QLatin1Char('0'));
    // An open cover is reported ahead of missing paper when both bits are on.
    if (*offlineCause & coverOpenBit)
        return outcome(Result::NotPrinted, Cause::CoverOpen, detail);
    // Either answer is enough for PaperOut: 0x32 to question 2 has 0x20 on, and 0x72 to question 4
    // has both bits of 0x60 on. One of those two bits alone does not count.
    if ((*offlineCause & paperEndStopBit) || (*paper & paperEndBits) == paperEndBits)
        return outcome(Result::NotPrinted, Cause::PaperOut, detail);
    return outcome(Result::NotPrinted, Cause::Offline, detail);
}

ReceiptPrinter::Outcome ReceiptPrinter::sendTicket(QTcpSocket &socket, const QByteArray &ticket) const
{
    socket.write(ticket);
    // The request for the proof follows the ticket on the same connection, so the printer reaches
    // it after the ticket's last byte.
    socket.write(QByteArray(1, gs) + "r\x01");
    const QDeadlineTimer deadline(m_waits.proof);
    // One wait may cover only part of the ticket, so the loop goes on until the buffer is empty,
    // all under a single deadline. An empty buffer means the bytes were handed to the system, not
    // that they printed.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return outcome(Result::Unknown,
                           socket.state() == QAbstractSocket::ConnectedState ? Cause::NoProof : Cause::Dropped,
                           Problem::because(QStringLiteral("%1 took the ticket only in part").arg(printerName()),
                                                 socket.errorString()));
    }
    return {};
}

ReceiptPrinter::Outcome ReceiptPrinter::awaitProof(QTcpSocket &socket) const
{
    // The clock starts afresh here, so sending and proof may each take up to the `proof` wait.
    const QDeadlineTimer deadline(m_waits.proof);
    // A real-time question asked and not yet answered, and when it must be.
    std::optional<QDeadlineTimer> polled;
    while (!deadline.hasExpired()) {
        // With no question open this waits one poll interval, otherwise what is left of the open
        // question's time. By default a silent printer is asked after 500 ms and then has 2000 ms
        // to answer, cut short by the overall deadline.
        const QDeadlineTimer nextPoll(polled ? polled->remainingTime() : m_waits.poll);
        const std::optional<char> answer = readByte(socket, std::min(nextPoll, deadline));
        // Bytes that arrived before the connection closed are still read first, so a proof
        // followed by a close counts as printed.
        if (socket.state() != QAbstractSocket::ConnectedState && !answer)
            return outcome(Result::Unknown, Cause::Dropped,
                           Problem::because(QStringLiteral("%1 closed the connection before the proof")
                                                     .arg(printerName()),
                                                 socket.errorString()));
        // Only the one answer to GS r is the proof, beside the one to a
        // real-time question still open: more is a printer that babbles,
        // whose byte may be anything but the proof.
        if (answer && isTransmitted(*answer) && socket.bytesAvailable() > (polled ? 1 : 0))
            return outcome(Result::Unknown, Cause::NoProof,
                           QStringLiteral("%1 sent more than it was asked for (0x%2 and %3 bytes more), "
                                          "so none of it proves that the ticket printed")
                               .arg(printerName())
                               .arg(quint8(*answer), 2, 16, QLatin1Char('0'))
                               .arg(socket.bytesAvailable()));
        // The check above has ruled out surplus bytes, so this byte is the answer to GS r.
        if (answer && isTransmitted(*answer))
            return {Result::Printed, Cause::None, {}};
        // An answer of 0x12 closes the open question and the wait goes on; 0x16 (cover) or 0x32
        // (paper) ends it. The result is Unknown because part of the ticket may have printed.
        if (answer && isRealTime(*answer)) {
            polled.reset();
            if (*answer & (coverOpenBit | paperEndStopBit))
                return outcome(Result::Unknown, Cause::StoppedWhilePrinting,
                               QStringLiteral("%1 stopped while printing (DLE EOT 2: 0x%2)")
                                   .arg(printerName())
                                   .arg(quint8(*answer), 2, 16, QLatin1Char('0')));
            continue;
        }
        if (polled && polled->hasExpired())
            return outcome(Result::Unknown, Cause::NoProof,
                           QStringLiteral("%1 stopped answering while printing").arg(printerName()));
        // One question is open at a time, which keeps the allowance of one extra byte above
        // correct. Question 2 is the one whose answer carries both the cover and the paper stop
        // bits.
        if (!polled && !answer) {
            socket.write(QByteArray(1, dle) + eot + char(2));
            polled = QDeadlineTimer(m_waits.status);
        }
    }
    return outcome(Result::Unknown, Cause::NoProof,
                   QStringLiteral("%1 did not answer GS r 1 within %2 ms").arg(printerName()).arg(m_waits.proof));
}

std::optional<char> ReceiptPrinter::realTimeStatus(QTcpSocket &socket, int n) const
{
    socket.write(QByteArray(1, dle) + eot + char(n));
    // Hands back the next byte as it comes, whatever its form; telling the kinds of answer apart
    // is left to the caller.
    return readByte(socket, QDeadlineTimer(m_waits.status));
}

std::optional<char> ReceiptPrinter::readByte(QTcpSocket &socket, const QDeadlineTimer &deadline)
{
    // Buffered bytes are returned even when the connection has closed or the deadline has passed;
    // state and time matter only once the buffer is empty.
    while (socket.bytesAvailable() == 0) {
        if (socket.state() != QAbstractSocket::ConnectedState || deadline.hasExpired()
            || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
    }
    char byte = 0;
    socket.getChar(&byte);
    return byte;
}

ReceiptPrinter::Outcome ReceiptPrinter::outcome(Result result, Cause cause, const QString &detail) const
{
    using What = PrintProblem::What;
    // NoProof keeps this starting value. The switch has no default, so a compiler that checks enum
    // switches can point out a Cause added without its words.
    What what = What::KitchenNoProof;
    switch (cause) {
    case Cause::None:
        return {result, cause, Problem()};
    case Cause::Refused:
        what = What::KitchenRefused;
        break;
    case Cause::Unreachable:
        what = What::KitchenUnreachable;
        break;
    case Cause::NoStatus:
        what = What::KitchenSilent;
        break;
    case Cause::NotAReceiptPrinter:
        what = What::NotAReceiptPrinter;
        break;
    case Cause::PaperOut:
        what = What::KitchenPaperOut;
        break;
    case Cause::CoverOpen:
        what = What::KitchenCoverOpen;
        break;
    case Cause::Offline:
        what = What::KitchenOffline;
        break;
    case Cause::Dropped:
        what = What::KitchenDropped;
        break;
    case Cause::StoppedWhilePrinting:
        what = What::KitchenStoppedPrinting;
        break;
    case Cause::NoProof:
        break;
    }
    return {result, cause, PrintProblem::of(what, detail)};
}

QString ReceiptPrinter::printerName() const
{
    return QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}
