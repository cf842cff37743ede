// The kitchen printer's road: a ticket rendered to ESC/POS, sent by the
// client to the tests' own receipt printer, and what the printer printed,
// decoded back, compared with the ticket; the client's outcome under each
// of the printer's faults.

#include "PrivateCups.h"
#include "TestPrinter.h"

#include "order/KitchenTicket.h"
#include "order/Tables.h"
#include "print/ReceiptPrinter.h"
#include "print/StationPrinter.h"
#include "print/TicketDocument.h"
#include "print/TicketEscPos.h"

#include <QImage>
#include <QTest>

namespace {

// The ticket the tests share. Its values are repeated as literals further down (单号：42, the time,
// and 共6份 from 2 + 1 + 3), so a change here needs the same change there. The backup and reprint
// flags are left as KitchenTicket sets them; the rows that need one set it on their own copy.
KitchenTicket hotKitchenTicket()
{
    KitchenTicket ticket;
    ticket.station = QStringLiteral("热菜");
    ticket.table = 3;
    ticket.orderId = 42;
    ticket.confirmedAt = QDateTime(QDate(2027, 1, 4), QTime(18, 30));
    ticket.operatorName = QStringLiteral("admin");
    ticket.lines = {{QStringLiteral("宫保鸡丁"), 2}, {QStringLiteral("鱼香肉丝"), 1}, {QStringLiteral("水煮鱼"), 3}};
    return ticket;
}

// Takes the port from the printer, so the printer has to be started first. The waits are set here
// so that the fault rows that run into them end in a known time.
ReceiptPrinter clientOf(const TestPrinter &printer)
{
    ReceiptPrinter client(QStringLiteral("127.0.0.1"), printer.port());
    ReceiptPrinter::Waits waits;
    waits.connect = 2000;
    waits.status = 1000;
    // Has to outlast the printing of a whole ticket, even at the slowed line rate of
    // outcomeOfEachFault, or a good ticket would come back without its proof.
    waits.proof = 5000;
    waits.poll = 100;
    client.setWaits(waits);
    return client;
}

// The printed line that holds `dish`, from `from` on; -1 if none.
qsizetype lineOf(const QStringList &lines, const QString &dish, qsizetype from)
{
    // The line at `from` itself is looked at too. A result of -1 must not be passed back in as
    // `from`, because at() needs a valid index; the caller checks it first.
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines.at(i).startsWith(dish))
            return i;
    return -1;
}

}

// Lets addColumn and QFETCH carry these types. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(KitchenTicket)
Q_DECLARE_METATYPE(TicketEscPos::Paper)

class TestKitchenPrinter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printedTextIsTheTicket_data();
    void printedTextIsTheTicket();
    void longDishNameWrapsOn58mm();
    void rasterTicketPrintsItsPicture();
    void outcomeOfEachFault_data();
    void outcomeOfEachFault();
    void ticketOnACupsQueue_data();
    void ticketOnACupsQueue();

private:
    // A member, so that the server lives as long as the test object and serves the queue rows at
    // the end.
    PrivateCups m_cups;
};

void TestKitchenPrinter::initTestCase()
{
    // Qt Test runs this slot before the others and skips them if it fails, so without CUPS the
    // receipt printer tests do not run either.
    QVERIFY2(m_cups.start(), "the tests' own CUPS did not start");
}

void TestKitchenPrinter::printedTextIsTheTicket_data()
{
    QTest::addColumn<TicketEscPos::Paper>("paper");
    QTest::addColumn<KitchenTicket>("ticket");
    QTest::addColumn<QString>("mark");

    QTest::newRow("80 mm") << TicketEscPos::Paper::Mm80 << hotKitchenTicket() << QString();
    QTest::newRow("58 mm") << TicketEscPos::Paper::Mm58 << hotKitchenTicket() << QString();
    KitchenTicket backup = hotKitchenTicket();
    backup.backup = true;
    QTest::newRow("on the backup printer") << TicketEscPos::Paper::Mm80 << backup << QStringLiteral("备用");
    KitchenTicket reprint = hotKitchenTicket();
    reprint.reprint = true;
    QTest::newRow("printed again") << TicketEscPos::Paper::Mm58 << reprint << QStringLiteral("补打");
}

