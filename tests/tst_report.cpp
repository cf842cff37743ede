// quorin-report, run as staff run it, over journals that Quorin's own order
// classes wrote: the takings it counts, the CSV a spreadsheet reads, and the
// journals it must refuse without touching them.

#include "Files.h"
#include "journal/JournalOrder.h"
#include "journal/OrderJournal.h"
#include "Mounts.h"
#include "OrderSteps.h"
#include "report/LineFormat.h"
#include "Spreadsheet.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>
#include <functional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const OrderedDish rice {QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("3")};
const OrderedDish kungPao {QStringLiteral("宫保鸡丁"), QStringLiteral("小吃类"), QStringLiteral("12")};
const OrderedDish soup {QStringLiteral("西湖牛肉羹"), QStringLiteral("汤 类"), QStringLiteral("15")};
// A name that a CSV file has to quote.
const OrderedDish beer {QStringLiteral("青岛啤酒, \"冰镇\""), QStringLiteral("酒水类"), QStringLiteral("8")};
// A name that a spreadsheet would take for a formula.
const OrderedDish formula {QStringLiteral("=1+1"), QStringLiteral("小吃类"), QStringLiteral("2")};
const OrderedDish dumpling {QStringLiteral("蒸饺"), QStringLiteral("小吃类"), QStringLiteral("6")};

enum class Ending { Confirm, Discard, Leave };

// One order as staff took it; `opened` is local time, empty for now.
struct Placing {
    const char *opened;
    int table;
    const char *operatorName;
    QList<OrderedDish> thenReset;
    QList<OrderedDish> dishes;
    Ending ending;
};

// Local time is China's, eight hours from UTC all year, so that a day cut
// in UTC instead of local time moves orders to the wrong day.
const QList<Placing> history {
    {"2020-03-09 23:59:59", 1, "admin", {}, {rice}, Ending::Confirm},
    {"2020-03-10 00:00:00", 1, "admin", {}, {kungPao, rice}, Ending::Confirm},
    {"2020-03-10 07:30:00", 2, "王 师傅", {}, {beer, beer, soup}, Ending::Confirm},
    {"2020-03-10 12:00:00", 3, "admin", {}, {soup}, Ending::Discard},
    // Tables opened and left with nothing on them: no order at all.
    {"2020-03-10 12:30:00", 2, "admin", {}, {}, Ending::Discard},
    {"2020-03-10 13:00:00", 2, "admin", {soup}, {}, Ending::Discard},
    {"2020-03-10 13:30:00", 3, "admin", {}, {}, Ending::Leave},
    {"2020-03-10 20:00:00", 5, "admin", {}, {kungPao}, Ending::Leave},
    {"2020-03-10 23:59:59", 4, "admin", {soup}, {rice}, Ending::Confirm},
    {"2020-03-11 00:00:00", 1, "admin", {}, {rice}, Ending::Confirm},
    {"2020-03-11 09:00:00", 6, "admin", {}, {}, Ending::Confirm},
    {"2020-03-13 12:00:00", 1, "admin", {}, {formula, dumpling}, Ending::Confirm},
    {nullptr, 6, "admin", {}, {kungPao}, Ending::Confirm},
};
// The order that history opened third.
constexpr qint64 beerOrder = 3;
// Not confirmed, and nothing on it.
bool leftEmpty(const StoredOrder &order)
{
    return order.state != StoredOrder::State::Confirmed && order.dishes.isEmpty();
}

const QString timeZone = QStringLiteral("Asia/Shanghai");

// A connection of the test's own to a journal's file, as another program
// would hold it; closed and removed when it goes.
struct OtherConnection {
    OtherConnection(const QString &path, const QString &name)
        : name(name)
        , db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name))
    {
        db.setDatabaseName(path);
        db.open();
    }
    ~OtherConnection()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    const QString name;
    QSqlDatabase db;
};

// The local time as the journal keeps it: UTC text and the offset.
void backdate(QSqlDatabase &db, qint64 order, const QDateTime &opened)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE quorin_order SET opened_utc = ?, utc_offset = ? WHERE id = ?"));
    query.addBindValue(opened.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
    query.addBindValue(opened.offsetFromUtc());
    query.addBindValue(order);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QCOMPARE(query.numRowsAffected(), 1);
}

