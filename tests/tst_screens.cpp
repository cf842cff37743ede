// The four screens as built: children, geometry, texts, size, names, slots,
// and what Return, Enter and Space press on each.

#include "Screens.h"
#include "screens/endorder.h"
#include "screens/login.h"
#include "screens/orderDishes.h"
#include "screens/selectTable.h"
#include "settings/ScreenGuidance.h"
#include "settings/SettingFile.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// The label texts are compared character by character, so the odd nesting of the tags has to stay
// as it is. The login screen's heading nests them in another order and is written out in the table
// of children_data() instead.
const char *const heading = "<p align=\"center\"><h1><u><b><p align=\"center\">%1</p></b></u></h1></p>";

QString headingText(const char *phrase)
{
    // The template is plain ASCII, but the phrase is Chinese in UTF-8. Each is decoded in its own
    // way before they are joined; reading the phrase as Latin-1 would garble it.
    return QString::fromLatin1(heading).arg(QString::fromUtf8(phrase));
}

// What a child shows: a label's, button's or edit's text, a list's column titles.
QString shownText(QWidget *child)
{
    // The casts are tried one after another and the first that fits decides. Widgets of other
    // classes, such as the line and the tab widget, give an empty string, which is what the tables
    // expect for them. A list gives both titles in one string, as in "名称|单价".
    if (auto *label = qobject_cast<QLabel *>(child))
        return label->text();
    if (auto *button = qobject_cast<QPushButton *>(child))
        return button->text();
    if (auto *edit = qobject_cast<QLineEdit *>(child))
        return edit->text();
    if (auto *list = qobject_cast<QTreeWidget *>(child))
        return list->headerItem()->text(0) + QLatin1Char('|') + list->headerItem()->text(1);
    return QString();
}

// The caller owns the screen, as it has no parent. Any name other than the first three gives the
// bill, so a new screen needs a branch of its own here. A null name is passed on as it is, and
// window() checks that the screen then takes its class name.
QDialog *makeScreen(const QString &className, const char *name)
{
    if (className == QLatin1String("login"))
        return new login(nullptr, name);
    if (className == QLatin1String("selectTable"))
        return new selectTable(nullptr, name);
    if (className == QLatin1String("orderDishes"))
        return new orderDishes(nullptr, name);
    return new endOrder(nullptr, name);
}

// keys_data() uses these values as indexes into its list of screen names, so a change of order or
// a new value here needs the same change there.
enum class Screen { Login, Tables, Ordering, Bill };

// Each screen as the operator meets it, shown: the login filled in, an
// order of two dishes, a bill for it.
QDialog *screenInUse(Screen screen)
{
    // Each case hands over a plain pointer that the caller has to delete, which is why the two
    // screens that come in smart pointers are released. keys() does not delete the result by name:
    // its guard removes every new window without a parent.
    switch (screen) {
    case Screen::Login: {
        auto *entry = new login;
        entry->userEdit->setText(QStringLiteral("admin"));
        entry->passwdEdit->setText(QStringLiteral("123"));
        entry->show();
        return entry;
    }
    case Screen::Tables: {
        auto *tables = newTableScreen().release();
        tables->show();
        return tables;
    }
    case Screen::Ordering: {
        auto *order = newOrderScreen().release();
        order->show();
        // Two different dishes give two rows in the order's list. keys() counts them afterwards to
        // see that a key emptied nothing, so the number here and the 2 there belong together.
        orderByMouse(order, QString::fromUtf8("蒸饺"));
        orderByMouse(order, QString::fromUtf8("米饭"));
        return order;
    }
    case Screen::Bill: {
        auto *bill = new endOrder;
        bill->setBill(Bill {3, {{QString::fromUtf8("蒸饺"), "3"}}, 3, QDateTime::currentDateTime()});
        bill->show();
        return bill;
    }
    }
    // Every value of the enum returns above; this line is reached only by a number that is none of
    // them.
    return nullptr;
}

// What the keys press: one row for each screen and widget with the focus.
struct KeyRow {
    Screen screen;
    const char *focus;
    const char *onReturn; // the button that Return and Enter press, or none
    const char *onSpace;  // the button that Space presses, or none
};

