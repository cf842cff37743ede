#include "screens/Startup.h"

#include "screens/KitchenNotices.h"
#include "screens/login.h"
#include "screens/LostWindows.h"
#include "screens/Notice.h"
#include "service/JournalService.h"
#include "service/KitchenService.h"
#include "settings/ScreenLanguage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

int signalSocket[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP (a desktop logging out) end the event loop the
// ordinary way: every order is in the journal already, so nothing is lost.
void quitOnSignals(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSocket) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalSocket[1], &byte, 1);
        // Not quit(): that closes every window first, and the ordering
        // screen would ask whether to give its order up.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

bool eventLoopRunning = false;
QtMessageHandler passMessageOn = nullptr;
xcb_connection_t *display = nullptr;

// Qt says so, then ends the process with exit(), when its connection to the
// X server breaks (`xdotool windowkill`, an X server that went away). The
// screens and the journal are still in use then, and destroying them on the
// way out would crash; every order is in the journal already, so the
// process ends at once and says why.
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (passMessageOn)
        passMessageOn(type, context, text);
    if (!eventLoopRunning || !display || !xcb_connection_has_error(display))
        return;
    static const char message[] = "Quorin: the connection to the X display was lost; "
                                  "every order taken is in the journal, ending.\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

// Screens closed from outside, and the X server's connection lost.
void watchDisplay(QApplication &app, LostWindows &lostWindows)
{
    const auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    display = x11->connection();
    app.installNativeEventFilter(&lostWindows);
    passMessageOn = qInstallMessageHandler(onMessage);
}

// Opens the journal once the login screen is painted: the operator sees the
// screen first, and the journal's thread does not compete with its paint.
class OpenAfterFirstPaint : public QObject
{
public:
    explicit OpenAfterFirstPaint(JournalService *journal)
        : m_journal(journal)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(m_journal, &JournalService::open, Qt::QueuedConnection);
        }
        return false;
    }

private:
    JournalService *m_journal;
};

} // namespace

int Startup::run(QApplication &app, Journal journal)
{
    // Screens hand over to each other by hiding; only rejecting the login
    // screen (Cancel, Escape, its window's close button) ends the program.
    app.setQuitOnLastWindowClosed(false);
    quitOnSignals(app);
    LostWindows lostWindows;
    watchDisplay(app, lostWindows);

    // The screens speak Chinese whatever the locale, and so do Qt's own
    // dialogs (printing, questions) when their translation is installed,
    // unless the terminal's setting asks for another language.
    ScreenLanguage language;
    language.includeQtTexts();

    JournalService orders(JournalLocation::terminal());
    OpenAfterFirstPaint opener(&orders);
    login screen;
    screen.setJournal(&orders);
    QObject::connect(&screen, &QDialog::rejected, &app, &QCoreApplication::quit);
    // A journal that cannot take orders is said on the login screen, before
    // anyone logs in.
    QObject::connect(&orders, &JournalService::opened, &screen, [&screen, &orders] {
        if (!orders.isUsable() && screen.isVisible())
            Notice::warn(&screen, QStringLiteral("journalNotice"), screen.windowTitle(),
                         orders.problem().text, orders.problem().detail);
    });
    // The kitchen's tickets go from a sender of the terminal's own: at the
    // start it sends what waits (another terminal's, that stopped), then
    // after each confirmation here.
    KitchenService kitchen(JournalLocation::terminal());
    KitchenNotices kitchenNotices(&kitchen);
    QObject::connect(&orders, &JournalService::opened, &kitchen, [&orders, &kitchen] {
        if (orders.isUsable())
            kitchen.wake();
    });
    QObject::connect(&orders, &JournalService::orderConfirmed, &kitchen, &KitchenService::wake);
    if (journal == Journal::OpenAtStart)
        screen.installEventFilter(&opener);
    screen.show();
    eventLoopRunning = true;
    const int status = app.exec();
    eventLoopRunning = false;
    // Every order is in the journal already; a journal that does not answer
    // (a server stopped) is not waited for.
    if (!orders.stop() || !kitchen.stop())
        ::_exit(status);
    return status;
}
