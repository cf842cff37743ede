#include "print/HungPrintSystemGuard.h"

#include "print/PrintQueue.h"
#include "print/PrintThreads.h"

#include <cups/cups.h>

namespace {

// A socket under a file, which no print system can ever listen on:
// connecting to it fails at once.
constexpr char nowhere[] = "/dev/null/no-print-system";

// How long the print system may take to answer the guard's question
// before it is taken for stopped: a working one answers in milliseconds.
constexpr int answerSeconds = 2;

} // namespace

HungPrintSystemGuard::HungPrintSystemGuard(QObject *parent)
    : QObject(parent)
    , m_server(PrintQueue::server())
    , m_relay(m_server)
{
    connect(&m_relay, &PrintSystemRelay::unanswered, this, [this] {
        if (m_timer.isActive())
            setSilent(true);
    });
    connect(&m_timer, &QTimer::timeout, this, &HungPrintSystemGuard::ask);
    connect(&m_asking, &QFutureWatcher<Problem>::finished, this,
            [this] { answered(m_asking.result()); });
    start();
}

HungPrintSystemGuard::~HungPrintSystemGuard()
{
    stop();
}

void HungPrintSystemGuard::start()
{
    m_timer.start(1000);
    pointScreenAtPrintSystem();
}

void HungPrintSystemGuard::stop()
{
    // An answer still on its way finds the guard stopped.
    m_timer.stop();
    cupsSetServer(m_server.constData());
    if (m_silent) {
        m_silent = false;
        emit silenceChanged(false);
    }
}

void HungPrintSystemGuard::ask()
{
    if (m_asking.isRunning())
        return;
    m_asking.setFuture(PrintThreads::run(
        [server = m_server] { return PrintQueue::silence(server, answerSeconds); }));
}

void HungPrintSystemGuard::answered(const Problem &silence)
{
    if (!m_timer.isActive())
        return;
    if (silence.isEmpty())
        answersAgain();
    else
        setSilent(true);
}

void HungPrintSystemGuard::answersAgain()
{
    m_relay.resume();
    setSilent(false);
}

void HungPrintSystemGuard::setSilent(bool silent)
{
    if (silent == m_silent)
        return;
    m_silent = silent;
    pointScreenAtPrintSystem();
    emit silenceChanged(silent);
}

// libcups keeps its server for each thread, so this reaches the screen's
// questions only, never a print or a watch on a print thread. A relay that
// could not listen leaves them to go to the print system itself.
void HungPrintSystemGuard::pointScreenAtPrintSystem()
{
    const QByteArray relay = m_relay.address();
    if (m_silent)
        cupsSetServer(nowhere);
    else
        cupsSetServer(relay.isEmpty() ? m_server.constData() : relay.constData());
}