// One expected widget. The geometry is relative to the widget's own parent, not to the screen, so
// a list on a tab page is measured from the corner of that page. The text is what shownText()
// makes of the widget, which is empty for a line or a tab widget.
struct Child {
    const char *screen;
    const char *name;
    const char *className;
    const char *parent;
    QRect geometry;
    QString text;
};

} // namespace

// QTest keeps the values of a data table in QVariant, which needs the type declared to Qt. The
// declaration specialises a Qt template, so it stands outside the unnamed namespace, and it comes
// before the first addColumn() or QFETCH that uses the type.
Q_DECLARE_METATYPE(Screen)

// Whether the terminal's setting turns the screens' guidance on.
enum class Guidance { NotSet, Off, On };
Q_DECLARE_METATYPE(Guidance)

class ScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void children_data();
    void children();
    void noOtherChildren_data();
    void noOtherChildren();
    void guidance_data();
    void guidance();
    void window_data();
    void window();
    void slotTable_data();
    void slotTable();
    void languageChangeTwice_data();
    void languageChangeTwice();
    void frames();
    void tabs();
    void keys_data();
    void keys();

private:
    QDialog *screen(const QString &className) const;
    // The four screens are made once and shared by the tests that only look at them. Such a test
    // must leave them as it found them, for the next one reads the same widgets: tabs(), for one,
    // expects the first page to be in front. Tests that show a screen, press keys or need other
    // settings make their own.
    std::vector<std::unique_ptr<QDialog>> m_screens;
    // QTest calls init() and cleanup() around each row of a data table, so each row has its own
    // journal. The shared screens are made in initTestCase(), before the first of these journals
    // exists.
    std::unique_ptr<FreshJournal> m_journal;
};

// Orders that a key opens go to a journal of each test's own.
void ScreensTest::init()
{
    m_journal = std::make_unique<FreshJournal>();
}

void ScreensTest::cleanup()
{
    // The old journal goes here and not in init(), where the assignment would build the new one
    // while the old one still stood. The screens a test made itself are gone by now, since its
    // local variables and guards end before cleanup() runs.
    m_journal.reset();
}

void ScreensTest::initTestCase()
{
    // No name is given, so each screen takes its class name as its object name. children() relies
    // on this when it compares the name of a widget's parent with "login" or another screen.
    for (const char *className : {"login", "selectTable", "orderDishes", "endOrder"})
        m_screens.emplace_back(makeScreen(QLatin1String(className), nullptr));
}

void ScreensTest::cleanupTestCase()
{
    m_screens.clear();
}

// The search goes by the class name Qt knows, not by the object name. A name that is not among the
// four made in initTestCase() gives null.
QDialog *ScreensTest::screen(const QString &className) const
{
    for (const auto &screen : m_screens) {
        if (QLatin1String(screen->metaObject()->className()) == className)
            return screen.get();
    }
    return nullptr;
}

