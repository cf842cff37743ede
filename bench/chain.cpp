// Head office of a chain: two sites of 100 000 orders each in a day,
// replicated to head office by PostgreSQL's logical replication; the wall
// time of quorin-report over that day at head office, beside the same
// report at one site.

#include "BenchRow.h"
#include "journal/OrderJournal.h"
#include "PgServer.h"
#include "Replication.h"
#include "WholeRuns.h"

#include <QCoreApplication>
#include <QProcess>

#include <vector>

namespace {

// Times a report program over one day of orders at a central PostgreSQL server and at one of the
// two servers feeding it. The helpers fill each site with SQL, copy the table definitions to the
// centre and build the report's command lines; main joins them up. Its order matters: rows and
// tables must exist before the subscriptions, and replication must have caught up before anything
// is timed. A failed step ends the program through check, so no row is printed from partial data.
constexpr int orderCount = 100000;
// An odd count gives a true middle value: with 5 sorted times, the median taken is index 5 / 2 =
// 2, the third.
constexpr int runs = 5;
// Shared by fillDay and report: the rows have to fall on the very day that the report is asked
// for.
const QDate day(2026, 3, 10);

// `error` is a reference, so text that the checked call writes into the caller's string is seen
// here, whatever order the arguments are evaluated in.
void check(bool done, const QString &what, const QString &error)
{
    if (!done)
        qFatal("%s: %s", qPrintable(what), qPrintable(error));
}

void sql(const PgServer &server, const QString &statement)
{
    QString error;
    check(Replication::superuser(server, statement, &error).has_value(), statement, error);
}

// A day of orders at a site, written by the server itself: three dishes
// each, then confirmed (keeping its dishes) and printed, one in fifty
// discarded; one every
// 0.8 s from the local midnight.
void fillDay(const PgServer &site, const QString &name)
{
    // The site must be named before the inserts, because the first one reads every order's site
    // from quorin_site.
    const JournalLocation location = JournalLocation::server(site.socketFolder(), site.port(),
                                                             site.database(), site.user());
    OrderJournal journal(location);
    QString error;
    check(journal.isUsable(), QStringLiteral("journal"), journal.problemText());
    check(journal.setSite(name, &error), QStringLiteral("set-site"), error);
    const QDateTime start = day.startOfDay();
    // The last order falls 100 000 x 0.8 s = 80 000 s after midnight, at about 22:13, so the whole
    // set stays within one day. Times are stored as UTC text, with the offset at midnight kept
    // beside them for all orders.
    sql(site, QStringLiteral("INSERT INTO quorin_order (site, table_no, operator_name, terminal,"
                             " opened_utc, utc_offset)"
                             " SELECT (SELECT name FROM quorin_site), i % 6 + 1, 'admin', 'terminal-1',"
                             " to_char(TIMESTAMP '%1' + i * INTERVAL '800 milliseconds',"
                             " 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), %2"
                             " FROM generate_series(1, %3) i")
                  .arg(start.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                  .arg(start.offsetFromUtc())
                  .arg(orderCount));
    const QString insert = QStringLiteral("INSERT INTO quorin_event (site, order_id, kind, at_utc,"
                                          " utc_offset, position, dish_name, dish_category, dish_price,"
                                          " total, printer) ");
    // Steps of 2 modulo 5 give each order three different dishes. Order 7 gets k = 2, 4 and 1,
    // priced 15, 28 and 12, so its confirmation totals 55. The sort makes event ids follow dish
    // position, which the ending's dish list, ordered by e.id, relies on.
    sql(site, insert
            + QStringLiteral("SELECT o.site, o.id, 'dish', o.opened_utc, o.utc_offset, p, d.name,"
                             " d.category, d.price, NULL, NULL FROM quorin_order o"
                             " CROSS JOIN generate_series(0, 2) p"
                             " JOIN (VALUES (0, '米饭', '主食类', '3'), (1, '宫保鸡丁', '小吃类', '12'),"
                             " (2, '西湖牛肉羹', '汤 类', '15'), (3, '扬州炒饭', '主食类', '10'),"
                             " (4, '红烧狮子头', '特色菜', '28')) d (k, name, category, price)"
                             " ON d.k = (o.id + p * 2) % 5 ORDER BY o.id, p"));
    // Each ending keeps the order's dishes, as the journal writes it.
    sql(site, QStringLiteral("INSERT INTO quorin_event (site, order_id, kind, at_utc, utc_offset, total, dishes)"
                             " SELECT o.site, o.id, CASE WHEN o.id % 50 = 0 THEN 'discarded' ELSE 'confirmed' END,"
                             " o.opened_utc, o.utc_offset,"
                             " CASE WHEN o.id % 50 <> 0 THEN (SELECT sum(CAST(e.dish_price AS BIGINT))"
                             " FROM quorin_event e WHERE e.site = o.site AND e.order_id = o.id) END,"
                             " (SELECT string_agg(e.dish_name || chr(31) || e.dish_price, chr(30) ORDER BY e.id)"
                             " FROM quorin_event e WHERE e.site = o.site AND e.order_id = o.id)"
                             " FROM quorin_order o ORDER BY o.id"));
    // Only confirmed orders are printed, hence the same modulo 50 test as in the endings.
    sql(site, insert
            + QStringLiteral("SELECT o.site, o.id, 'printed', o.opened_utc, o.utc_offset, NULL, NULL,"
                             " NULL, NULL, NULL, 'PDF' FROM quorin_order o WHERE o.id % 50 <> 0 ORDER BY o.id"));
    // Gives the planner statistics on the bulk-loaded rows before the report is timed.
    sql(site, QStringLiteral("ANALYZE"));
}

// Head office's tables, from a site's, as the README makes them.
void makeHeadOffice(const PgServer &site, const PgServer &head)
{
    // Logical replication carries rows but not table definitions, so these are copied separately.
    // Without owners in the dump, the tables belong to the user who restores them.
    QProcess dump;
    dump.start(site.binDir() + QStringLiteral("/pg_dump"),
               {QStringLiteral("--schema-only"), QStringLiteral("--no-owner"),
                QStringLiteral("--table=quorin_order"), QStringLiteral("--table=quorin_event"),
                QStringLiteral("--table=quorin_ticket"), QStringLiteral("--table=quorin_ticket_event"),
                QStringLiteral("--host=") + site.socketFolder(), QStringLiteral("--port=%1").arg(site.port()),
                QStringLiteral("--username=postgres"), site.database()});
    check(dump.waitForFinished(60000) && dump.exitCode() == 0, QStringLiteral("pg_dump"),
          QString::fromUtf8(dump.readAllStandardError()));
    QProcess restore;
    // Without ON_ERROR_STOP, psql would carry on after a failed statement and could still exit
    // with 0, which the check below would accept.
    restore.start(head.binDir() + QStringLiteral("/psql"),
                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                   QStringLiteral("--host=") + head.socketFolder(), QStringLiteral("--port=%1").arg(head.port()),
                   QStringLiteral("--username=") + head.user(), head.database()});
    restore.waitForStarted();
    restore.write(dump.readAllStandardOutput());
    // Ends psql's input; it would otherwise wait for more until the time limit ran out.
    restore.closeWriteChannel();
    check(restore.waitForFinished(60000) && restore.exitCode() == 0, QStringLiteral("psql"),
          QString::fromUtf8(restore.readAllStandardError()));
}

QString address(const PgServer &server)
{
    // The host goes in the query part because a socket folder is a path with slashes. The first
    // arg call fills %1 to %3 in one pass, leaving %4 for the port.
    return QStringLiteral("postgresql://%1@/%2?host=%3&port=%4")
        .arg(server.user(), server.database(), server.socketFolder())
        .arg(server.port());
}

Command report(const PgServer &server, const QStringList &more = {})
{
    return {QStringLiteral(REPORT_TOOL),
            QStringList {QStringLiteral("--journal"), address(server), QStringLiteral("--day"),
                         day.toString(Qt::ISODate)}
                + more};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PgServer north;
    PgServer south;
    PgServer head;
    for (PgServer *server : {&north, &south, &head})
        check(server->start(QCoreApplication::applicationPid(), PgServer::Wal::Logical),
              QStringLiteral("server"), server->error());
    fillDay(north, QStringLiteral("north"));
    fillDay(south, QStringLiteral("south"));
    // One site's schema serves for both, since fillDay prepares them alike. A subscription needs
    // its tables to exist already.
    makeHeadOffice(north, head);
    // The same four tables as in makeHeadOffice's dump; a table added to one list belongs in the
    // other too.
    const QStringList tables {QStringLiteral("quorin_order"), QStringLiteral("quorin_event"),
                              QStringLiteral("quorin_ticket"), QStringLiteral("quorin_ticket_event")};
    QString error;
    for (const auto &[site, name] : {std::pair {&north, "north"}, std::pair {&south, "south"}}) {
        const QString publication = QStringLiteral("quorin_%1").arg(QLatin1String(name));
        check(Replication::publish(*site, publication, tables, &error), publication, error);
        check(Replication::subscribe(head, publication, *site, publication, &error), publication, error);
        // Head office holds both sites' events, so its count is narrowed to the site being
        // compared; unfiltered, it would exceed south's own count once north's rows are in.
        const QString rows = QStringLiteral("SELECT count(*) FROM quorin_event");
        check(Replication::waitUntilSame(*site, rows, head,
                                         rows + QStringLiteral(" WHERE site = '%1'").arg(QLatin1String(name)),
                                         600000, &error),
              QStringLiteral("catching up"), error);
    }
    // Statistics are not replicated, so head office gathers its own.
    sql(head, QStringLiteral("ANALYZE"));

    // The medians come back in the order of the commands, which the indexes below depend on.
    const std::vector<double> took =
        medianRunsInTurn({report(north), report(head), report(head, {QStringLiteral("--by-site")})}, runs);
    const double site = took[0];
    const double chain = took[1];
    const double bySite = took[2];
    const QString floor = QStringLiteral("%1 ms").arg(site, 0, 'f', 1);
    benchRow(QStringLiteral("head office: the chain's day, two replicated sites of 100 000 orders"
                            " (floor: one site's day)"),
             chain, "ms", floor, "< 1000 ms", yesNo(chain < 1000));
    benchRow(QStringLiteral("head office: the same with --by-site"), bySite, "ms", floor, "< 1000 ms",
             yesNo(bySite < 1000));
    // Dropping a subscription also removes its slot at the publishing site, so this runs while all
    // the servers are still up. The names are those built in the loop above.
    Replication::superuser(head, QStringLiteral("DROP SUBSCRIPTION quorin_north"), &error);
    Replication::superuser(head, QStringLiteral("DROP SUBSCRIPTION quorin_south"), &error);
    return 0;
}
