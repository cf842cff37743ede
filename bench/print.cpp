// The longest stall of the screen's event loop while a bill is printed with
// CUPS stopped (SIGSTOP) as a hung print system is: the bill screen's
// "打印账单" until its message says that CUPS does not answer. Beside its
// floor: the same heartbeat over the same time with nothing else to do.

#include "BenchRow.h"
#include "BillPrintFlow.h"
#include "Heartbeat.h"
#include "PrivateCups.h"
#include "endorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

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
    return 0;
}