void place(OrderJournal &journal, QSqlDatabase &db, const Placing &placing)
{
    QString error;
    std::unique_ptr<JournalOrder> order =
        JournalOrder::take(journal, placing.table, QString::fromUtf8(placing.operatorName), &error);
    QVERIFY2(order, qPrintable(error));
    QVERIFY(!order->wasRestored());
    for (const OrderedDish &dish : placing.thenReset)
        QVERIFY2(added(*order, dish, &error), qPrintable(error));
    if (!placing.thenReset.isEmpty())
        QVERIFY(recorded(*order, OrderStep::reset(), &error));
    for (const OrderedDish &dish : placing.dishes)
        QVERIFY2(added(*order, dish, &error), qPrintable(error));
    if (placing.ending == Ending::Confirm)
        QVERIFY(confirmed(*order, &error));
    else if (placing.ending == Ending::Discard)
        QVERIFY(recorded(*order, OrderStep::discard(), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (placing.opened) {
        const QDateTime opened =
            QDateTime::fromString(QLatin1String(placing.opened), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(opened.isValid());
        backdate(db, order->id(), opened);
    }
}

// Writes `placings` into the journal at `path` through Quorin's own classes.
void fill(const QString &path, const QList<Placing> &placings)
{
    OrderJournal journal(JournalLocation::file(path));
    QVERIFY2(journal.isUsable(), qPrintable(journal.problemText()));
    OtherConnection backdating(path, QStringLiteral("backdating"));
    QVERIFY(backdating.db.isOpen());
    for (const Placing &placing : placings) {
        place(journal, backdating.db, placing);
        if (QTest::currentTestFailed())
            return;
    }
}

// The lines and fields of a CSV file as RFC 4180 reads them, after the byte
// order mark; nothing when the text breaks its rules (no mark, a bare line
// end, a stray quote, no final CR LF).
std::optional<QList<QStringList>> parseCsv(QByteArray bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (next == QLatin1Char('"'))
                field += text.at(++i);
            else
                quoted = false;
        } else if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',') || (c == QLatin1Char('\r') && next == QLatin1Char('\n'))) {
            fields << field;
            field.clear();
            wasQuoted = false;
            if (c == QLatin1Char('\r')) {
                lines << fields;
                fields.clear();
                ++i;
            }
        } else if (wasQuoted || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            return std::nullopt;
        } else {
            field += c;
        }
    }
    if (quoted || !fields.isEmpty() || !field.isEmpty() || text.toUtf8() != bytes)
        return std::nullopt;
    return lines;
}

QByteArray digest(const QString &path)
{
    return QCryptographicHash::hash(fileContents(path), QCryptographicHash::Sha256);
}

// What the orders CSV lists in one state, and what its lines add up to.
struct StateSummary {
    qint64 orderLines = 0;
    qint64 orderLinesAmount = 0;
};

StateSummary summarize(const QList<QStringList> &lines, const QString &state)
{
    StateSummary summary;
    for (const QStringList &line : lines) {
        if (line.at(1) == state) {
            ++summary.orderLines;
            summary.orderLinesAmount += line.at(7).toLongLong();
        }
    }
    return summary;
}

} // namespace

// What lies where a refused report looks for its journal.
enum class Journal { Missing, History, Folder, Damaged, Foreign, Newer, Older, NotADatabase };
Q_DECLARE_METATYPE(Journal)

class ReportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void takings_data();
    void takings();
    void csvReadsBack();
    void spreadsheetKeepsFormulasAsText();
    void csvBySite_data();
    void csvBySite();
    void listsUnprintedBills();
    void textNamesEachOrder();
    void longTextKeepsEveryCharacter();
    void linesFillInAsArgDoes_data();
    void linesFillInAsArgDoes();
    void timesFollowTheZonesOffsets();
    void refuses_data();
    void refuses();
    void cannotWriteTheReport_data();
    void cannotWriteTheReport();
    void printSystemNotRunning_data();
    void printSystemNotRunning();
    void readsWhileQuorinWrites();
    void readsAJournalWithoutItsWalFiles();
    void readsABackupOnAReadOnlyMedium();

private:
    struct Run {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    // Runs quorin-report with `dataHome` as XDG_DATA_HOME (the history's by
    // default); `output` takes its standard output when given, `zone` is
    // its TZ when given.
    Run report(const QStringList &arguments, const QString &dataHome = {},
               const QString &output = {}, const QString &zone = {}) const;
    QString historyPath() const { return m_history.filePath(QStringLiteral("data/Quorin/orders.sqlite")); }
    // Runs the text report and each CSV table with `arguments`, and checks
    // what each says.
    void checkTakings(const QStringList &arguments, const QString &dataHome, qint64 confirmed, qint64 takings,
                      qint64 discarded, qint64 discardedAmount, qint64 unfinished,
                      qint64 unfinishedAmount);

    QTemporaryDir m_history;
};

void ReportTest::initTestCase()
{
    qputenv("TZ", timeZone.toUtf8());
    ::tzset();
    QCOMPARE(QDateTime(QDate(2020, 3, 10), QTime(0, 0)).offsetFromUtc(), 8 * 3600);
    QVERIFY(m_history.isValid());
    QVERIFY(QDir().mkpath(QFileInfo(historyPath()).absolutePath()));
    fill(historyPath(), history);
}

ReportTest::Run ReportTest::report(const QStringList &arguments, const QString &dataHome,
                                   const QString &output, const QString &zone) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       dataHome.isEmpty() ? m_history.filePath(QStringLiteral("data")) : dataHome);
    if (!zone.isEmpty())
        environment.insert(QStringLiteral("TZ"), zone);
    tool.setProcessEnvironment(environment);
    if (!output.isEmpty())
        tool.setStandardOutputFile(output);
    tool.start(QStringLiteral(REPORT_TOOL), arguments);
    Run run;
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

