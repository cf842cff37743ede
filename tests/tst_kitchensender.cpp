// A kitchen ticket's way from the journal to the station's printer, on both
// engines, against the tests' own receipt printer: what each of the
// printer's faults makes of it, that one whose outcome is unknown is never
// sent again by itself, that one left in flight by a sender that is gone is
// found unknown, and that several senders at once print every ticket once.

#include "JournalFixture.h"
#include "Mounts.h"
#include "TestPrinter.h"
#include "journal/OrderJournal.h"
#include "journal/TicketLog.h"
#include "service/KitchenSender.h"
#include "service/KitchenService.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

enum class Fault { None, NoPrinter, Refuses, Silent, PaperOutBefore, CoverOpen, PaperOutMidway, DropsMidway };
enum class Told { Nothing, OnBackup, Waiting, Unknown };

// The printer's fault, and what puts it right again.
struct FaultCommands {
    QString set;
    QString clear;
};

FaultCommands commandsFor(Fault fault)
{
    switch (fault) {
    case Fault::None:
    case Fault::NoPrinter:
        return {};
    case Fault::Refuses:
        return {QStringLiteral("refuse"), QStringLiteral("accept")};
    case Fault::Silent:
        return {QStringLiteral("silent"), QStringLiteral("answer")};
    case Fault::PaperOutBefore:
        return {QStringLiteral("paper-out"), QStringLiteral("paper-in")};
    case Fault::CoverOpen:
        return {QStringLiteral("cover-open"), QStringLiteral("cover-close")};
    case Fault::PaperOutMidway:
        return {QStringLiteral("paper-out-after 3"), QStringLiteral("paper-in")};
    case Fault::DropsMidway:
        return {QStringLiteral("drop-after 3"), QString()};
    }
    return {};
}

Told toldKind(KitchenSender::Told::Kind kind)
{
    switch (kind) {
    case KitchenSender::Told::Kind::OnBackup:
        return Told::OnBackup;
    case KitchenSender::Told::Kind::Waiting:
        return Told::Waiting;
    case KitchenSender::Told::Kind::Unknown:
        return Told::Unknown;
    }
    return Told::Nothing;
}

KitchenPrinter networkPrinter(quint16 port)
{
    KitchenPrinter printer;
    printer.kind = KitchenPrinter::Kind::Network;
    printer.host = QStringLiteral("127.0.0.1");
    printer.port = port;
    return printer;
}

// Short, so that a printer that does not answer costs the test little.
ReceiptPrinter::Waits quickWaits()
{
    ReceiptPrinter::Waits waits;
    waits.connect = 2000;
    waits.status = 1000;
    waits.proof = 4000;
    waits.poll = 100;
    return waits;
}

KitchenTicket hotTicket()
{
    KitchenTicket ticket;
    ticket.station = QStringLiteral("热菜");
    ticket.lines = {{QStringLiteral("宫保鸡丁"), 2}, {QStringLiteral("鱼香肉丝"), 1}};
    return ticket;
}

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Told)
Q_DECLARE_METATYPE(TicketLog::Event)

class KitchenSenderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ticketMeetsThePrintersFault_data();
    void ticketMeetsThePrintersFault();
    void ticketLeftInFlightIsUnknown_data() { engineRows(); }
    void ticketLeftInFlightIsUnknown();
    void sendersAtOncePrintEachTicketOnce();
    void stationHeldByASenderThatDiesIsSentByAnother();
    void ticketNotRecordedIsNotSentAndTold();
    void ticketAskedForAgainIsMarked_data() { engineRows(); }
    void ticketAskedForAgainIsMarked();

private:
    static void engineRows();
    // A fresh journal with the station 热菜 on `printer`, and `backup` if set.
    std::unique_ptr<OrderJournal> journalWith(Engine engine, const KitchenPrinter &printer,
                                              const KitchenPrinter &backup = {});
    // A confirmed order's ticket for 热菜 at `table`; its number.
    qint64 writeTicket(OrderJournal &journal, int table);
    static std::optional<TicketLog::Stored> stored(OrderJournal &journal, qint64 order);

    JournalFixture m_fixture;
    JournalLocation m_location;
};

void KitchenSenderTest::initTestCase()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void KitchenSenderTest::engineRows()
{
    QTest::addColumn<Engine>("engine");
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL})
        QTest::newRow(engineName(engine)) << engine;
}

std::unique_ptr<OrderJournal> KitchenSenderTest::journalWith(Engine engine, const KitchenPrinter &printer,
                                                            const KitchenPrinter &backup)
{
    m_location = m_fixture.fresh(engine);
    auto journal = std::make_unique<OrderJournal>(m_location);
    QString error;
    if (!journal->replaceStations({{QStringLiteral("热菜"), printer, backup}}, &error))
        qWarning("%s", qPrintable(error));
    return journal;
}

