// quorin-report and the kitchen's tickets, run as a caretaker runs it, on a
// SQLite journal, against the tests' own receipt printer: the list of the
// tickets that did not print, a ticket sent again marked 补打, and a test
// ticket that tries a restaurant's printer and records nothing.

#include "TestPrinter.h"
#include "journal/OrderJournal.h"
#include "journal/TicketLog.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A run that never starts, takes too long or crashes keeps the status -1. The tests expect 0 or 1,
// so such a run can't pass for a result of the tool.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run report(const QStringList &arguments)
{
    // The arguments go to the tool as a list, with no shell between, so a name such as 热菜 arrives
    // as one argument. If the wait of 60 seconds runs out, the QProcess kills the tool as it goes
    // out of scope, and nothing is left running after the test.
    QProcess tool;
    tool.start(QStringLiteral(REPORT_TOOL), arguments);
    Run run;
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

KitchenPrinter networkPrinter(quint16 port)
{
    KitchenPrinter printer;
    printer.kind = KitchenPrinter::Kind::Network;
    printer.host = QStringLiteral("127.0.0.1");
    printer.port = port;
    return printer;
}

// The tickets a printer printed whole.
QStringList printedTickets(const TestPrinter &printer)
{
    // The pattern is anchored at both ends, so only names made of digits and then .txt count:
    // 1.txt does, while 1-part.txt or a file with another ending does not.
    return printer.files().filter(QRegularExpression(QStringLiteral("^\\d+\\.txt$")));
}

QString ticketText(const TestPrinter &printer, const QString &file)
{
    // The lines are joined into one string so that a test can look for a word anywhere on the
    // ticket, whatever line it was printed on.
    return TestPrinter::lines(QDir(printer.folder()).filePath(file)).join(QLatin1Char('\n'));
}

using Events = QList<std::pair<TicketLog::Event, QString>>;

} // namespace

class ReportTicketsTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheTicketsThatDidNotPrint();
    void reprintsATicket_data();
    void reprintsATicket();
    void testTicketTriesThePrinters_data();
    void testTicketTriesThePrinters();

private:
    // A journal in a fresh folder with the station 热菜 on `printer`, and
    // `backup` if set.
    std::unique_ptr<OrderJournal> journalWith(const KitchenPrinter &printer = {}, const KitchenPrinter &backup = {});
    // A confirmed order's ticket for 热菜 at `table`, then `events` (each on
    // 127.0.0.1:9, with its reason); the ticket's number.
    static qint64 writeTicket(OrderJournal &journal, int table, const Events &events);
    static std::optional<QList<TicketLog::Stored>> history(OrderJournal &journal, qint64 ticket);

    // The folder of the latest journal, deleted with all it holds when journalWith() makes the
    // next one or when the test object goes. A journal must therefore be gone before the next
    // call; each test keeps its own in a local variable, which sees to that.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

std::unique_ptr<OrderJournal> ReportTicketsTest::journalWith(const KitchenPrinter &printer,
                                                            const KitchenPrinter &backup)
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("orders.sqlite"));
    auto journal = std::make_unique<OrderJournal>(JournalLocation::file(m_path));
    QString error;
    // A failure here is only printed as a warning, and the journal is returned all the same.
    if (!journal->replaceStations({{QStringLiteral("热菜"), printer, backup}}, &error))
        qWarning("%s", qPrintable(error));
    return journal;
}

qint64 ReportTicketsTest::writeTicket(OrderJournal &journal, int table, const Events &events)
{
    // Every ticket is the same but for its table: one station and one dish, ordered twice.
    // reprintsATicket() looks for that dish on the paper, so the two must change together.
    KitchenTicket ticket;
    ticket.station = QStringLiteral("热菜");
    ticket.lines = {{QStringLiteral("宫保鸡丁"), 2}};
    QString error;
    const std::optional<qint64> order = journal.openOrder(table, QStringLiteral("张三"), &error);
    // The test for an order comes first because *order is read in the same condition. Each failure
    // in this method ends in 0, and callers check for a number above 0 before they go on.
    if (!order || !journal.tickets().writeInTransaction(*order, {ticket}, QDateTime::currentDateTime(), &error)) {
        qWarning("%s", qPrintable(error));
        return 0;
    }
    // The ticket's number is read back through its order. The order was opened just above and
    // given one ticket, so a list of any other length means the setup went wrong.
    const std::optional<QList<TicketLog::Stored>> written = journal.tickets().ofOrder(*order, &error);
    if (!written || written->size() != 1)
        return 0;
    const qint64 id = written->first().id;
    // The events are recorded in the order given, and that order is the ticket's history: {Sent,
    // Failed} leaves a ticket that was tried and did not print, and an empty list leaves one that
    // still waits to be sent.
    for (const auto &[event, reason] : events) {
        if (!journal.tickets().record(id, event, QStringLiteral("127.0.0.1:9"), reason, &error)) {
            qWarning("%s", qPrintable(error));
            return 0;
        }
    }
    return id;
}

