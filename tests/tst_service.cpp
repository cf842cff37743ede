// The journal on its own thread, as the ordering screen uses it, on both
// engines: clicks are shown once recorded, each once and in click order,
// and a journal that cannot record refuses the clicks still waiting with
// one message, leaving the screen as the journal is.

#include "journal/JournalOrder.h"
#include "journal/JournalProblem.h"
#include "journal/OrderJournal.h"
#include "journal/PostgresEngine.h"
#include "JournalFixture.h"
#include "OrderSteps.h"
#include "Screens.h"
#include "service/JournalService.h"

#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QMessageBox>

namespace {

// The clicks of one burst, by dish name; 13 of them, over every tab.
const char *const burst[] = {"米饭", "宫保鸡丁", "紫菜汤", "蒸饺", "米饭", "餐具", "鱼香肉丝",
                             "干拌面 ", "馒头", "西湖牛肉羹", "米饭", "家长豆腐", "面条"};

// Clicks the dish `name` without waiting for the journal.
void clickDish(orderDishes *screen, const QString &name)
{
    for (int i = 0; i < screen->menu->count(); ++i) {
        auto *list = screen->menu->widget(i)->findChild<QTreeWidget *>();
        if (QTreeWidgetItem *item = itemNamed(list, name)) {
            screen->menu->setCurrentIndex(i);
            clickRow(list, item);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no dish named '%1'").arg(name)));
}

QStringList names(const QList<OrderedDish> &dishes)
{
    QStringList texts;
    for (const OrderedDish &dish : dishes)
        texts << dish.name;
    return texts;
}

QStringList shownNames(const QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    texts.sort();
    return texts;
}

} // namespace

class ServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void clicksAreRecordedOnceInOrder_data();
    void clicksAreRecordedOnceInOrder();
    void failingJournalRefusesTheWaitingClicks_data();
    void failingJournalRefusesTheWaitingClicks();
    void orderChangedElsewhereShowsWhatTheJournalHolds();
    void stoppedServerKeepsTheMarksAndSaysSo();
    void tableTakenWhileOpeningSaysSoOnce();
    void tableTakenAsTheServerEndedTheSession();

private:
    void engines();
    // The ordering screen of table `table`, taken through `journal`.
    std::unique_ptr<orderDishes> orderScreen(JournalService *journal, int table);
    // What the journal holds for the table's unfinished order.
    QStringList stored(const JournalLocation &location, int table);

    JournalFixture m_fixture;
};

void ServiceTest::initTestCase()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void ServiceTest::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->parentWidget())
            delete widget;
    }
}

void ServiceTest::engines()
{
    QTest::addColumn<Engine>("engine");
    QTest::newRow("SQLite") << Engine::SQLite;
    QTest::newRow("PostgreSQL") << Engine::PostgreSQL;
}

std::unique_ptr<orderDishes> ServiceTest::orderScreen(JournalService *journal, int table)
{
    auto screen = std::make_unique<orderDishes>();
    const Order::Taking taking = takeTable(journal, table);
    if (taking.order) {
        screen->setMenu(taking.menu);
        screen->setOrder(taking.order);
    }
    screen->show();
    return screen;
}

QStringList ServiceTest::stored(const JournalLocation &location, int table)
{
    OrderJournal journal(location, OrderJournal::Access::ReadOnly);
    QString error;
    const std::optional<StoredOrder> order = journal.unfinishedOrder(table, &error);
    return order ? names(order->dishes) : QStringList {error};
}

void ServiceTest::clicksAreRecordedOnceInOrder_data()
{
    engines();
}

