// A chain of restaurants: two sites, each with a PostgreSQL journal of its
// own, and head office subscribed to both by logical replication. Head
// office's report adds up to the sites' own reports, per site and for the
// chain, also after a site was down and head office stopped receiving.

#include "journal/OrderJournal.h"
#include "PgServer.h"
#include "Replication.h"
#include "report/Takings.h"
#include "settings/SettingFile.h"
#include "tools/JournalCommand.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <signal.h>

namespace {

const OrderedDish rice {QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("3")};
const OrderedDish soup {QStringLiteral("西湖牛肉羹"), QStringLiteral("汤 类"), QStringLiteral("15")};
// A name holding the character that an order's ending keeps between a dish's
// name and price, as only a journal written by other means could.
const OrderedDish separated {QStringLiteral("酸\u001f辣汤"), QStringLiteral("汤 类"), QStringLiteral("9")};

// What the sites' terminals write; both number their orders from 1. A site
// of version 3 has the orders and their events alone.
const QStringList orderTables {QStringLiteral("quorin_order"), QStringLiteral("quorin_event")};
const QStringList replicatedTables = orderTables
    + QStringList {QStringLiteral("quorin_ticket"), QStringLiteral("quorin_ticket_event")};

JournalLocation journalAt(const PgServer &server)
{
    return JournalLocation::server(server.socketFolder(), server.port(), server.database(),
                                   server.user());
}

// One confirmed order (rice and soup, after a reset), one discarded (soup,
// and a dish whose name the ending cannot keep), one left unfinished (rice),
// taken through the journal as the screens take them.
void takeOrders(OrderJournal &journal, int table)
{
    QString error;
    const std::optional<qint64> confirmed = journal.openOrder(table, QStringLiteral("张三"), &error);
    QVERIFY2(confirmed, qPrintable(error));
    QVERIFY2(journal.record(*confirmed, OrderStep::dishAt(0, soup), &error), qPrintable(error));
    QVERIFY(journal.record(*confirmed, OrderStep::reset(), &error));
    QVERIFY(journal.record(*confirmed, OrderStep::dishAt(0, rice), &error));
    QVERIFY(journal.record(*confirmed, OrderStep::dishAt(1, soup), &error));
    QVERIFY(journal.record(*confirmed, OrderStep::confirm(18), &error));
    const std::optional<qint64> discarded = journal.openOrder(table + 1, QStringLiteral("李四"), &error);
    QVERIFY(discarded);
    QVERIFY(journal.record(*discarded, OrderStep::dishAt(0, soup), &error));
    QVERIFY(journal.record(*discarded, OrderStep::dishAt(1, separated), &error));
    QVERIFY(journal.record(*discarded, OrderStep::discard(), &error));
    const std::optional<qint64> unfinished = journal.openOrder(table + 2, QStringLiteral("李四"), &error);
    QVERIFY(unfinished);
    QVERIFY(journal.record(*unfinished, OrderStep::dishAt(0, rice), &error));
}

// The orders of yesterday, today and tomorrow in the journal at `server`.
std::optional<QList<StoredOrder>> recentOrders(const PgServer &server, QString *error)
{
    OrderJournal journal(journalAt(server), OrderJournal::Access::ReadOnly);
    if (!journal.isUsable()) {
        *error = journal.problemText();
        return std::nullopt;
    }
    const QDateTime now = QDateTime::currentDateTime();
    return journal.orders(now.addDays(-1), now.addDays(1), error);
}

struct Report {
    int exitCode = -1;
    // What it wrote, its errors after.
    QString text;
    QString errors;
};

Report report(const PgServer &server, const QStringList &options = {}, const QString &user = {})
{
    QProcess tool;
    tool.start(QStringLiteral(REPORT_TOOL),
               QStringList {QStringLiteral("--journal"),
                            QStringLiteral("postgresql://%1@/%2?host=%3&port=%4")
                                .arg(user.isEmpty() ? server.user() : user, server.database(),
                                     server.socketFolder())
                                .arg(server.port())}
                   + options);
    Report result;
    if (tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit) {
        result.exitCode = tool.exitCode();
        result.errors = QString::fromUtf8(tool.readAllStandardError());
        result.text = QString::fromUtf8(tool.readAllStandardOutput()) + result.errors;
    }
    return result;
}

// The whole numbers that `pattern` captures in the report, or nothing.
QList<qint64> numbers(const QString &text, const QString &pattern)
{
    const QRegularExpressionMatch match =
        QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text);
    QList<qint64> found;
    for (int i = 1; i <= match.lastCapturedIndex(); ++i)
        found << match.captured(i).toLongLong();
    return found;
}