std::optional<QList<TicketLog::Stored>> ReportTicketsTest::history(OrderJournal &journal, qint64 ticket)
{
    QString error;
    return journal.tickets().history(ticket, &error);
}

// One line for each ticket that did not print, with its state and why; the
// one that printed is not among them, and another day has none.
void ReportTicketsTest::listsTheTicketsThatDidNotPrint()
{
    std::unique_ptr<OrderJournal> journal = journalWith();
    using E = TicketLog::Event;
    const qint64 printed = writeTicket(*journal, 1, {{E::Sent, {}}, {E::Printed, {}}});
    const qint64 failed = writeTicket(*journal, 2, {{E::Sent, {}}, {E::Failed, QStringLiteral("out of paper")}});
    const qint64 unknown = writeTicket(*journal, 3, {{E::Sent, {}}, {E::Unknown, QStringLiteral("no proof came")}});
    const qint64 waiting = writeTicket(*journal, 4, {});
    QVERIFY(printed > 0 && failed > 0 && unknown > 0 && waiting > 0);

    const Run run = report({"--unprinted-tickets", "--journal", m_path});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Four tickets less the printed one make three. The newline and the two spaces before the word
    // tie each count to the start of a list line, so the word elsewhere in the output adds
    // nothing.
    QCOMPARE(run.out.count(QStringLiteral("\n  Ticket ")), 3);
    // The comma belongs to the search: without it ticket 1 would also be found in "Ticket 12,".
    QVERIFY2(!run.out.contains(QStringLiteral("Ticket %1,").arg(printed)), qPrintable(run.out));
    // Looks for one whole line, from newline to newline. The order's number and the time are left
    // open, as the test does not know them; ticket, table and state must match exactly. The state
    // is escaped because its brackets and dots would otherwise act as pattern signs, as in
    // "(outcome unknown)".
    const auto listed = [&run](qint64 ticket, int table, const QString &state) {
        const QRegularExpression line(QStringLiteral("\n  Ticket %1, order \\d+, [-0-9]+ [0-9:]+, table %2, 热菜: %3\n")
                                          .arg(ticket)
                                          .arg(table)
                                          .arg(QRegularExpression::escape(state)));
        return line.match(run.out).hasMatch();
    };
    QVERIFY2(listed(failed, 2, QStringLiteral("did not print, waits for its printer; 127.0.0.1:9: out of paper")),
             qPrintable(run.out));
    QVERIFY2(listed(unknown, 3, QStringLiteral("may not have printed (outcome unknown), never sent again by itself; "
                                               "127.0.0.1:9: no proof came")),
             qPrintable(run.out));
    QVERIFY2(listed(waiting, 4, QStringLiteral("waits to be sent")), qPrintable(run.out));

    // The tickets were written with the current time, so none falls on this day. The whole output
    // is compared here, which also fixes the heading and the word shown for an empty list.
    const Run otherDay = report({"--unprinted-tickets", "--day", "2020-01-01", "--journal", m_path});
    QCOMPARE(otherDay.status, 0);
    QCOMPARE(otherDay.out, QStringLiteral("Kitchen tickets that did not print:\n  none\n"));
}

// A ticket that printed before, or whose outcome is unknown, is asked for
// again: it prints marked 补打 when its printer is ready, or waits for it.
void ReportTicketsTest::reprintsATicket_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<TicketLog::Event>("before");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    QTest::newRow("printed before, the printer ready")
        << QString() << TicketLog::Event::Printed << 0 << QStringLiteral("; it had printed before, on 127.0.0.1:9 at ");
    QTest::newRow("outcome unknown, the printer ready")
        << QString() << TicketLog::Event::Unknown << 0 << QStringLiteral(") again, marked 补打, on 127.0.0.1:");
    QTest::newRow("the printer out of paper")
        << QStringLiteral("paper-out") << TicketLog::Event::Unknown << 1
        << QStringLiteral("; it waits for its printer and prints by itself, marked 补打, once the printer is ready");
}

