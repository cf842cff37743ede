// One action per click as screens hand over to each other: a click or key
// that reaches a screen after it has handed over does nothing, the click
// that opened a screen does not also act on it, and a key held down does not
// repeat onto the next screen.

#include "Screens.h"
#include "screens/endorder.h"
#include "screens/login.h"
#include "screens/orderDishes.h"
#include "screens/selectTable.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleHints>

namespace {

// A burst: the input that made a screen hand over, once more on the screen
// that has just handed over (the window system delivers it there when it was
// queued before the screen was hidden).
enum class Burst {
    OkClicked,
    CheckCalled,
    ReturnInPassword,
    TableClicked,
    OtherTableClicked,
    TableSlotCalled,
    ConfirmClicked,
    BackClicked,
};

// Where the first click of a double click goes.
enum class First {
    OkButton, // the tables open; table four lies under the pointer
    TableOne, // the ordering screen opens; a dish lies under the pointer
};

// How the second press of a double click reaches a widget: Qt sends a
// double click event alone when it takes the two presses for a double click
// (as it does under X even when they reach different windows), else a press.
enum class Second { DoubleClick, Press };

// The second click of a double click, `gap` ms after the last click Qt Test
// made, as the window system times it: Qt Test itself spaces its clicks
// beyond the double-click interval, so its clock is first wound back.
void clickSoonAfter(QWidget *widget, QPoint pos, int gap, Second second)
{
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    switch (second) {
    case Second::DoubleClick:
        QTest::mouseDClick(widget, Qt::LeftButton, {}, pos, gap);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
        break;
    case Second::Press:
        QTest::mouseClick(widget, Qt::LeftButton, {}, pos, gap);
        break;
    }
}

// The one screen shown; null when none or more than one is.
QDialog *theShownScreen()
{
    QDialog *shown = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *screen = qobject_cast<QDialog *>(widget);
        if (!screen || !screen->isVisible())
            continue;
        if (shown)
            return nullptr;
        shown = screen;
    }
    return shown;
}

// How a held key's repeats arrive: marked as repeated, or, when Qt does not
// find the pair queued together, as a release and a press at the same time.
enum class Repeat { Marked, ReleaseAndPress };

void sendKey(QWidget *widget, QEvent::Type type, Qt::Key key, bool autoRepeat, quint64 time)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    event.setTimestamp(time);
    QApplication::sendEvent(widget, &event);
}

// Two repeats of key `key` held down since `pressedAt`, on `widget`.
void repeatKey(QWidget *widget, Qt::Key key, Repeat repeat, quint64 pressedAt)
{
    for (quint64 at : {pressedAt + 660, pressedAt + 700}) {
        switch (repeat) {
        case Repeat::Marked:
            sendKey(widget, QEvent::KeyPress, key, true, at);
            break;
        case Repeat::ReleaseAndPress:
            sendKey(widget, QEvent::KeyRelease, key, false, at);
            sendKey(widget, QEvent::KeyPress, key, false, at);
            break;
        }
    }
}

} // namespace

Q_DECLARE_METATYPE(Burst)
Q_DECLARE_METATYPE(First)
Q_DECLARE_METATYPE(Second)
Q_DECLARE_METATYPE(Repeat)

class HandoverTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void burstOpensOneScreen_data();
    void burstOpensOneScreen();
    void okIgnoredWhileChecking();
    void doubleClickAcrossScreens_data();
    void doubleClickAcrossScreens();
    void heldKeyStaysOnItsScreen_data();
    void heldKeyStaysOnItsScreen();

private:
    selectTable *logIn();
    orderDishes *openTableOne(selectTable *tables);

    std::unique_ptr<FreshJournal> m_journal;
    std::unique_ptr<login> m_login;
};

void HandoverTest::init()
{
    m_journal = std::make_unique<FreshJournal>();
    m_login = std::make_unique<login>();
    m_login->setJournal(m_journal->service());
    QVERIFY(m_login->credentials().isUsable());
    m_login->userEdit->setText(QStringLiteral("admin"));
    m_login->passwdEdit->setText(QStringLiteral("123"));
    m_login->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_login.get()));
}

void HandoverTest::cleanup()
{
    m_login.reset();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->parentWidget())
            delete widget;
    }
    m_journal.reset();
}

selectTable *HandoverTest::logIn()
{
    QTest::mouseClick(m_login->okButton, Qt::LeftButton);
    return shownScreen<selectTable>();
}

// Table one with one 宫保鸡丁 (12 yuan) ordered.
orderDishes *HandoverTest::openTableOne(selectTable *tables)
{
    clickTable(tables, 1);
    orderDishes *order = waitForScreen<orderDishes>();
    if (order)
        orderByMouse(order, QString::fromUtf8("宫保鸡丁"));
    return order;
}

