// The order journal: what a sequence of events leaves, what survives a
// restart, and the files and failures that must never cost a recorded order.

#include "Mounts.h"
#include "Order.h"
#include "OrderJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const OrderedDish rice {QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("3")};
const OrderedDish kungPao {QStringLiteral("宫保鸡丁"), QStringLiteral("小吃类"), QStringLiteral("12")};
const OrderedDish soup {QStringLiteral("西湖牛肉羹"), QStringLiteral("汤 类"), QStringLiteral("15")};

enum class Step { Rice, KungPao, Soup, Reset, Discard, Confirm, Print };
using Steps = QList<Step>;

void apply(Order &order, Step step)
{
    QString error;
    switch (step) {
    case Step::Rice:
        QCOMPARE(order.add(rice, &error), Order::Added::Yes);
        break;
    case Step::KungPao:
        QCOMPARE(order.add(kungPao, &error), Order::Added::Yes);
        break;
    case Step::Soup:
        QCOMPARE(order.add(soup, &error), Order::Added::Yes);
        break;
    case Step::Reset:
        QVERIFY(order.reset(&error));
        break;
    case Step::Discard:
        QVERIFY(order.discard(&error));
        break;
    case Step::Confirm:
        QVERIFY(order.confirm(&error));
        break;
    case Step::Print:
        QVERIFY(order.markPrinted(QStringLiteral("PDF"), &error));
        break;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(StoredOrder::State)
Q_DECLARE_METATYPE(OrderJournal::Problem)

class JournalTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void events_data();
    void events();
    void restartRestoresTheUnfinishedOrder();
    void emptyUnfinishedOrderIsTakenUpQuietly();
    void filesArePrivate();
    void badFiles_data();
    void badFiles();
    void writeFailuresLoseNothing_data();
    void writeFailuresLoseNothing();
    void readOnlyJournalTakesNoOrder();
    void twoConnectionsRecordEachOrderOnce();
    void ordersOfAPeriod();
    void migratesFromTheFirstSchema();
    void menuIsSharedThroughTheJournal();

private:
    QString journalPath() const { return m_dir->filePath(QStringLiteral("Quorin/orders.sqlite")); }
    std::unique_ptr<OrderJournal> openJournal() const
    {
        return std::make_unique<OrderJournal>(JournalLocation::file(journalPath()));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void JournalTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void JournalTest::events_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<StoredOrder::State>("state");
    QTest::addColumn<QStringList>("dishes");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("printedOn");

    using S = Step;
    using St = StoredOrder::State;
    QTest::newRow("just opened") << Steps {} << St::Unfinished << QStringList {} << 0ll << QString();
    QTest::newRow("dishes in click order")
        << Steps {S::Soup, S::Rice, S::Soup} << St::Unfinished
        << QStringList {"西湖牛肉羹", "米饭", "西湖牛肉羹"} << 33ll << QString();
    QTest::newRow("a reset keeps only what follows it")
        << Steps {S::Soup, S::KungPao, S::Reset, S::Rice} << St::Unfinished << QStringList {"米饭"}
        << 3ll << QString();
    QTest::newRow("reset of an empty order") << Steps {S::Reset} << St::Unfinished
                                             << QStringList {} << 0ll << QString();
    QTest::newRow("confirmed with its total")
        << Steps {S::KungPao, S::Rice, S::Confirm} << St::Confirmed
        << QStringList {"宫保鸡丁", "米饭"} << 15ll << QString();
    QTest::newRow("confirmed and printed")
        << Steps {S::Rice, S::Confirm, S::Print} << St::Confirmed << QStringList {"米饭"} << 3ll
        << "PDF";
    QTest::newRow("discarded") << Steps {S::Soup, S::Discard} << St::Discarded
                               << QStringList {"西湖牛肉羹"} << 15ll << QString();
}

void JournalTest::events()
{
    QFETCH(Steps, steps);
    QFETCH(StoredOrder::State, state);
    QFETCH(QStringList, dishes);
    QFETCH(qint64, total);
    QFETCH(QString, printedOn);

    auto journal = openJournal();
    QVERIFY2(journal->isUsable(), qPrintable(journal->problemText()));
    QString error;
    std::unique_ptr<Order> order = Order::take(*journal, 4, QStringLiteral("admin"), &error);
    QVERIFY2(order, qPrintable(error));
    for (Step step : steps)
        apply(*order, step);
    if (state == StoredOrder::State::Unfinished)
        QCOMPARE(order->total(), total);
    QCOMPARE(totalCount, order->total());

    // What a fresh start reads back.
    order.reset();
    journal = openJournal();
    const auto stored = journal->orders(QDateTime::currentDateTime().addDays(-1),
                                        QDateTime::currentDateTime().addDays(1), &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->size(), 1);
    const StoredOrder &read = stored->first();
    QCOMPARE(read.table, 4);
    QCOMPARE(read.operatorName, QStringLiteral("admin"));
    QCOMPARE(read.terminal, QSysInfo::machineHostName());
    QCOMPARE(read.state, state);
    QStringList names;
    for (const OrderedDish &dish : read.dishes)
        names << dish.name;
    QCOMPARE(names, dishes);
    QCOMPARE(read.total, total);
    QCOMPARE(read.printedOn, printedOn);
    QVERIFY(qAbs(read.openedAt.secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(read.openedAt.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc());
    // An unfinished order marks its table only when something is on it.
    QCOMPARE(journal->tablesWithUnfinishedOrders({1, 2, 3, 4, 5, 6}, &error).contains(4),
             state == StoredOrder::State::Unfinished && !dishes.isEmpty());
}

void JournalTest::restartRestoresTheUnfinishedOrder()
{
    QString error;
    {
        auto journal = openJournal();
        auto order = Order::take(*journal, 3, QStringLiteral("admin"), &error);
        QVERIFY(order);
        apply(*order, Step::KungPao);
        apply(*order, Step::Rice);
        apply(*order, Step::KungPao);
        auto other = Order::take(*journal, 5, QStringLiteral("admin"), &error);
        apply(*other, Step::Soup);
        apply(*other, Step::Confirm);
    }
    auto journal = openJournal();
    QCOMPARE(journal->tablesWithUnfinishedOrders({1, 2, 3, 4, 5, 6}, &error), QSet<int> {3});
    auto restored = Order::take(*journal, 3, QStringLiteral("chef"), &error);
    QVERIFY(restored);
    QVERIFY(restored->wasRestored());
    QCOMPARE(restored->dishes(), (QList<OrderedDish> {kungPao, rice, kungPao}));
    QCOMPARE(restored->total(), 27);
    QCOMPARE(totalCount, 27);
    // The restored order goes on where it was, under its own number.
    apply(*restored, Step::Rice);
    apply(*restored, Step::Confirm);
    QCOMPARE(restored->bill().total, 30);
    QVERIFY(journal->tablesWithUnfinishedOrders({1, 2, 3, 4, 5, 6}, &error).isEmpty());

    auto fresh = Order::take(*journal, 5, QStringLiteral("admin"), &error);
    QVERIFY(!fresh->wasRestored());
    QCOMPARE(fresh->total(), 0);
    QCOMPARE(totalCount, 0);
}

void JournalTest::emptyUnfinishedOrderIsTakenUpQuietly()
{
    QString error;
    qint64 opened = 0;
    {
        auto journal = openJournal();
        auto order = Order::take(*journal, 2, QStringLiteral("admin"), &error);
        QVERIFY2(order, qPrintable(error));
        opened = order->id();
    }
    auto journal = openJournal();
    QVERIFY(journal->tablesWithUnfinishedOrders({1, 2, 3, 4, 5, 6}, &error).isEmpty());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    auto again = Order::take(*journal, 2, QStringLiteral("admin"), &error);
    QVERIFY2(again, qPrintable(error));
    QCOMPARE(again->id(), opened);
    QVERIFY(!again->wasRestored());
    QCOMPARE(again->total(), 0);
}

void JournalTest::filesArePrivate()
{
    const mode_t saved = ::umask(0);
    auto restoreUmask = qScopeGuard([saved] { ::umask(saved); });
    const QString deep = m_dir->filePath(QStringLiteral("a/b/Quorin/orders.sqlite"));
    OrderJournal journal(JournalLocation::file(deep));
    QVERIFY2(journal.isUsable(), qPrintable(journal.problemText()));
    QString error;
    QVERIFY(Order::take(journal, 1, QStringLiteral("admin"), &error));

    struct stat info {};
    for (const char *folder : {"a", "a/b", "a/b/Quorin"}) {
        QCOMPARE(::stat(QFile::encodeName(m_dir->filePath(folder)).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
    }
    for (const QString &file : {deep, deep + "-wal"}) {
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    auto removeOther = qScopeGuard([&other] {
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    });
    other.setDatabaseName(deep);
    QVERIFY(other.open());
    QSqlQuery mode(QStringLiteral("PRAGMA journal_mode"), other);
    QVERIFY(mode.next());
    QCOMPARE(mode.value(0).toString(), QStringLiteral("wal"));
}

void JournalTest::badFiles_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<OrderJournal::Problem>("problem");
    using P = OrderJournal::Problem;
    QTest::newRow("text file") << "not-a-database.sqlite" << P::NotAJournal;
    QTest::newRow("another program's database") << "foreign.sqlite" << P::NotAJournal;
    QTest::newRow("from a newer Quorin") << "newer.sqlite" << P::Newer;
    QTest::newRow("damaged pages") << "damaged.sqlite" << P::Damaged;
    QTest::newRow("a folder in its place") << QString() << P::CannotOpen;
}

void JournalTest::badFiles()
{
    QFETCH(QString, fixture);
    QFETCH(OrderJournal::Problem, problem);

    QVERIFY(QDir().mkpath(QFileInfo(journalPath()).absolutePath()));
    if (fixture.isEmpty())
        QVERIFY(QDir().mkpath(journalPath()));
    else
        QVERIFY(QFile::copy(QFINDTESTDATA("data/journal/" + fixture), journalPath()));
    const QByteArray before = digest(journalPath());

    auto journal = openJournal();
    QVERIFY(!journal->isUsable());
    QCOMPARE(journal->problem(), problem);
    QVERIFY(journal->problemText().contains(QDir::toNativeSeparators(journalPath())));
    QString error;
    QVERIFY(!Order::take(*journal, 1, QStringLiteral("admin"), &error));
    QCOMPARE(error, journal->problemText());
    journal.reset();

    QCOMPARE(digest(journalPath()), before);
    QVERIFY(!QFile::exists(journalPath() + "-wal"));
}

enum class Failure { DiskFull, LockedElsewhere, Replaced, Removed };
Q_DECLARE_METATYPE(Failure)

void JournalTest::writeFailuresLoseNothing_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("says");
    QTest::newRow("disk full") << Failure::DiskFull << "磁盘已满";
    QTest::newRow("locked by another process") << Failure::LockedElsewhere << "占用";
    QTest::newRow("file replaced") << Failure::Replaced << "替换";
    QTest::newRow("file removed") << Failure::Removed << "移走";
}

void JournalTest::writeFailuresLoseNothing()
{
    QFETCH(Failure, failure);
    QFETCH(QString, says);

    const QString mountPoint = m_dir->filePath(QStringLiteral("Quorin"));
    if (!mountSmallFileSystem(mountPoint))
        QSKIP("cannot mount a small file system here (needs root)");
    auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); });

    auto journal = openJournal();
    QVERIFY2(journal->isUsable(), qPrintable(journal->problemText()));
    QString error;
    auto order = Order::take(*journal, 2, QStringLiteral("admin"), &error);
    QVERIFY(order);
    apply(*order, Step::Soup);
    apply(*order, Step::Rice);

    QSqlDatabase holder;
    auto releaseHolder = qScopeGuard([&holder] {
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    });
    const QString filler = mountPoint + QStringLiteral("/filler");
    switch (failure) {
    case Failure::DiskFull:
        QVERIFY(!run(QStringLiteral("dd"), {"if=/dev/zero", "of=" + filler, "bs=4k"}));
        break;
    case Failure::LockedElsewhere: {
        holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(journalPath());
        QVERIFY(holder.open());
        QSqlQuery lock(QStringLiteral("BEGIN EXCLUSIVE"), holder);
        QVERIFY(!lock.lastError().isValid());
        break;
    }
    case Failure::Replaced:
        QVERIFY(QFile::rename(journalPath(), journalPath() + ".moved"));
        QVERIFY(QFile::copy(journalPath() + ".moved", journalPath()));
        break;
    case Failure::Removed:
        QVERIFY(QFile::rename(journalPath(), journalPath() + ".moved"));
        break;
    }

    QCOMPARE(order->add(kungPao, &error), Order::Added::NotRecorded);
    QVERIFY2(error.contains(says), qPrintable(error));
    QCOMPARE(order->dishes(), (QList<OrderedDish> {soup, rice}));
    QCOMPARE(order->total(), 18);
    QVERIFY(!order->confirm(&error));
    QVERIFY(!order->isFinished());

    // Once the trouble is gone, what was recorded before it is all there.
    releaseHolder.dismiss();
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    order.reset();
    journal.reset();
    switch (failure) {
    case Failure::DiskFull:
        QVERIFY(QFile::remove(filler));
        break;
    case Failure::Replaced:
    case Failure::Removed:
        QFile::remove(journalPath());
        QVERIFY(QFile::rename(journalPath() + ".moved", journalPath()));
        break;
    case Failure::LockedElsewhere:
        break;
    }
    journal = openJournal();
    QVERIFY2(journal->isUsable(), qPrintable(journal->problemText()));
    const auto unfinished = journal->unfinishedOrder(2, &error);
    QVERIFY2(unfinished, qPrintable(error));
    QCOMPARE(unfinished->dishes, (QList<OrderedDish> {soup, rice}));
}

void JournalTest::readOnlyJournalTakesNoOrder()
{
    const QString mountPoint = m_dir->filePath(QStringLiteral("Quorin"));
    if (!mountSmallFileSystem(mountPoint))
        QSKIP("cannot mount a small file system here (needs root)");
    auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); });
    QString error;
    {
        auto journal = openJournal();
        auto order = Order::take(*journal, 2, QStringLiteral("admin"), &error);
        QVERIFY(order);
        apply(*order, Step::Soup);
    }
    QVERIFY(remount(mountPoint, MS_RDONLY));
    {
        auto journal = openJournal();
        QVERIFY(!journal->isUsable());
        QVERIFY2(journal->problemText().contains("只读"), qPrintable(journal->problemText()));
        QVERIFY(!Order::take(*journal, 2, QStringLiteral("admin"), &error));
    }
    QVERIFY(remount(mountPoint, 0));
    auto journal = openJournal();
    const auto unfinished = journal->unfinishedOrder(2, &error);
    QVERIFY2(unfinished, qPrintable(error));
    QCOMPARE(unfinished->dishes, QList<OrderedDish> {soup});
}

