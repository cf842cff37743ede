#pragma once

#include "EscPosSplitter.h"

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

class PrintMechanism;

// The test printer's network side: listens on 127.0.0.1 as a receipt
// printer listens on port 9100, takes one connection at a time (the next
// waits in the backlog until this one ends), answers DLE EOT at once from
// the mechanism's state and hands every other command to the mechanism in
// order. Faults a test asks for: refusing connections (it stops listening,
// so a connection is refused), going silent (connections are taken but
// nothing is read or answered), and dropping the connection after so many
// more printed lines, which loses what was received and not yet printed;
// and babbling: once a connection sends something to print, a byte sent
// back over and over until it ends, as a printer that echoes or floods.
// Single-threaded; every event goes out as a line for the control channel.
class PrinterPort : public QObject
{
    Q_OBJECT

public:
    explicit PrinterPort(PrintMechanism *mechanism, QObject *parent = nullptr);
    ~PrinterPort() override;

    // On `port`, or a free one for 0; false with the reason in `error`.
    bool listen(quint16 port, QString *error);
    quint16 port() const { return m_port; }

    bool setRefusing(bool refusing, QString *error);
    void setSilent(bool silent);
    void dropAfterLines(int lines) { m_linesUntilDrop = lines; }
    void setBabble(std::optional<char> byte) { m_babble = byte; }

signals:
    void happened(const QString &text);

private:
    void accept();
    void read();
    void answerRealTime(const QByteArray &command);
    void transmit(const QByteArray &answer);
    void countLine();
    void drop();
    void babble();
    void ended();

    PrintMechanism *m_mechanism;
    QTcpServer m_server;
    quint16 m_port = 0;
    QPointer<QTcpSocket> m_connection;
    EscPosSplitter m_splitter;
    bool m_silent = false;
    int m_linesUntilDrop = -1;
    std::optional<char> m_babble;
    QTimer m_babbling;
};