void ServiceTest::clicksAreRecordedOnceInOrder()
{
    QFETCH(Engine, engine);
    const JournalLocation location = m_fixture.fresh(engine);
    JournalService journal(location);
    journal.open();
    std::unique_ptr<orderDishes> screen = orderScreen(&journal, 2);
    QVERIFY(screen->order());
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));

    // A burst of clicks faster than the journal answers: nothing shows
    // before it is recorded.
    QStringList clicked;
    int total = 0;
    for (const char *dish : burst) {
        clickDish(screen.get(), QString::fromUtf8(dish));
        clicked << QString::fromUtf8(dish);
    }
    QCOMPARE(screen->myMenu->topLevelItemCount(), 0);
    QCOMPARE(screen->total->text(), QStringLiteral("0"));
    QVERIFY(screen->order()->isRecording());

    waitRecorded(screen.get());
    for (const OrderedDish &dish : screen->order()->dishes())
        total += dish.price.toInt();
    QCOMPARE(names(screen->order()->dishes()), clicked);
    QCOMPARE(stored(location, 2), clicked);
    QStringList sorted = clicked;
    sorted.sort();
    QCOMPARE(shownNames(screen->myMenu), sorted);
    QCOMPARE(total, 74);
    QCOMPARE(screen->total->text(), QString::number(total));
    QCOMPARE(totalCount, total);
    QVERIFY(!screen->findChild<QMessageBox *>("journalNotice"));

    // Confirmed twice while the first is on its way: one confirmation, and
    // the bill once it is recorded.
    QTest::mouseClick(screen->orderBtn, Qt::LeftButton);
    QTest::mouseClick(screen->orderBtn, Qt::LeftButton);
    endOrder *bill = waitForScreen<endOrder>();
    QVERIFY(bill);
    QCOMPARE(bill->tableCount->text(), QString::number(total));
    QCOMPARE(screensAlive<endOrder>(), 1);
    OrderJournal read(location, OrderJournal::Access::ReadOnly);
    QString error;
    const auto orders = read.orders(QDateTime::currentDateTime().addDays(-1),
                                    QDateTime::currentDateTime().addDays(1), &error);
    QVERIFY2(orders && orders->size() == 1, qPrintable(error));
    QCOMPARE(orders->first().state, StoredOrder::State::Confirmed);
    QCOMPARE(orders->first().total, total);
}

void ServiceTest::failingJournalRefusesTheWaitingClicks_data()
{
    engines();
}

void ServiceTest::failingJournalRefusesTheWaitingClicks()
{
    QFETCH(Engine, engine);
    const JournalLocation location = m_fixture.fresh(engine);
    JournalService journal(location);
    journal.open();
    std::unique_ptr<orderDishes> screen = orderScreen(&journal, 4);
    QVERIFY(screen->order());
    orderByMouse(screen.get(), QString::fromUtf8("宫保鸡丁"));
    QCOMPARE(screen->order()->dishes().size(), 1);
    // What the operator types into the total is replaced by the next click,
    // also by one that is refused.
    screen->total->selectAll();
    QTest::keyClicks(screen->total, "9999");

    // The journal fails under the terminal: its file is moved away, or the
    // server ends the terminal's session.
    JournalLocation holding = location;
    if (engine == Engine::SQLite) {
        holding.path = location.path + QStringLiteral(".moved");
        QVERIFY(QFile::rename(location.path, holding.path));
    } else {
        QVERIFY(m_fixture.server().terminate(PostgresEngine::applicationName()) > 0);
    }
    for (int click = 0; click < 5; ++click)
        clickDish(screen.get(), QString::fromUtf8("米饭"));
    waitRecorded(screen.get());

    QCOMPARE(screen->findChildren<QMessageBox *>("journalNotice").size(), 1);
    // The moved journal's log goes with it, to be read.
    for (const char *companion : {"-wal", "-shm"}) {
        if (engine == Engine::SQLite)
            QFile::rename(location.path + QLatin1String(companion), holding.path + QLatin1String(companion));
    }
    const QStringList held = stored(holding, 4);
    QCOMPARE(names(screen->order()->dishes()), held);
    QCOMPARE(shownNames(screen->myMenu), held);
    QCOMPARE(held, QStringList {QString::fromUtf8("宫保鸡丁")});
    QCOMPARE(screen->total->text(), QStringLiteral("12"));
}

// Another terminal went on with the order while this one's connection was
// lost, reset it and ordered more dishes than this one shows: the next
// click is refused, and the ordering screen shows the dishes the journal
// holds in place of its own, with their total.
void ServiceTest::orderChangedElsewhereShowsWhatTheJournalHolds()
{
    const JournalLocation location = m_fixture.fresh(Engine::PostgreSQL);
    JournalService journal(location);
    journal.open();
    std::unique_ptr<orderDishes> screen = orderScreen(&journal, 3);
    QVERIFY(screen->order());
    orderByMouse(screen.get(), QString::fromUtf8("米饭"));
    QCOMPARE(screen->order()->dishes().size(), 1);

    QVERIFY(m_fixture.server().terminate(PostgresEngine::applicationName()) > 0);
    {
        OrderJournal other(location);
        QString error;
        std::unique_ptr<JournalOrder> meanwhile = JournalOrder::take(other, 3, QStringLiteral("chef"), &error);
        QVERIFY2(meanwhile, qPrintable(error));
        QVERIFY2(recorded(*meanwhile, OrderStep::reset(), &error), qPrintable(error));
        for (const OrderedDish &dish : {OrderedDish {QStringLiteral("蒸饺"), QStringLiteral("炒菜类"), QStringLiteral("3")},
                                        OrderedDish {QStringLiteral("馒头"), QStringLiteral("主食类"), QStringLiteral("1")}})
            QVERIFY2(added(*meanwhile, dish, &error), qPrintable(error));
    }
    clickDish(screen.get(), QString::fromUtf8("宫保鸡丁"));
    waitRecorded(screen.get());

    const QList<QMessageBox *> notices = screen->findChildren<QMessageBox *>("journalNotice");
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first()->text().contains(QString::fromUtf8("屏幕已按点菜记录更新")),
             qPrintable(notices.first()->text()));
    QStringList held = stored(location, 3);
    QCOMPARE(held, (QStringList {QString::fromUtf8("蒸饺"), QString::fromUtf8("馒头")}));
    QCOMPARE(names(screen->order()->dishes()), held);
    held.sort();
    QCOMPARE(shownNames(screen->myMenu), held);
    QCOMPARE(screen->order()->total(), 3 + 1);
    QCOMPARE(screen->total->text(), QStringLiteral("4"));
}