void ReportTicketsTest::reprintsATicket()
{
    QFETCH(QString, fault);
    QFETCH(TicketLog::Event, before);
    QFETCH(int, status);
    QFETCH(QString, says);

    TestPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.error()));
    std::unique_ptr<OrderJournal> journal = journalWith(networkPrinter(printer.port()));
    // Two events go into the history here, at places 0 and 1. The check for Reprint at place 2
    // below counts on exactly that.
    const qint64 ticket = writeTicket(*journal, 5, {{TicketLog::Event::Sent, {}}, {before, {}}});
    QVERIFY(ticket > 0);
    if (!fault.isEmpty())
        QVERIFY(printer.tell(fault));

    // The tool works on the journal's file as a process of its own while this test still holds the
    // journal open. What the tool recorded is then read through the test's journal.
    const Run run = report({"--reprint-ticket", QString::number(ticket), "--journal", m_path});
    QCOMPARE(run.status, status);
    const QString said = status == 0 ? run.out : run.err;
    // A success is told on standard output and a ticket left waiting on standard error. Either way
    // it is one line, hence the single newline.
    QVERIFY2(said.contains(says) && said.count(QLatin1Char('\n')) == 1, qPrintable(run.out + run.err));
    const QString start = status == 0 ? QStringLiteral("Printed ticket %1 (order ") : QStringLiteral("quorin-report: ticket %1 (order ");
    QVERIFY2(said.startsWith(start.arg(ticket)), qPrintable(said));

    const std::optional<QList<TicketLog::Stored>> events = history(*journal, ticket);
    // More than three events means the two written above, the Reprint, and at least one after it
    // that tells what came of the new attempt.
    QVERIFY(events && events->size() > 3);
    QCOMPARE(events->at(2).state, TicketLog::Event::Reprint);
    if (status == 0) {
        QCOMPARE(events->last().state, TicketLog::Event::Printed);
        QVERIFY2(said.contains(QStringLiteral(" on 127.0.0.1:%1").arg(printer.port())), qPrintable(said));
        QCOMPARE(printedTickets(printer).size(), 1);
        const QString text = ticketText(printer, printedTickets(printer).first());
        QVERIFY2(text.contains(QStringLiteral("补打")) && text.contains(QStringLiteral("宫保鸡丁")), qPrintable(text));
    } else {
        // The ticket must be left in a state that still waits for a printer, since the message
        // promises that it prints by itself later.
        QVERIFY(TicketLog::waits(events->last().state));
        QCOMPARE(printedTickets(printer), QStringList());
    }
}

// Each printer tried says what it answered, and the journal holds no test
// ticket; a printer's address is tried where no journal is yet.
void ReportTicketsTest::testTicketTriesThePrinters_data()
{
    QTest::addColumn<bool>("byStation");
    QTest::addColumn<bool>("refusing");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    QTest::newRow("a station's printer and its backup")
        << true << false << 0 << QStringLiteral(": printed the test ticket, and the printer answered that it had printed it.");
    QTest::newRow("a printer's address")
        << false << false << 0 << QStringLiteral(": printed the test ticket, and the printer answered that it had printed it.");
    QTest::newRow("a printer that refuses connections")
        << false << true << 1 << QStringLiteral(": did not print the test ticket: cannot connect to 127.0.0.1:");
}

void ReportTicketsTest::testTicketTriesThePrinters()
{
    QFETCH(bool, byStation);
    QFETCH(bool, refusing);
    QFETCH(int, status);
    QFETCH(QString, says);

    TestPrinter printer;
    TestPrinter backup;
    QVERIFY2(printer.start(), qPrintable(printer.error()));
    QVERIFY2(backup.start(), qPrintable(backup.error()));
    if (refusing)
        QVERIFY(printer.tell(QStringLiteral("refuse")));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(printer.port());
    std::unique_ptr<OrderJournal> journal;
    if (byStation)
        journal = journalWith(networkPrinter(printer.port()), networkPrinter(backup.port()));
    // This folder stays empty, so the path inside it names a journal that does not exist. The
    // check at the end shows that the tool did not create one while it tried an address.
    QTemporaryDir none;
    const QString path = byStation ? m_path : none.filePath(QStringLiteral("orders.sqlite"));

    const Run run = report({"--test-ticket", byStation ? QStringLiteral("热菜") : address, "--journal", path});
    QCOMPARE(run.status, status);
    // The output ends with a newline, which would give an empty last part, so empty parts are
    // dropped. A station with a backup then gives two lines, a bare address one.
    const QStringList lines = (status == 0 ? run.out : run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), byStation ? 2 : 1);
    for (const QString &line : lines)
        QVERIFY2(line.contains(says), qPrintable(line));
    // The station's own printer is reported before its backup, so its address must be in the first
    // line.
    QVERIFY2(lines.first().contains(address), qPrintable(lines.first()));

    QCOMPARE(printedTickets(printer).size(), refusing ? 0 : 1);
    if (!refusing) {
        const QString text = ticketText(printer, printedTickets(printer).first());
        QVERIFY2(text.contains(QStringLiteral("试打")) && text.contains(QStringLiteral("单号：0")), qPrintable(text));
    }
    if (byStation) {
        QCOMPARE(printedTickets(backup).size(), 1);
        QVERIFY(ticketText(backup, printedTickets(backup).first()).contains(QStringLiteral("备用")));
        QString error;
        // The search starts a day back, so it covers the whole run even if midnight passes during
        // it. A missing result is a failed read; an empty list is the proof that nothing was
        // recorded.
        const std::optional<QList<TicketLog::Stored>> tickets =
            journal->tickets().tickets(QDateTime::currentDateTime().addDays(-1), &error);
        QVERIFY2(tickets, qPrintable(error));
        QCOMPARE(tickets->size(), 0);
    } else {
        QVERIFY(!QFile::exists(path));
    }
}

QTEST_GUILESS_MAIN(ReportTicketsTest)
#include "tst_reporttickets.moc"