void ReportTest::takings_data()
{
    QTest::addColumn<QStringList>("period");
    QTest::addColumn<qint64>("confirmed");
    QTest::addColumn<qint64>("takings");
    QTest::addColumn<qint64>("discarded");
    QTest::addColumn<qint64>("discardedAmount");
    QTest::addColumn<qint64>("unfinished");
    QTest::addColumn<qint64>("unfinishedAmount");
    // Names the journal with --journal; the default place is then empty.
    QTest::addColumn<bool>("named");

    // 2020-03-10: 15 + 31 + 3 (its soup was reset away) confirmed, one
    // discarded, one left open.
    QTest::newRow("a day, from midnight to the second before the next")
        << QStringList {"--day", "2020-03-10"} << 3ll << 49ll << 1ll << 15ll << 1ll << 12ll << false;
    QTest::newRow("the day before, up to its last second")
        << QStringList {"--day", "2020-03-09"} << 1ll << 3ll << 0ll << 0ll << 0ll << 0ll << false;
    QTest::newRow("a day with an empty confirmed order")
        << QStringList {"--day", "2020-03-11"} << 2ll << 3ll << 0ll << 0ll << 0ll << 0ll << false;
    QTest::newRow("a range of two days")
        << QStringList {"--from", "2020-03-09", "--to", "2020-03-10"} << 4ll << 52ll << 1ll
        << 15ll << 1ll << 12ll << false;
    QTest::newRow("a range of three days")
        << QStringList {"--from", "2020-03-09", "--to", "2020-03-11"} << 6ll << 55ll << 1ll
        << 15ll << 1ll << 12ll << false;
    QTest::newRow("a range of one day") << QStringList {"--from", "2020-03-11", "--to", "2020-03-11"}
                                        << 2ll << 3ll << 0ll << 0ll << 0ll << 0ll << false;
    QTest::newRow("a day without orders")
        << QStringList {"--day", "2020-03-12"} << 0ll << 0ll << 0ll << 0ll << 0ll << 0ll << false;
    QTest::newRow("today by default") << QStringList {} << 1ll << 12ll << 0ll << 0ll << 0ll << 0ll << false;
    QTest::newRow("the journal named") << QStringList {"--day", "2020-03-10"} << 3ll << 49ll << 1ll
                                       << 15ll << 1ll << 12ll << true;
}

void ReportTest::takings()
{
    QFETCH(QStringList, period);
    QFETCH(qint64, confirmed);
    QFETCH(qint64, takings);
    QFETCH(qint64, discarded);
    QFETCH(qint64, discardedAmount);
    QFETCH(qint64, unfinished);
    QFETCH(qint64, unfinishedAmount);
    QFETCH(bool, named);

    QString dataHome;
    if (named) {
        period << "--journal" << historyPath();
        dataHome = m_history.filePath(QStringLiteral("nowhere"));
    }
    checkTakings(period, dataHome, confirmed, takings, discarded, discardedAmount, unfinished,
                 unfinishedAmount);
}

void ReportTest::checkTakings(const QStringList &arguments, const QString &dataHome,
                              qint64 confirmed, qint64 takings, qint64 discarded,
                              qint64 discardedAmount, qint64 unfinished, qint64 unfinishedAmount)
{
    const Run text = report(arguments, dataHome);
    QVERIFY2(text.status == 0, text.err.constData());
    QVERIFY(text.err.isEmpty());
    const QString said = QString::fromUtf8(text.out);
    QVERIFY2(said.contains(QStringLiteral("\nConfirmed orders: %1\nTakings: %2 yuan\n").arg(confirmed).arg(takings)),
             qPrintable(said));
    QVERIFY(said.contains(QStringLiteral("\nDiscarded orders: %1, worth %2 yuan\n")
                              .arg(discarded)
                              .arg(discardedAmount)));
    QVERIFY(said.contains(QStringLiteral("\nUnfinished orders: %1, worth %2 yuan\n")
                              .arg(unfinished)
                              .arg(unfinishedAmount)));
    QCOMPARE(said.count(QStringLiteral("  Order ")), confirmed + discarded + unfinished);

    QList<QList<QStringList>> tables;
    for (const char *option : {"--csv", "--csv-dishes", "--csv-totals"}) {
        const Run csv = report(arguments + QStringList {QLatin1String(option)}, dataHome);
        QVERIFY2(csv.status == 0, csv.err.constData());
        const std::optional<QList<QStringList>> lines = parseCsv(csv.out);
        QVERIFY2(lines && !lines->isEmpty(), option);
        for (const QStringList &line : *lines)
            QCOMPARE(line.size(), lines->first().size());
        tables << lines->sliced(1);
    }
    const QList<QStringList> &orders = tables.at(0);
    const QList<QStringList> &dishes = tables.at(1);
    const QList<QStringList> expected {{"confirmed", QString::number(confirmed), QString::number(takings)},
                                       {"discarded", QString::number(discarded), QString::number(discardedAmount)},
                                       {"unfinished", QString::number(unfinished), QString::number(unfinishedAmount)}};
    QCOMPARE(tables.at(2), expected);
    for (const QStringList &state : expected) {
        const StateSummary summary = summarize(orders, state.first());
        QCOMPARE(summary.orderLines, state.at(1).toLongLong());
        QCOMPARE(summary.orderLinesAmount, state.at(2).toLongLong());
    }
    QCOMPARE(orders.size(), confirmed + discarded + unfinished);
    // The dishes sold are those of the confirmed orders, and come to the takings.
    qint64 dishAmount = 0;
    for (const QStringList &line : dishes)
        dishAmount += line.at(2).toLongLong();
    QCOMPARE(dishAmount, takings);
}