void JournalTest::twoConnectionsRecordEachOrderOnce()
{
    auto first = openJournal();
    auto second = openJournal();
    QString error;
    for (int round = 0; round < 20; ++round) {
        OrderJournal &journal = round % 2 ? *second : *first;
        auto order = Order::take(journal, round % 6 + 1, QStringLiteral("admin"), &error);
        QVERIFY2(order, qPrintable(error));
        apply(*order, Step::Rice);
        apply(*order, Step::Confirm);
    }
    const auto stored = first->orders(QDateTime::currentDateTime().addDays(-1),
                                      QDateTime::currentDateTime().addDays(1), &error);
    QVERIFY(stored);
    QCOMPARE(stored->size(), 20);
    QSet<qint64> ids;
    for (const StoredOrder &order : *stored) {
        ids.insert(order.id);
        QCOMPARE(order.dishes.size(), 1);
        QCOMPARE(order.state, StoredOrder::State::Confirmed);
    }
    QCOMPARE(ids.size(), 20);
}

void JournalTest::ordersOfAPeriod()
{
    auto journal = openJournal();
    QString error;
    auto order = Order::take(*journal, 6, QStringLiteral("admin"), &error);
    apply(*order, Step::Rice);
    apply(*order, Step::Confirm);
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(journal->orders(now.addSecs(-60), now.addSecs(60), &error)->size(), 1);
    QCOMPARE(journal->orders(now.addSecs(60), now.addSecs(3600), &error)->size(), 0);
    QCOMPARE(journal->orders(now.addDays(-2), now.addSecs(-60), &error)->size(), 0);
}