qint64 KitchenSenderTest::writeTicket(OrderJournal &journal, int table)
{
    QString error;
    const std::optional<qint64> order = journal.openOrder(table, QStringLiteral("张三"), &error);
    if (!order || !journal.tickets().writeInTransaction(*order, {hotTicket()}, QDateTime::currentDateTime(), &error)) {
        qWarning("%s", qPrintable(error));
        return 0;
    }
    return *order;
}

std::optional<TicketLog::Stored> KitchenSenderTest::stored(OrderJournal &journal, qint64 order)
{
    QString error;
    const std::optional<QList<TicketLog::Stored>> tickets = journal.tickets().ofOrder(order, &error);
    if (!tickets || tickets->size() != 1)
        return std::nullopt;
    return tickets->first();
}

// Each row: what the station's printer does, whether the station has a
// backup, where the ticket ends, what the terminal is told, and on which
// printer it came out.
void KitchenSenderTest::ticketMeetsThePrintersFault_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("withBackup");
    QTest::addColumn<TicketLog::Event>("ends");
    QTest::addColumn<Told>("told");
    QTest::addColumn<bool>("onBackup");

    using E = TicketLog::Event;
    for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        const auto row = [engine](const char *name) {
            return &(QTest::addRow("%s, %s", engineName(engine), name) << engine);
        };
        *row("prints") << Fault::None << false << E::Printed << Told::Nothing << false;
        *row("refused, to the backup") << Fault::Refuses << true << E::Printed << Told::OnBackup << true;
        *row("cover open, to the backup") << Fault::CoverOpen << true << E::Printed << Told::OnBackup << true;
        *row("refused, waits") << Fault::Refuses << false << E::Failed << Told::Waiting << false;
        *row("silent, waits") << Fault::Silent << false << E::Failed << Told::Waiting << false;
        *row("no paper, waits") << Fault::PaperOutBefore << false << E::Failed << Told::Waiting << false;
        *row("no printer set, waits") << Fault::NoPrinter << false << E::Waiting << Told::Waiting << false;
        *row("paper out half-way") << Fault::PaperOutMidway << true << E::Unknown << Told::Unknown << false;
        *row("dropped half-way") << Fault::DropsMidway << true << E::Unknown << Told::Unknown << false;
    }
}

