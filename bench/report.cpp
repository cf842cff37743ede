// quorin-report over a day of 100 000 orders: the wall time of the whole
// command, text and CSV, beside the same command over a day without orders
// in the same journal; and the journal's bytes per order.

#include "BenchRow.h"
#include "OrderJournal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

constexpr int orderCount = 100000;
constexpr int runs = 5;

struct Dish {
    const char *name;
    const char *category;
    const char *price;
};
const Dish dishes[] = {{"米饭", "主食类", "3"},
                       {"宫保鸡丁", "小吃类", "12"},
                       {"西湖牛肉羹", "汤 类", "15"},
                       {"扬州炒饭", "主食类", "10"},
                       {"红烧狮子头", "特色菜", "28"}};

QString utcText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

void exec(QSqlQuery &query)
{
    if (!query.exec())
        qFatal("%s", qPrintable(query.lastError().text()));
}

// A day of orders, written as the journal writes them: three dishes each,
// then confirmed and printed; one in fifty discarded, the last few left
// open. One transaction, so that it takes seconds, not hours.
void fillDay(const QString &path, const QDate &day)
{
    {
        OrderJournal journal(JournalLocation::file(path));
        if (!journal.isUsable())
            qFatal("%s", qPrintable(journal.problemText()));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    if (!db.open() || !db.transaction())
        qFatal("cannot write %s", qPrintable(path));
    QSqlQuery order(db);
    order.prepare(QStringLiteral("INSERT INTO quorin_order (id, table_no, operator_name, terminal,"
                                 " opened_utc, utc_offset) VALUES (?, ?, 'admin', 'terminal-1', ?, ?)"));
    QSqlQuery event(db);
    event.prepare(QStringLiteral("INSERT INTO quorin_event (order_id, kind, at_utc, utc_offset,"
                                 " position, dish_name, dish_category, dish_price, total, printer)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDateTime start = day.startOfDay();
    const int offset = start.offsetFromUtc();
    // Spread over the day, one order every 0.8 s.
    for (int id = 1; id <= orderCount; ++id) {
        const QString opened = utcText(start.addMSecs(qint64(id) * 800));
        order.addBindValue(id);
        order.addBindValue(id % 6 + 1);
        order.addBindValue(opened);
        order.addBindValue(offset);
        exec(order);
        qint64 total = 0;
        auto record = [&](const char *kind, const QVariant &position, const Dish *dish,
                          const QVariant &sum, const QVariant &printer) {
            const QVariant none(QMetaType::fromType<QString>());
            event.addBindValue(id);
            event.addBindValue(QLatin1String(kind));
            event.addBindValue(opened);
            event.addBindValue(offset);
            event.addBindValue(position);
            event.addBindValue(dish ? QVariant(QString::fromUtf8(dish->name)) : none);
            event.addBindValue(dish ? QVariant(QString::fromUtf8(dish->category)) : none);
            event.addBindValue(dish ? QVariant(QLatin1String(dish->price)) : none);
            event.addBindValue(sum);
            event.addBindValue(printer);
            exec(event);
        };
        for (int position = 0; position < 3; ++position) {
            const Dish &dish = dishes[(id + position * 2) % std::size(dishes)];
            total += QByteArray(dish.price).toLongLong();
            record("dish", position, &dish, QVariant(), QVariant());
        }
        if (id > orderCount - 6)
            continue;
        if (id % 50 == 0) {
            record("discarded", QVariant(), nullptr, QVariant(), QVariant());
            continue;
        }
        record("confirmed", QVariant(), nullptr, total, QVariant());
        record("printed", QVariant(), nullptr, QVariant(), QStringLiteral("PDF"));
    }
    if (!db.commit())
        qFatal("cannot commit: %s", qPrintable(db.lastError().text()));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// The median wall time, in ms, of whole runs of quorin-report.
double medianRun(const QStringList &arguments)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess report;
        report.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        report.start(QStringLiteral(REPORT_TOOL), arguments);
        if (!report.waitForFinished(120000) || report.exitStatus() != QProcess::NormalExit
            || report.exitCode() != 0)
            qFatal("quorin-report failed: %s", report.readAllStandardError().constData());
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorin/orders.sqlite"));
    const QDate day(2026, 3, 10);
    fillDay(path, day);

    const QStringList journal {QStringLiteral("--journal"), path};
    const QString date = day.toString(Qt::ISODate);
    const double empty = medianRun(journal + QStringList {"--day", day.addDays(1).toString(Qt::ISODate)});
    const QString floor = QStringLiteral("%1 ms").arg(empty, 0, 'f', 1);
    const double text = medianRun(journal + QStringList {"--day", date});
    benchRow(QStringLiteral("quorin-report over 100 000 orders (floor: a day without orders)"), text,
             "ms", floor, "< 1000 ms", yesNo(text < 1000));
    const double csv = medianRun(journal + QStringList {"--day", date, "--csv"});
    benchRow(QStringLiteral("quorin-report --csv over 100 000 orders"), csv, "ms", floor,
             "< 1000 ms", yesNo(csv < 1000));
    benchRow(QStringLiteral("journal bytes per order (3 dishes, confirmed, printed)"),
             double(QFileInfo(path).size()) / orderCount, "bytes", QString(), "-", "-");
    return 0;
}
