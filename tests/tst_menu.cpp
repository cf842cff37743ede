// The menu: the delivered one, and the CSV file a restaurant keeps its own in.

#include "Files.h"
#include "order/Menu.h"

#include <QTest>

namespace {

// Returns the raw bytes, so comparisons with an export also cover line ends, quoting and a byte
// order mark. MENU_FIXTURES has to be a string literal, since it is joined to the slash at compile
// time.
QByteArray fixture(const QString &name)
{
    return fileContents(QStringLiteral(MENU_FIXTURES "/") + name);
}

} // namespace

// Checks the reading and writing of menus as CSV, mostly against fixture files. Menu::fromCsv()
// yields a menu or an error text, and toCsv() writes the one form all accepted spellings are
// reduced to. Good files are compared by what they export, bad ones by their exact message, so
// rewording a message means changing its row here. The last two tests cover the optional station
// column and what happens to routes when a file lacks it.
class MenuTest : public QObject
{
    Q_OBJECT

private slots:
    void deliveredFile();
    void goodFiles_data();
    void goodFiles();
    void awkwardNamesKeepEveryCharacter();
    void missingTabsStayEmpty();
    void badFiles_data();
    void badFiles();
    void misleadingCharacters_data();
    void misleadingCharacters();
    void sizeBound();
    void roundTrip_data();
    void roundTrip();
    void routedFile();
    void olderFileKeepsTheRoutes();
};

void MenuTest::deliveredFile()
{
    // The built-in menu and the fixture must agree byte for byte; a change to either needs the
    // same change in the other.
    QCOMPARE(Menu::delivered().toCsv(), fixture("delivered.csv"));
}

void MenuTest::goodFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("exportedAs");
    // The second column names the file the export must equal. The hand-written and spreadsheet
    // versions differ from delivered.csv in form alone, so both come out as delivered.csv; the
    // others are already in the exported form and come out unchanged.
    QTest::newRow("delivered") << "delivered.csv" << "delivered.csv";
    QTest::newRow("LF, blank line, leading zeros, no last line end")
        << "hand-written.csv" << "delivered.csv";
    QTest::newRow("byte order mark, all quoted, CRLF, empty last line")
        << "spreadsheet.csv" << "delivered.csv";
    QTest::newRow("awkward names") << "awkward.csv" << "awkward.csv";
    QTest::newRow("two tabs") << "two-tabs.csv" << "two-tabs.csv";
}

void MenuTest::goodFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, exportedAs);
    QString error;
    const std::optional<Menu> menu = Menu::fromCsv(fixture(file), &error);
    QVERIFY2(menu, qPrintable(error));
    QCOMPARE(menu->toCsv(), fixture(exportedAs));
}

void MenuTest::awkwardNamesKeepEveryCharacter()
{
    const std::optional<Menu> menu = Menu::fromCsv(fixture("awkward.csv"), nullptr);
    QVERIFY(menu);
    const Menu::Tab &sweets = menu->tabs[0];
    QCOMPARE(sweets.title, QString::fromUtf8("  甜 点  "));
    // Each dish has a price of its own, so a swapped or lost line shows up in the comparison; 0
    // and MaxPrice are the two ends of the range. The names at prices 4 and 5 differ by a trailing
    // blank alone and must stay two dishes, or the file would be refused for listing one twice.
    const QList<Menu::Dish> dishes {
        {QString::fromUtf8("饺子, 水煮"), 0},      {QString::fromUtf8("说\"好\"的"), Menu::MaxPrice},
        {QStringLiteral("\""), 1},                 {QStringLiteral(", \""), 2},
        {QString::fromUtf8("　全角空格　"), 3},    {QString::fromUtf8("后空"), 4},
        {QString::fromUtf8("后空 "), 5},           {QString::fromUtf8(" 前空"), 6},
        // What a spreadsheet would take for a formula is written after an
        // apostrophe, and so is an apostrophe first.
        {QStringLiteral("=1+1"), 8},               {QString::fromUtf8("@蒸饺"), 9},
        {QString::fromUtf8("-辣"), 10},            {QString::fromUtf8("'引号"), 11},
        // And so is what it would take for a number, a date or a time.
        {QStringLiteral("007"), 12},               {QStringLiteral("1/2"), 13},
        {QStringLiteral("12:30"), 14},             {QStringLiteral("1e3"), 15},
        {QStringLiteral("true"), 16},              {QString::fromUtf8("１２"), 17},
        {QStringLiteral("2026-01-01 24:00:00"), 18}, {QString::fromUtf8("￥12"), 19},
        {QStringLiteral("12:30 PM"), 20},          {QStringLiteral("Jan 1"), 21},
        {QString::fromUtf8("\u00a05"), 22},
    };
    QCOMPARE(sweets.dishes, dishes);
    // The same name in another tab is another dish.
    const Menu::Tab drinks {QString::fromUtf8("饮料"), {{QString::fromUtf8("后空"), 7}}};
    QCOMPARE(menu->tabs[1], drinks);
}

