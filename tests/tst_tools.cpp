// What the four companion tools share: --help and --version end well, wrong
// arguments end with status 2 and a usage line, a failure with status 1 and
// one line, and everything is written in UTF-8 even in a C locale.

#include "Files.h"
#include "HeldLock.h"
#include "journal/JournalOrder.h"
#include "journal/OrderJournal.h"
#include "OrderSteps.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Tool { Credentials, Journal, Menu, Report };
enum class Case { Help, Version, UnknownOption, Failure };
// What lies where a reprint is told to find the journal.
enum class Journal { Absent, TextFile };

QString program(Tool tool)
{
    switch (tool) {
    case Tool::Credentials:
        return QStringLiteral(CREDENTIALS_TOOL);
    case Tool::Journal:
        return QStringLiteral(JOURNAL_TOOL);
    case Tool::Menu:
        return QStringLiteral(MENU_TOOL);
    case Tool::Report:
        return QStringLiteral(REPORT_TOOL);
    }
    return QString();
}

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs `tool` in a C locale with `environment` added, "kitchen 9" on its
// standard input.
Run runTool(Tool tool, const QStringList &arguments, const QMap<QString, QString> &environment)
{
    QProcess process;
    QProcessEnvironment merged = QProcessEnvironment::systemEnvironment();
    merged.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    for (auto it = environment.begin(); it != environment.end(); ++it)
        merged.insert(it.key(), it.value());
    process.setProcessEnvironment(merged);
    process.start(program(tool), arguments);
    process.write("kitchen 9\n");
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        return Run {};
    // A crash keeps status -1, and what the tool said before it.
    return Run {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

Q_DECLARE_METATYPE(Tool)
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(Journal)

class ToolsTest : public QObject
{
    Q_OBJECT

private slots:
    void commonBehaviour_data();
    void commonBehaviour();
    void reprintNeedsAJournal_data();
    void reprintNeedsAJournal();
    void qtFailureIsSaid();
    void emptyOrRepeatedArgumentIsRefused_data();
    void emptyOrRepeatedArgumentIsRefused();
    void unrecordedReprintIsSaidInEnglish();
    void englishOnAChineseSystem_data();
    void englishOnAChineseSystem();

private:
    static QStringList failingArguments(Tool tool, const QString &chinese);
};

void ToolsTest::commonBehaviour_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<Case>("what");
    const std::pair<Tool, const char *> tools[] = {{Tool::Credentials, "quorin-credentials"},
                                                  {Tool::Journal, "quorin-journal"},
                                                  {Tool::Menu, "quorin-menu"},
                                                  {Tool::Report, "quorin-report"}};
    const std::pair<Case, const char *> cases[] = {{Case::Help, "help"},
                                                  {Case::Version, "version"},
                                                  {Case::UnknownOption, "unknown option"},
                                                  {Case::Failure, "failure"}};
    for (const auto &[tool, name] : tools) {
        for (const auto &[what, caseName] : cases)
            QTest::addRow("%s %s", name, caseName) << tool << what;
    }
}

// In a C locale, with the journal and the settings in a folder with a
// Chinese name that every failure names.
void ToolsTest::commonBehaviour()
{
    QFETCH(Tool, tool);
    QFETCH(Case, what);
    QTemporaryDir home;
    const QString chinese = home.filePath(QStringLiteral("订单"));
    QVERIFY(QDir().mkpath(chinese + QStringLiteral("/Quorin")));
    // A text file where the journal and the setting folder belong.
    writeFile(chinese + QStringLiteral("/Quorin/orders.sqlite"), "tab,dish,price\n");
    writeFile(chinese + QStringLiteral("/config"), "not a folder\n");

    QStringList arguments;
    switch (what) {
    case Case::Help:
        arguments = {QStringLiteral("--help")};
        break;
    case Case::Version:
        arguments = {QStringLiteral("--version")};
        break;
    case Case::UnknownOption:
        arguments = {QStringLiteral("--no-such-option")};
        break;
    case Case::Failure:
        arguments = failingArguments(tool, chinese);
        break;
    }

    const Run run = runTool(tool, arguments,
                            {{QStringLiteral("XDG_DATA_HOME"), chinese},
                             {QStringLiteral("XDG_CONFIG_HOME"), chinese + QStringLiteral("/config")}});
    QVERIFY2(run.status >= 0, "the tool did not end normally within 30 s");
    const QString name = QFileInfo(program(tool)).fileName();
    const QStringList errorLines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    switch (what) {
    case Case::Help:
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith(QStringLiteral("Usage: ")) && run.out.contains(name)
                     && run.out.contains(QStringLiteral("--version")),
                 qPrintable(run.out));
        QCOMPARE(run.err, QString());
        break;
    case Case::Version:
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith(name + QLatin1Char(' ')) && run.out.count(QLatin1Char('\n')) == 1,
                 qPrintable(run.out));
        QCOMPARE(run.err, QString());
        break;
    case Case::UnknownOption:
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QCOMPARE(errorLines.size(), 2);
        QVERIFY2(errorLines.at(0).startsWith(name + QStringLiteral(": "))
                     && errorLines.at(0).contains(QStringLiteral("no-such-option")),
                 qPrintable(run.err));
        QVERIFY2(errorLines.at(1).startsWith(QStringLiteral("usage: ") + name + QLatin1Char(' ')),
                 qPrintable(run.err));
        break;
    case Case::Failure:
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(errorLines.size(), 1);
        QVERIFY2(errorLines.at(0).startsWith(name + QStringLiteral(": ")), qPrintable(run.err));
        QVERIFY2(errorLines.at(0).contains(chinese), qPrintable(run.err));
        break;
    }
}