// A ticket that waits goes by itself once its printer is right again; one
// whose outcome is unknown is never printed again by itself.
void KitchenSenderTest::ticketMeetsThePrintersFault()
{
    QFETCH(Engine, engine);
    QFETCH(Fault, fault);
    QFETCH(bool, withBackup);
    QFETCH(TicketLog::Event, ends);
    QFETCH(Told, told);
    QFETCH(bool, onBackup);

    TestPrinter printer;
    TestPrinter backup;
    QVERIFY2(printer.start(), qPrintable(printer.error()));
    QVERIFY2(backup.start(), qPrintable(backup.error()));
    std::unique_ptr<OrderJournal> journal =
        journalWith(engine, fault == Fault::NoPrinter ? KitchenPrinter() : networkPrinter(printer.port()),
                    withBackup ? networkPrinter(backup.port()) : KitchenPrinter());
    const qint64 order = writeTicket(*journal, 3);
    QVERIFY(order > 0);
    const FaultCommands commands = commandsFor(fault);
    if (!commands.set.isEmpty())
        QVERIFY(printer.tell(commands.set));

    KitchenSender sender(m_location);
    sender.setWaits(quickWaits());
    QList<KitchenSender::Told> heard;
    sender.setOnTold([&heard](const KitchenSender::Told &one) { heard << one; });
    sender.wake();

    std::optional<TicketLog::Stored> ticket = stored(*journal, order);
    QVERIFY(ticket);
    QCOMPARE(ticket->state, ends);
    QCOMPARE(heard.isEmpty() ? Told::Nothing : toldKind(heard.first().kind), told);
    if (!heard.isEmpty()) {
        QCOMPARE(heard.first().value.table, 3);
        QCOMPARE(heard.first().value.station, QStringLiteral("热菜"));
        QVERIFY(!heard.first().problem.text.isEmpty());
    }
    const QStringList printedThere = (onBackup ? backup : printer).files();
    const QStringList whole = printedThere.filter(QRegularExpression(QStringLiteral("^\\d+\\.txt$")));
    if (ends == TicketLog::Event::Printed) {
        QCOMPARE(whole.size(), 1);
        const QStringList lines = TestPrinter::lines(QDir((onBackup ? backup : printer).folder()).filePath(whole.first()));
        QVERIFY2(lines.join(QLatin1Char('\n')).contains(QStringLiteral("宫保鸡丁")), qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(lines.contains(QStringLiteral("备用")) || lines.join(QString()).contains(QStringLiteral("备用")), onBackup);
    }

    // The printer is put right, and passes come again.
    if (!commands.clear.isEmpty())
        QVERIFY(printer.tell(commands.clear));
    sender.wake();
    sender.wake();
    ticket = stored(*journal, order);
    QVERIFY(ticket);
    const auto wholeTickets = [&printer] {
        return printer.files().filter(QRegularExpression(QStringLiteral("^\\d+\\.txt$"))).size();
    };
    if (ends == TicketLog::Event::Failed) {
        QCOMPARE(ticket->state, TicketLog::Event::Printed);
        QCOMPARE(wholeTickets(), 1);
    } else if (ends == TicketLog::Event::Unknown) {
        QCOMPARE(ticket->state, ends);
        // A printer that ran out of paper half-way prints the rest of what
        // it holds once paper is in; one that dropped it has lost it. Either
        // way the ticket was sent once.
        printer.nextTicket(1000);
        QCOMPARE(wholeTickets(), fault == Fault::PaperOutMidway ? 1 : 0);
    }
    // Told once, however often it was tried.
    QCOMPARE(heard.size(), told == Told::Nothing ? 0 : 1);
}

// A journal whose disk filled up after the confirmation: the ticket cannot
// be recorded as sent, so it is not sent, and staff are told rather than
// left waiting for it; it goes once the journal takes it again.
void KitchenSenderTest::ticketNotRecordedIsNotSentAndTold()
{
    TestPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.error()));
    QTemporaryDir dir;
    const QString mount = dir.filePath(QStringLiteral("small"));
    QVERIFY2(mountSmallFileSystem(mount), cannotMount);
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(mount).constData(), MNT_DETACH); });
    m_location = JournalLocation::file(mount + QStringLiteral("/orders.sqlite"));
    OrderJournal journal(m_location);
    QString error;
    QVERIFY2(journal.replaceStations({{QStringLiteral("热菜"), networkPrinter(printer.port()), {}}}, &error),
             qPrintable(error));
    KitchenSender sender(m_location);
    sender.setWaits(quickWaits());
    QList<KitchenSender::Told> heard;
    sender.setOnTold([&heard](const KitchenSender::Told &one) { heard << one; });
    sender.wake();

    const qint64 order = writeTicket(journal, 6);
    QVERIFY(order > 0);
    QFile filler(mount + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, '\0');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    sender.wake();
    QCOMPARE(heard.size(), 1);
    QCOMPARE(toldKind(heard.first().kind), Told::Waiting);
    QCOMPARE(heard.first().value.table, 6);
    QVERIFY(!heard.first().problem.detail.isEmpty());
    QVERIFY(printer.files().isEmpty());

    QVERIFY(filler.remove());
    sender.wake();
    const std::optional<TicketLog::Stored> ticket = stored(journal, order);
    QVERIFY(ticket);
    QCOMPARE(ticket->state, TicketLog::Event::Printed);
    QCOMPARE(printer.files().size(), 1);
}

// A sender that recorded a ticket as sent and then went (killed, its
// connection gone) leaves it in flight: the next sender finds it, records
// its outcome as unknown, says so, and prints nothing.
void KitchenSenderTest::ticketLeftInFlightIsUnknown()
{
    QFETCH(Engine, engine);
    TestPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.error()));
    std::unique_ptr<OrderJournal> journal = journalWith(engine, networkPrinter(printer.port()));
    const qint64 order = writeTicket(*journal, 2);
    QVERIFY(order > 0);
    {
        OrderJournal gone(m_location);
        QString error;
        const std::optional<TicketLog::Stored> claimed =
            gone.tickets().claimNext({}, QDateTime::currentDateTime().addSecs(-60), &error);
        QVERIFY2(claimed, qPrintable(error));
        QVERIFY2(gone.tickets().record(claimed->id, TicketLog::Event::Sent, QStringLiteral("127.0.0.1:9"),
                                       QString(), &error),
                 qPrintable(error));
        // While it is held, nobody else takes it.
        KitchenSender other(m_location);
        other.wake();
        QCOMPARE(stored(*journal, order)->state, TicketLog::Event::Sent);
    }

    KitchenSender sender(m_location);
    sender.setWaits(quickWaits());
    QList<KitchenSender::Told> heard;
    sender.setOnTold([&heard](const KitchenSender::Told &one) { heard << one; });
    sender.wake();
    QCOMPARE(stored(*journal, order)->state, TicketLog::Event::Unknown);
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first().kind, KitchenSender::Told::Kind::Unknown);
    sender.wake();
    QCOMPARE(printer.files(), QStringList());
}