void JournalTest::migratesFromTheFirstSchema()
{
    QVERIFY(QDir().mkpath(QFileInfo(journalPath()).absolutePath()));
    QVERIFY(QFile::copy(QFINDTESTDATA("data/journal/v1.sqlite"), journalPath()));
    QVERIFY(QFile::setPermissions(journalPath(), QFile::ReadOwner | QFile::WriteOwner));
    auto journal = openJournal();
    QVERIFY2(journal->isUsable(), qPrintable(journal->problemText()));

    QString error;
    const QDateTime day(QDate(2026, 12, 15), QTime(0, 0), Qt::OffsetFromUTC, 8 * 3600);
    const auto stored = journal->orders(day, day.addDays(1), &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->size(), 2);
    QCOMPARE(stored->at(0).state, StoredOrder::State::Confirmed);
    QCOMPARE(stored->at(0).total, 15);
    QCOMPARE(stored->at(0).dishes.size(), 2);
    QCOMPARE(stored->at(0).openedAt, QDateTime(QDate(2026, 12, 15), QTime(19, 2, 3), Qt::OffsetFromUTC, 8 * 3600));
    QCOMPARE(stored->at(1).state, StoredOrder::State::Unfinished);
    QCOMPARE(journal->tablesWithUnfinishedOrders({3, 5}, &error), QSet<int> {5});
    QCOMPARE(journal->menu(&error), Menu::delivered());

    // Once migrated, the new parts are written and read like the old.
    Menu menu = Menu::delivered();
    menu.tabs[4].dishes.append({QStringLiteral("茶水"), 2});
    QVERIFY2(journal->replaceMenu(menu, &error), qPrintable(error));
    journal = openJournal();
    QCOMPARE(journal->menu(&error), menu);
}

