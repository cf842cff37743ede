// The restaurant changes its menu with quorin-menu: a faulty file changes
// nothing, a good one shows on the next ordering screen and never in one that
// is open, and orders already taken keep what they were taken with.

#include "Files.h"
#include "journal/OrderJournal.h"
#include "Mounts.h"
#include "order/Menu.h"
#include "Screens.h"
#include "screens/orderDishes.h"
#include "Spreadsheet.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The exit code starts at -1, a value no test expects from the tool. A run that could not start,
// timed out or crashed therefore fails a comparison with 0, 1 or 2 instead of passing for a
// success.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// The bytes are read raw, since the tests compare exports byte for byte. A fixture that cannot be
// opened comes back empty, so it shows as a mismatch with a real export and not as an error of its
// own.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(MENU_FIXTURES "/%1").arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the titles off the tab widget itself, so a test sees what the operator sees on this screen
// and not what the journal holds by now. Position in the list is the tab's index.
QStringList tabTitles(const orderDishes &screen)
{
    QStringList titles;
    for (int i = 0; i < screen.menu->count(); ++i)
        titles << screen.menu->tabText(i);
    return titles;
}

enum class Target { FullDisk, Pipe };

} // namespace

// Lets QTest::addColumn and QFETCH carry a Target. The macro has to stand at global scope, after
// the enum is complete, which is why it follows the unnamed namespace.
Q_DECLARE_METATYPE(Target)

class MenuToolTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each data row, so every row starts with its
    // own folder and journal and no row sees a menu or station that another one left.
    void init();
    void cleanup();

    // Qt Test pairs a slot with its table by name: the one ending in _data fills the rows, then
    // the slot of the same name runs once for each of them.
    void importRefusesAFaultyFile_data();
    void importRefusesAFaultyFile();
    void roundTripKeepsTheBytes();
    void exportWritesWholeOrNothing_data();
    void exportWritesWholeOrNothing();
    void spreadsheetRoundTripKeepsTheNames();
    void resetBringsBackTheDeliveredMenu();
    void changedMenuShowsOnTheNextOrderingScreen();
    void stationsAndRoutesTravelWithTheMenu();
    void stationsRefuseWhatNamesNoPrinterOrStation_data();
    void stationsRefuseWhatNamesNoPrinterOrStation();

private:
    Run menuTool(const QStringList &arguments, const QByteArray &input = QByteArray()) const;
    QByteArray exported() const;

    // The folder is declared before the journals whose file lies in it. Members go in reverse
    // order, so even without cleanup() the journals would be let go first.
    std::unique_ptr<QTemporaryDir> m_data;
    // The terminal's journal, as the tests themselves read and change it.
    std::unique_ptr<OrderJournal> m_terminal;
    // The same journal as the screens use it.
    std::unique_ptr<FreshJournal> m_journal;
};

void MenuToolTest::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
    // The path below the folder has to match where the tool looks. menuTool() hands the same
    // folder over as XDG_DATA_HOME, and that is how the tool, m_terminal and m_journal meet on one
    // file.
    const QString file = m_data->filePath(QStringLiteral("Quorin/orders.sqlite"));
    m_terminal = std::make_unique<OrderJournal>(JournalLocation::file(file));
    m_journal = std::make_unique<FreshJournal>(file);
}

void MenuToolTest::cleanup()
{
    // Both journals go before the temporary folder, because deleting that folder removes the
    // database file they work on.
    m_journal.reset();
    m_terminal.reset();
    m_data.reset();
}

// Runs the tool as a process of its own, with `input` on its standard input, and waits for it to
// end. Only a normal exit fills in the result; a timeout or crash returns the untouched Run with
// exit code -1 and empty texts.
Run MenuToolTest::menuTool(const QStringList &arguments, const QByteArray &input) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only this variable is replaced. The rest of the environment is passed on, and the tool works
    // on the test's folder instead of the user's own data.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_data->path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MENU_TOOL), arguments);
    process.write(input);
    // Closing the channel gives the tool its end of input once the bytes are written. Without it,
    // an import from "-" would go on waiting for more until the time below runs out.
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The yardstick for "changed nothing": tests take it before and after a command and compare the
// bytes. The exit code is dropped here, so a failed export shows only through what it printed.
QByteArray MenuToolTest::exported() const
{
    return menuTool({QStringLiteral("export")}).out;
}