void TestKitchenPrinter::printedTextIsTheTicket()
{
    QFETCH(TicketEscPos::Paper, paper);
    QFETCH(KitchenTicket, ticket);
    QFETCH(QString, mark);
    TestPrinter printer;
    // The printer gets the paper the ticket is rendered for, as the line widths below are measured
    // against that paper.
    QVERIFY2(printer.start(paper == TicketEscPos::Paper::Mm58 ? TestPrinter::Paper::Mm58 : TestPrinter::Paper::Mm80),
             qPrintable(printer.error()));

    const ReceiptPrinter::Outcome outcome
        = clientOf(printer).print(TicketEscPos(paper, TicketEscPos::Form::ChineseText).bytes(ticket));
    QCOMPARE(outcome.result, ReceiptPrinter::Result::Printed);
    const QStringList lines = TestPrinter::lines(printer.nextTicket());

    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first().trimmed(), ticket.station);
    // QStringList::contains wants a whole line equal to the text, so padding or an extra word on
    // one of these lines would fail here. The station above is trimmed first and may be padded.
    QVERIFY(lines.contains(Tables::name(ticket.table)));
    QVERIFY(lines.contains(QStringLiteral("单号：42")));
    QVERIFY(lines.contains(QStringLiteral("点菜：admin")));
    QVERIFY(lines.contains(QStringLiteral("时间：2027-01-04 18:30")));
    // Each dish on a line of its own with its count at the right, in the
    // order first clicked.
    qsizetype at = 0;
    for (const KitchenTicket::Line &line : ticket.lines) {
        // The search goes on from the last dish found, so a dish printed too early gives -1.
        // Starting on that same line does no harm, because no dish name here begins with another.
        at = lineOf(lines, line.dish, at);
        QVERIFY2(at >= 0, qPrintable(line.dish));
        QVERIFY2(lines.at(at).endsWith(QStringLiteral(" %1份").arg(line.count)), qPrintable(lines.at(at)));
        // A dish line fills the paper's columns exactly; together with the check above, this puts
        // the count at the right edge.
        QCOMPARE(TicketEscPos::width(lines.at(at)), TicketEscPos::columns(paper));
    }
    QVERIFY(lines.contains(QStringLiteral("共6份")));
    const auto trimmed = [&lines](const QString &text) {
        return std::any_of(lines.begin(), lines.end(), [&text](const QString &line) { return line.trimmed() == text; });
    };
    // Compared with the flag, not just verified, so the mark has to be there when the flag is set
    // and absent when it is not.
    QCOMPARE(trimmed(QStringLiteral("备用")), ticket.backup);
    QCOMPARE(trimmed(QStringLiteral("本应由热菜的打印机打出")), ticket.backup);
    QCOMPARE(trimmed(QStringLiteral("补打")), ticket.reprint);
}

void TestKitchenPrinter::longDishNameWrapsOn58mm()
{
    KitchenTicket ticket = hotKitchenTicket();
    const QString longName = QStringLiteral("秘制香辣蟹黄豆腐煲配手工拉面加辣¥8");
    // With two columns to a Chinese character the name takes 16 × 2 + 2 + 1 = 35 columns, more
    // than the 32 of this paper even before the count. It goes in at index 1, so 鱼香肉丝 has to
    // follow its two lines.
    ticket.lines.insert(1, {longName, 12});
    TestPrinter printer;
    QVERIFY2(printer.start(TestPrinter::Paper::Mm58), qPrintable(printer.error()));

    const TicketEscPos form(TicketEscPos::Paper::Mm58, TicketEscPos::Form::ChineseText);
    QCOMPARE(clientOf(printer).print(form.bytes(ticket)).result, ReceiptPrinter::Result::Printed);
    const QStringList lines = TestPrinter::lines(printer.nextTicket());

    for (const QString &line : lines)
        QVERIFY2(TicketEscPos::width(line) <= 32, qPrintable(line));
    // The name's first part with the count, the rest under it, indented;
    // ¥, which GBK lacks, printed as ￥.
    const qsizetype first = lineOf(lines, QStringLiteral("秘制"), 0);
    QVERIFY(first >= 0 && first + 1 < lines.size());
    QVERIFY2(lines.at(first).endsWith(QStringLiteral(" 12份")), qPrintable(lines.at(first)));
    QVERIFY2(lines.at(first + 1).startsWith(QStringLiteral("  ")), qPrintable(lines.at(first + 1)));
    // Cuts the three characters of 12份 off the first line, then trims the gap before them and the
    // indent of the second. What is left must be the name, with nothing lost or doubled at the
    // break.
    const QString joined = lines.at(first).chopped(QStringLiteral("12份").size()).trimmed()
        + lines.at(first + 1).trimmed();
    QCOMPARE(joined, QStringLiteral("秘制香辣蟹黄豆腐煲配手工拉面加辣￥8"));
    QVERIFY(lines.at(first + 2).startsWith(QStringLiteral("鱼香肉丝")));
}

