#pragma once

#include "order/Bill.h"
#include "core/Problem.h"
#include "print/PrintRequest.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// What "打印账单" does, without the screen's thread ever waiting for the
// print system. It first asks CUPS on a print thread whether it answers;
// then it opens the system print dialog, or, when CUPS is silent, says so
// and offers to save the bill as a PDF file, which needs no CUPS. The bill
// is rendered and handed over on a print thread too, and a job is followed
// by a PrintWatch. Meanwhile the screen repaints and answers, with a busy
// cursor.
class BillPrintFlow : public QObject
{
    Q_OBJECT

public:
    // What becomes of the bill, for whoever keeps it: these are called even
    // after the screen has gone, so they must not need it.
    struct Record {
        // Where the bill went: a file (done) or a queue that took it as `job`.
        std::function<void(const QString &where, int job)> sent;
        std::function<void(const QString &queue, int job)> printed;
        // `why` is the problem's detail, which names what the print system said.
        std::function<void(const QString &where, const QString &why)> failed;
    };

    BillPrintFlow(QWidget *screen, Record record);
    void setRecord(Record record) { m_record = std::move(record); }

    // "打印账单" for `bill`; a press while a print is under way is ignored.
    void start(const Bill &bill);
    // Prints `bill` as `request` says.
    void print(const Bill &bill, const PrintRequest &request);
    bool isBusy() const { return m_busy; }

signals:
    // The flow has ended and said how: the message is shown.
    void settled();

private:
    struct Result {
        bool handedOver = false;
        Problem problem;
        QString outcome;
        int job = 0;
    };

    // A bill on its way to the print system: what its outcome needs, also
    // once the operator has left the screen, and the flow with it.
    struct Sending {
        QPointer<QWidget> screen;
        Record record;
        PrintRequest request;
        QString title;
    };

    void probed(const Problem &silence);
    void openDialog();
    void offerFile(const Problem &silence);
    void chooseFile();
    static void handedOver(const Sending &sending, const Result &result);
    static void watch(const Sending &sending, int job);
    void setBusy(bool busy);
    void end();

    QPointer<QWidget> m_screen;
    Record m_record;
    Bill m_bill;
    bool m_busy = false;
    QFutureWatcher<Problem> m_probe;
};