void MenuToolTest::importRefusesAFaultyFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("says");
    // What the test writes into `file` first, where it is no fixture.
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("sixth tab") << "sixth-tab.csv" << "line 7" << QByteArray();
    QTest::newRow("price not a whole number") << "price-with-decimal-point.csv" << "line 3" << QByteArray();
    QTest::newRow("saved as GBK") << "saved-as-gbk.csv" << "UTF-8" << QByteArray();
    QTest::newRow("no such file") << "no-such-file.csv" << "cannot read" << QByteArray();
    // A row is 7 bytes. With the limit at the 1048576 the message names, 2 * 1048576 / 7 gives
    // 299593 rows, or 2097151 bytes, plus 16 for the header. The file is well formed, so its size
    // is the only thing to refuse.
    QTest::newRow("twice the largest menu file")
        << "large.csv" << "larger than 1048576 bytes"
        << QByteArray("tab,dish,price\r\n") + QByteArray("t,d,1\r\n").repeated(2 * Menu::MaxCsvBytes / 7);
}

void MenuToolTest::importRefusesAFaultyFile()
{
    QFETCH(QString, file);
    QFETCH(QString, says);
    QFETCH(QByteArray, written);
    // An empty `written` column marks a fixture. Otherwise the file is made in the test's own
    // folder, which cleanup() removes together with the rest.
    const QString path = written.isEmpty() ? QStringLiteral(MENU_FIXTURES "/") + file : m_data->filePath(file);
    if (!written.isEmpty())
        writeFile(path, written);
    // The journal first gets a menu that differs from the delivered one by a dish on the last tab.
    // If a refused import fell back to the delivered menu, the two exports would differ; starting
    // from the delivered menu would hide that.
    Menu changed = Menu::delivered();
    changed.tabs[4].dishes.append({QStringLiteral("茶水"), 2});
    QString error;
    QVERIFY(m_terminal->replaceMenu(changed, &error));
    const QByteArray before = exported();

    const Run run = menuTool({QStringLiteral("import"), path});
    // The tests keep two kinds of failure apart: 1 is for a well-formed command that could not be
    // carried out, 2 for a command line the tool does not accept.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QCOMPARE(exported(), before);
}

// A fresh journal has to export the delivered fixture exactly. The awkward menu is then held to a
// weaker rule: its first export need not equal the file it came from, but importing that export
// and exporting again must give the same bytes.
void MenuToolTest::roundTripKeepsTheBytes()
{
    QCOMPARE(exported(), fixture("delivered.csv"));
    const Run imported = menuTool({QStringLiteral("import"), QStringLiteral("-")}, fixture("awkward.csv"));
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
    const QByteArray first = exported();
    QVERIFY(menuTool({QStringLiteral("import"), QStringLiteral("-")}, first).exitCode == 0);
    QCOMPARE(exported(), first);
    QString error;
    // The same bytes must come from the journal through Menu::toCsv(), read in this process, so
    // the tool and the program agree on the format.
    QCOMPARE(m_terminal->menu(&error)->toCsv(), first);
}

void MenuToolTest::exportWritesWholeOrNothing_data()
{
    QTest::addColumn<Target>("target");
    QTest::newRow("an older export on a full disk") << Target::FullDisk;
    QTest::newRow("a named pipe with a reader") << Target::Pipe;
}