void TestKitchenPrinter::rasterTicketPrintsItsPicture()
{
    TestPrinter printer;
    QVERIFY2(printer.start(TestPrinter::Paper::Mm58), qPrintable(printer.error()));
    const TicketEscPos form(TicketEscPos::Paper::Mm58, TicketEscPos::Form::Raster);

    QCOMPARE(clientOf(printer).print(form.bytes(hotKitchenTicket())).result, ReceiptPrinter::Result::Printed);
    const QString ticketPath = printer.nextTicket();

    // The picture carries the whole ticket, so no line of text may stand beside it.
    QCOMPARE(TestPrinter::lines(ticketPath), QStringList {QStringLiteral("[image 0001-1.png]")});
    const QImage printed(QDir(printer.folder()).filePath(QStringLiteral("0001-1.png")));
    const QImage drawn = form.image(hotKitchenTicket());
    QCOMPARE(printed.width(), 384);
    // Both are brought to one format because QImage's comparison heeds the format, and the loaded
    // PNG need not have the indexed one of the drawn image.
    QCOMPARE(printed.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    // Something is drawn: black dots on at least a few of its rows.
    int inkedRows = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixelIndex(x, y) == 1) {
                ++inkedRows;
                // One dot is enough for a row; without the break this would count dots, not rows.
                break;
            }
    // Two blank pictures would pass the comparison above, so ink is asked for as well. Of 400
    // rows, 100 with ink would fail and 101 pass.
    QVERIFY2(inkedRows > drawn.height() / 4, qPrintable(QString::number(inkedRows)));
}

namespace {
// What the printer is made to do, with one data row for each value. A new value needs its case in
// faultCommands and a row of its own.
enum class Fault { None, RefusesConnections, StopsAnswering, PaperOutBefore, CoverOpen, PaperOutMidway, DropsMidway, Babbles };

// What the printer is told before the ticket: each line a command.
QStringList faultCommands(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return {};
    case Fault::RefusesConnections:
        return {QStringLiteral("refuse")};
    case Fault::StopsAnswering:
        return {QStringLiteral("silent")};
    case Fault::PaperOutBefore:
        return {QStringLiteral("paper-out")};
    case Fault::CoverOpen:
        return {QStringLiteral("cover-open")};
    case Fault::PaperOutMidway:
        return {QStringLiteral("paper-out-after 4")};
    case Fault::DropsMidway:
        return {QStringLiteral("drop-after 4")};
    case Fault::Babbles:
        // 'A' has the bits of an answer to GS r.
        return {QStringLiteral("babble 41")};
    }
    // Reached by no named value. The switch has no default, so a compiler can warn when a new
    // fault lacks its case.
    return {};
}
}

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(ReceiptPrinter::Result)
Q_DECLARE_METATYPE(ReceiptPrinter::Cause)

void TestKitchenPrinter::outcomeOfEachFault_data()
{
    using Result = ReceiptPrinter::Result;
    using Cause = ReceiptPrinter::Cause;
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Result>("result");
    QTest::addColumn<Cause>("cause");
    // The printer's real-time status bytes in the detail, where it gave
    // some: DLE EOT 1, 2 and 4 with their fixed bits, or DLE EOT 2 alone.
    QTest::addColumn<QString>("printerSaid");

    QTest::newRow("fine") << Fault::None << Result::Printed << Cause::None << QString();
    QTest::newRow("refuses connections") << Fault::RefusesConnections << Result::NotPrinted << Cause::Refused
                                         << QString();
    // Not printed, rather than unknown, means the client must ask for the status before it sends
    // the ticket; after sending, it could not be sure.
    QTest::newRow("stops answering") << Fault::StopsAnswering << Result::NotPrinted << Cause::NoStatus << QString();
    // Over the fixed bits 0x12, 0x1a adds 0x08 for offline, 0x32 adds 0x20 for a stop at the
    // paper's end, and 0x7e adds 0x6c, the bits of both paper sensors.
    QTest::newRow("paper out before") << Fault::PaperOutBefore << Result::NotPrinted << Cause::PaperOut
                                      << QStringLiteral("0x1a 0x32 0x7e");
    // Here the second byte adds 0x04 to 0x12 for the open cover, and the third is the bare 0x12:
    // the paper is in.
    QTest::newRow("cover open") << Fault::CoverOpen << Result::NotPrinted << Cause::CoverOpen
                                << QStringLiteral("0x1a 0x16 0x12");
    // From here on the fault comes after the ticket has begun, when the client can no longer say
    // that nothing came out, so the result is Unknown.
    QTest::newRow("paper out in the middle") << Fault::PaperOutMidway << Result::Unknown
                                             << Cause::StoppedWhilePrinting << QStringLiteral("0x32");
    QTest::newRow("drops the connection mid-ticket") << Fault::DropsMidway << Result::Unknown << Cause::Dropped
                                                     << QString();
    // The flood looks like status answers, so a client that took such a byte for its proof would
    // wrongly report Printed.
    QTest::newRow("floods bytes while printing") << Fault::Babbles << Result::Unknown << Cause::NoProof << QString();
}