void MenuTest::missingTabsStayEmpty()
{
    const std::optional<Menu> menu = Menu::fromCsv(fixture("two-tabs.csv"), nullptr);
    QVERIFY(menu);
    // Tabs are filled in the order the file lists them. The array has TabCount entries whatever
    // the file holds, so those from index 2 on must equal a default Tab.
    QCOMPARE(menu->tabs[0].title, QString::fromUtf8("饮料"));
    QCOMPARE(menu->tabs[0].dishes.size(), 2);
    QCOMPARE(menu->tabs[1].title, QString::fromUtf8("甜点"));
    for (int tab = 2; tab < Menu::TabCount; ++tab)
        QCOMPARE(menu->tabs[tab], Menu::Tab());
}

void MenuTest::badFiles_data()
{
    QTest::addColumn<QString>("error");
    // The file name doubles as the row's tag, and badFiles() reads the fixture of that name. The
    // messages go through fromUtf8() because some quote Chinese names.
    const auto row = [](const char *file, const char *error) {
        QTest::newRow(file) << QString::fromUtf8(error);
    };
    row("empty.csv", "the file is empty");
    row("wrong-header.csv", "line 1: the first line must be the header tab,dish,price");
    row("header-only.csv", "the file lists no dish");
    row("missing-column.csv",
        "line 3: a column is missing: 2 of 3 (tab, dish, price)");
    row("extra-column.csv",
        "line 2: an extra column: 4 where 3 are expected (tab, dish, price)");
    row("empty-name.csv", "line 3: the dish name is empty");
    row("blank-name.csv", "line 2: the dish name is empty");
    row("empty-title.csv", "line 2: the tab title is empty");
    row("line-break-in-name.csv",
        "line 3: the dish name holds a line break or another control character");
    row("price-with-decimal-point.csv",
        "line 3: the price \"6.5\" is not a whole number of yuan (digits 0-9 only)");
    row("price-negative.csv",
        "line 2: the price \"-6\" is not a whole number of yuan (digits 0-9 only)");
    // The price is not trimmed, and the next row shows that a full-width digit does not count as a
    // digit either, though Unicode classes it as one.
    row("price-with-blank.csv",
        "line 2: the price \" 6\" is not a whole number of yuan (digits 0-9 only)");
    row("price-full-width.csv",
        "line 2: the price \"６\" is not a whole number of yuan (digits 0-9 only)");
    row("price-empty.csv", "line 2: the price is empty");
    // 2147483648 is one more than the largest 32-bit signed value, 2147483647.
    row("price-over-the-total.csv",
        "line 2: the price \"2147483648\" is out of range (0 to 2147483647)");
    // This is 2 to the power of 64, which would wrap round to 0 in a 64-bit integer and pass as a
    // valid price. It has to be reported as out of range, with its digits as written.
    row("price-past-64-bits.csv",
        "line 2: the price \"18446744073709551616\" is out of range (0 to 2147483647)");
    row("sixth-tab.csv", "line 7: a sixth tab, \"甜点\"; the menu has five tabs");
    // A tab is a single run of lines. Going back to an earlier title is an error and does not add
    // to that tab.
    row("tab-not-together.csv", "line 6: tab \"炒菜类\" appears again after another tab "
                                "(it starts at line 2); keep a tab's dishes together");
    row("dish-twice-in-a-tab.csv",
        "line 4: dish \"宫保鸡丁\" is listed twice in tab \"小吃类\" (first at line 2)");
    row("quote-not-closed.csv", "line 3: a quoted field is not closed");
    row("quote-inside-field.csv", "line 2: a quote inside a field that does not start with one");
    row("text-after-quote.csv", "line 2: text after the closing quote of a field");
    row("saved-as-gbk.csv", "line 2: not valid UTF-8; save the file as CSV in UTF-8");
    row("cut-inside-a-character.csv", "line 3: not valid UTF-8; save the file as CSV in UTF-8");
    // An empty station is valid and means none, while one made of blanks is refused. With this
    // column in the header a line needs four fields, so the next row reports 3 of 4 where
    // missing-column.csv gets 2 of 3.
    row("station-blank.csv",
        "line 2: the station is blank; leave it empty for a dish that goes to no station");
    row("station-column-missing.csv",
        "line 3: a column is missing: 3 of 4 (tab, dish, price, station)");
}