// A full disk leaves the older export as it was and is said; a pipe (or a
// device) gets the menu written into it, and stays what it was.
void MenuToolTest::exportWritesWholeOrNothing()
{
    QFETCH(Target, target);
    const QString folder = m_data->filePath(QStringLiteral("菜单"));
    const QString file = folder + QStringLiteral("/menu.csv");
    int reader = -1;
    // QVERIFY and QCOMPARE leave the function at the first failure, so the clean-up sits in a
    // guard. It runs before cleanup() deletes the folder; MNT_DETACH takes the mount away at once
    // even if something still has it in use.
    auto undo = qScopeGuard([&] {
        if (reader >= 0)
            ::close(reader);
        if (target == Target::FullDisk)
            ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    });
    if (target == Target::FullDisk) {
        QVERIFY2(mountSmallFileSystem(folder), cannotMount);
        writeFile(file, "tab,dish,price\r\n");
        QFile filler(folder + QStringLiteral("/filler"));
        // Unbuffered, so each write goes straight to the file system and its result tells how much
        // found room. With a buffer, a write could be reported whole before the disk was asked.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        // Ends at the first block that is not written in full, whether cut short or failed. The
        // older export was written before this, while there was still room for it.
        while (filler.write(block) == block.size()) { }
    } else {
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        // O_NONBLOCK lets this open return although nobody writes yet; a plain read-only open of a
        // pipe would wait for a writer. The reader has to be there before the tool starts, since
        // opening a pipe for writing waits for one.
        reader = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
    }

    const Run run = menuTool({QStringLiteral("export"), file});
    if (target == Target::FullDisk) {
        QCOMPARE(run.exitCode, 1);
        // The message must be a single line that begins with the tool's name and names the file.
        // Counting exactly one newline rules out a second message after it.
        QVERIFY2(run.err.startsWith(QStringLiteral("quorin-menu: ")) && run.err.contains(file)
                     && run.err.count(QLatin1Char('\n')) == 1,
                 qPrintable(run.err));
        QCOMPARE(fileContents(file), QByteArray("tab,dish,price\r\n"));
        return;
    }
    QCOMPARE(run.exitCode, 0);
    // The tool has ended by now, so the menu lies waiting in the pipe and one read fetches it.
    // That works while the menu fits in the pipe, by default 65536 bytes on Linux; a longer one
    // would hold the tool up until menuTool() gives up.
    QByteArray received(64 * 1024, Qt::Uninitialized);
    const ssize_t size = ::read(reader, received.data(), size_t(received.size()));
    QVERIFY(size >= 0);
    received.truncate(size);
    QCOMPARE(received, exported());
    struct stat status = {};
    // An export that wrote a new file and renamed it over the target would leave a regular file
    // here, even though the exit code was 0.
    QVERIFY(::stat(QFile::encodeName(file).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
}

// The menu exported, opened in a spreadsheet, saved and imported again is
// the same menu, its formulas still names and its Chinese intact.
void MenuToolTest::spreadsheetRoundTripKeepsTheNames()
{
    const std::optional<Menu> awkward = Menu::fromCsv(fixture("awkward.csv"), nullptr);
    QVERIFY(awkward);
    QString error;
    QVERIFY(m_terminal->replaceMenu(*awkward, &error));
    const QString file = m_data->filePath(QStringLiteral("menu.csv"));
    QCOMPARE(menuTool({QStringLiteral("export"), file}).exitCode, 0);

    const std::optional<QByteArray> saved = savedByCalc(file, &error);
    QVERIFY2(saved, qPrintable(error));
    // The dish named =1+1 costs 8. Its row must still hold the text behind an apostrophe; had the
    // spreadsheet calculated the cell, the name would have become 2.
    QVERIFY2(saved->contains("'=1+1,8"), saved->constData());
    // Puts the delivered menu back first. Otherwise the journal would still hold the awkward menu,
    // and the last comparison would pass even if the import did nothing.
    QVERIFY(m_terminal->resetMenu(&error));
    const Run imported = menuTool({QStringLiteral("import"), QStringLiteral("-")}, *saved);
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
    // Compared as menus and not as bytes, because a spreadsheet may quote or end its lines in
    // another way and still mean the same menu.
    QCOMPARE(*m_terminal->menu(&error), *awkward);
}

void MenuToolTest::resetBringsBackTheDeliveredMenu()
{
    QCOMPARE(menuTool({QStringLiteral("import"), QStringLiteral(MENU_FIXTURES "/two-tabs.csv")}).exitCode, 0);
    // Shows that the import took hold; without this, the comparison after the reset would also
    // pass if neither command did anything.
    QVERIFY(exported() != fixture("delivered.csv"));
    QCOMPARE(menuTool({QStringLiteral("reset")}).exitCode, 0);
    QCOMPARE(exported(), fixture("delivered.csv"));
    // "remove" is a command only below "stations". On its own it is a wrong command line, hence 2.
    QCOMPARE(menuTool({QStringLiteral("remove")}).exitCode, 2);
}

void MenuToolTest::changedMenuShowsOnTheNextOrderingScreen()
{
    std::unique_ptr<orderDishes> open = newOrderScreen(2);
    open->show();
    QVERIFY(QTest::qWaitForWindowExposed(open.get()));
    const QTreeWidgetItem *kungPao = itemNamed(open->listSnake, QStringLiteral("宫保鸡丁"));
    QVERIFY(kungPao);
    // This click is taken at the delivered price of 12, before the menu changes. The click after
    // the change tells whether the open screen took up the new price.
    clickRow(open->listSnake, const_cast<QTreeWidgetItem *>(kungPao));

    // The price goes up while table 2 orders.
    Menu dearer = Menu::delivered();
    dearer.tabs[1].title = QStringLiteral("小炒");
    dearer.tabs[1].dishes[1].price = 18;
    QString error;
    QVERIFY(m_terminal->replaceMenu(dearer, &error));

    clickRow(open->listSnake, itemNamed(open->listSnake, QStringLiteral("宫保鸡丁")));
    waitRecorded(open.get());
    // Two portions at 12 make 24. Had the open screen picked up the new price for the second one,
    // it would show 30.
    QCOMPARE(open->total->text(), QStringLiteral("24"));
    QCOMPARE(tabTitles(*open).at(1), QStringLiteral("小吃类"));

    std::unique_ptr<orderDishes> next = newOrderScreen(3);
    next->show();
    QCOMPARE(tabTitles(*next).at(1), QStringLiteral("小炒"));
    clickRow(next->listSnake, itemNamed(next->listSnake, QStringLiteral("宫保鸡丁")));
    waitRecorded(next.get());
    QCOMPARE(next->total->text(), QStringLiteral("18"));
    // The ordered dish carries the title its tab had on this screen, so the new title reaches the
    // order and not only the tab bar.
    QCOMPARE(next->order()->dishes().first().category, QStringLiteral("小炒"));
}

// Stations set up with the tool, the menu's routes from its CSV file or the
// tool; an older file keeps the routes, a station still in use stays, and a
// file naming a station that is not set up changes nothing.
void MenuToolTest::stationsAndRoutesTravelWithTheMenu()
{
    const QString routed = QStringLiteral(MENU_FIXTURES "/routed.csv");
    QCOMPARE(menuTool({"stations", "add", "面点", "热菜", "冷菜"}).exitCode, 0);
    QCOMPARE(menuTool({"import", routed}).exitCode, 0);
    QCOMPARE(exported(), fixture("routed.csv"));
    QCOMPARE(menuTool({"import", QStringLiteral(MENU_FIXTURES "/delivered.csv")}).exitCode, 0);
    // delivered.csv was imported just before, and the export still equals routed.csv. The two
    // fixtures therefore have to agree in tabs, dishes and prices and differ in the routes alone;
    // changing one of them means changing the other.
    QCOMPARE(exported(), fixture("routed.csv"));

    Run run = menuTool({"stations", "remove", "冷菜"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("go to station \"冷菜\"")), qPrintable(run.err));
    // With --as-tab the dish gives up its own route and follows its tab, which goes to 热菜. No dish
    // is left on 冷菜, so the removal refused a moment ago now succeeds.
    QCOMPARE(menuTool({"route", "汤 类", "紫菜汤", "--as-tab"}).exitCode, 0);
    QCOMPARE(menuTool({"stations", "remove", "冷菜"}).exitCode, 0);
    const QByteArray before = exported();
    // routed.csv still names 冷菜, which has just been removed, so the very file that was accepted
    // above is now refused.
    run = menuTool({"import", routed});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("station \"冷菜\" is not set up")), qPrintable(run.err));
    QCOMPARE(exported(), before);
    QCOMPARE(menuTool({"route", "其他类", "餐具", "面点"}).exitCode, 0);
    // Without a dish, the route applies to the whole tab; --none takes it away, and stationOf()
    // then gives an empty string for a dish such as 蒸饺.
    QCOMPARE(menuTool({"route", "炒菜类", "--none"}).exitCode, 0);
    QString error;
    const std::optional<Menu> menu = m_terminal->menu(&error);
    QVERIFY2(menu, qPrintable(error));
    QCOMPARE(menu->stationOf("其他类", "餐具"), QStringLiteral("面点"));
    QCOMPARE(menu->stationOf("炒菜类", "蒸饺"), QString());
    QCOMPARE(menu->stationOf("汤 类", "紫菜汤"), QStringLiteral("热菜"));

    QCOMPARE(menuTool({"stations", "printer", "热菜", "127.0.0.1:9101", "--paper", "58", "--image"}).exitCode, 0);
    QCOMPARE(menuTool({"stations", "backup", "热菜", "--cups", "Kitchen"}).exitCode, 0);
    QCOMPARE(menuTool({"stations", "printer", "面点", "printer.local"}).exitCode, 0);
    // An address and --cups name two printers for one place, and port 0 is no port: both are wrong
    // command lines, 2. A proper address for a station that does not exist is 1.
    QCOMPARE(menuTool({"stations", "printer", "面点", "printer.local", "--cups", "Kitchen"}).exitCode, 2);
    QCOMPARE(menuTool({"stations", "printer", "面点", "printer.local:0"}).exitCode, 2);
    QCOMPARE(menuTool({"stations", "printer", "无此", "printer.local"}).exitCode, 1);
    QCOMPARE(menuTool({"export", "--paper", "58"}).exitCode, 2);
    const std::optional<QList<KitchenStation>> stations = m_terminal->stations(&error);
    QVERIFY2(stations, qPrintable(error));
    KitchenPrinter hot {KitchenPrinter::Kind::Network, "127.0.0.1", 9101, 58, KitchenPrinter::Mode::Image, {}};
    // Fields not given on the command line take the values spelled out here: port 9100, paper 80
    // and text mode. A CUPS printer keeps the same values beside its queue name.
    KitchenPrinter kitchen {KitchenPrinter::Kind::Cups, {}, 9100, 80, KitchenPrinter::Mode::Text, "Kitchen"};
    KitchenPrinter pastry {KitchenPrinter::Kind::Network, "printer.local", 9100, 80, KitchenPrinter::Mode::Text, {}};
    // Stations come back in the order they were added, with the removed 冷菜 gone. 面点 has no backup,
    // and the refused printer commands above have left its printer alone.
    QCOMPARE(*stations, (QList<KitchenStation> {{"面点", pastry, {}}, {"热菜", hot, kitchen}}));

    // The delivered menu again goes nowhere, whatever stations there are.
    QCOMPARE(menuTool({"reset"}).exitCode, 0);
    QCOMPARE(exported(), fixture("delivered.csv"));
}