void TestKitchenPrinter::outcomeOfEachFault()
{
    QFETCH(Fault, fault);
    QFETCH(ReceiptPrinter::Result, result);
    QFETCH(ReceiptPrinter::Cause, cause);
    QFETCH(QString, printerSaid);
    TestPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.error()));
    // Slow enough that a client that took the bytes' sending for the proof
    // would answer before the ticket is out.
    QVERIFY(printer.tell(QStringLiteral("line-ms 20")));
    // Told before print is called, so that the fault is in place when the client connects.
    for (const QString &command : faultCommands(fault))
        QVERIFY(printer.tell(command));

    const ReceiptPrinter::Outcome outcome = clientOf(printer).print(
        TicketEscPos(TicketEscPos::Paper::Mm80, TicketEscPos::Form::ChineseText).bytes(hotKitchenTicket()));

    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.cause, cause);
    // A problem is given exactly when the ticket is not known to be printed, so Unknown has to
    // carry one too.
    QCOMPARE(outcome.problem.isEmpty(), result == ReceiptPrinter::Result::Printed);
    if (!printerSaid.isEmpty())
        QVERIFY2(outcome.problem.detail.contains(printerSaid), qPrintable(outcome.problem.detail));
    // Printed means the ticket is out and cut already; not printed means
    // nothing at all came out.
    const QStringList files = printer.files();
    if (result == ReceiptPrinter::Result::Printed)
        QCOMPARE(files, QStringList {QStringLiteral("0001.txt")});
    if (result == ReceiptPrinter::Result::NotPrinted)
        QCOMPARE(files, QStringList());
    if (fault == Fault::PaperOutMidway) {
        // It was half printed, and the rest comes once the paper is in:
        // why an unknown ticket is never sent again by itself.
        QVERIFY(files.isEmpty());
        QVERIFY(printer.tell(QStringLiteral("paper-in")));
        QVERIFY(printer.nextTicket().endsWith(QStringLiteral("0001.txt")));
    }
    // Part of the ticket did come out before the drop, which is why NotPrinted would be a false
    // answer here.
    if (fault == Fault::DropsMidway)
        QVERIFY(printer.nextTicket().endsWith(QStringLiteral("0001-uncut.txt")));
}

// A station whose printer CUPS drives gets its ticket as a job of its own,
// followed until CUPS says it printed; a queue that takes no jobs prints
// nothing, surely.
void TestKitchenPrinter::ticketOnACupsQueue_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<ReceiptPrinter::Result>("result");
    // The names have to match queues that m_cups sets up; the last two stand for the two ways a
    // queue can turn a ticket away.
    QTest::newRow("PDF") << QStringLiteral("PDF") << ReceiptPrinter::Result::Printed;
    QTest::newRow("stopped") << QStringLiteral("Stopped") << ReceiptPrinter::Result::NotPrinted;
    QTest::newRow("rejecting") << QStringLiteral("Rejecting") << ReceiptPrinter::Result::NotPrinted;
}

void TestKitchenPrinter::ticketOnACupsQueue()
{
    QFETCH(QString, queue);
    QFETCH(ReceiptPrinter::Result, result);
    KitchenPrinter printer;
    printer.kind = KitchenPrinter::Kind::Cups;
    printer.queue = queue;
    const KitchenTicket ticket = hotKitchenTicket();
    // Counted first because a queue may hold jobs from before; the checks below look at the
    // difference.
    const int jobsBefore = int(PrivateCups::jobs(queue).size());
    const StationPrinter::Outcome outcome = StationPrinter(printer).print(ticket);
    QCOMPARE(outcome.result, result);
    const QList<QPair<int, QString>> jobs = PrivateCups::jobs(queue);
    if (result == ReceiptPrinter::Result::Printed) {
        QCOMPARE(jobs.size(), jobsBefore + 1);
        // Takes the last job in the list for the new one, and knows the ticket by its document
        // name.
        QCOMPARE(jobs.last().second, TicketDocument::documentName(ticket));
    } else {
        QVERIFY(!outcome.problem.text.isEmpty());
        // A job left behind could still print once the queue runs again, after the staff had been
        // told that it did not.
        QCOMPARE(int(jobs.size()), jobsBefore);
    }
}

QTEST_MAIN(TestKitchenPrinter)
#include "tst_kitchenprinter.moc"