void ReportTest::csvReadsBack()
{
    const Run run = report({"--day", "2020-03-10", "--csv"});
    QCOMPARE(run.status, 0);
    // A name with a comma and quotes is quoted, its quotes doubled.
    QVERIFY(run.out.contains(QStringLiteral("\"青岛啤酒, \"\"冰镇\"\"; 青岛啤酒, \"\"冰镇\"\"; 西湖牛肉羹\",3,31\r\n").toUtf8()));
    const std::optional<QList<QStringList>> lines = parseCsv(run.out);
    QVERIFY(lines);
    QCOMPARE(lines->first(), (QStringList {"order", "state", "opened", "table", "operator",
                                          "dishes", "count", "amount"}));
    const QString beers = beer.name + "; " + beer.name + "; " + soup.name;
    QVERIFY(lines->contains(QStringList {QString::number(beerOrder), "confirmed",
                                         "2020-03-10 07:30:00", "2", "王 师傅", beers, "3", "31"}));

    const Run sold = report({"--day", "2020-03-10", "--csv-dishes"});
    QCOMPARE(sold.status, 0);
    const QList<QStringList> dishes {
        {"dish", "count", "amount"},
        {kungPao.name, "1", "12"},
        {rice.name, "2", "6"},
        {beer.name, "2", "16"},
        {soup.name, "1", "15"},
    };
    const std::optional<QList<QStringList>> soldLines = parseCsv(sold.out);
    QVERIFY(soldLines);
    QCOMPARE(soldLines->size(), dishes.size());
    for (const QStringList &dish : dishes)
        QVERIFY2(soldLines->contains(dish), qPrintable(dish.join('|')));
}

void ReportTest::spreadsheetKeepsFormulasAsText()
{
    const QString day = QStringLiteral("2020-03-13");
    const struct {
        const char *option;
        QByteArray written;
    } tables[] = {
        {"--csv", "'=1+1; 蒸饺"},
        {"--csv-dishes", "\n'=1+1,1,2"},
    };
    for (const auto &table : tables) {
        const QString file = m_history.filePath(QStringLiteral("report.csv"));
        const Run run = report({"--day", day, QLatin1String(table.option)}, {}, file);
        QCOMPARE(run.status, 0);
        QVERIFY2(fileContents(file).contains(table.written), fileContents(file).constData());
        QString error;
        const std::optional<QByteArray> saved = savedByCalc(file, &error);
        QVERIFY2(saved, qPrintable(error));
        // Text as it was written, its Chinese intact: not a formula's value.
        QVERIFY2(saved->contains(table.written), saved->constData());
    }
}

void ReportTest::csvBySite_data()
{
    QTest::addColumn<QString>("table");
    for (const char *table : {"--csv", "--csv-dishes", "--csv-totals"})
        QTest::newRow(table) << QString(table);
}

// Each CSV table with --by-site: the same lines behind a site column, here
// the lone restaurant's unnamed site. (Head office's sites: tst_chain.)
void ReportTest::csvBySite()
{
    QFETCH(QString, table);
    const Run plain = report({"--day", "2020-03-10", table});
    const Run bySite = report({"--day", "2020-03-10", table, "--by-site"});
    QCOMPARE(plain.status, 0);
    QVERIFY2(bySite.status == 0, bySite.err.constData());
    const std::optional<QList<QStringList>> plainLines = parseCsv(plain.out);
    const std::optional<QList<QStringList>> siteLines = parseCsv(bySite.out);
    QVERIFY(plainLines && siteLines);
    QVERIFY(plainLines->size() > 1);
    QCOMPARE(siteLines->size(), plainLines->size());
    QCOMPARE(siteLines->first(), QStringList {"site"} + plainLines->first());
    for (qsizetype i = 1; i < plainLines->size(); ++i)
        QCOMPARE(siteLines->at(i), QStringList {""} + plainLines->at(i));
}

