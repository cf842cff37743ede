/*
 * Serves the printer's local TCP port, one connection at a time. accept() takes a connection, and
 * read() cuts its bytes into commands, answers status requests at once and passes the others to
 * the mechanism, whose own answers come back through transmit(). Closing by either side leads to
 * ended(), which queues the end marker before the next connection is let in.
 */
#include "PrinterPort.h"

#include "PrintMechanism.h"

PrinterPort::PrinterPort(PrintMechanism *mechanism, QObject *parent)
    : QObject(parent), m_mechanism(mechanism)
{
    connect(&m_server, &QTcpServer::newConnection, this, &PrinterPort::accept);
    connect(m_mechanism, &PrintMechanism::transmit, this, &PrinterPort::transmit);
    connect(m_mechanism, &PrintMechanism::linePrinted, this, &PrinterPort::countLine);
    m_babbling.setInterval(1);
    connect(&m_babbling, &QTimer::timeout, this, &PrinterPort::babble);
}

PrinterPort::~PrinterPort()
{
    // The server deletes the connection after this object's members are
    // gone: its last signals must not reach them.
    if (m_connection)
        m_connection->disconnect(this);
}

bool PrinterPort::listen(quint16 port, QString *error)
{
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        *error = m_server.errorString();
        return false;
    }
    // Kept so that setRefusing() can listen on the same port again, even if the system chose it.
    m_port = m_server.serverPort();
    // Closing the server leaves an open connection alive, so listening again must not let a second
    // one in beside it.
    if (m_connection)
        m_server.pauseAccepting();
    return true;
}

bool PrinterPort::setRefusing(bool refusing, QString *error)
{
    if (!refusing)
        return m_server.isListening() || listen(m_port, error);
    m_server.close();
    return true;
}

void PrinterPort::setSilent(bool silent)
{
    m_silent = silent;
    // Bytes that came in during the silence bring no new readyRead, so they are fetched here.
    if (!silent && m_connection)
        read();
}

void PrinterPort::accept()
{
    QTcpSocket *socket = m_server.nextPendingConnection();
    if (!socket)
        return;
    // One at a time: the next connection waits until this one ends.
    m_server.pauseAccepting();
    m_connection = socket;
    connect(socket, &QTcpSocket::readyRead, this, &PrinterPort::read);
    connect(socket, &QTcpSocket::disconnected, this, &PrinterPort::ended);
    emit happened(QStringLiteral("connected"));
    read();
}

void PrinterPort::read()
{
    if (m_silent || !m_connection)
        return;
    m_splitter.append(m_connection->readAll());
    QByteArray command;
    // receive() may print the line that triggers drop(), which clears m_connection in the middle
    // of this loop.
    while (m_connection && m_splitter.next(&command)) {
        if (command.size() == 3 && command.at(0) == 0x10 && command.at(1) == 0x04)
            answerRealTime(command);
        else {
            if (m_babble && !m_babbling.isActive())
                m_babbling.start();
            m_mechanism->receive(command);
        }
    }
}

void PrinterPort::babble()
{
    if (m_babble)
        transmit(QByteArray(256, *m_babble));
}

void PrinterPort::answerRealTime(const QByteArray &command)
{
    const std::optional<char> status = m_mechanism->status(command.at(2));
    if (status)
        transmit(QByteArray(1, *status));
}

void PrinterPort::transmit(const QByteArray &answer)
{
    if (m_connection && m_connection->state() == QAbstractSocket::ConnectedState)
        m_connection->write(answer);
}

void PrinterPort::countLine()
{
    // With a count of 3 the drop comes during the third line's signal, when that line is already
    // on the ticket.
    if (m_linesUntilDrop > 0 && --m_linesUntilDrop == 0)
        drop();
}

void PrinterPort::drop()
{
    m_linesUntilDrop = -1;
    if (!m_connection)
        return;
    emit happened(QStringLiteral("dropping"));
    // Must come before ended(): its end marker sets the mechanism going, which would otherwise
    // still print the waiting commands.
    m_mechanism->discardUnprocessed();
    m_splitter.clear();
    // Reset, as a printer that restarts or loses its link does.
    m_connection->abort();
    // If abort() has already brought ended() about through the disconnected signal, this call
    // finds no connection and returns.
    ended();
}

void PrinterPort::ended()
{
    if (!m_connection)
        return;
    QTcpSocket *socket = m_connection;
    m_connection.clear();
    m_babbling.stop();
    socket->disconnect(this);
    // Deleted later because this may be running inside one of the socket's own signals.
    socket->deleteLater();
    // Whatever it left half-received is no command.
    m_splitter.clear();
    m_mechanism->endOfConnection();
    emit happened(QStringLiteral("disconnected"));
    if (m_server.isListening())
        m_server.resumeAccepting();
}