void HandoverTest::burstOpensOneScreen_data()
{
    QTest::addColumn<Burst>("burst");
    QTest::addColumn<QByteArray>("shown");
    const QByteArray tables = selectTable::staticMetaObject.className();
    const QByteArray ordering = orderDishes::staticMetaObject.className();
    QTest::newRow("确  定 twice") << Burst::OkClicked << tables;
    QTest::newRow("确  定, then the check called") << Burst::CheckCalled << tables;
    QTest::newRow("Return twice in the password") << Burst::ReturnInPassword << tables;
    QTest::newRow("一号桌 twice") << Burst::TableClicked << ordering;
    QTest::newRow("一号桌, then 二号桌") << Burst::OtherTableClicked << ordering;
    QTest::newRow("一号桌, then the slot of 二号桌") << Burst::TableSlotCalled << ordering;
    QTest::newRow("确认点菜 twice") << Burst::ConfirmClicked << QByteArray(endOrder::staticMetaObject.className());
    QTest::newRow("返 回 twice") << Burst::BackClicked << QByteArray(login::staticMetaObject.className());
}

void HandoverTest::burstOpensOneScreen()
{
    QFETCH(Burst, burst);
    QFETCH(QByteArray, shown);

    switch (burst) {
    case Burst::OkClicked:
        QVERIFY(logIn());
        QTest::mouseClick(m_login->okButton, Qt::LeftButton);
        break;
    case Burst::CheckCalled:
        QVERIFY(logIn());
        m_login->checkPasswd();
        break;
    case Burst::ReturnInPassword:
        QTest::keyClick(m_login->passwdEdit, Qt::Key_Return);
        QVERIFY(shownScreen<selectTable>());
        QTest::keyClick(m_login->passwdEdit, Qt::Key_Return);
        break;
    case Burst::TableClicked:
    case Burst::OtherTableClicked:
    case Burst::TableSlotCalled: {
        selectTable *tables = logIn();
        QVERIFY(tables);
        QVERIFY(openTableOne(tables));
        if (burst == Burst::TableSlotCalled)
            tables->btn2order();
        else
            clickTable(tables, burst == Burst::TableClicked ? 1 : 2);
        break;
    }
    case Burst::ConfirmClicked: {
        orderDishes *order = openTableOne(logIn());
        QVERIFY(order);
        QTest::mouseClick(order->orderBtn, Qt::LeftButton);
        QVERIFY(waitForScreen<endOrder>());
        QTest::mouseClick(order->orderBtn, Qt::LeftButton);
        break;
    }
    case Burst::BackClicked: {
        selectTable *tables = logIn();
        QVERIFY(tables);
        QTest::mouseClick(tables->tableExit, Qt::LeftButton);
        QVERIFY(m_login->isVisible());
        QTest::mouseClick(tables->tableExit, Qt::LeftButton);
        break;
    }
    }
    settleJournal();
    settle();

    QDialog *screen = theShownScreen();
    QVERIFY(screen);
    QCOMPARE(QByteArray(screen->metaObject()->className()), shown);
    QVERIFY(screensAlive<selectTable>() <= 1);
    QVERIFY(screensAlive<orderDishes>() <= 1);
    QVERIFY(screensAlive<endOrder>() <= 1);
    // The order taken is the one on the screen, and nothing else touched it.
    if (orderDishes *order = shownScreen<orderDishes>()) {
        QCOMPARE(order->table(), 1);
        QCOMPARE(order->total->text(), QStringLiteral("12"));
        QCOMPARE(totalCount, 12);
    }
    if (endOrder *bill = shownScreen<endOrder>())
        QCOMPARE(bill->tableCount->text(), QStringLiteral("12"));
}

namespace {

// A login whose check takes long enough for OK to be pressed again while it
// runs, as when events are handled during the check.
class ImpatientLogin : public login
{
public:
    void checkPasswd() override
    {
        if (++checks == 1)
            QTest::mouseClick(okButton, Qt::LeftButton);
        login::checkPasswd();
    }
    int checks = 0;
};

} // namespace

void HandoverTest::okIgnoredWhileChecking()
{
    ImpatientLogin entry;
    entry.userEdit->setText(QStringLiteral("admin"));
    entry.passwdEdit->setText(QStringLiteral("123"));
    entry.show();
    QTest::mouseClick(entry.okButton, Qt::LeftButton);
    QCOMPARE(entry.checks, 1);
    QCOMPARE(screensAlive<selectTable>(), 1);
}