// A server that went away says nothing about the tables: the table screen's
// marks stay, and taking a table names the lost connection, not the menu.
void ServiceTest::stoppedServerKeepsTheMarksAndSaysSo()
{
    const JournalLocation location = m_fixture.fresh(Engine::PostgreSQL);
    {
        OrderJournal other(location);
        QString error;
        std::unique_ptr<JournalOrder> unfinished = JournalOrder::take(other, 1, QStringLiteral("admin"), &error);
        QVERIFY2(unfinished, qPrintable(error));
        QVERIFY2(added(*unfinished, {QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("3")}, &error),
                 qPrintable(error));
    }
    JournalService journal(location);
    journal.open();
    QTRY_VERIFY(journal.isOpened());
    journal.followTables(true);
    using Kind = TableBoard::State::Kind;
    QTRY_COMPARE(journal.board()->state(1).kind, Kind::Unfinished);

    QVERIFY(m_fixture.server().pause());
    auto resume = qScopeGuard([this] { m_fixture.server().resume(); });
    // Long enough for the table screen to have read the tables again.
    QTest::qWait(3000);
    QCOMPARE(journal.board()->state(1).kind, Kind::Unfinished);
    const Order::Taking taking = takeTable(&journal, 2);
    QVERIFY(!taking.order);
    QCOMPARE(taking.why.text, JournalProblem::text(JournalProblem::Kind::Unreachable));
    journal.followTables(false);
}

// A table clicked while the journal is still being opened, on a server that
// does not answer: one message says so, not one for the opening and another
// for the table.
void ServiceTest::tableTakenWhileOpeningSaysSoOnce()
{
    const JournalLocation location = m_fixture.fresh(Engine::PostgreSQL);
    QVERIFY(m_fixture.server().pause());
    auto resume = qScopeGuard([this] { m_fixture.server().resume(); });
    JournalService journal(location);
    // The journal's thread waits until the table has been clicked, so that
    // the click comes while the opening is still to be answered, however
    // soon the opening gives up.
    QSemaphore clicked;
    journal.tell([&clicked](JournalWorker &) { clicked.acquire(); });
    auto release = qScopeGuard([&clicked] { clicked.release(); });
    journal.open();
    selectTable tables;
    tables.setJournal(&journal);
    tables.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tables));
    QTest::mouseClick(tables.tableBtn1, Qt::LeftButton);
    clicked.release();
    release.dismiss();

    // Answered after the opening and the table, which went first.
    QObject context;
    bool answered = false;
    journal.ask<bool>(
        &context, [](JournalWorker &) { return true; }, [&answered](bool) { answered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
    QVERIFY(journal.isOpened());
    QVERIFY(!shownScreen<orderDishes>());
    const QList<QMessageBox *> notices = tables.findChildren<QMessageBox *>("journalNotice");
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first()->text(), JournalProblem::text(JournalProblem::Kind::Unreachable));
}

// The server ended the terminal's session (it restarted, say) and nothing
// has noticed yet: the table clicked next finds the connection gone as it
// reads the menu, and says so, not that the menu cannot be read; the next
// click opens the table.
void ServiceTest::tableTakenAsTheServerEndedTheSession()
{
    const JournalLocation location = m_fixture.fresh(Engine::PostgreSQL);
    JournalService journal(location);
    journal.open();
    QTRY_VERIFY(journal.isOpened());
    QVERIFY(m_fixture.server().terminate(PostgresEngine::applicationName()) > 0);

    const Order::Taking lost = takeTable(&journal, 2);
    QVERIFY(!lost.order);
    QCOMPARE(lost.why.text, JournalProblem::text(JournalProblem::Kind::Reconnected));
    const Order::Taking taking = takeTable(&journal, 2);
    QVERIFY2(taking.order, qPrintable(taking.why.text));
    QCOMPARE(taking.order->table(), 2);
}

QTEST_MAIN(ServiceTest)
#include "tst_service.moc"