void MenuTest::badFiles()
{
    QFETCH(QString, error);
    // The tag of the current row is the name of the file to read.
    const QByteArray bytes = fixture(QString::fromUtf8(QTest::currentDataTag()));
    QString reported;
    QVERIFY(!Menu::fromCsv(bytes, &reported));
    QCOMPARE(reported, error);
    // The error pointer is optional, so the failing path must also work without one.
    QVERIFY(!Menu::fromCsv(bytes, nullptr));
}

// Which of the two texts receives the character. The metatype declarations let both enums serve as
// test data columns.
enum class Field { Title, Name };
Q_DECLARE_METATYPE(Field)
// What a character does to the text that holds it.
enum class Effect { TurnsDirection, CannotBeSeen };
Q_DECLARE_METATYPE(Effect)

void MenuTest::misleadingCharacters_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<Effect>("effect");
    const char16_t controls[] = {0x061c, 0x200e, 0x200f, 0x202a, 0x202b, 0x202c,
                                 0x202d, 0x202e, 0x2066, 0x2067, 0x2068, 0x2069};
    for (const char16_t control : controls) {
        // The code point goes into the tag, so a failing row names its character: 0x061c gives
        // "U+061C in a dish name". The cast matches the argument to the %X format.
        QTest::addRow("U+%04X in a dish name", unsigned(control))
            << Field::Name << QChar(control) << Effect::TurnsDirection;
    }
    // Titles get one row for each effect, enough to show that they are checked as well as dish
    // names.
    QTest::newRow("U+202E in a tab title") << Field::Title << QChar(0x202e) << Effect::TurnsDirection;
    const char16_t unseen[] = {0x200b, 0x200c, 0x200d, 0x2060, 0xfeff};
    for (const char16_t character : unseen) {
        QTest::addRow("U+%04X in a dish name", unsigned(character))
            << Field::Name << QChar(character) << Effect::CannotBeSeen;
    }
    QTest::newRow("U+200B in a tab title") << Field::Title << QChar(0x200b) << Effect::CannotBeSeen;
}

// A character that turns the text around would show a name backwards on
// the screen and on the bill; one of no width makes two names look alike.
void MenuTest::misleadingCharacters()
{
    QFETCH(Field, field);
    QFETCH(QChar, character);
    QFETCH(Effect, effect);
    // The character is inserted at index 1, between two visible ones, so trimming the ends of the
    // text could not remove it.
    QString title = QString::fromUtf8("炒菜类");
    QString name = QString::fromUtf8("蒸饺");
    (field == Field::Title ? title : name).insert(1, character);
    const QByteArray bytes = ("tab,dish,price\r\n炒菜类,米饭,3\r\n" + title + u',' + name + ",3\r\n").toUtf8();
    // Builds the code as the message spells it: 0x061c becomes "U+061c" with four padded digits,
    // then "U+061C" in upper case.
    const QString code = QStringLiteral("U+%1").arg(uint(character.unicode()), 4, 16, QLatin1Char('0')).toUpper();
    QString error;
    QVERIFY(!Menu::fromCsv(bytes, &error));
    QCOMPARE(error, QStringLiteral("line 3: the %1 holds %2, %3")
                        .arg(field == Field::Title ? "tab title" : "dish name", code,
                             effect == Effect::TurnsDirection ? "which turns the direction of the text"
                                                              : "which cannot be seen"));
}

void MenuTest::sizeBound()
{
    const QByteArray header = "tab,dish,price\r\n";
    const QByteArray line = "t,,1\r\n";
    QByteArray bytes = header + line;
    bytes.insert(header.size() + 2, QByteArray(Menu::MaxCsvBytes - bytes.size(), 'a'));
    QString error;
    QVERIFY2(Menu::fromCsv(bytes, &error), qPrintable(error));
    // One byte more goes over the limit. It also spoils the header, yet the size is what must be
    // reported, so the size check has to come before the header check.
    bytes.prepend('a');
    QVERIFY(!Menu::fromCsv(bytes, &error));
    QCOMPARE(error, QStringLiteral("the file is larger than 1048576 bytes, the most a menu file may hold"));
}

void MenuTest::roundTrip_data()
{
    QTest::addColumn<Menu>("menu");
    QTest::newRow("delivered") << Menu::delivered();
    // value_or() keeps the data function going if a fixture does not parse; the row then holds an
    // empty menu.
    QTest::newRow("awkward names")
        << Menu::fromCsv(fixture("awkward.csv"), nullptr).value_or(Menu());
    QTest::newRow("routed to stations")
        << Menu::fromCsv(fixture("routed.csv"), nullptr).value_or(Menu());
}

