// quorin-report over a day of 100 000 orders, text and CSV, beside one
// sqlite3 query that sums the same figures over the same file; and one day
// of 10 000 orders in a journal of 1 000 000 beside the same day in a
// journal of 100 000.

#include "BenchRow.h"
#include "journal/OrderJournal.h"
#include "WholeRuns.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <iterator>
#include <vector>

namespace {

constexpr int runs = 5;
// The day that every report here asks for. Each call of fill must cover it: starting 5 days
// earlier with 10 days makes it the sixth day, starting 50 days earlier with 100 days the 51st.
const QDate reportedDay(2026, 3, 10);

// Binds `values` by position, so the list must follow the order of the question marks in the
// statement. A failure ends the program, so no figure is ever taken from a half-filled journal.
void exec(QSqlQuery &query, const QString &statement, const QVariantList &values = {})
{
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qFatal("%s", qPrintable(query.lastError().text()));
}

// `days` days of `perDay` orders each, the first on `first`, written by the
// database itself in one transaction, as the journal writes them: three
// dishes each, then confirmed (keeping its dishes) and printed; one in fifty
// discarded, the last few of each day left open.
void fill(const QString &path, const QDate &first, int days, int perDay)
{
    {
        // Opened first because the inserts below need quorin_order and quorin_event, which nothing
        // in this function creates. The block closes the journal again before the second
        // connection writes to the same file.
        OrderJournal journal(JournalLocation::file(path));
        if (!journal.isUsable())
            qFatal("%s", qPrintable(journal.problemText()));
    }
    {
        // The inner block lets `query` and `db` go before removeDatabase below, since Qt warns
        // when a connection is removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        if (!db.open() || !db.transaction())
            qFatal("cannot write %s", qPrintable(path));
        QSqlQuery query(db);
        // The keys run from 0 to 4 so that a remainder modulo 5 picks a dish. Being a TEMP table,
        // it goes with the connection and adds nothing to the journal file that is measured later.
        exec(query, QStringLiteral("CREATE TEMP TABLE dish (k INTEGER PRIMARY KEY, name TEXT,"
                                   " category TEXT, price TEXT)"));
        exec(query, QStringLiteral("INSERT INTO dish VALUES (0, '米饭', '主食类', '3'),"
                                   " (1, '宫保鸡丁', '小吃类', '12'), (2, '西湖牛肉羹', '汤 类', '15'),"
                                   " (3, '扬州炒饭', '主食类', '10'), (4, '红烧狮子头', '特色菜', '28')"));
        const QDateTime start = first.startOfDay();
        // Ids run from 1 to days * perDay. The bound integers make i / perDay a whole day number,
        // and the remainder spreads a day's orders over 86000 s. With 10 000 a day, i = 50 000
        // opens exactly five days after the start, and the next order follows 8.6 s later.
        exec(query, QStringLiteral(
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)"
                 " INSERT INTO quorin_order (id, table_no, operator_name, terminal, opened_utc, utc_offset)"
                 " SELECT i + 1, i % 6 + 1, 'admin', 'terminal-1',"
                 "  strftime('%Y-%m-%dT%H:%M:%fZ', ? + (i / ?) * 86400 + (i % ?) * (86000.0 / ?), 'unixepoch'),"
                 "  ? FROM n"),
             {days * perDay, start.toSecsSinceEpoch(), perDay, perDay, perDay, start.offsetFromUtc()});
        // Steps 0 to 2 are dishes, 3 the outcome, 4 the print. Order 7 takes dishes 2, 4 and 1, so
        // its total is 15 + 28 + 12 = 55; the `dishes` text must list the same three. The LEFT
        // JOIN keeps steps 3 and 4, which have no dish. With 10 000 a day, remainders 9994 to 9999
        // get dishes only: six consecutive orders, hence one open order at each of the six tables.
        exec(query, QStringLiteral(
                 "WITH RECURSIVE s(step) AS (SELECT 0 UNION ALL SELECT step + 1 FROM s WHERE step < 4)"
                 " INSERT INTO quorin_event (order_id, kind, at_utc, utc_offset, position, dish_name,"
                 "  dish_category, dish_price, total, printer, dishes)"
                 " SELECT o.id, CASE WHEN s.step < 3 THEN 'dish' WHEN s.step = 3 AND o.id % 50 = 0"
                 "   THEN 'discarded' WHEN s.step = 3 THEN 'confirmed' ELSE 'printed' END,"
                 "  o.opened_utc, o.utc_offset, CASE WHEN s.step < 3 THEN s.step END,"
                 "  d.name, d.category, d.price,"
                 "  CASE WHEN s.step = 3 AND o.id % 50 <> 0 THEN (SELECT sum(CAST(x.price AS INTEGER))"
                 "   FROM dish x WHERE x.k IN (o.id % 5, (o.id + 2) % 5, (o.id + 4) % 5)) END,"
                 "  CASE WHEN s.step = 4 THEN 'PDF' END,"
                 "  CASE WHEN s.step = 3 THEN (SELECT x.name || char(31) || x.price FROM dish x"
                 "   WHERE x.k = o.id % 5) || char(30) || (SELECT x.name || char(31) || x.price FROM dish x"
                 "   WHERE x.k = (o.id + 2) % 5) || char(30) || (SELECT x.name || char(31) || x.price"
                 "   FROM dish x WHERE x.k = (o.id + 4) % 5) END"
                 " FROM quorin_order o JOIN s LEFT JOIN dish d ON s.step < 3 AND d.k = (o.id + s.step * 2) % 5"
                 " WHERE (s.step < 3 OR o.id % ? < ? - 6) AND NOT (s.step = 4 AND o.id % 50 = 0)"
                 " ORDER BY o.id, s.step"),
             {perDay, perDay});
        if (!db.commit())
            qFatal("cannot commit: %s", qPrintable(db.lastError().text()));
    }
    // The name must be free again, because main calls fill three times and each call adds a
    // connection under it.
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

Command report(const QString &path, const QStringList &more = {})
{
    return {QStringLiteral(REPORT_TOOL),
            QStringList {"--journal", path, "--day", reportedDay.toString(Qt::ISODate)} + more};
}

// One query that finds the day's confirmed orders, their number and takings
// and each dish they sold: what the report's figures cost the database alone.
Command sqliteFloor(const QString &path)
{
    // Local midnight, written in UTC in the same fixed-width form as opened_utc, so that comparing
    // text compares times. At UTC+8 the day starts at 2026-03-09T16:00:00.000Z.
    const auto bound = [](const QDate &day) {
        return day.startOfDay().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    };
    // `s` holds one row per order of the day and is read by both halves, so it is materialized to
    // be computed once. The first half gives a single row, with NULL for a name, of count and
    // takings; the second gives a row per dish. Dishes at or before an order's last reset are left
    // out; without a reset, reset_id is 0 and all of them count.
    const QString query = QStringLiteral(
        "WITH s AS MATERIALIZED (SELECT e.site, e.order_id AS id,"
        "  max(CASE WHEN e.kind = 'reset' THEN e.id ELSE 0 END) AS reset_id,"
        "  max(e.kind = 'confirmed') AS confirmed, max(e.total) AS total"
        " FROM quorin_order o JOIN quorin_event e ON e.site = o.site AND e.order_id = o.id"
        " WHERE o.opened_utc >= '%1' AND o.opened_utc < '%2' GROUP BY e.site, e.order_id)"
        " SELECT NULL, count(*), sum(total) FROM s WHERE confirmed"
        " UNION ALL SELECT e.dish_name, count(*), sum(e.dish_price) FROM s"
        " JOIN quorin_event e ON e.site = s.site AND e.order_id = s.id AND e.id > s.reset_id"
        " WHERE s.confirmed AND e.kind = 'dish' GROUP BY e.dish_name;")
                              .arg(bound(reportedDay), bound(reportedDay.addDays(1)));
    return {QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), path, query}};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;

    const QString oneDay = dir.filePath(QStringLiteral("day/orders.sqlite"));
    fill(oneDay, reportedDay, 1, 100000);
    const struct {
        const char *figure;
        QStringList option;
    } formats[] = {{"quorin-report over 100 000 orders (floor: one sqlite3 query of the same figures)", {}},
                   {"quorin-report --csv over 100 000 orders", {"--csv"}},
                   {"quorin-report --csv-dishes over 100 000 orders", {"--csv-dishes"}},
                   {"quorin-report --csv-totals over 100 000 orders", {"--csv-totals"}}};
    // The floor must stay first: took[0] is read as the floor, and took[i + 1] as the time of
    // formats[i].
    std::vector<Command> commands {sqliteFloor(oneDay)};
    for (const auto &format : formats)
        commands.push_back(report(oneDay, format.option));
    const std::vector<double> took = medianRunsInTurn(commands, runs);
    const double floor = took.front();
    const QString floorText = QStringLiteral("%1 ms").arg(floor, 0, 'f', 1);
    for (size_t i = 0; i < std::size(formats); ++i) {
        benchRow(QLatin1String(formats[i].figure), took[i + 1], "ms", floorText, "<= 1.5 x floor, < 1000 ms",
                 yesNo(took[i + 1] <= 1.5 * floor && took[i + 1] < 1000));
    }
    // Discarded and open orders are among the 100 000, so this is an average over the whole mix.
    benchRow(QStringLiteral("journal bytes per order (3 dishes, confirmed, printed)"),
             double(QFileInfo(oneDay).size()) / 100000, "bytes", QString(), "-", "-");

    const QString small = dir.filePath(QStringLiteral("small/orders.sqlite"));
    const QString large = dir.filePath(QStringLiteral("large/orders.sqlite"));
    // Both journals hold 10 000 orders a day, and the ids of the reported day start at 50 001 here
    // and 500 001 in the large one. These agree modulo 5, 50 and 10 000, so both days have the
    // same dishes and outcomes, and only the size of the journal differs.
    fill(small, reportedDay.addDays(-5), 10, 10000);
    fill(large, reportedDay.addDays(-50), 100, 10000);
    const std::vector<double> day = medianRunsInTurn({report(small), report(large)}, runs);
    const double smallDay = day[0];
    const double largeDay = day[1];
    benchRow(QStringLiteral("a day of 10 000 orders in a journal of 1 000 000 (floor: in one of 100 000)"),
             largeDay, "ms", QStringLiteral("%1 ms").arg(smallDay, 0, 'f', 1), "<= 1.2 x floor",
             yesNo(largeDay <= 1.2 * smallDay));
    return 0;
}