// What became of each bill, as the bill screen records it, and which the
// list of bills never printed names, with what it knows of the last try.
void ReportTest::listsUnprintedBills()
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Quorin/orders.sqlite"));
    {
        OrderJournal journal(JournalLocation::file(path));
        QVERIFY2(journal.isUsable(), qPrintable(journal.problemText()));
        QString error;
        // A site of a chain: each order is named with its site.
        QVERIFY2(journal.setSite(QStringLiteral("north"), &error), qPrintable(error));
        const QString receipt = QStringLiteral("Receipt");
        const QList<std::function<bool(qint64)>> bills {
            [&](qint64 order) {
                return journal.record(order, OrderStep::sent(receipt, 7), &error) && journal.record(order, OrderStep::printed(receipt), &error);
            },
            [&](qint64 order) {
                return journal.record(order, OrderStep::sent(receipt, 8), &error)
                    && journal.record(order, OrderStep::printFailed(receipt, QStringLiteral("out of paper")), &error);
            },
            [&](qint64 order) { return journal.record(order, OrderStep::sent(receipt, 9), &error); },
            [&](qint64) { return true; },
            [&](qint64 order) {
                return journal.record(order, OrderStep::printFailed(receipt, QStringLiteral("refused")), &error)
                    && journal.record(order, OrderStep::sent(receipt, 11), &error) && journal.record(order, OrderStep::printed(receipt), &error);
            },
        };
        for (int table = 1; table <= bills.size(); ++table) {
            const std::optional<qint64> order = journal.openOrder(table, QStringLiteral("admin"), &error);
            QVERIFY2(order && journal.record(*order, OrderStep::dishAt(0, rice), &error) && journal.record(*order, OrderStep::confirm(3), &error),
                     qPrintable(error));
            QVERIFY2(bills.at(table - 1)(*order), qPrintable(error));
        }
    }
    const Run run = report({"--unprinted", "--journal", path});
    QVERIFY2(run.status == 0, run.err.constData());
    const QString said = QString::fromUtf8(run.out);
    QCOMPARE(said.count(QStringLiteral("  Order ")), 3);
    QCOMPARE(said.count(QStringLiteral("  Order north/")), 3);
    for (const QString &line : {QStringLiteral(", table 2: 3 yuan; last try: Receipt: out of paper\n"),
                                QStringLiteral(", table 3: 3 yuan; sent to Receipt as job 9, never said to have printed\n"),
                                QStringLiteral(", table 4: 3 yuan\n")})
        QVERIFY2(said.contains(line), qPrintable(said));
}

void ReportTest::textNamesEachOrder()
{
    const Run day = report({"--day", "2020-03-10"});
    QCOMPARE(day.status, 0);
    const QString said = QString::fromUtf8(day.out);
    QVERIFY2(said.contains(QStringLiteral("  Order %1, 07:30, table 2, by 王 师傅: 31 yuan\n    %2\n")
                               .arg(beerOrder)
                               .arg(beer.name + "; " + beer.name + "; " + soup.name)),
             qPrintable(said));
    QVERIFY(said.contains(QDir::toNativeSeparators(historyPath())));

    const Run range = report({"--from", "2020-03-10", "--to", "2020-03-11"});
    QCOMPARE(range.status, 0);
    QVERIFY(QString::fromUtf8(range.out).contains(
        QStringLiteral(", 2020-03-11 09:00, table 6, by admin: 0 yuan\n    (no dishes)\n")));

    // Where the zone is unknown the C library's local time is UTC, and so
    // are the report's days and times.
    const Run unknownZone = report({"--day", "2020-03-09"}, {}, {}, QStringLiteral("Nowhere/Bogus"));
    QCOMPARE(unknownZone.status, 0);
    QVERIFY2(QString::fromUtf8(unknownZone.out).contains(QStringLiteral("  Order %1, 23:30, table 2,").arg(beerOrder)),
             unknownZone.out.constData());
}

// The text goes out in pieces of 16 384 UTF-16 units. Two names of 10 000
// characters beyond U+FFFF each, a short one between them, start at
// offsets of both parities (a name of one character between them), and so
// the edge of some piece falls between the two halves of one of their
// characters.
void ReportTest::longTextKeepsEveryCharacter()
{
    const QString yoshi = QString::fromUcs4(U"\U00020BB7");
    const OrderedDish longName {yoshi.repeated(10000), QStringLiteral("小吃类"), QStringLiteral("1")};
    const OrderedDish porridge {QStringLiteral("粥"), QStringLiteral("主食类"), QStringLiteral("2")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.sqlite"));
    fill(path, {{"2020-03-10 12:00:00", 1, "admin", {}, {longName, porridge, longName}, Ending::Confirm}});
    if (QTest::currentTestFailed())
        return;
    const Run day = report({"--day", "2020-03-10", "--journal", path});
    QCOMPARE(day.status, 0);
    const QString said = QString::fromUtf8(day.out);
    QVERIFY(said.size() > 2 * 16384);
    QCOMPARE(said.count(longName.name + QStringLiteral("; ") + porridge.name + QStringLiteral("; ") + longName.name), 1);
}

// A translation may move, repeat or leave out the markers of a line, or
// hold a % of its own: the line reads as arg() makes it.
void ReportTest::linesFillInAsArgDoes_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("in order") << QStringLiteral("  Order %1, %2, table %3: %4 yuan\n");
    QTest::newRow("moved") << QStringLiteral("%4 元：%3 号桌，%1，%2\n");
    QTest::newRow("repeated") << QStringLiteral("%1 %2 %3 %4 (%1)");
    QTest::newRow("one left out") << QStringLiteral("%1, %2, %4");
    QTest::newRow("two digits") << QStringLiteral("%1 %2 %3 %4 %12");
    QTest::newRow("a percent of its own") << QStringLiteral("%1 %2 %3 %4, 10% off");
    QTest::newRow("a percent at the end") << QStringLiteral("%1 %2 %3 %4 %");
    QTest::newRow("none") << QStringLiteral("nothing to fill in");
}