void ScreensTest::children_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    const QString columns = QString::fromUtf8("名称|单价");
    // Each geometry reads x, y, width, height: the login's okButton starts at 160, 270 and is 85
    // wide and 27 high. The five lists of the ordering screen name a tab page as their parent. The
    // order of the rows has no meaning here; the order in which widgets are made is checked by
    // noOtherChildren().
    const Child table[] = {
        {"login", "textLabel1", "QLabel", "login", {170, 80, 230, 50},
         QString::fromUtf8("<p align=\"center\"><u><h1><b>电子点菜登录</b></h1></u></p>")},
        {"login", "textLabel2", "QLabel", "login", {160, 160, 61, 20}, QString::fromUtf8("用户名：")},
        {"login", "textLabel3", "QLabel", "login", {160, 210, 61, 20}, QString::fromUtf8("密  码：")},
        {"login", "userEdit", "QLineEdit", "login", {300, 160, 106, 22}, QString()},
        {"login", "passwdEdit", "QLineEdit", "login", {300, 210, 106, 22}, QString()},
        {"login", "cancelButton", "QPushButton", "login", {300, 270, 85, 27}, QString::fromUtf8("取  消")},
        {"login", "okButton", "QPushButton", "login", {160, 270, 85, 27}, QString::fromUtf8("确  定")},

        {"selectTable", "tableBtn4", "QPushButton", "selectTable", {100, 270, 101, 101}, QString::fromUtf8("四号桌")},
        {"selectTable", "tableBtn5", "QPushButton", "selectTable", {240, 270, 101, 101}, QString::fromUtf8("五号桌")},
        {"selectTable", "tableBtn6", "QPushButton", "selectTable", {380, 270, 101, 101}, QString::fromUtf8("六号桌")},
        {"selectTable", "textLabel4", "QLabel", "selectTable", {160, 50, 250, 50}, headingText("电子点菜选桌界面")},
        {"selectTable", "tableBtn3", "QPushButton", "selectTable", {380, 140, 101, 101}, QString::fromUtf8("三号桌")},
        {"selectTable", "tableBtn2", "QPushButton", "selectTable", {240, 140, 101, 101}, QString::fromUtf8("二号桌")},
        {"selectTable", "tableBtn1", "QPushButton", "selectTable", {100, 140, 101, 101}, QString::fromUtf8("一号桌")},
        {"selectTable", "tableExit", "QPushButton", "selectTable", {510, 430, 61, 31}, QString::fromUtf8("返 回")},

        {"orderDishes", "textLabel5", "QLabel", "orderDishes", {130, 20, 131, 41}, headingText("今日菜谱")},
        {"orderDishes", "textLabel5_2", "QLabel", "orderDishes", {430, 20, 131, 41}, headingText("您的菜单")},
        {"orderDishes", "textLabel1", "QLabel", "orderDishes", {430, 420, 40, 31}, QString::fromUtf8("合计：")},
        {"orderDishes", "line2", "QFrame", "orderDishes", {380, 0, 21, 481}, QString()},
        {"orderDishes", "myMenu", "QTreeWidget", "orderDishes", {430, 81, 131, 310}, columns},
        {"orderDishes", "menu", "QTabWidget", "orderDishes", {40, 80, 300, 320}, QString()},
        {"orderDishes", "listDish", "QTreeWidget", "menuDish", {60, 20, 171, 250}, columns},
        {"orderDishes", "listSnake", "QTreeWidget", "menuSnake", {60, 20, 171, 250}, columns},
        {"orderDishes", "listSoup", "QTreeWidget", "menuSoup", {60, 20, 171, 250}, columns},
        {"orderDishes", "listFood", "QTreeWidget", "menuFood", {60, 20, 171, 250}, columns},
        {"orderDishes", "listOther", "QTreeWidget", "menuOther", {60, 20, 171, 250}, columns},
        {"orderDishes", "total", "QLineEdit", "orderDishes", {480, 420, 81, 31}, QStringLiteral("0")},
        {"orderDishes", "reorderBtn", "QPushButton", "orderDishes", {200, 420, 100, 31}, QString::fromUtf8("重新点菜")},
        {"orderDishes", "orderBtn", "QPushButton", "orderDishes", {70, 420, 100, 31}, QString::fromUtf8("确认点菜")},

        {"endOrder", "textLabel1", "QLabel", "endOrder", {80, 60, 110, 40}, headingText("亲爱的")},
        {"endOrder", "textLabel2_2", "QLabel", "endOrder", {250, 60, 130, 40}, headingText("号桌顾客：")},
        {"endOrder", "tableNum", "QLineEdit", "endOrder", {190, 60, 50, 41}, QString()},
        {"endOrder", "textLabel3", "QLabel", "endOrder", {140, 140, 270, 51}, headingText("您消费的总金额是：")},
        {"endOrder", "tableCount", "QLineEdit", "endOrder", {410, 140, 50, 50}, QString()},
        {"endOrder", "textLabel4", "QLabel", "endOrder", {470, 140, 61, 51}, headingText("元")},
        {"endOrder", "textLabel5", "QLabel", "endOrder", {150, 240, 281, 51}, headingText("祝您消费愉快！")},
        {"endOrder", "printBtn", "QPushButton", "endOrder", {220, 350, 131, 31}, QString::fromUtf8("打印账单")},
    };
    // Names repeat between screens, textLabel1 for instance, so the row's name joins both parts,
    // as in "endOrder/textLabel1". QTest turns the character pointers into QString to fit the
    // columns.
    for (const Child &child : table) {
        QTest::addRow("%s/%s", child.screen, child.name)
            << child.screen << child.name << child.className << child.parent << child.geometry
            << child.text;
    }
}