// The lines of a CSV table after its header, sorted; its header first.
QStringList csvLines(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return lines;
    const QString header = lines.takeFirst();
    lines.sort();
    return QStringList {header} + lines;
}

const QString chainTotals = QStringLiteral("^Confirmed orders: (\\d+)\\nTakings: (\\d+) yuan");

} // namespace

class ChainTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void headOfficeAddsUpTheSites();
    void headOfficeTakesNoOrders();
    void readsAServerThatTakesBackslashesAsEscapes();
    void nothingLostOrCountedTwiceAfterAnOutage();
    void aSiteUpgradedBeforeHeadOfficeLosesNothing();
    void aSiteMigratedAfterHeadOfficeSendsItsBillPrintsOver();
    void aRoleThatMayNotReadIsToldSo_data();
    void aRoleThatMayNotReadIsToldSo();
    void aStoppedServerEndsTheReport_data();
    void aStoppedServerEndsTheReport();
    void cleanupTestCase();

private:
    void startServer(PgServer &server);
    void waitForHeadOffice();
    void compareReports();
    void compareDay(const PgServer &site, const QDate &day);

    PgServer m_north;
    PgServer m_south;
    PgServer m_head;
    // A site still at schema version 3 when head office is upgraded.
    PgServer m_east;
    std::unique_ptr<OrderJournal> m_northJournal;
    std::unique_ptr<OrderJournal> m_southJournal;
};

void ChainTest::startServer(PgServer &server)
{
    QVERIFY2(server.start(QCoreApplication::applicationPid(), PgServer::Wal::Logical),
             qPrintable(server.error()));
}

void ChainTest::initTestCase()
{
    for (PgServer *server : {&m_north, &m_south, &m_head}) {
        startServer(*server);
        if (QTest::currentTestFailed())
            return;
    }
    QString error;
    m_northJournal = std::make_unique<OrderJournal>(journalAt(m_north));
    m_southJournal = std::make_unique<OrderJournal>(journalAt(m_south));
    QVERIFY2(m_northJournal->isUsable(), qPrintable(m_northJournal->problemText()));
    QVERIFY2(m_southJournal->isUsable(), qPrintable(m_southJournal->problemText()));
    QVERIFY2(m_northJournal->setSite(QStringLiteral("north"), &error), qPrintable(error));
    QVERIFY2(m_southJournal->setSite(QStringLiteral("south"), &error), qPrintable(error));

    // Head office's tables, as the README makes them: the published tables'
    // definitions from a site, owned by the role that reads them.
    QProcess dump;
    dump.start(m_north.binDir() + QStringLiteral("/pg_dump"),
               {QStringLiteral("--schema-only"), QStringLiteral("--no-owner"),
                QStringLiteral("--table=quorin_order"), QStringLiteral("--table=quorin_event"),
                QStringLiteral("--table=quorin_ticket"), QStringLiteral("--table=quorin_ticket_event"),
                QStringLiteral("--host=") + m_north.socketFolder(),
                QStringLiteral("--port=%1").arg(m_north.port()), QStringLiteral("--username=postgres"),
                m_north.database()});
    QVERIFY(dump.waitForFinished(60000));
    QCOMPARE(dump.exitCode(), 0);
    QProcess restore;
    restore.start(m_head.binDir() + QStringLiteral("/psql"),
                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                   QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("--host=") + m_head.socketFolder(),
                   QStringLiteral("--port=%1").arg(m_head.port()),
                   QStringLiteral("--username=") + m_head.user(), m_head.database()});
    QVERIFY(restore.waitForStarted());
    restore.write(dump.readAllStandardOutput());
    restore.closeWriteChannel();
    QVERIFY(restore.waitForFinished(60000));
    QVERIFY2(restore.exitCode() == 0, restore.readAllStandardError().constData());
}