void ReportTest::linesFillInAsArgDoes()
{
    QFETCH(QString, format);
    const QString values[] {QStringLiteral("n/7"), QStringLiteral("%2"), QStringLiteral("12:00"),
                            QStringLiteral("王 师傅")};
    QString filled = QStringLiteral("before ");
    LineFormat(format, 4).appendTo(filled, values[0], values[1], values[2], values[3]);
    QCOMPARE(filled, QStringLiteral("before ") + format.arg(values[0], values[1], values[2], values[3]));
}

void ReportTest::timesFollowTheZonesOffsets()
{
    // New York keeps summer time in March 2020 and winter time in December;
    // west of UTC, the end of the year 9999 is in the year 10000 there.
    const QTimeZone newYork("America/New_York");
    QVERIFY(newYork.isValid());
    OrderJournal journal(JournalLocation::file(historyPath()), OrderJournal::Access::ReadOnly);
    QString error;
    const auto orders = journal.orders(QDateTime(QDate(2020, 3, 1), QTime(0, 0)),
                                       QDateTime::currentDateTime().addDays(2), &error);
    QVERIFY2(orders, qPrintable(error));
    const Run run = report({"--from", "2020-03-01", "--to", "9999-12-31"}, {}, {},
                           QStringLiteral("America/New_York"));
    QCOMPARE(run.status, 0);
    const QString said = QString::fromUtf8(run.out);
    QCOMPARE(orders->size(), history.size());
    for (const StoredOrder &order : *orders) {
        if (leftEmpty(order)) {
            QVERIFY(!said.contains(QStringLiteral("  Order %1, ").arg(order.id)));
            continue;
        }
        const QString opened = order.openedAt.toTimeZone(newYork).toString("yyyy-MM-dd HH:mm");
        QVERIFY2(said.contains(QStringLiteral("  Order %1, %2, ").arg(order.id).arg(opened)),
                 qPrintable(opened + "\n" + said));
    }
}

