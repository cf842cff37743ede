#pragma once

#include "core/Problem.h"
#include "print/PrintSystemRelay.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

// Qt's print dialog asks CUPS on the screen's thread whenever another
// printer, or its properties, is chosen in it, and libcups waits a minute
// for a print system that took the connection and does not answer. While a
// dialog is open, the screen thread's libcups reaches the print system
// through a relay, which gives up on a question left unanswered for a
// second, and the guard asks the print system every second, on a print
// thread, whether it answers. From the first question unanswered, or the
// first of the guard's, until the print system answers again, the screen's
// libcups is pointed at a print system that refuses at once, so that the
// dialog learns at once that there is no printer instead of freezing the
// screen. When the guard stops, the screen's libcups is pointed back.
class HungPrintSystemGuard : public QObject
{
    Q_OBJECT

public:
    explicit HungPrintSystemGuard(QObject *parent = nullptr);
    ~HungPrintSystemGuard() override;

    // The print system the screen's thread named when the guard began,
    // whatever the guard has pointed it at since.
    QByteArray server() const { return m_server; }
    bool isSilent() const { return m_silent; }
    // Asks every second from now on; the guard starts so.
    void start();
    // Points the screen's libcups back and asks no more.
    void stop();
    // The print system was just found to answer: the screen's questions go
    // to it again, through the relay.
    void answersAgain();

signals:
    void silenceChanged(bool silent);

private:
    void ask();
    void answered(const Problem &silence);
    void setSilent(bool silent);
    void pointScreenAtPrintSystem();

    QByteArray m_server;
    PrintSystemRelay m_relay;
    QTimer m_timer;
    QFutureWatcher<Problem> m_asking;
    bool m_silent = false;
};