void ScreensTest::children()
{
    QFETCH(QString, screen);
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    QDialog *dialog = this->screen(screen);
    QVERIFY(dialog);
    // findChild() searches at every depth, so it also finds the lists that sit on tab pages. The
    // parent is therefore checked separately; without that, a list moved to another page would go
    // unnoticed.
    auto *child = dialog->findChild<QWidget *>(name);
    QVERIFY2(child, qPrintable(name));
    QCOMPARE(QLatin1String(child->metaObject()->className()), className);
    QCOMPARE(child->parentWidget()->objectName(), parent);
    QCOMPARE(child->geometry(), geometry);
    QCOMPARE(shownText(child), text);
    // The line is left out because it reaches past the screen: it starts at 0 and is 481 high,
    // while the screen is 480.
    if (name != QLatin1String("line2"))
        QVERIFY(dialog->rect().contains(child->geometry()));
}

void ScreensTest::noOtherChildren_data()
{
    // Only direct children are listed, in the order they are made. The ordering screen has
    // fourteen rows in children_data() but nine names here, since its five lists belong to tab
    // pages inside "menu".
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("children");
    QTest::newRow("login") << "login"
                           << QStringList {"textLabel1", "textLabel2", "textLabel3", "userEdit",
                                           "passwdEdit", "cancelButton", "okButton"};
    QTest::newRow("selectTable") << "selectTable"
                                 << QStringList {"tableBtn4", "tableBtn5", "tableBtn6", "textLabel4",
                                                 "tableBtn3", "tableBtn2", "tableBtn1", "tableExit"};
    QTest::newRow("orderDishes") << "orderDishes"
                                 << QStringList {"textLabel5", "textLabel5_2", "textLabel1", "line2",
                                                 "myMenu", "menu", "total", "reorderBtn", "orderBtn"};
    QTest::newRow("endOrder") << "endOrder"
                              << QStringList {"textLabel1", "textLabel2_2", "tableNum", "textLabel3",
                                              "tableCount", "textLabel4", "textLabel5", "printBtn"};
}