void ReportTest::refuses_data()
{
    QTest::addColumn<Journal>("journal");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    using J = Journal;
    QTest::newRow("no journal") << J::Missing << QStringList {} << 1 << "there is no order journal at";
    QTest::newRow("damaged pages") << J::Damaged << QStringList {} << 1 << "is damaged";
    QTest::newRow("another program's database")
        << J::Foreign << QStringList {} << 1 << "is not a Quorin order journal";
    QTest::newRow("a text file") << J::NotADatabase << QStringList {} << 1
                                 << "is not a Quorin order journal";
    QTest::newRow("from a newer Quorin") << J::Newer << QStringList {} << 1 << "newer Quorin";
    QTest::newRow("a backup from an older Quorin") << J::Older << QStringList {} << 1 << "an older Quorin";
    QTest::newRow("a folder in its place") << J::Folder << QStringList {} << 1 << "cannot open";
    // Written as a date, yet no day: said so, not that it is written wrong.
    QTest::newRow("a day past the month's end")
        << J::History << QStringList {"--day", "2020-02-30"} << 2 << "there is no day 2020-02-30 in the calendar";
    QTest::newRow("a leap day in a common year")
        << J::History << QStringList {"--day", "2026-02-29"} << 2 << "there is no day 2026-02-29 in the calendar";
    QTest::newRow("the end of a range that is no day")
        << J::History << QStringList {"--from", "2026-02-01", "--to", "2026-02-29"} << 2
        << "there is no day 2026-02-29";
    QTest::newRow("a day in another form")
        << J::History << QStringList {"--day", "10.03.2020"} << 2 << "is not a date";
    QTest::newRow("a day and a range") << J::History
                                       << QStringList {"--day", "2020-03-10", "--from", "2020-03-10"}
                                       << 2 << "--day cannot be combined";
    QTest::newRow("half a range") << J::History << QStringList {"--to", "2020-03-10"} << 2
                                  << "needs both --from and --to";
    QTest::newRow("a day before 2000")
        << J::History << QStringList {"--day", "1999-12-31"} << 2
        << "1999-12-31 is not a day from 2000-01-01 to 9999-12-31";
    QTest::newRow("a range from before the common era")
        << J::History << QStringList {"--from", "-4713-01-01", "--to", "2020-03-10"} << 2
        << "is not a day from 2000-01-01";
    QTest::newRow("a day given twice")
        << J::History << QStringList {"--day", "2020-03-10", "--day", "2020-03-11"} << 2
        << "--day is given more than once";
    QTest::newRow("a range backwards")
        << J::History << QStringList {"--from", "2020-03-11", "--to", "2020-03-10"} << 2
        << "ends (--to 2020-03-10) before it begins";
    QTest::newRow("an unknown option") << J::History << QStringList {"--week"} << 2 << "week";
    QTest::newRow("a journal without a name") << J::History << QStringList {"--journal", ""} << 2
                                              << "--journal needs the name of a file";
    QTest::newRow("a password in a journal's address")
        << J::History << QStringList {"--journal", "postgresql://quorin:secret@localhost/quorin"} << 2
        << "without a password";
    // An address that QUrl cannot read is named as it was typed, without
    // its password.
    QTest::newRow("a port past 65535 in a journal's address")
        << J::History << QStringList {"--journal", "postgresql://quorin:secret@localhost:99999/quorin"} << 2
        << "--journal postgresql://quorin@localhost:99999/quorin is not an address";
    QTest::newRow("a bracket left open in a journal's address")
        << J::History << QStringList {"--journal", "postgresql://quorin@[::1/quorin"} << 2
        << "--journal postgresql://quorin@[::1/quorin is not an address";
    // Two things asked where the command does one: none is left undone unsaid.
    QTest::newRow("a table and a printout")
        << J::History << QStringList {"--csv", "--pdf", "takings.pdf"} << 2 << "a CSV table goes to standard output";
    QTest::newRow("a table and the unprinted bills")
        << J::History << QStringList {"--csv-totals", "--unprinted"} << 2 << "a CSV table goes to standard output";
    QTest::newRow("a printout by site")
        << J::History << QStringList {"--pdf", "takings.pdf", "--by-site"} << 2 << "--by-site splits the report";
    QTest::newRow("the unprinted bills by site")
        << J::History << QStringList {"--unprinted", "--by-site"} << 2 << "--by-site splits the report";
    QTest::newRow("a reprint within a day")
        << J::History << QStringList {"--reprint", "3", "--pdf", "bill.pdf", "--day", "2020-03-10"} << 2
        << "--reprint finds its order by number";
    QTest::newRow("a printout into a file and on a printer")
        << J::History << QStringList {"--pdf", "takings.pdf", "--printer", "PDF"} << 2
        << "--printer and --pdf each send";
    QTest::newRow("a reprint into a file and on a printer")
        << J::History << QStringList {"--reprint", "3", "--pdf", "bill.pdf", "--printer", "PDF"} << 2
        << "--printer and --pdf each send";
    QTest::newRow("a stray argument") << J::History << QStringList {"2020-03-10"} << 2
                                      << "unexpected argument 2020-03-10";
    // The kitchen's tickets: each option alone, the list with its period.
    QTest::newRow("the unprinted tickets as a table")
        << J::History << QStringList {"--unprinted-tickets", "--csv"} << 2
        << "--unprinted-tickets goes with --day, --from, --to and --journal alone, not with --csv";
    QTest::newRow("a ticket again within a day")
        << J::History << QStringList {"--reprint-ticket", "1", "--day", "2020-03-10"} << 2
        << "--reprint-ticket goes with --journal alone, not with --day";
    QTest::newRow("a test ticket into a file")
        << J::History << QStringList {"--test-ticket", "热菜", "--pdf", "ticket.pdf"} << 2
        << "--test-ticket goes with --journal alone, not with --pdf";
    QTest::newRow("a ticket again and a test ticket")
        << J::History << QStringList {"--reprint-ticket", "1", "--test-ticket", "热菜"} << 2
        << "each do something of their own";
    QTest::newRow("a ticket's number with a sign")
        << J::History << QStringList {"--reprint-ticket", "+1"} << 2 << "\"+1\" is no ticket's number";
    QTest::newRow("a ticket that is not there")
        << J::History << QStringList {"--reprint-ticket", "99"} << 2 << "there is no ticket 99 in the journal";
    QTest::newRow("a station that is not there")
        << J::History << QStringList {"--test-ticket", "热采"} << 2
        << "there is no station 热采 in the journal";
}

void ReportTest::refuses()
{
    QFETCH(Journal, journal);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, says);

    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Quorin/orders.sqlite"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QHash<Journal, QString> fixtures {{Journal::Damaged, "damaged.sqlite"},
                                            {Journal::Foreign, "foreign.sqlite"},
                                            {Journal::Newer, "newer.sqlite"},
                                            {Journal::Older, "v1.sqlite"},
                                            {Journal::NotADatabase, "not-a-database.sqlite"}};
    if (fixtures.contains(journal))
        QVERIFY(QFile::copy(QFINDTESTDATA("data/journal/" + fixtures.value(journal)), path));
    else if (journal == Journal::History)
        QVERIFY(QFile::copy(historyPath(), path));
    else if (journal == Journal::Folder)
        QVERIFY(QDir().mkpath(path));
    const QByteArray before = digest(path);

    const Run run = report(arguments, home.path());
    QCOMPARE(run.status, status);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith("quorin-report: "), run.err.constData());
    QVERIFY2(QString::fromUtf8(run.err).contains(says), run.err.constData());
    // A password given where none belongs is never repeated.
    QVERIFY(!run.err.contains("secret"));
    if (status == 1)
        QVERIFY(QString::fromUtf8(run.err).contains(QDir::toNativeSeparators(path)));
    else
        QVERIFY2(run.err.contains("\nusage: quorin-report "), run.err.constData());
    QCOMPARE(digest(path), before);
}