// Waits until head office holds every row of both sites.
void ChainTest::waitForHeadOffice()
{
    QString error;
    for (const auto &[server, site] : {std::pair {&m_north, "north"}, std::pair {&m_south, "south"}}) {
        for (const QString &table : replicatedTables) {
            const QString rows = QStringLiteral("SELECT count(*) || '/' || coalesce(max(id), 0) FROM %1").arg(table);
            QVERIFY2(Replication::waitUntilSame(*server, rows, m_head,
                                                rows + QStringLiteral(" WHERE site = '%1'").arg(QLatin1String(site)),
                                                60000, &error),
                     qPrintable(table + error));
        }
    }
}

// Head office's report against the sites' own: per site with --by-site, and
// for the chain.
void ChainTest::compareReports()
{
    const Report north = report(m_north, {QStringLiteral("--by-site")});
    const Report south = report(m_south, {QStringLiteral("--by-site")});
    const Report head = report(m_head, {QStringLiteral("--by-site")});
    QCOMPARE(north.exitCode, 0);
    QCOMPARE(south.exitCode, 0);
    QVERIFY2(head.exitCode == 0, qPrintable(head.text));
    const QList<qint64> northTotals = numbers(north.text, chainTotals);
    const QList<qint64> southTotals = numbers(south.text, chainTotals);
    const QList<qint64> headTotals = numbers(head.text, chainTotals);
    QCOMPARE(northTotals.size(), 2);
    QCOMPARE(southTotals.size(), 2);
    QCOMPARE(headTotals, (QList<qint64> {northTotals[0] + southTotals[0], northTotals[1] + southTotals[1]}));
    // Each CSV table by site: head office's lines are the sites' own.
    for (const char *table : {"--csv", "--csv-dishes", "--csv-totals"}) {
        const QStringList options {QLatin1String(table), QStringLiteral("--by-site")};
        const QStringList northLines = csvLines(report(m_north, options).text);
        const QStringList southLines = csvLines(report(m_south, options).text);
        const QStringList headLines = csvLines(report(m_head, options).text);
        QVERIFY2(northLines.size() > 1 && southLines.size() > 1, table);
        QVERIFY2(northLines.first().contains(QRegularExpression(QStringLiteral("^\\x{feff}?site,(order|dish|state),"))),
                 qPrintable(northLines.first()));
        QStringList both = northLines.mid(1) + southLines.mid(1);
        both.sort();
        QCOMPARE(headLines, QStringList {northLines.first()} + both);
    }
    for (const auto &[site, own] : {std::pair {"north", &north}, std::pair {"south", &south}}) {
        const QString line = QStringLiteral("^  %1: confirmed (\\d+), (\\d+) yuan;"
                                            " discarded (\\d+), (\\d+) yuan; unfinished (\\d+), (\\d+) yuan$")
                                 .arg(QLatin1String(site));
        const QList<qint64> atHead = numbers(head.text, line);
        const QList<qint64> atSite = numbers(own->text, line);
        QCOMPARE(atHead.size(), 6);
        QCOMPARE(atHead, atSite);
        QCOMPARE(atHead.mid(0, 2), numbers(own->text, chainTotals));
        // Each site is named with the time of its latest row.
        QVERIFY2(head.text.contains(QRegularExpression(
                     QStringLiteral("^  %1  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").arg(QLatin1String(site)),
                     QRegularExpression::MultilineOption)),
                 qPrintable(head.text));
    }
}