void HandoverTest::doubleClickAcrossScreens_data()
{
    QTest::addColumn<First>("first");
    QTest::addColumn<Second>("second");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("acts");

    const int after = QApplication::doubleClickInterval() + 100;
    const QPoint same;
    for (Second second : {Second::DoubleClick, Second::Press}) {
        const char *as = second == Second::DoubleClick ? "double click" : "press";
        QTest::addRow("确  定, table four 100 ms later, %s", as) << First::OkButton << second << 100 << same << 1 << false;
        QTest::addRow("确  定, table four 300 ms later, %s", as) << First::OkButton << second << 300 << same << 1 << false;
        QTest::addRow("一号桌, the dish 1 ms later, %s", as) << First::TableOne << second << 1 << same << 1 << false;
        QTest::addRow("一号桌, the dish 100 ms later, %s", as) << First::TableOne << second << 100 << same << 1 << false;
        QTest::addRow("一号桌, the dish twice more, %s", as) << First::TableOne << second << 100 << same << 2 << false;
    }
    // Clicks of their own: later than a double click, or too far from the first.
    QTest::newRow("确  定, table four after the interval") << First::OkButton << Second::Press << after << same << 1 << true;
    QTest::newRow("一号桌, the dish after the interval") << First::TableOne << Second::Press << after << same << 1 << true;
    QTest::newRow("一号桌, another dish 100 ms later") << First::TableOne << Second::Press << 100 << QPoint(0, -20) << 1 << true;
}

void HandoverTest::doubleClickAcrossScreens()
{
    QFETCH(First, first);
    QFETCH(Second, second);
    QFETCH(int, gap);
    QFETCH(QPoint, shift);
    QFETCH(int, clicks);
    QFETCH(bool, acts);

    // The first click, at a point of the window inside both the button and
    // what the next screen has at the same place.
    QDialog *from = m_login.get();
    QPushButton *button = m_login->okButton;
    QPoint point(180, 283);
    if (first == First::TableOne) {
        from = logIn();
        QVERIFY(from);
        QVERIFY(QTest::qWaitForWindowExposed(from));
        button = static_cast<selectTable *>(from)->tableBtn1;
        point = QPoint(150, 190);
    }
    QVERIFY(button->geometry().contains(point));
    const QPoint global = from->mapToGlobal(point);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->mapFromGlobal(global));
    QTRY_VERIFY(!from->isVisible());

    QDialog *next = theShownScreen();
    QVERIFY(next);
    QVERIFY(QTest::qWaitForWindowExposed(next));
    QCOMPARE(next->mapToGlobal(point), global);
    QWidget *under = next->childAt(next->mapFromGlobal(global + shift));
    QVERIFY(under);
    for (int click = 0; click < clicks; ++click)
        clickSoonAfter(under, under->mapFromGlobal(global + shift), gap, second);
    settleJournal();

    switch (first) {
    case First::OkButton:
        QCOMPARE(under, static_cast<selectTable *>(next)->tableBtn4);
        QCOMPARE(shownScreen<orderDishes>() != nullptr, acts);
        break;
    case First::TableOne: {
        auto *order = static_cast<orderDishes *>(next);
        QCOMPARE(under, order->listDish->viewport());
        QVERIFY(order->listDish->itemAt(under->mapFromGlobal(global + shift)));
        QCOMPARE(order->myMenu->topLevelItemCount(), acts ? 1 : 0);
        break;
    }
    }
}

void HandoverTest::heldKeyStaysOnItsScreen_data()
{
    QTest::addColumn<Repeat>("repeat");
    QTest::newRow("repeats marked") << Repeat::Marked;
    QTest::newRow("repeats as release and press") << Repeat::ReleaseAndPress;
}

void HandoverTest::heldKeyStaysOnItsScreen()
{
    QFETCH(Repeat, repeat);

    // Held in the user entry, Backspace repeats there.
    m_login->userEdit->end(false);
    sendKey(m_login->userEdit, QEvent::KeyPress, Qt::Key_Backspace, false, 10000);
    repeatKey(m_login->userEdit, Qt::Key_Backspace, repeat, 10000);
    QCOMPARE(m_login->userEdit->text(), QStringLiteral("ad"));
    sendKey(m_login->userEdit, QEvent::KeyRelease, Qt::Key_Backspace, false, 10800);
    m_login->userEdit->setText(QStringLiteral("admin"));

    // Held in the password entry, Return logs in once; its repeats do not
    // press the table button that has the focus on the next screen.
    sendKey(m_login->passwdEdit, QEvent::KeyPress, Qt::Key_Return, false, 20000);
    selectTable *tables = shownScreen<selectTable>();
    QVERIFY(tables);
    repeatKey(tables->tableBtn4, Qt::Key_Return, repeat, 20000);
    settleJournal();
    QVERIFY(tables->isVisible());
    QVERIFY(!shownScreen<orderDishes>());
    sendKey(tables->tableBtn4, QEvent::KeyRelease, Qt::Key_Return, false, 20800);

    // Pressed anew on the tables, it acts.
    sendKey(tables->tableBtn4, QEvent::KeyPress, Qt::Key_Return, false, 21000);
    orderDishes *order = waitForScreen<orderDishes>();
    QVERIFY(order);
    QCOMPARE(order->table(), 4);
}

QTEST_MAIN(HandoverTest)
#include "tst_handover.moc"