void JournalTest::menuIsSharedThroughTheJournal()
{
    auto terminal = openJournal();
    auto other = openJournal();
    QString error;
    QCOMPARE(terminal->menu(&error), Menu::delivered());

    Menu menu;
    menu.tabs[0] = {QStringLiteral("凉菜"), {{QStringLiteral("拍黄瓜"), 9}, {QStringLiteral("皮蛋豆腐"), 0}}};
    menu.tabs[2] = {QStringLiteral("饮料"), {{QStringLiteral("可乐"), 5}}};
    QVERIFY2(terminal->replaceMenu(menu, &error), qPrintable(error));
    QCOMPARE(other->menu(&error), menu);

    // A replacement that cannot be written leaves the menu as it was.
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    auto releaseHolder = qScopeGuard([&holder] {
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    });
    holder.setDatabaseName(journalPath());
    QVERIFY(holder.open());
    QSqlQuery lock(QStringLiteral("BEGIN EXCLUSIVE"), holder);
    QVERIFY(!other->replaceMenu(Menu::delivered(), &error));
    QVERIFY(error.contains("占用"));
    lock.exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(terminal->menu(&error), menu);

    QVERIFY(other->resetMenu(&error));
    QCOMPARE(terminal->menu(&error), Menu::delivered());
}

QTEST_MAIN(JournalTest)
#include "tst_journal.moc"