void ChainTest::headOfficeAddsUpTheSites()
{
    takeOrders(*m_northJournal, 1);
    takeOrders(*m_northJournal, 4);
    takeOrders(*m_southJournal, 1);
    QString error;
    for (const auto &[server, site] : {std::pair {&m_north, "north"}, std::pair {&m_south, "south"}}) {
        const QString name = QStringLiteral("quorin_%1").arg(QLatin1String(site));
        QVERIFY2(Replication::publish(*server, name, replicatedTables, &error), qPrintable(error));
        QVERIFY2(Replication::subscribe(m_head, name, *server, name, &error), qPrintable(error));
    }
    waitForHeadOffice();
    // The confirmed orders' endings kept their dishes; the discarded ones'
    // could not.
    const QString kept = QStringLiteral("SELECT count(*) || '/' || count(dishes) FROM quorin_event"
                                        " WHERE kind IN ('confirmed', 'discarded')");
    QCOMPARE(Replication::superuserValue(m_head, kept, &error).toString(), QStringLiteral("6/3"));
    compareReports();
    // The events of one site's order 1 are never taken for the other's.
    const std::optional<QList<StoredOrder>> orders = recentOrders(m_head, &error);
    QVERIFY2(orders, qPrintable(error));
    QCOMPARE(orders->size(), 9);
    for (const StoredOrder &order : *orders) {
        if (order.state == StoredOrder::State::Confirmed)
            QCOMPARE(order.total, 18);
    }
}

// Head office's copy is read and never written: a bill printed again there,
// a terminal set to it and Quorin started on it are each told that it is
// head office's copy, not that it is no Quorin journal.
void ChainTest::headOfficeTakesNoOrders()
{
    QTemporaryDir dir;
    const QString bill = dir.filePath(QStringLiteral("bill.pdf"));
    const Report reprint = report(m_head, {QStringLiteral("--reprint"), QStringLiteral("north/1"),
                                           QStringLiteral("--pdf"), bill});
    QCOMPARE(reprint.exitCode, 1);
    QCOMPARE(reprint.errors.count(QLatin1Char('\n')), 1);
    QVERIFY2(reprint.errors.contains(QStringLiteral("head office's copy")), qPrintable(reprint.errors));
    QVERIFY(!QFileInfo::exists(bill));

    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    auto restore = qScopeGuard([&config] { qputenv("XDG_CONFIG_HOME", config); });
    QCOMPARE(JournalCommand::run({QStringLiteral("quorin-journal"), QStringLiteral("use-postgresql"),
                                  QStringLiteral("--host"), m_head.socketFolder(), QStringLiteral("--port"),
                                  QString::number(m_head.port()), QStringLiteral("--database"), m_head.database(),
                                  QStringLiteral("--user"), m_head.user()}),
             1);
    QVERIFY(!QFileInfo::exists(SettingFile::defaultPath()));

    const OrderJournal terminal(journalAt(m_head));
    QCOMPARE(terminal.problem(), OrderJournal::Problem::Copy);
}

// Head office's database was set to read a backslash in a quoted text as
// an escape, as servers did long ago: its reports are the same, and say
// nothing of it.
void ChainTest::readsAServerThatTakesBackslashesAsEscapes()
{
    QString error;
    const QString setting = QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = %2");
    QVERIFY2(Replication::superuser(m_head, setting.arg(m_head.database(), QStringLiteral("off")), &error),
             qPrintable(error));
    const auto restore = qScopeGuard([&] {
        Replication::superuser(m_head, setting.arg(m_head.database(), QStringLiteral("on")), &error);
    });
    compareReports();
    for (const char *options : {"--by-site", "--csv", "--csv-totals", "--unprinted"}) {
        const Report head = report(m_head, {QLatin1String(options)});
        QCOMPARE(head.exitCode, 0);
        QVERIFY2(head.errors.isEmpty(), qPrintable(head.errors));
    }
}