// Each screen holds its own widgets, in the order they are made, and no other.
void ScreensTest::noOtherChildren()
{
    QFETCH(QString, className);
    QFETCH(QStringList, children);
    QStringList found;
    // Qt keeps children in the order they were made, and lists are compared by order as well as
    // content. An added widget shows up even without a name, as an empty string. The search stays
    // at the first level because Qt's own widgets hold inner parts that are no concern here.
    for (QWidget *child : screen(className)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        found << child->objectName();
    QCOMPARE(found, children);
}

void ScreensTest::guidance_data()
{
    QTest::addColumn<Guidance>("guidance");
    QTest::addColumn<QString>("orderingCaption");
    QTest::addColumn<QString>("hint");
    const QString plain = QString::fromUtf8("点菜界面");
    // No setting and a setting of false must look the same: the plain title and no hint. They are
    // separate rows because one has no key in the file and the other has a key with the value
    // false.
    QTest::newRow("delivered: no setting") << Guidance::NotSet << plain << QString();
    QTest::newRow("guidance=false") << Guidance::Off << plain << QString();
    QTest::newRow("guidance=true") << Guidance::On << QString::fromUtf8("点菜界面 — 三号桌")
                                   << QString::fromUtf8("按 Esc 或关闭窗口，回到选桌界面，接待下一桌");
}

// The table in the ordering screen's title and the hint at the foot of the
// bill only where the terminal's setting asks for them; a screen reader
// hears the table either way.
void ScreensTest::guidance()
{
    QFETCH(Guidance, guidance);
    QFETCH(QString, orderingCaption);
    QFETCH(QString, hint);

    const QString settingFile = SettingFile::defaultPath();
    const QString group = QLatin1String(ScreenGuidance::settingGroup);
    // The guard is set before anything is written, so the group is emptied again even when a check
    // below ends the test early. A setting left behind would turn the guidance on for the rows and
    // tests that follow, and the row without a setting counts on finding none.
    const auto removeSetting = qScopeGuard([&] { SettingFile::replaceGroup(settingFile, group, {}); });
    if (guidance != Guidance::NotSet) {
        // The value is true for On and false for Off. It is in the file before the two screens
        // below are made; the shared screens would not do here, as they were made without it.
        const QVariantMap keys {{QLatin1String(ScreenGuidance::settingKey), guidance == Guidance::On}};
        QCOMPARE(SettingFile::replaceGroup(settingFile, group, keys), SettingFile::Written::Yes);
    }

    const std::unique_ptr<orderDishes> order = newOrderScreen(3);
    QCOMPARE(order->windowTitle(), orderingCaption);
    QCOMPARE(order->accessibleDescription(), QString::fromUtf8("三号桌"));

    endOrder bill;
    bill.setBill(Bill {3, {{QString::fromUtf8("蒸饺"), "3"}}, 3, QDateTime::currentDateTime()});
    QCOMPARE(bill.windowTitle(), QString::fromUtf8("结束点菜界面"));
    QCOMPARE(bill.accessibleDescription(), QString::fromUtf8("三号桌"));
    // The label may be missing when there is no guidance. That counts as an empty text, so the
    // first two rows pass without it, while the third needs the label with its exact words. Where
    // the label exists, it must also fit within the bill.
    auto *label = bill.findChild<QLabel *>(QStringLiteral("nextHint"));
    QCOMPARE(label ? label->text() : QString(), hint);
    if (label)
        QVERIFY(bill.rect().contains(label->geometry()));
}

void ScreensTest::window_data()
{
    // languageChangeTwice_data() uses this table too, and reads only the class name from it.
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::newRow("login") << "login" << QString::fromUtf8("电子点菜登录界面");
    QTest::newRow("selectTable") << "selectTable" << QString::fromUtf8("电子点菜选桌界面");
    QTest::newRow("orderDishes") << "orderDishes" << QString::fromUtf8("点菜界面");
    QTest::newRow("endOrder") << "endOrder" << QString::fromUtf8("结束点菜界面");
}

void ScreensTest::window()
{
    QFETCH(QString, className);
    QFETCH(QString, caption);

    // Fresh screens are made here because the test needs a name of its own for one of them, and
    // because it checks the state right after construction: not shown, not modal, and a window by
    // itself.
    std::unique_ptr<QDialog> unnamed(makeScreen(className, nullptr));
    std::unique_ptr<QDialog> named(makeScreen(className, "front"));
    QCOMPARE(unnamed->objectName(), className);
    QCOMPARE(named->objectName(), QStringLiteral("front"));
    QCOMPARE(unnamed->size(), QSize(600, 480));
    QVERIFY(!unnamed->isVisible());
    QVERIFY(!unnamed->isModal());
    QVERIFY(unnamed->isWindow());
    QCOMPARE(unnamed->windowTitle(), caption);
}

void ScreensTest::slotTable_data()
{
    // Each entry is the signature as Qt writes it, with types but no parameter names, and then the
    // access. The list follows the order of declaration in the class, so moving a slot in its
    // header changes the result even if nothing else does.
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("login") << "login"
                           << QStringList {"checkPasswd() public", "languageChange() protected"};
    QTest::newRow("selectTable")
        << "selectTable"
        << QStringList {"btn1order() public", "btn2order() public", "btn3order() public",
                        "btn4order() public", "btn5order() public", "btn6order() public",
                        "languageChange() protected"};
    QTest::newRow("orderDishes")
        << "orderDishes"
        << QStringList {"dishClicked(QTreeWidgetItem*) public", "addItems() public",
                        "snakeClicked(QTreeWidgetItem*) public", "soupClicked(QTreeWidgetItem*) public",
                        "foodClicked(QTreeWidgetItem*) public", "otherClicked(QTreeWidgetItem*) public",
                        "sureOrder() public", "removeItems() public", "languageChange() protected"};
    QTest::newRow("endOrder") << "endOrder" << QStringList {"languageChange() protected"};
}

void ScreensTest::slotTable()
{
    QFETCH(QString, className);
    QFETCH(QStringList, expected);

    const QMetaObject *meta = screen(className)->metaObject();
    QCOMPARE(QLatin1String(meta->className()), className);
    QCOMPARE(QLatin1String(meta->superClass()->className()), QLatin1String("QDialog"));
    QStringList found;
    // methodOffset() is where the class's own methods begin; what it inherits from QDialog lies
    // below. A signal or an invokable method added to a screen would fail the check of the type,
    // as only slots are expected.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        found << QString::fromLatin1(method.methodSignature())
                + (method.access() == QMetaMethod::Public ? QLatin1String(" public")
                                                          : QLatin1String(" protected"));
    }
    QCOMPARE(found, expected);
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        // Signatures leave parameter names out, so they are checked here. This concerns the slots
        // that take a list item, such as dishClicked(); slots like sureOrder() have no parameter
        // and are passed over.
        if (meta->method(i).parameterCount() == 1)
            QCOMPARE(meta->method(i).parameterNames().first(), QByteArray("item"));
    }
    // When the offset equals the count, the class adds nothing of its own to what it inherits: no
    // properties here, and no enums on the next line.
    QCOMPARE(meta->propertyOffset(), meta->propertyCount());
    QCOMPARE(meta->enumeratorOffset(), meta->enumeratorCount());
}