void MenuTest::roundTrip()
{
    QFETCH(Menu, menu);
    const QByteArray exported = menu.toCsv();
    QString error;
    const std::optional<Menu> imported = Menu::fromCsv(exported, &error);
    QVERIFY2(imported, qPrintable(error));
    // Equal menus show that the export lost nothing, equal bytes that exporting again changes
    // nothing.
    QCOMPARE(*imported, menu);
    QCOMPARE(imported->toCsv(), exported);
}

// Each tab goes where most of its dishes go, a dish that goes elsewhere
// (to another station, or to none) on its own; the file comes out again
// byte for byte.
void MenuTest::routedFile()
{
    // Starts as the opposite of the expected answer, so the check below passes only if fromCsv()
    // sets it.
    bool hasStations = false;
    QString error;
    const std::optional<Menu> menu = Menu::fromCsv(fixture("routed.csv"), &error, &hasStations);
    QVERIFY2(menu, qPrintable(error));
    QVERIFY(hasStations);
    // 热菜 is the station of two tabs but is listed once, and 冷菜 is listed although just a dish goes
    // there.
    QCOMPARE(menu->stations(), QStringList({"面点", "热菜", "冷菜"}));
    const QStringList tabStations {"面点", "热菜", "热菜", "", ""};
    for (int tab = 0; tab < Menu::TabCount; ++tab)
        QCOMPARE(menu->tabs[tab].station, tabStations[tab]);
    // A dish's own station is optional: a value overrides the tab, and nullopt means that the dish
    // follows its tab.
    QCOMPARE(menu->tabs[2].dishes[1].station, std::optional<QString>("冷菜"));
    QCOMPARE(menu->tabs[3].dishes[1].station, std::optional<QString>("面点"));
    QCOMPARE(menu->tabs[3].dishes[0].station, std::nullopt);
    // stationOf() settles the two levels: 紫菜汤 has its own station 冷菜, while 鸡蛋汤 takes 热菜 from its
    // tab.
    QCOMPARE(menu->stationOf("汤 类", "紫菜汤"), QStringLiteral("冷菜"));
    QCOMPARE(menu->stationOf("汤 类", "鸡蛋汤"), QStringLiteral("热菜"));
    QCOMPARE(menu->stationOf("主食类", "馒头"), QStringLiteral("面点"));
    QCOMPARE(menu->stationOf("主食类", "米饭"), QString());
    QCOMPARE(menu->stationOf("其他类", "餐具"), QString());
    // A dish the menu does not list gets no station.
    QCOMPARE(menu->stationOf("炒菜类", "不在菜单上"), QString());
    QCOMPARE(menu->toCsv(), fixture("routed.csv"));
}

// A file without the station column, as every file before stations had,
// routes nothing by itself; imported over a routed menu, it keeps the
// routes of the tabs and dishes it still lists.
void MenuTest::olderFileKeepsTheRoutes()
{
    // Starts as true so that the false expected below has to come from the call.
    bool hasStations = true;
    std::optional<Menu> older = Menu::fromCsv(fixture("delivered.csv"), nullptr, &hasStations);
    QVERIFY(older);
    QVERIFY(!hasStations);
    QVERIFY(!older->isRouted());
    QCOMPARE(*older, Menu::delivered());
    const std::optional<Menu> routed = Menu::fromCsv(fixture("routed.csv"), nullptr);
    QVERIFY(routed);
    // Both edits must come before keepRoutesOf(), which matches tabs and dishes by name. 酸辣汤 is
    // unknown to the routed menu, so it can only follow its tab to 热菜, while 紫菜汤 keeps its own 冷菜.
    // The renamed tab finds no match, so 馒头 loses the 面点 it had under 主食类.
    older->tabs[2].dishes.append({QStringLiteral("酸辣汤"), 9});
    older->tabs[3].title = QStringLiteral("主食");
    older->keepRoutesOf(*routed);
    QCOMPARE(older->stationOf("汤 类", "紫菜汤"), QStringLiteral("冷菜"));
    QCOMPARE(older->stationOf("汤 类", "酸辣汤"), QStringLiteral("热菜"));
    QCOMPARE(older->stationOf("炒菜类", "蒸饺"), QStringLiteral("面点"));
    // A tab of a new title is a new tab.
    QCOMPARE(older->stationOf("主食", "馒头"), QString());
}

// Supplies main(), which runs the private slots as tests. The moc file is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(MenuTest)
#include "tst_menu.moc"