void ReportTest::cannotWriteTheReport_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("says");
    QTest::newRow("the takings") << QStringList {"--day", "2020-03-10"} << QByteArray("cannot write the report");
    QTest::newRow("the bills never printed")
        << QStringList {"--day", "2020-03-10", "--unprinted"} << QByteArray("cannot write the list of bills");
}

void ReportTest::cannotWriteTheReport()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, says);
    QVERIFY2(QFile::exists(QStringLiteral("/dev/full")), "this test writes to /dev/full, which is missing");
    const Run run = report(arguments, {}, QStringLiteral("/dev/full"));
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith("quorin-report: " + says) && run.err.contains("No space left on device")
                 && run.err.count('\n') == 1,
             run.err.constData());
}

void ReportTest::readsWhileQuorinWrites()
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Quorin/orders.sqlite"));
    OrderJournal quorin(JournalLocation::file(path));
    QVERIFY2(quorin.isUsable(), qPrintable(quorin.problemText()));
    QString error;
    auto first = JournalOrder::take(quorin, 1, QStringLiteral("admin"), &error);
    QVERIFY2(added(*first, rice, &error), qPrintable(error));
    QVERIFY(confirmed(*first, &error));
    auto second = JournalOrder::take(quorin, 2, QStringLiteral("admin"), &error);
    QVERIFY2(added(*second, soup, &error), qPrintable(error));
    // What was written is still in the write-ahead log, not in the file.
    QVERIFY(QFileInfo(path + "-wal").size() > 0);

    // What a power cut would leave: the file and its log, and no Quorin.
    QTemporaryDir cut;
    const QString image = cut.filePath(QStringLiteral("Quorin/orders.sqlite"));
    QVERIFY(QDir().mkpath(QFileInfo(image).absolutePath()));
    QVERIFY(QFile::copy(path, image));
    QVERIFY(QFile::copy(path + "-wal", image + "-wal"));
    checkTakings({}, cut.path(), 1, 3, 0, 0, 1, 15);
    if (QTest::currentTestFailed())
        return;

    // Another terminal holds the write lock while the report reads.
    OtherConnection other(path, QStringLiteral("another terminal"));
    QVERIFY(other.db.isOpen());
    QSqlQuery lock(QStringLiteral("BEGIN IMMEDIATE"), other.db);
    QVERIFY2(!lock.lastError().isValid(), qPrintable(lock.lastError().text()));

    checkTakings({}, home.path(), 1, 3, 0, 0, 1, 15);
    if (QTest::currentTestFailed())
        return;
    QSqlQuery(QStringLiteral("ROLLBACK"), other.db);

    // Quorin goes on recording in the same file, and the next report sees it.
    QVERIFY2(added(*second, rice, &error), qPrintable(error));
    QVERIFY2(confirmed(*second, &error), qPrintable(error));
    checkTakings({}, home.path(), 2, 21, 0, 0, 0, 0);
}

void ReportTest::readsAJournalWithoutItsWalFiles()
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Quorin/orders.sqlite"));
    fill(path, {{nullptr, 1, "admin", {}, {kungPao, soup}, Ending::Confirm}});
    QVERIFY(!QFile::exists(path + "-wal"));
    QVERIFY(!QFile::exists(path + "-shm"));
    const QByteArray before = digest(path);

    checkTakings({}, home.path(), 1, 27, 0, 0, 0, 0);
    QCOMPARE(digest(path), before);

    // What the reader left beside the journal does not keep Quorin from it.
    fill(path, {{nullptr, 2, "admin", {}, {rice}, Ending::Discard}});
    checkTakings({}, home.path(), 1, 27, 1, 3, 0, 0);
}

void ReportTest::readsABackupOnAReadOnlyMedium()
{
    QTemporaryDir home;
    const QString medium = home.filePath(QStringLiteral("Quorin"));
    QVERIFY2(mountSmallFileSystem(medium), cannotMount);
    auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(medium).constData(), MNT_DETACH); });
    const QString backup = medium + QStringLiteral("/orders.sqlite");
    QVERIFY(QFile::copy(historyPath(), backup));
    QVERIFY(remount(medium, MS_RDONLY));

    checkTakings({"--day", "2020-03-10"}, home.path(), 3, 49, 1, 15, 1, 12);
}

QTEST_MAIN(ReportTest)
void ReportTest::printSystemNotRunning_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("a printer named") << QStringList {"--day", "2020-03-10", "--print", "PDF"};
    QTest::newRow("the default printer") << QStringList {"--day", "2020-03-10", "--print"};
}

// The print system's socket is there, and nothing listens on it, as after
// CUPS was killed: the report says that it cannot reach the print system,
// not that there is no such printer.
void ReportTest::printSystemNotRunning()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    const QByteArray socketPath = folder.filePath(QStringLiteral("cups.sock")).toUtf8();
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path);
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(::bind(dead, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    ::close(dead);
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socketPath);
    auto restore = qScopeGuard([&server] { qputenv("CUPS_SERVER", server); });

    const Run run = report(arguments);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("cannot connect to the print system (CUPS) at " + socketPath),
             run.err.constData());
}

#include "tst_report.moc"
