#include "print/PrintSystemRelay.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpSocket>
#include <QTimer>

#include <cups/cups.h>

#include <functional>
#include <memory>

namespace {

// One question's way to the print system: what libcups sent before the
// connection to the print system was made waits here.
struct Upstream {
    QIODevice *device = nullptr;
    bool open = false;
    QByteArray unsent;
};

template <typename Socket>
Socket *follow(Socket *socket, QObject *context, const std::function<void()> &opened,
               const std::function<void()> &closed)
{
    QObject::connect(socket, &Socket::connected, context, opened);
    QObject::connect(socket, &Socket::disconnected, context, closed);
    QObject::connect(socket, &Socket::errorOccurred, context, closed);
    return socket;
}

// Connects to the print system `server` names, as libcups reads the name: a
// socket's path, or a host with an optional port (an IPv6 address in
// brackets) and options after a slash.
QIODevice *connectTo(const QByteArray &server, QObject *context, const std::function<void()> &opened,
                     const std::function<void()> &closed)
{
    if (server.startsWith('/')) {
        auto *socket = follow(new QLocalSocket(context), context, opened, closed);
        socket->connectToServer(QFile::decodeName(server));
        return socket;
    }
    QString host = QString::fromUtf8(server).section(QLatin1Char('/'), 0, 0);
    int port = ippPort();
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > host.lastIndexOf(QLatin1Char(']'))) {
        port = host.mid(colon + 1).toInt();
        host.truncate(colon);
    }
    host.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    auto *socket = follow(new QTcpSocket(context), context, opened, closed);
    socket->connectToHost(host, quint16(port));
    return socket;
}

} // namespace

PrintSystemRelay::PrintSystemRelay(const QByteArray &server, int answerMs, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_answerMs(answerMs)
    , m_folder(QDir::tempPath() + QStringLiteral("/quorin-print-XXXXXX"))
{
    if (!m_folder.isValid())
        return;
    m_thread.setObjectName(QStringLiteral("print system relay"));
    m_host = new QObject;
    m_host->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_host, &QObject::deleteLater);
    m_thread.start();
    QMetaObject::invokeMethod(m_host, [this] { listen(); }, Qt::BlockingQueuedConnection);
}

PrintSystemRelay::~PrintSystemRelay()
{
    m_thread.quit();
    m_thread.wait();
}

// On the relay's thread. The folder is the relay's own, so no other user
// reaches the socket.
void PrintSystemRelay::listen()
{
    auto *server = new QLocalServer(m_host);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = m_folder.filePath(QStringLiteral("cups.sock"));
    if (!server->listen(path))
        return;
    connect(server, &QLocalServer::newConnection, m_host, [this, server] {
        while (QLocalSocket *client = server->nextPendingConnection())
            relay(client);
    });
    m_address = QFile::encodeName(path);
}

// On the relay's thread: passes the bytes of one libcups connection both
// ways until either side closes it, or until a question goes unanswered.
void PrintSystemRelay::relay(QLocalSocket *client)
{
    auto *link = new QObject(m_host);
    client->setParent(link);
    const auto end = [link] { link->deleteLater(); };
    connect(client, &QLocalSocket::disconnected, link, end);
    if (m_refusing) {
        client->abort();
        end();
        return;
    }
    auto *answer = new QTimer(link);
    answer->setSingleShot(true);
    connect(answer, &QTimer::timeout, link, [this, client, end] {
        m_refusing = true;
        client->abort();
        end();
        emit unanswered();
    });
    // The print system must take the connection in the same time.
    answer->start(m_answerMs);

    auto upstream = std::make_shared<Upstream>();
    const auto opened = [upstream, answer] {
        upstream->open = true;
        if (upstream->unsent.isEmpty())
            answer->stop();
        else
            upstream->device->write(std::exchange(upstream->unsent, {}));
    };
    // What the print system sent last still reaches libcups.
    const auto closed = [client] { client->disconnectFromServer(); };
    upstream->device = connectTo(m_server, link, opened, closed);

    connect(client, &QLocalSocket::readyRead, link, [this, client, upstream, answer] {
        const QByteArray question = client->readAll();
        if (upstream->open)
            upstream->device->write(question);
        else
            upstream->unsent += question;
        if (!answer->isActive())
            answer->start(m_answerMs);
    });
    connect(upstream->device, &QIODevice::readyRead, link, [client, upstream, answer] {
        answer->stop();
        client->write(upstream->device->readAll());
    });
}