void ScreensTest::languageChangeTwice_data()
{
    window_data();
}

void ScreensTest::languageChangeTwice()
{
    QFETCH(QString, className);
    QDialog *dialog = screen(className);
    // The snapshot goes through widgets at every depth and puts the name before each text, so a
    // text that moves from one widget to another shows as a difference.
    auto snapshot = [dialog] {
        QStringList texts {dialog->windowTitle()};
        for (QWidget *child : dialog->findChildren<QWidget *>())
            texts << child->objectName() + QLatin1Char('=') + shownText(child);
        return texts;
    };
    const QStringList before = snapshot();
    // The slot is protected and can't be called from here directly, so it is called by name
    // through Qt's meta-object. Screen and test share a thread, so the call has finished before
    // the second snapshot. It returns false if no such slot exists.
    QVERIFY(QMetaObject::invokeMethod(dialog, "languageChange"));
    QCOMPARE(snapshot(), before);
}

void ScreensTest::frames()
{
    // This local name hides the heading template at the top of the file within this test.
    auto *heading = screen("login")->findChild<QLabel *>("textLabel1");
    QCOMPARE(heading->frameShape(), QFrame::NoFrame);
    QCOMPARE(heading->frameShadow(), QFrame::Plain);
    auto *line = screen("orderDishes")->findChild<QFrame *>("line2");
    QCOMPARE(line->frameShape(), QFrame::VLine);
    QCOMPARE(line->frameShadow(), QFrame::Sunken);
}

void ScreensTest::tabs()
{
    auto *menu = screen("orderDishes")->findChild<QTabWidget *>("menu");
    const QStringList titles {QString::fromUtf8("炒菜类"), QString::fromUtf8("小吃类"),
                              QString::fromUtf8("汤 类"), QString::fromUtf8("主食类"),
                              QString::fromUtf8("其他类")};
    // Title and page at the same place belong together: 汤 类 is the tab of menuSoup. The count is
    // compared first, which keeps the index inside both lists in the loop below.
    const QStringList pages {"menuDish", "menuSnake", "menuSoup", "menuFood", "menuOther"};
    QCOMPARE(menu->count(), titles.size());
    for (int i = 0; i < menu->count(); ++i) {
        QCOMPARE(menu->tabText(i), titles[i]);
        QCOMPARE(menu->widget(i)->objectName(), pages[i]);
    }
    QCOMPARE(menu->currentIndex(), 0);
}