void ToolsTest::reprintNeedsAJournal_data()
{
    QTest::addColumn<Journal>("journal");
    // Variables of the environment, NAME=VALUE, beside a runtime folder of the test's own.
    QTest::addColumn<QStringList>("environment");
    QTest::newRow("no journal there") << Journal::Absent << QStringList();
    QTest::newRow("a text file") << Journal::TextFile << QStringList();
    QTest::newRow("no journal there, the desktop's platform named and no display")
        << Journal::Absent << QStringList {"QT_QPA_PLATFORM=xcb", "DISPLAY="};
    QTest::newRow("no journal there, no runtime folder, as under cron")
        << Journal::Absent << QStringList {"XDG_RUNTIME_DIR="};
    QTest::newRow("no journal there, a runtime folder that cannot be made")
        << Journal::Absent << QStringList {"XDG_RUNTIME_DIR=/nonexistent/runtime"};
}

// A reprint from a journal that is not there, or not a journal, fails in
// the tool's words naming the file, and makes neither a journal nor a bill;
// also where no display can be reached, whatever platform the environment
// names, and where the environment has no runtime folder.
void ToolsTest::reprintNeedsAJournal()
{
    QFETCH(Journal, journal);
    QFETCH(QStringList, environment);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("订单.sqlite"));
    const QString bill = dir.filePath(QStringLiteral("bill.pdf"));
    if (journal == Journal::TextFile)
        writeFile(file, "tab,dish,price\n");
    QMap<QString, QString> variables {{QStringLiteral("XDG_RUNTIME_DIR"), dir.path()}};
    for (const QString &variable : std::as_const(environment))
        variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    const Run run = runTool(Tool::Report,
                            {QStringLiteral("--journal"), file, QStringLiteral("--reprint"),
                             QStringLiteral("1"), QStringLiteral("--pdf"), bill},
                            variables);
    QCOMPARE(run.status, 1);
    const QStringList errorLines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(errorLines.size(), 1);
    QVERIFY2(errorLines.at(0).startsWith(QStringLiteral("quorin-report: ")) && errorLines.at(0).contains(file),
             qPrintable(run.err));
    QCOMPARE(QFileInfo::exists(file), journal == Journal::TextFile);
    QVERIFY(!QFileInfo::exists(bill));
}

// Arguments with which the tool fails on the text file or the setting
// folder's place under `chinese`, and names it.
QStringList ToolsTest::failingArguments(Tool tool, const QString &chinese)
{
    switch (tool) {
    case Tool::Credentials:
        return {QStringLiteral("chef")};
    case Tool::Journal:
        return {QStringLiteral("use-sqlite"), chinese + QStringLiteral("/Quorin/orders.sqlite")};
    case Tool::Menu:
        return {QStringLiteral("export")};
    case Tool::Report:
        return {};
    }
    return {};
}

// Qt starts the platform that -platform names whatever the environment says;
// where it cannot, the tool still ends with Qt's words, not silently.
void ToolsTest::qtFailureIsSaid()
{
    QTemporaryDir dir;
    const Run run = runTool(Tool::Report,
                            {QStringLiteral("-platform"), QStringLiteral("none-such"), QStringLiteral("--journal"),
                             dir.filePath(QStringLiteral("订单.sqlite")), QStringLiteral("--pdf"),
                             dir.filePath(QStringLiteral("bill.pdf"))},
                            {{QStringLiteral("XDG_RUNTIME_DIR"), dir.path()}});
    QVERIFY(run.status != 0);
    QVERIFY2(run.err.contains(QStringLiteral("platform plugin")), qPrintable(run.err));
}

