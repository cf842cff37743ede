// The longest stall of the screen's event loop while a bill is printed with
// CUPS stopped (SIGSTOP) as a hung print system is: the bill screen's
// "打印账单" until its message says that CUPS does not answer. Beside its
// floor: the same heartbeat over the same time with nothing else to do.
// Then with the print dialog open when CUPS stops: how long the dialog's
// guard takes to see it, and the longest stall while another printer and
// its properties are chosen after that; and the longest stall when they are
// chosen at once, before the guard has seen it.

#include "BenchRow.h"
#include "Heartbeat.h"
#include "PrivateCups.h"
#include "screens/BillPrintDialog.h"
#include "screens/BillPrintFlow.h"
#include "screens/endorder.h"

#include <QApplication>
#include <QComboBox>
#include <QPrinter>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// CUPS stops while the print dialog is open, and another printer and its
// properties are chosen once the guard has seen it, or at once; false when
// something failed.
enum class Choosing { AfterTheGuardSawIt, AtOnce };

bool choosingWhileHung(PrivateCups &cups, const Bill &bill, Choosing when)
{
    HungPrintSystemGuard guard;
    QPrinter printer(QPrinter::HighResolution);
    BillPrintDialog dialog(bill, &printer, guard);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return false;
    QSignalSpy silence(&guard, &HungPrintSystemGuard::silenceChanged);
    if (!cups.pause())
        return false;
    QElapsedTimer noticed;
    noticed.start();
    const bool seen = when == Choosing::AtOnce || silence.wait(30000);
    const double seenMs = noticed.nsecsElapsed() / 1e6;
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
    auto *properties = dialog.findChild<QPushButton *>(QStringLiteral("properties"));
    Heartbeat heartbeat;
    heartbeat.start();
    if (when == Choosing::AfterTheGuardSawIt)
        QTest::qWait(20);
    if (seen && printers && properties) {
        QTest::keyClick(printers, printers->currentIndex() + 1 < printers->count() ? Qt::Key_Down : Qt::Key_Up);
        QTimer::singleShot(0, [&dialog] {
            if (QWidget *opened = QApplication::activeModalWidget(); opened && opened != &dialog)
                opened->close();
        });
        QTest::mouseClick(properties, Qt::LeftButton);
    }
    QTest::qWait(20);
    const double stall = heartbeat.longestGapMs();
    cups.resume();
    if (!seen || !printers || !properties)
        return false;
    if (when == Choosing::AtOnce) {
        benchRow(QStringLiteral("longest event-loop stall choosing another printer and its properties as cupsd stops"),
                 stall, QStringLiteral("ms"), QString(), QStringLiteral("-"), QStringLiteral("-"));
        return true;
    }
    benchRow(QStringLiteral("print dialog open: from cupsd stopped until the dialog stops asking it"),
             seenMs, QStringLiteral("ms"), QString(), QStringLiteral("-"), QStringLiteral("-"));
    benchRow(QStringLiteral("longest event-loop stall choosing another printer and its properties after that"),
             stall, QStringLiteral("ms"), QString(), QStringLiteral("< 50 ms"), yesNo(stall < 50));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PrivateCups cups;
    if (!cups.start()) {
        std::fprintf(stderr, "the private CUPS did not start\n");
        return 1;
    }
    endOrder screen;
    Bill bill;
    bill.table = 3;
    bill.rows = {{QStringLiteral("米饭"), QStringLiteral("3")}};
    bill.total = 3;
    bill.confirmedAt = QDateTime::currentDateTime();
    screen.setBill(bill);
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen))
        return 1;

    Heartbeat heartbeat;
    if (!cups.pause())
        return 1;
    heartbeat.start();
    QElapsedTimer took;
    took.start();
    QTest::mouseClick(screen.printBtn, Qt::LeftButton);
    const bool told = QTest::qWaitFor([&] { return screen.findChild<QMessageBox *>(QStringLiteral("printSystemSilent")); }, 30000);
    const double stall = heartbeat.longestGapMs();
    const qint64 span = took.elapsed();
    cups.resume();
    if (!told)
        return 1;

    heartbeat.start();
    QTest::qWait(int(span));
    const double floor = heartbeat.longestGapMs();
    benchRow(QStringLiteral("longest event-loop stall while cupsd is stopped during a bill's print"),
             stall, QStringLiteral("ms"), QStringLiteral("%1 ms").arg(floor, 0, 'f', 1),
             QStringLiteral("< 50 ms"), yesNo(stall < 50));
    return choosingWhileHung(cups, bill, Choosing::AfterTheGuardSawIt)
                   && choosingWhileHung(cups, bill, Choosing::AtOnce)
               ? 0
               : 1;
}