void ScreensTest::keys_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("pressed");

    // In a QDialog Return goes to the default button, and a focused auto-default button takes that
    // role; so cancelButton answers for itself while an entry leads to okButton. On the ordering
    // screen Return does nothing even on the buttons. "qt_tabwidget_tabbar" is the name Qt itself
    // gives to the tab bar inside a tab widget.
    const KeyRow table[] = {
        // Enter in the entries logs in.
        {Screen::Login, "userEdit", "okButton", nullptr},
        {Screen::Login, "passwdEdit", "okButton", nullptr},
        {Screen::Login, "okButton", "okButton", "okButton"},
        {Screen::Login, "cancelButton", "cancelButton", "cancelButton"},
        // A table button first has the focus.
        {Screen::Tables, "tableBtn4", "tableBtn4", "tableBtn4"},
        {Screen::Tables, "tableBtn1", "tableBtn1", "tableBtn1"},
        {Screen::Tables, "tableExit", "tableExit", "tableExit"},
        // No key empties or confirms an order, but Space on the button itself.
        {Screen::Ordering, "myMenu", nullptr, nullptr},
        {Screen::Ordering, "listDish", nullptr, nullptr},
        {Screen::Ordering, "qt_tabwidget_tabbar", nullptr, nullptr},
        {Screen::Ordering, "total", nullptr, nullptr},
        {Screen::Ordering, "reorderBtn", nullptr, "reorderBtn"},
        {Screen::Ordering, "orderBtn", nullptr, "orderBtn"},
        // Enter on the bill prints it.
        {Screen::Bill, "tableNum", "printBtn", nullptr},
        {Screen::Bill, "tableCount", "printBtn", nullptr},
        {Screen::Bill, "printBtn", "printBtn", "printBtn"},
    };
    const char *const screenNames[] = {"login", "tables", "ordering", "bill"};
    for (const KeyRow &row : table) {
        const char *screen = screenNames[int(row.screen)];
        const std::pair<Qt::Key, const char *> keys[] = {
            {Qt::Key_Return, "Return"}, {Qt::Key_Enter, "Enter"}, {Qt::Key_Space, "Space"}};
        // Each row becomes three, one for each key, named for instance "login, userEdit, Return".
        // Return and Enter are separate keys in Qt but share one expected button. Where no button
        // is expected, the null pointer becomes an empty string, which keys() reads as no press.
        for (const auto &[key, keyName] : keys) {
            const char *pressed = key == Qt::Key_Space ? row.onSpace : row.onReturn;
            QTest::addRow("%s, %s, %s", screen, row.focus, keyName)
                << row.screen << row.focus << key << QString::fromLatin1(pressed);
        }
    }
}

void ScreensTest::keys()
{
    QFETCH(Screen, screen);
    QFETCH(QString, focus);
    QFETCH(Qt::Key, key);
    QFETCH(QString, pressed);

    // The screen and whichever screen a key opened go afterwards.
    const QWidgetList before = QApplication::topLevelWidgets();
    // The guard stands before the screen is made, so a failed check still cleans up. The shared
    // screens are windows too, but they are in the earlier list and are left to m_screens, which
    // owns them. Windows that have a parent are left to that parent.
    const auto deleteScreens = qScopeGuard([&before] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!widget->parentWidget() && !before.contains(widget))
                delete widget;
        }
    });
    QDialog *dialog = screenInUse(screen);
    // A widget gets the keyboard focus only in an active window, so the test waits for that before
    // it sets the focus. The check after setFocus() makes sure the key really starts from the
    // widget named in the row.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *widget = dialog->findChild<QWidget *>(focus);
    QVERIFY2(widget, qPrintable(focus));
    widget->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), widget);

    QStringList buttons;
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    // Every button is watched, not only the expected one, so a wrong button shows up as well.
    // Names and spies are filled together and share their index. The spies sit behind pointers
    // because a QSignalSpy can't be copied into the vector.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        buttons << button->objectName();
        clicks.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
    }
    // A print dialog that opens is cancelled.
    QTimer::singleShot(0, dialog, [dialog] {
        // A modal dialog runs its own event loop inside the key click, and the click would not
        // return until someone closed it. The timer is set before the click so that it fires
        // within that loop. The comparison with dialog keeps the screen under test itself open.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != dialog)
            modal->close();
    });
    QTest::keyClick(widget, key);

    QStringList clicked;
    // A button counts once however often it was clicked. The comparison below then asks for
    // exactly the expected button and no second one, or for none at all.
    for (size_t i = 0; i < clicks.size(); ++i) {
        if (!clicks[i]->isEmpty())
            clicked << buttons[int(i)];
    }
    QCOMPARE(clicked, pressed.isEmpty() ? QStringList() : QStringList {pressed});
    // Only rows without a press are checked for the two dishes picked in screenInUse(); on the
    // others a button was meant to act on the order.
    if (auto *order = qobject_cast<orderDishes *>(dialog); order && pressed.isEmpty())
        QCOMPARE(order->myMenu->topLevelItemCount(), 2);
}

// Widgets need a QApplication, which this macro sets up before it runs the tests.
QTEST_MAIN(ScreensTest)
#include "tst_screens.moc"