void ToolsTest::emptyOrRepeatedArgumentIsRefused_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    const QString empty = QStringLiteral("was given an empty file name");
    QTest::newRow("use-sqlite with an empty name") << Tool::Journal << QStringList {"use-sqlite", ""} << empty;
    QTest::newRow("check with an empty name") << Tool::Journal << QStringList {"check", ""} << empty;
    QTest::newRow("a menu imported from an empty name") << Tool::Menu << QStringList {"import", ""} << empty;
    QTest::newRow("a menu exported to an empty name") << Tool::Menu << QStringList {"export", ""} << empty;
    QTest::newRow("a server's port given twice")
        << Tool::Journal
        << QStringList {"use-postgresql", "--host", "127.0.0.1", "--port", "5432", "--database", "quorin",
                        "--user", "quorin", "--port=5433"}
        << "--port is given more than once";
}

// An empty file name or an option given twice is wrong arguments: nothing
// is set, read or written, and the usage line follows.
void ToolsTest::emptyOrRepeatedArgumentIsRefused()
{
    QFETCH(Tool, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    QTemporaryDir home;
    const Run run = runTool(tool, arguments,
                            {{QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data"))},
                             {QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config"))}});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    const QString name = QFileInfo(program(tool)).fileName();
    const QStringList errorLines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(errorLines.size(), 2);
    QVERIFY2(errorLines.at(0).startsWith(name + QStringLiteral(": ")) && errorLines.at(0).contains(says),
             qPrintable(run.err));
    QVERIFY2(errorLines.at(1).startsWith(QStringLiteral("usage: ") + name), qPrintable(run.err));
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A bill written again while another program holds the journal locked is
// there, and the one line that says its print went unrecorded is the
// tool's, not the screens' Chinese.
void ToolsTest::unrecordedReprintIsSaidInEnglish()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("orders.sqlite"));
    const QString bill = dir.filePath(QStringLiteral("bill.pdf"));
    qint64 id = 0;
    {
        OrderJournal journal(JournalLocation::file(file));
        QString error;
        std::unique_ptr<JournalOrder> order = JournalOrder::take(journal, 3, QStringLiteral("admin"), &error);
        QVERIFY2(order, qPrintable(error));
        QVERIFY2(added(*order, {QStringLiteral("宫保鸡丁"), QStringLiteral("小吃类"), QStringLiteral("12")}, &error),
                 qPrintable(error));
        QVERIFY2(confirmed(*order, &error), qPrintable(error));
        id = order->id();
    }
    HeldLock lock(file);
    QVERIFY(lock.isHeld());
    const Run run = runTool(Tool::Report,
                            {QStringLiteral("--journal"), file, QStringLiteral("--reprint"), QString::number(id),
                             QStringLiteral("--pdf"), bill},
                            {{QStringLiteral("XDG_RUNTIME_DIR"), dir.path()}});
    QCOMPARE(run.status, 0);
    QVERIFY(QFileInfo(bill).size() > 0);
    const QStringList errorLines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(errorLines.size(), 1);
    QVERIFY2(errorLines.at(0).startsWith(QStringLiteral("quorin-report: the print was not recorded"))
                 && errorLines.at(0).contains(QStringLiteral("locked by another program"))
                 && std::all_of(run.err.cbegin(), run.err.cend(), [](QChar c) { return c.unicode() < 0x80; }),
             qPrintable(run.err));
}

void ToolsTest::englishOnAChineseSystem_data()
{
    QTest::addColumn<Tool>("tool");
    // Where the tool is sent: no server listens in the folder %1.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("a report from a server that is not there")
        << Tool::Report << QStringList {"--journal", "postgresql://quorin@/quorin?host=%1"};
    QTest::newRow("a terminal set to a server that is not there")
        << Tool::Journal << QStringList {"use-postgresql", "--host", "%1", "--database", "quorin", "--user", "quorin"};
}

// On a system set to Chinese, as a restaurant's is, a tool's one line is
// English, the PostgreSQL client's words in it too.
void ToolsTest::englishOnAChineseSystem()
{
    QFETCH(Tool, tool);
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("zh_CN"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                     dir.filePath(QStringLiteral("zh_CN.UTF-8"))});
    QVERIFY2(localedef.waitForFinished(60000) && localedef.exitCode() == 0,
             "the zh_CN.UTF-8 locale could not be built (scripts/install-deps installs locales)");
    for (QString &argument : arguments)
        argument = argument.arg(dir.path());
    const Run run = runTool(tool, arguments,
                            {{QStringLiteral("LOCPATH"), dir.path()}, {QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8")},
                             {QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8")},
                             {QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config"))}});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(run.err.contains(QStringLiteral("No such file or directory"))
                 && std::all_of(run.err.cbegin(), run.err.cend(), [](QChar c) { return c.unicode() < 0x80; }),
             qPrintable(run.err));
}

QTEST_MAIN(ToolsTest)
#include "tst_tools.moc"