// Twenty confirmations, four terminals sending at once to one printer on one
// PostgreSQL journal: each ticket printed whole, once, in its order.
void KitchenSenderTest::sendersAtOncePrintEachTicketOnce()
{
    TestPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.error()));
    std::unique_ptr<OrderJournal> journal = journalWith(Engine::PostgreSQL, networkPrinter(printer.port()));
    QList<qint64> orders;
    for (int i = 0; i < 20; ++i)
        orders << writeTicket(*journal, 1 + i % 6);
    QVERIFY(!orders.contains(0));

    std::vector<std::unique_ptr<KitchenService>> terminals;
    for (int i = 0; i < 4; ++i)
        terminals.push_back(std::make_unique<KitchenService>(m_location));
    for (const auto &terminal : terminals)
        terminal->wake();

    QStringList printed;
    for (int i = 0; i < 20; ++i) {
        const QString path = printer.nextTicket(10000);
        QVERIFY2(!path.isEmpty(), qPrintable(QStringLiteral("%1 tickets came out").arg(i)));
        QVERIFY2(!path.contains(QStringLiteral("uncut")), qPrintable(path));
        printed << TestPrinter::lines(path).join(QLatin1Char('\n'));
    }
    QVERIFY(printer.nextTicket(1500).isEmpty());
    for (int i = 0; i < 20; ++i) {
        QVERIFY2(printed.at(i).contains(QStringLiteral("单号：%1").arg(orders.at(i))), qPrintable(printed.at(i)));
        QCOMPARE(printed.at(i).count(QStringLiteral("热菜")), 1);
    }
    for (qint64 order : std::as_const(orders))
        QTRY_COMPARE(stored(*journal, order)->state, TicketLog::Event::Printed);
}

// A sender that finds its station held by another terminal's (stopped,
// say) sends nothing of it, and tries again: once that terminal dies and
// its hold goes with its connection, the tickets go by themselves, once.
void KitchenSenderTest::stationHeldByASenderThatDiesIsSentByAnother()
{
    TestPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.error()));
    std::unique_ptr<OrderJournal> journal = journalWith(Engine::PostgreSQL, networkPrinter(printer.port()));
    auto holder = std::make_unique<OrderJournal>(m_location);
    QString error;
    QVERIFY2(holder->tickets().claimStation(QStringLiteral("热菜"), &error), qPrintable(error));
    const qint64 order = writeTicket(*journal, 4);
    QVERIFY(order > 0);

    KitchenSender sender(m_location);
    sender.setWaits(quickWaits());
    sender.wake();
    QVERIFY(printer.files().isEmpty());
    QCOMPARE(stored(*journal, order)->state, TicketLog::Event::Waiting);

    holder.reset();
    QTRY_COMPARE_WITH_TIMEOUT(stored(*journal, order)->state, TicketLog::Event::Printed, 3 * KitchenSender::retryMs);
    QTest::qWait(KitchenSender::retryMs + 500);
    QCOMPARE(printer.files().size(), 1);
}

// A ticket of unknown outcome that a person asks for again prints marked
// 补打, also when its printer makes it wait first.
void KitchenSenderTest::ticketAskedForAgainIsMarked()
{
    QFETCH(Engine, engine);
    TestPrinter printer;
    QVERIFY2(printer.start(), qPrintable(printer.error()));
    std::unique_ptr<OrderJournal> journal = journalWith(engine, networkPrinter(printer.port()));
    const qint64 order = writeTicket(*journal, 5);
    QVERIFY(order > 0);
    const qint64 ticket = stored(*journal, order)->id;
    QString error;
    QVERIFY2(journal->tickets().record(ticket, TicketLog::Event::Unknown, QStringLiteral("127.0.0.1:9"),
                                       QStringLiteral("no proof"), &error),
             qPrintable(error));
    KitchenSender sender(m_location);
    sender.setWaits(quickWaits());
    sender.wake();
    QCOMPARE(printer.files(), QStringList());

    QVERIFY2(journal->tickets().record(ticket, TicketLog::Event::Reprint, QString(), QString(), &error),
             qPrintable(error));
    QVERIFY(printer.tell(QStringLiteral("paper-out")));
    sender.wake();
    QCOMPARE(stored(*journal, order)->state, TicketLog::Event::Reprint);
    QVERIFY(printer.tell(QStringLiteral("paper-in")));
    sender.wake();
    QCOMPARE(stored(*journal, order)->state, TicketLog::Event::Printed);
    const QString path = printer.nextTicket(3000);
    QVERIFY(!path.isEmpty());
    QVERIFY2(TestPrinter::lines(path).join(QString()).contains(QStringLiteral("补打")),
             qPrintable(TestPrinter::lines(path).join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(KitchenSenderTest)
#include "tst_kitchensender.moc"
