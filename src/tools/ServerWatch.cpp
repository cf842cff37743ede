#include "tools/ServerWatch.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How often the server is asked, and how long it has to answer.
constexpr int intervalMs = 5000;
constexpr int answerMs = 5000;
// Questions left unanswered in a row that make the server stopped.
constexpr int silences = 2;

enum class Answer { Answered, Silent, Unreached };

// A socket connected, without waiting, to the address at `info`; -1 when it
// could not even begin.
int connectTo(const addrinfo &info)
{
    const int socket = ::socket(info.ai_family, info.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                info.ai_protocol);
    if (socket >= 0 && ::connect(socket, info.ai_addr, info.ai_addrlen) != 0 && errno != EINPROGRESS) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Waits for `events` on `socket` until `deadline`.
bool waitFor(int socket, short events, const QDeadlineTimer &deadline)
{
    pollfd watched {socket, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, int(deadline.remainingTime()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (watched.revents & events) != 0;
}

// What a client sends first to ask for an encrypted connection: its length,
// then the code 80877103. A server answers it at once with one byte, before
// it asks who is there.
constexpr unsigned char encryptionRequest[] = {0, 0, 0, 8, 0x04, 0xd2, 0x16, 0x2f};

// Asks the server at `info`.
Answer ask(const addrinfo &info)
{
    const int socket = connectTo(info);
    if (socket < 0)
        return Answer::Unreached;
    const QDeadlineTimer deadline(answerMs);
    Answer answer = Answer::Unreached;
    int failure = 0;
    socklen_t size = sizeof failure;
    if (waitFor(socket, POLLOUT, deadline) && ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &failure, &size) == 0
        && failure == 0
        && ::send(socket, encryptionRequest, sizeof encryptionRequest, MSG_NOSIGNAL) == sizeof encryptionRequest) {
        answer = waitFor(socket, POLLIN, deadline) ? Answer::Answered : Answer::Silent;
    }
    ::close(socket);
    return answer;
}

// The hosts or socket folders that the connection to `location` tries in
// turn: the named ones, else libpq's from PGHOST, each in place of the
// address that PGHOSTADDR gives at its place in the list, if any (libpq
// connects to that address, whatever the host); an empty one is libpq's
// own folder.
QStringList hostsOf(const JournalLocation &location)
{
    QString hosts = location.host;
    if (hosts.isEmpty())
        hosts = qEnvironmentVariable("PGHOST");
    QStringList each = hosts.split(QLatin1Char(','));
    const QStringList addresses = qEnvironmentVariable("PGHOSTADDR").split(QLatin1Char(','));
    each.resize(qMax(each.size(), addresses.size()));
    for (qsizetype i = 0; i < each.size(); ++i) {
        if (i < addresses.size() && !addresses.at(i).isEmpty())
            each[i] = addresses.at(i);
        else if (each.at(i).isEmpty())
            each[i] = QStringLiteral("/var/run/postgresql");
    }
    return each;
}

// Asks the server at `host` and the port of `location`, through its socket
// folder or at each of the host's addresses until one is reached, as the
// connection does.
Answer ask(const QString &host, const JournalLocation &location)
{
    if (host.startsWith(QLatin1Char('/'))) {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QStringLiteral("%1/.s.PGSQL.%2").arg(host).arg(location.port).toLocal8Bit();
        if (size_t(path.size()) >= sizeof address.sun_path)
            return Answer::Unreached;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        addrinfo info {};
        info.ai_family = AF_UNIX;
        info.ai_socktype = SOCK_STREAM;
        info.ai_addr = reinterpret_cast<sockaddr *>(&address);
        info.ai_addrlen = sizeof address;
        return ask(info);
    }
    addrinfo wanted {};
    wanted.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(location.port).constData(), &wanted,
                      &found) != 0)
        return Answer::Unreached;
    Answer answer = Answer::Unreached;
    for (const addrinfo *address = found; address && answer == Answer::Unreached; address = address->ai_next)
        answer = ask(*address);
    ::freeaddrinfo(found);
    return answer;
}

// Asks the server of `location`: the first of its hosts that is reached.
Answer ask(const JournalLocation &location)
{
    Answer answer = Answer::Unreached;
    const QStringList hosts = hostsOf(location);
    for (auto host = hosts.cbegin(); host != hosts.cend() && answer == Answer::Unreached; ++host)
        answer = ask(*host, location);
    return answer;
}

} // namespace

ServerWatch::ServerWatch(const JournalLocation &location, std::function<void()> silent)
    : m_location(location)
    , m_silent(std::move(silent))
    , m_thread(QThread::create([this] { watch(); }))
{
    m_thread->start();
}

ServerWatch::~ServerWatch()
{
    {
        const QMutexLocker lock(&m_mutex);
        m_ended = true;
        m_ending.wakeAll();
    }
    m_thread->wait();
}

void ServerWatch::watch()
{
    int unanswered = 0;
    QMutexLocker lock(&m_mutex);
    while (!m_ended) {
        m_ending.wait(&m_mutex, QDeadlineTimer(intervalMs));
        if (m_ended)
            return;
        lock.unlock();
        unanswered = ask(m_location) == Answer::Silent ? unanswered + 1 : 0;
        lock.relock();
        if (unanswered == silences && !m_ended) {
            m_silent();
            return;
        }
    }
}