// The north site's server goes down and comes back; head office's
// subscription to the south is off while the south takes orders, and the
// report shows that the south's latest row is older than the south's own.
void ChainTest::nothingLostOrCountedTwiceAfterAnOutage()
{
    QString error;
    QVERIFY2(m_north.pause(), qPrintable(m_north.error()));
    QVERIFY(Replication::superuser(m_head, QStringLiteral("ALTER SUBSCRIPTION quorin_south DISABLE"), &error));
    takeOrders(*m_southJournal, 7);
    QVERIFY2(m_north.resume(), qPrintable(m_north.error()));
    m_northJournal = std::make_unique<OrderJournal>(journalAt(m_north));
    takeOrders(*m_northJournal, 7);

    OrderJournal head(journalAt(m_head), OrderJournal::Access::ReadOnly);
    const std::optional<QList<SiteRows>> seen = head.sites(&error);
    const std::optional<QList<SiteRows>> south = m_southJournal->sites(&error);
    QVERIFY2(seen && south, qPrintable(error));
    QCOMPARE(seen->size(), 2);
    QCOMPARE(south->size(), 1);
    QCOMPARE(seen->at(1).site, QStringLiteral("south"));
    QVERIFY(seen->at(1).latest < south->first().latest);

    QVERIFY(Replication::superuser(m_head, QStringLiteral("ALTER SUBSCRIPTION quorin_south ENABLE"), &error));
    waitForHeadOffice();
    compareReports();
    const std::optional<QList<SiteRows>> caughtUp = head.sites(&error);
    QVERIFY2(caughtUp, qPrintable(error));
    QCOMPARE(caughtUp->at(1).latest, south->first().latest);
}

// Head office's tables as an older Quorin had them, without the columns of
// a bill's print; the north site runs this version and records a bill that
// did not print. Head office's report says what is missing; once the columns
// are added, as the README says, head office catches up by itself.
void ChainTest::aSiteUpgradedBeforeHeadOfficeLosesNothing()
{
    QString error;
    // Without the kept dishes of version 5, then without the columns of
    // version 4 too.
    for (const char *drop : {"DROP COLUMN dishes", "DROP COLUMN job, DROP COLUMN reason"}) {
        QVERIFY2(Replication::superuser(m_head, QStringLiteral("ALTER TABLE quorin_event %1").arg(QLatin1String(drop)),
                                        &error),
                 qPrintable(error));
        const Report older = report(m_head);
        QCOMPARE(older.exitCode, 1);
        QVERIFY2(older.text.contains(QStringLiteral("tables of an older Quorin; add the columns")),
                 qPrintable(older.text));
    }

    takeOrders(*m_northJournal, 10);
    const std::optional<qint64> order = m_northJournal->openOrder(13, QStringLiteral("张三"), &error);
    QVERIFY2(order, qPrintable(error));
    QVERIFY(m_northJournal->record(*order, OrderStep::dishAt(0, rice), &error));
    QVERIFY(m_northJournal->record(*order, OrderStep::confirm(3), &error));
    QVERIFY(m_northJournal->record(*order, OrderStep::sent(QStringLiteral("Receipt"), 5), &error));
    QVERIFY2(m_northJournal->record(*order, OrderStep::printFailed(QStringLiteral("Receipt"), QStringLiteral("out of paper")), &error),
             qPrintable(error));

    QVERIFY2(Replication::superuser(m_head, QStringLiteral("ALTER TABLE quorin_event ADD COLUMN job BIGINT,"
                                                           " ADD COLUMN reason TEXT, ADD COLUMN dishes TEXT"),
                                    &error),
             qPrintable(error));
    waitForHeadOffice();
    compareReports();
    const std::optional<QList<StoredOrder>> orders = recentOrders(m_head, &error);
    QVERIFY2(orders, qPrintable(error));
    const auto printed = std::find_if(orders->cbegin(), orders->cend(), [&](const StoredOrder &stored) {
        return stored.site == QLatin1String("north") && stored.id == *order;
    });
    QVERIFY(printed != orders->cend());
    QCOMPARE(printed->printJob, qint64(5));
    QCOMPARE(printed->printFailure, QStringLiteral("Receipt: out of paper"));
}