void MenuToolTest::stationsRefuseWhatNamesNoPrinterOrStation_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A correct beginning of a command, to which the rows below add one bad address each, so the
    // address is the only reason to refuse.
    const QStringList printer {"stations", "printer", "热菜"};
    QTest::newRow("a URL") << printer + QStringList {"http://192.168.1.50:9100/"};
    QTest::newRow("a host with a space") << printer + QStringList {"kitchen printer"};
    QTest::newRow("a path") << printer + QStringList {"192.168.1.50/9100"};
    QTest::newRow("port 0") << printer + QStringList {"192.168.1.50:0"};
    QTest::newRow("port 99999") << printer + QStringList {"192.168.1.50:99999"};
    QTest::newRow("port abc") << printer + QStringList {"192.168.1.50:abc"};
    QTest::newRow("a port after a blank") << printer + QStringList {"192.168.1.50: 9100"};
    QTest::newRow("an empty port") << printer + QStringList {"192.168.1.50:"};
    QTest::newRow("two ports") << printer + QStringList {"192.168.1.50:9100:9101"};
    // A backup has to pass the same test of its address as the first printer.
    QTest::newRow("a backup by URL") << QStringList {"stations", "backup", "热菜", "tcp://192.168.1.51"};
    QTest::newRow("an empty station") << QStringList {"stations", "add", ""};
    QTest::newRow("a station with a tab") << QStringList {"stations", "add", "热\t菜"};
    // The character takes 3 bytes in UTF-8, so the argument is 30000 bytes long. Linux still
    // passes that on to a program, and the refusal comes from the tool itself.
    QTest::newRow("a station of 10 000 characters") << QStringList {"stations", "add", QString(10000, u'热')};
}

// A mistyped printer or station is refused with a word and changes nothing.
void MenuToolTest::stationsRefuseWhatNamesNoPrinterOrStation()
{
    QFETCH(QStringList, arguments);
    QCOMPARE(menuTool({"stations", "add", "热菜"}).exitCode, 0);
    // The station gets a good printer first. A bad command that overwrote or cleared it would then
    // show in the comparison; with no printer set, a cleared one would look like no change.
    QCOMPARE(menuTool({"stations", "printer", "热菜", "192.168.1.50"}).exitCode, 0);
    QString error;
    const std::optional<QList<KitchenStation>> before = m_terminal->stations(&error);
    QVERIFY2(before, qPrintable(error));

    const Run run = menuTool(arguments);
    // Refused as a wrong command line, 2, and not as a clash with what the journal holds, 1. Each
    // row must end this way, the station names as well as the addresses.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(!run.err.isEmpty());
    const std::optional<QList<KitchenStation>> after = m_terminal->stations(&error);
    QVERIFY2(after, qPrintable(error));
    QCOMPARE(*after, *before);
}

QTEST_MAIN(MenuToolTest)
#include "tst_menutool.moc"
