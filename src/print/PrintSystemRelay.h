#pragma once

#include <QByteArray>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

// Qt's print dialog asks CUPS on the screen's thread, and libcups waits a
// minute for a print system that took the connection and does not answer.
// Pointed at this relay instead, the screen's libcups talks to the print
// system through a thread of the relay's own, which passes every byte both
// ways and closes the connection of a question left unanswered for longer
// than `answerMs`: libcups then fails at once. From then on the relay
// refuses every connection, so that libcups's retries fail at once too,
// until it is told that the print system answers again.
class PrintSystemRelay : public QObject
{
    Q_OBJECT

public:
    // Relays to `server`, as libcups names a print system: a socket's path,
    // or a host with an optional port.
    explicit PrintSystemRelay(const QByteArray &server, int answerMs = 1000,
                              QObject *parent = nullptr);
    ~PrintSystemRelay() override;

    // The socket's path to give libcups; empty when the relay cannot listen.
    QByteArray address() const { return m_address; }
    bool isRefusing() const { return m_refusing; }
    // The print system answers again: relay once more.
    void resume() { m_refusing = false; }

signals:
    // Sent from the relay's thread: a question went unanswered, and the
    // relay refuses from now on.
    void unanswered();

private:
    void listen();
    void relay(class QLocalSocket *client);

    const QByteArray m_server;
    const int m_answerMs;
    QTemporaryDir m_folder;
    QThread m_thread;
    QObject *m_host = nullptr;
    QByteArray m_address;
    std::atomic<bool> m_refusing = false;
};