// A site whose journal is of version 3 (tests/data/journal/v3.sql, a lone
// restaurant's unnamed site with a bill sent and not printed) joins head
// office, which has the new columns already; the site's first start of this
// version migrates its journal, and what the migration moved into the new
// columns reaches head office too.
void ChainTest::aSiteMigratedAfterHeadOfficeSendsItsBillPrintsOver()
{
    startServer(m_east);
    if (QTest::currentTestFailed())
        return;
    QFile fixture(QFINDTESTDATA("data/journal/v3.sql"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    {
        QSqlDatabase db = m_east.addDatabase(QStringLiteral("east"), PgServer::Route::Socket);
        QSqlQuery load(db);
        QVERIFY2(db.open() && load.exec(QString::fromUtf8(fixture.readAll())), qPrintable(load.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("east"));
    QString error;
    QVERIFY2(Replication::publish(m_east, QStringLiteral("quorin_east"), orderTables, &error), qPrintable(error));
    QVERIFY2(Replication::subscribe(m_head, QStringLiteral("quorin_east"), m_east, QStringLiteral("quorin_east"), &error),
             qPrintable(error));
    const QString prints = QStringLiteral("SELECT count(*) || '/' || coalesce(max(job), 0) || '/' || coalesce(max(reason), '')"
                                          " || '/' || coalesce(max(total), 0) FROM quorin_event");
    const QString eastAtHead = prints + QStringLiteral(" WHERE site = ''");
    const QString rows = QStringLiteral("SELECT count(*) FROM quorin_event");
    QVERIFY2(Replication::waitUntilSame(m_east, rows, m_head, rows + QStringLiteral(" WHERE site = ''"), 60000, &error),
             qPrintable(error));
    // Version 3 kept the job in the total's column.
    QCOMPARE(Replication::superuserValue(m_head, eastAtHead, &error).toString(), QStringLiteral("6/0//42"));

    OrderJournal east(journalAt(m_east));
    QVERIFY2(east.isUsable(), qPrintable(east.problemText()));
    QCOMPARE(east.storedVersion(), OrderJournal::schemaVersion);
    QVERIFY2(Replication::waitUntilSame(m_east, prints, m_head, eastAtHead, 60000, &error), qPrintable(error));
    QCOMPARE(Replication::superuserValue(m_head, eastAtHead, &error).toString(), QStringLiteral("6/42/the printer is off/15"));
    compareDay(m_east, QDate(2026, 12, 15));

    // The unfinished order, confirmed now, keeps its dishes at head office
    // too, beside the order that ended before with none.
    QVERIFY2(east.record(2, OrderStep::confirm(6), &error), qPrintable(error));
    const QString keptAtHead = QStringLiteral("SELECT dishes FROM quorin_event WHERE site = '' AND kind = 'confirmed'"
                                              " AND order_id = 2");
    QVERIFY2(Replication::waitUntilSame(m_east, rows, m_head, rows + QStringLiteral(" WHERE site = ''"), 60000, &error),
             qPrintable(error));
    QCOMPARE(Replication::superuserValue(m_head, keptAtHead, &error).toString(), QStringLiteral("紫菜汤\u001f6"));
    compareDay(m_east, QDate(2026, 12, 15));
}

// Head office's CSV tables by site of `day`, on which only `site` took
// orders, against the site's own.
void ChainTest::compareDay(const PgServer &site, const QDate &day)
{
    for (const char *table : {"--csv", "--csv-dishes", "--csv-totals"}) {
        const QStringList options {QLatin1String(table), QStringLiteral("--by-site"), QStringLiteral("--day"),
                                   day.toString(Qt::ISODate)};
        const QStringList own = csvLines(report(site, options).text);
        QVERIFY2(own.size() > 1, table);
        QCOMPARE(csvLines(report(m_head, options).text), own);
    }
}

// A role that may read none or only some of the journal's tables, at a
// site or at head office, is told so in the server's words: not that the
// journal is damaged or is not Quorin's, which would send whoever looks
// after it to repair what is sound.
void ChainTest::aRoleThatMayNotReadIsToldSo_data()
{
    QTest::addColumn<bool>("atHeadOffice");
    QTest::addColumn<QString>("granted");
    QTest::newRow("a site, no table") << false << QString();
    QTest::newRow("a site, some tables") << false << QStringLiteral("quorin_schema, quorin_order");
    QTest::newRow("head office, the orders only") << true << QStringLiteral("quorin_order");
}

void ChainTest::aRoleThatMayNotReadIsToldSo()
{
    QFETCH(bool, atHeadOffice);
    QFETCH(QString, granted);
    const PgServer &server = atHeadOffice ? m_head : m_north;
    QString error;
    QVERIFY2(Replication::superuser(server, QStringLiteral("CREATE ROLE clerk LOGIN"), &error), qPrintable(error));
    const auto drop = qScopeGuard([&] {
        Replication::superuser(server, QStringLiteral("DROP OWNED BY clerk"), &error);
        Replication::superuser(server, QStringLiteral("DROP ROLE clerk"), &error);
    });
    if (!granted.isEmpty()) {
        QVERIFY2(Replication::superuser(server, QStringLiteral("GRANT SELECT ON %1 TO clerk").arg(granted), &error),
                 qPrintable(error));
    }
    const Report refused = report(server, {}, QStringLiteral("clerk"));
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.errors.count(QLatin1Char('\n')), 1);
    QVERIFY2(refused.errors.contains(QStringLiteral("permission denied for table")), qPrintable(refused.errors));
    QVERIFY2(!refused.errors.contains(QStringLiteral("damaged")) && !refused.errors.contains(QStringLiteral("not a Quorin")),
             qPrintable(refused.errors));
}

// Head office's server stopped (SIGSTOP) in the middle of a long report
// sends nothing and closes nothing: the report ends all the same, saying
// why, and writes no report. So does a reprint whose server stops while it
// waits to record the print.
void ChainTest::aStoppedServerEndsTheReport_data()
{
    // The variable of libpq's environment that says where the server is,
    // and its value, where %1 is the server's socket folder, %2 a folder
    // without a server and %3 its loopback address; none when the address
    // names the host.
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    // Whether the command reprints order 1's bill instead, its record of
    // the print held up by another session's lock when the server stops.
    QTest::addColumn<bool>("reprint");
    QTest::newRow("host in the address") << QString() << QString() << false;
    // An address without a host connects where PGHOST says: to the first
    // host of its list that it reaches.
    QTest::newRow("host in PGHOST") << "PGHOST" << "%1" << false;
    QTest::newRow("a folder without a server first") << "PGHOST" << "%2,%1" << false;
    // Or to PGHOSTADDR, whatever the host.
    QTest::newRow("address in PGHOSTADDR") << "PGHOSTADDR" << "%3" << false;
    QTest::newRow("a reprint") << QString() << QString() << true;
}

void ChainTest::aStoppedServerEndsTheReport()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(bool, reprint);
    PgServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    QVERIFY(OrderJournal(journalAt(server)).isUsable());
    QString error;
    const QString fill = QStringLiteral(
        "WITH o AS (INSERT INTO quorin_order (table_no, operator_name, terminal, opened_utc, utc_offset)"
        " SELECT 1, 'op', 'till', '2020-01-01T12:00:00.000Z', 0 FROM generate_series(1, 100000) RETURNING id)"
        " INSERT INTO quorin_event (order_id, kind, at_utc, utc_offset, total, dishes)"
        " SELECT id, 'confirmed', '2020-01-01T12:00:00.000Z', 0, 3, '米饭' || chr(31) || '3' FROM o");
    QVERIFY2(Replication::superuser(server, fill, &error), qPrintable(error));
    QFile postmasterFile(server.folder() + QStringLiteral("/data/postmaster.pid"));
    QVERIFY(postmasterFile.open(QIODevice::ReadOnly));
    const pid_t postmaster = pid_t(postmasterFile.readLine().trimmed().toInt());
    QVERIFY(postmaster > 0);

    QProcess tool;
    QString address = QStringLiteral("postgresql://%1@/%2?port=%3")
                          .arg(server.user(), server.database())
                          .arg(server.port());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSFILE"), server.passFile());
    const QTemporaryDir noServer;
    if (!variable.isEmpty())
        environment.insert(variable, QString(value)
                                         .replace(QStringLiteral("%1"), server.socketFolder())
                                         .replace(QStringLiteral("%2"), noServer.path())
                                         .replace(QStringLiteral("%3"), server.loopbackHost()));
    else
        address += QStringLiteral("&host=") + server.socketFolder();
    tool.setProcessEnvironment(environment);
    QStringList arguments {QStringLiteral("--journal"), address, QStringLiteral("--day"),
                           QStringLiteral("2020-01-01"), QStringLiteral("--csv")};
    const QTemporaryDir bills;
    const auto unlock = qScopeGuard([] { QSqlDatabase::removeDatabase(QStringLiteral("locker")); });
    if (reprint) {
        arguments = {QStringLiteral("--journal"), address, QStringLiteral("--reprint"), QStringLiteral("1"),
                     QStringLiteral("--pdf"), bills.filePath(QStringLiteral("bill.pdf"))};
        // The journal can be read, but not written until the end of the test.
        QSqlDatabase locker = server.addDatabase(QStringLiteral("locker"), PgServer::Route::Socket);
        QVERIFY2(locker.open() && locker.transaction(), qPrintable(locker.lastError().text()));
        QSqlQuery lock(locker);
        QVERIFY2(lock.exec(QStringLiteral("LOCK TABLE quorin_event IN SHARE MODE")),
                 qPrintable(lock.lastError().text()));
    }
    tool.start(QStringLiteral(REPORT_TOOL), arguments);
    QVERIFY(tool.waitForStarted());
    // The session of the report, once it reads.
    pid_t reading = 0;
    for (QDeadlineTimer deadline(60000); reading == 0 && !deadline.hasExpired();) {
        reading = pid_t(Replication::superuserValue(server,
                                                     QStringLiteral("SELECT pid FROM pg_stat_activity"
                                                                    " WHERE application_name LIKE 'Quorin %'"
                                                                    " AND state = 'active'"),
                                                     &error)
                            .toInt());
        QVERIFY2(tool.state() == QProcess::Running, tool.readAllStandardError().constData());
    }
    QVERIFY(reading > 0);
    const auto resume = qScopeGuard([&] {
        ::kill(reading, SIGCONT);
        ::kill(postmaster, SIGCONT);
    });
    QCOMPARE(::kill(postmaster, SIGSTOP), 0);
    QCOMPARE(::kill(reading, SIGSTOP), 0);
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(tool.readAllStandardOutput(), QByteArray());
    const QString said = QString::fromUtf8(tool.readAllStandardError());
    const QString middle = reprint ? QStringLiteral("stopped answering in the middle of the reprint")
                                   : QStringLiteral("stopped answering in the middle of the report");
    QVERIFY2(said.contains(middle), qPrintable(said));
}

void ChainTest::cleanupTestCase()
{
    m_northJournal.reset();
    m_southJournal.reset();
    // The subscriptions go first: their slots are at the sites.
    QString error;
    Replication::superuser(m_head, QStringLiteral("DROP SUBSCRIPTION IF EXISTS quorin_north"), &error);
    Replication::superuser(m_head, QStringLiteral("DROP SUBSCRIPTION IF EXISTS quorin_south"), &error);
    Replication::superuser(m_head, QStringLiteral("DROP SUBSCRIPTION IF EXISTS quorin_east"), &error);
}

QTEST_GUILESS_MAIN(ChainTest)
#include "tst_chain.moc"
