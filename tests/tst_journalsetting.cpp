// Where a terminal keeps its journal: the [journal] group of its setting
// file, what the screens say when it is wrong, and quorin-journal, which
// shows and sets it.

#include "Files.h"
#include "HeldLock.h"
#include "journal/OrderJournal.h"
#include "journal/PostgresEngine.h"
#include "JournalFixture.h"
#include "Screens.h"
#include "screens/selectTable.h"
#include "settings/SettingFile.h"

#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace {

using SettingProblem = JournalLocation::SettingProblem;

const QString tool = QStringLiteral(JOURNAL_TOOL);

// Permission bits of the file, with 07777 masking out the file type. When stat fails the result is
// 0, so a missing file fails a comparison with 0600 like a wrong mode does.
unsigned mode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The status stays -1 until the tool has exited normally, so a hang, a crash or a failed start
// cannot pass for the statuses 0, 1 and 2 that the tests expect.
struct ToolRun {
    int status = -1;
    QString output;
    QString errors;
};

// quorin-journal with the test's own setting file.
ToolRun runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    ToolRun run;
    // waitForFinished() is also false when the program could not be started. On this path both
    // texts stay empty, so a failed QCOMPARE on -1 means looking at the process, not at its
    // messages.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A journal of `orders` orders at `path`, written in one transaction.
void writeOrders(const QString &path, int orders)
{
    // The temporary journal makes the file and its tables, and is gone at the end of the
    // statement, before the plain connection below opens the same file. A QVERIFY that fails here
    // leaves only this helper: the calling test is marked as failed but goes on.
    QVERIFY(OrderJournal(JournalLocation::file(path)).isUsable());
    {
        // The handle and the query live in a block of their own because removeDatabase() below
        // needs every user of the connection to be gone first.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("orders"));
        db.setDatabaseName(path);
        // Outside a transaction SQLite would commit each INSERT by itself, which is slow for the
        // 2000 orders that toolChecksEveryPage asks for.
        QVERIFY(db.open() && db.transaction());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("INSERT INTO quorin_order (table_no, operator_name, terminal,"
                                     " opened_utc, utc_offset) VALUES (1, 'admin', 'till',"
                                     " '2026-03-10T04:00:00.000Z', 28800)"));
        for (int i = 0; i < orders; ++i)
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QVERIFY(db.commit());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("orders"));
}

// What a journal holds before quorin-journal set-site names its site.
enum class BeforeNaming { Nothing, NamedNorth, UnnamedOrders, LockedElsewhere };

// What lies where quorin-journal check looks.
enum class Checked { Sound, DamagedPage, DamagedTables, NotAJournal };

} // namespace

// QTest's data tables carry these types as QVariant, which needs them declared as metatypes. The
// macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Checked)
Q_DECLARE_METATYPE(BeforeNaming)
Q_DECLARE_METATYPE(JournalLocation)
Q_DECLARE_METATYPE(JournalLocation::SettingProblem)

class JournalSettingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls init() and cleanup() around each data row, not just around each test function,
    // so a row may leave its setting file and windows behind.
    void init();
    void cleanup();

    void readsTheJournalGroup_data();
    void readsTheJournalGroup();
    void badGroup_data();
    void badGroup();
    void tableScreenSaysTheSettingIsWrong();
    void toolSetsAServerThatAnswers_data();
    void toolSetsAServerThatAnswers();
    void toolRefuses_data();
    void toolRefuses();
    void toolSetsASqliteFile();
    void showThatCannotBeWrittenFails();
    void toolChecksEveryPage_data();
    void toolChecksEveryPage();
    void toolNamesTheSiteOnce_data();
    void toolNamesTheSiteOnce();
    void twoTerminalsNameTheSiteAtOnce();

private:
    // The one file that writeFile() fills, JournalLocation::terminal() reads and the tool
    // rewrites. All tests share it, so they depend on init() removing it.
    QString settingPath() const { return SettingFile::defaultPath(); }

    // Started once for the whole run. Tests keep out of each other's way by asking it for a fresh
    // or newly loaded database.
    JournalFixture m_fixture;
};

void JournalSettingTest::initTestCase()
{
    // When this fails, QtTest runs none of the test functions, so the fixture's own error is what
    // gets reported.
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.error()));
}

void JournalSettingTest::init()
{
    // The folder has to be there before writeFile() can put a setting in it. The result of the
    // removal is ignored, since having no file to remove is normal.
    QVERIFY(SettingFile::makePrivateFolder(QFileInfo(settingPath()).absolutePath()));
    QFile::remove(settingPath());
}

void JournalSettingTest::cleanup()
{
    // Runs after a failed row too. Without it, the journal that one row opened as the terminal's
    // could be met by the next row, whose setting names another.
    OrderJournal::setTerminal(nullptr);
    // Widgets on a test's stack are already destroyed here; what is left are windows that screens
    // made on the heap.
    for (QWidget *widget : QApplication::topLevelWidgets())
        delete widget;
}

void JournalSettingTest::readsTheJournalGroup_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<JournalLocation>("expected");
    const JournalLocation byDefault = JournalLocation::defaultFile();
    QTest::newRow("no setting file") << QByteArray() << byDefault;
    QTest::newRow("the login only") << deliveredSetting() << byDefault;
    QTest::newRow("sqlite without a path")
        << deliveredSetting() + "[journal]\nengine=sqlite\n" << byDefault;
    QTest::newRow("sqlite with a path")
        << QByteArray("[journal]\nengine=sqlite\npath=/srv/quorin/orders.sqlite\n")
        << JournalLocation::file("/srv/quorin/orders.sqlite");
    QTest::newRow("postgresql")
        << deliveredSetting() + "[journal]\nengine=postgresql\nhost=192.168.1.10\nport=5433\n"
                                "database=quorin\nuser=till\n"
        << JournalLocation::server("192.168.1.10", 5433, "quorin", "till");
    // Keys that are absent come back as empty strings; only the port gets a value of its own,
    // 5432.
    QTest::newRow("postgresql on the default port, libpq's defaults")
        << QByteArray("[journal]\nengine=postgresql\n") << JournalLocation::server("", 5432, "", "");
}

void JournalSettingTest::readsTheJournalGroup()
{
    QFETCH(QByteArray, setting);
    QFETCH(JournalLocation, expected);
    // Null and empty differ here: the first row's QByteArray() is null, so no file is written and
    // terminal() has to cope with a missing one.
    if (!setting.isNull())
        writeFile(settingPath(), setting);
    const JournalLocation location = JournalLocation::terminal();
    // The problem is compared first, as the other fields mean little if the group was refused.
    // Comparing field by field shows which one differs.
    QCOMPARE(location.settingProblem, SettingProblem::None);
    QCOMPARE(location.engine, expected.engine);
    QCOMPARE(location.path, expected.path);
    QCOMPARE(location.host, expected.host);
    QCOMPARE(location.port, expected.port);
    QCOMPARE(location.database, expected.database);
    QCOMPARE(location.user, expected.user);
}

void JournalSettingTest::badGroup_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<SettingProblem>("problem");
    // The text that the messages must quote so that the reader finds the mistake: the key when the
    // key is wrong (hots), the value when the value is wrong (mysql, 70000).
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown engine") << QByteArray("engine=mysql\n") << SettingProblem::UnknownEngine << "mysql";
    QTest::newRow("misspelled key") << QByteArray("engine=postgresql\nhots=db\n") << SettingProblem::UnknownKey << "hots";
    QTest::newRow("a password, which Quorin never keeps")
        << QByteArray("engine=postgresql\npassword=secret\n") << SettingProblem::UnknownKey << "password";
    // A key is judged by the engine it stands with: host is accepted for postgresql in
    // readsTheJournalGroup, but counts as unknown beside engine=sqlite.
    QTest::newRow("a server's key for a file")
        << QByteArray("engine=sqlite\nhost=db\n") << SettingProblem::UnknownKey << "host";
    QTest::newRow("relative path")
        << QByteArray("engine=sqlite\npath=orders.sqlite\n") << SettingProblem::RelativePath << "orders.sqlite";
    QTest::newRow("port not a number")
        << QByteArray("engine=postgresql\nport=fifty\n") << SettingProblem::BadPort << "fifty";
    // 70000 reads well as a number but is above 65535, the highest port. Together with the zero
    // below, it tests the range apart from the parsing.
    QTest::newRow("port out of range")
        << QByteArray("engine=postgresql\nport=70000\n") << SettingProblem::BadPort << "70000";
    QTest::newRow("port zero") << QByteArray("engine=postgresql\nport=0\n") << SettingProblem::BadPort << "0";
}

// Never a guess: a wrong setting stops order-taking with a message naming
// the file and what is wrong in it.
void JournalSettingTest::badGroup()
{
    QFETCH(QByteArray, group);
    QFETCH(SettingProblem, problem);
    QFETCH(QString, named);
    // The login part stays as delivered, so the [journal] group is the only thing wrong in the
    // file.
    writeFile(settingPath(), deliveredSetting() + "[journal]\n" + group);
    const JournalLocation location = JournalLocation::terminal();
    QCOMPARE(location.settingProblem, problem);
    // A bad location still gives a journal object, one that reports BadSetting and carries the
    // details, so callers have to ask for its problem before relying on it.
    OrderJournal journal(location);
    QCOMPARE(journal.problem(), OrderJournal::Problem::BadSetting);
    QVERIFY(journal.detailText().contains(settingPath()));
    QVERIFY2(journal.detailText().contains(named), qPrintable(journal.detailText()));
    QString error;
    // Work on such a journal fails through its ordinary error argument, with the same text as
    // problemText(), so a screen needs no special case.
    QVERIFY(!journal.claimTable(1, &error));
    QCOMPARE(error, journal.problemText());

    // The tool must find the same fault from the same file. It ends with 1, as 2 is what these
    // tests expect for wrong arguments.
    const ToolRun shown = runTool({"show"});
    QCOMPARE(shown.status, 1);
    QVERIFY2(shown.errors.contains(named) && shown.errors.contains("[journal]"), qPrintable(shown.errors));
}

void JournalSettingTest::tableScreenSaysTheSettingIsWrong()
{
    writeFile(settingPath(), deliveredSetting() + "[journal]\nengine=postgres\n");
    JournalService journal(JournalLocation::terminal());
    selectTable tables;
    // The screen gets the journal before open() is called, so that it is already attached when the
    // opening fails.
    tables.setJournal(&journal);
    tables.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tables));
    journal.open();
    // The notice comes some time after open() returns, so the check is repeated while events are
    // processed. Only then is it safe to fetch the pointer and use it.
    QTRY_VERIFY(tables.findChild<QMessageBox *>("journalNotice"));
    QMessageBox *notice = tables.findChild<QMessageBox *>("journalNotice");
    QVERIFY2(notice->detailedText().contains("engine=postgres"), qPrintable(notice->detailedText()));
    // The notice is closed first so that it cannot be what keeps the click from opening an order;
    // the click itself must then lead to no orderDishes screen.
    notice->close();
    settle();
    clickTable(&tables, 2);
    QCOMPARE(screensAlive<orderDishes>(), 0);
}

void JournalSettingTest::toolSetsAServerThatAnswers_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("an empty database") << QString();
    QTest::newRow("a journal that Quorin migrates at its start") << "v4";
}

void JournalSettingTest::toolSetsAServerThatAnswers()
{
    QFETCH(QString, fixture);
    // An empty fixture name means a database without tables; otherwise the named fixture is loaded
    // from the test data.
    const JournalLocation location = fixture.isEmpty()
        ? m_fixture.fresh(Engine::PostgreSQL)
        : m_fixture.withFixture(Engine::PostgreSQL, fixture, QFINDTESTDATA("data/journal"));
    // There is a login but no [journal] group yet, so the tool has to add the group and keep what
    // is there. The login check further down proves that it did.
    writeFile(settingPath(), deliveredSetting());
    const ToolRun set = runTool({"use-postgresql", "--host", location.host, "--port",
                                 QString::number(location.port), "--database", location.database,
                                 "--user", location.user});
    QVERIFY2(set.status == 0, qPrintable(set.errors));
    QVERIFY2(set.output.contains(location.describe()), qPrintable(set.output));
    // Read and write for the owner alone, as the file also holds the login.
    QCOMPARE(mode(settingPath()), 0600u);
    // Hidden files count too, so a temporary or lock file left beside the setting by the tool
    // would make this 2.
    QCOMPARE(QDir(QFileInfo(settingPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QCOMPARE(OperatorCredentials::loadOrCreate(settingPath()).check("admin", "123"),
             OperatorCredentials::Verdict::Accepted);

    // Opens the journal from the setting that the tool has just written, as a terminal would at
    // its start.
    OrderJournal &terminal = OrderJournal::terminal();
    QVERIFY2(terminal.isUsable(), qPrintable(terminal.problemText()));
    QCOMPARE(terminal.location().engine, JournalLocation::Engine::PostgreSQL);
    QCOMPARE(terminal.location().describe(), location.describe());
    OrderJournal::setTerminal(nullptr);

    // By now the journal is at the current schema version in both rows, the one that began as v4
    // included, so one expectation serves both.
    const ToolRun shown = runTool({"show"});
    QCOMPARE(shown.status, 0);
    QVERIFY2(shown.output.contains(location.describe())
                 && shown.output.contains(QString("schema version %1").arg(OrderJournal::schemaVersion)),
             qPrintable(shown.output));
}

// One obstacle for each row of toolRefuses, which sets it up before it runs the tool.
enum class Refused {
    Unreachable,
    NewerJournal,
    NotAJournal,
    NoRightToCreate,
    NoRightToWrite,
    ReadOnlyDatabase,
    OlderNotOwned,
    BadPort,
    MissingUser
};
Q_DECLARE_METATYPE(Refused)

void JournalSettingTest::toolRefuses_data()
{
    QTest::addColumn<Refused>("refused");
    QTest::addColumn<QString>("says");
    // The expected exit status: 1 where the arguments are well formed but the database will not
    // do, 2 where the command line itself is wrong, as with the port 70000 or the missing user.
    QTest::addColumn<int>("status");
    QTest::newRow("server does not answer") << Refused::Unreachable << "does not answer" << 1;
    QTest::newRow("journal of a newer Quorin") << Refused::NewerJournal << "newer Quorin" << 1;
    QTest::newRow("another program's database") << Refused::NotAJournal << "not a Quorin order journal" << 1;
    QTest::newRow("a database where the user cannot make tables")
        << Refused::NoRightToCreate << "permission denied for schema public" << 1;
    QTest::newRow("a journal the user may only read")
        << Refused::NoRightToWrite << "may not add orders to quorin_order" << 1;
    QTest::newRow("a database that takes no writes") << Refused::ReadOnlyDatabase << "read-only" << 1;
    QTest::newRow("an older journal whose tables the user may not alter")
        << Refused::OlderNotOwned << "does not own the journal's tables" << 1;
    QTest::newRow("port out of range") << Refused::BadPort << "not a port number" << 2;
    QTest::newRow("no user") << Refused::MissingUser << "--user" << 2;
}

// What the superuser changes so that use-postgresql has to refuse.
static QStringList rightsTakenAway(Refused refused, const JournalLocation &location)
{
    switch (refused) {
    case Refused::NoRightToCreate:
        // The right to create tables can reach the user as owner of the schema or through PUBLIC,
        // so both ways have to be closed.
        return {"ALTER SCHEMA public OWNER TO postgres", "REVOKE CREATE ON SCHEMA public FROM PUBLIC"};
    case Refused::NoRightToWrite:
        // Only INSERT goes; the user can still connect and read, so the tool has to look at the
        // rights themselves to notice.
        return {"REVOKE INSERT ON quorin_order FROM " + location.user};
    case Refused::ReadOnlyDatabase:
        // PostgreSQL applies this default to sessions that begin later, so it takes hold when the
        // tool connects.
        return {"ALTER DATABASE " + location.database + " SET default_transaction_read_only = on"};
    case Refused::OlderNotOwned:
        // It may still read and add orders, only not alter the table.
        return {"ALTER TABLE quorin_event OWNER TO postgres",
                "GRANT SELECT, INSERT, UPDATE ON quorin_event TO " + location.user};
    default:
        return {};
    }
}

void JournalSettingTest::toolRefuses()
{
    QFETCH(Refused, refused);
    QFETCH(QString, says);
    QFETCH(int, status);
    // A valid group for the other engine. The last check compares the whole file with it, so even
    // a harmless rewrite during a refusal would show.
    const QByteArray before = deliveredSetting() + "\n[journal]\nengine=sqlite\n";
    writeFile(settingPath(), before);
    JournalLocation location = m_fixture.fresh(Engine::PostgreSQL);
    QString port = QString::number(location.port);
    // The cases below change this list by position: 2 is the host, 4 the database, 6 the user. The
    // port is kept apart and appended at the end, so adding or moving an argument here means
    // changing those numbers.
    QStringList arguments {"use-postgresql", "--host", location.host, "--database",
                           location.database, "--user", location.user};
    switch (refused) {
    case Refused::Unreachable:
        // libpq takes a host that begins with a slash as the folder of a Unix socket, so this
        // fails at once, without a name lookup or a network timeout.
        arguments[2] = "/nonexistent";
        break;
    case Refused::NewerJournal:
        location = m_fixture.withFixture(Engine::PostgreSQL, "newer", QFINDTESTDATA("data/journal"));
        arguments[4] = location.database;
        break;
    case Refused::NotAJournal:
        location = m_fixture.withFixture(Engine::PostgreSQL, "foreign", QFINDTESTDATA("data/journal"));
        arguments[4] = location.database;
        break;
    case Refused::NoRightToCreate:
    case Refused::NoRightToWrite:
    case Refused::ReadOnlyDatabase:
    case Refused::OlderNotOwned: {
        if (refused == Refused::OlderNotOwned) {
            // This journal must be older than the current one, so it comes from a fixture; opening
            // it here with OrderJournal could bring it up to date and spoil the case.
            location = m_fixture.withFixture(Engine::PostgreSQL, "v4", QFINDTESTDATA("data/journal"));
            arguments[4] = location.database;
        } else if (refused != Refused::NoRightToCreate) {
            // Opening the journal once makes its tables, which the REVOKE on quorin_order needs.
            // NoRightToCreate skips this, since its database has to be still without tables when
            // the tool arrives.
            QVERIFY(OrderJournal(location).isUsable());
        }
        QSqlDatabase admin = m_fixture.server().addSuperuserDatabase(QStringLiteral("admin"));
        // Schemas and tables belong to one database, so the superuser has to connect to the very
        // one that the tool will be given.
        admin.setDatabaseName(location.database);
        QVERIFY(admin.open());
        for (const QString &statement : rightsTakenAway(refused, location))
            QVERIFY2(QSqlQuery(admin).exec(statement), qPrintable(statement));
        admin.close();
        // Assigning an empty handle lets go of the connection, which removeDatabase() expects to
        // be unused.
        admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        break;
    }
    case Refused::BadPort:
        port = "70000";
        break;
    case Refused::MissingUser:
        // Keeps positions 0 to 4, the command, the host and the database, and so drops --user
        // together with its value.
        arguments = arguments.mid(0, 5);
        break;
    }
    const ToolRun run = runTool(arguments << "--port" << port);
    QCOMPARE(run.status, status);
    QVERIFY2(run.errors.contains(says) && run.errors.contains("quorin-journal:"), qPrintable(run.errors));
    QCOMPARE(fileContents(settingPath()), before);
}

void JournalSettingTest::toolSetsASqliteFile()
{
    QTemporaryDir dir;
    // The folder till does not exist in the new temporary folder, and the command must succeed all
    // the same.
    const QString file = dir.filePath("till/orders.sqlite");
    // Where no setting file is yet, the login's delivered one comes with it.
    const ToolRun set = runTool({"use-sqlite", file});
    QVERIFY2(set.status == 0, qPrintable(set.errors));
    QCOMPARE(OperatorCredentials::loadOrCreate(settingPath()).check("admin", "123"),
             OperatorCredentials::Verdict::Accepted);
    QCOMPARE(JournalLocation::terminal().path, file);

    const QString foreign = dir.filePath("contacts.sqlite");
    QVERIFY(QFile::copy(QFINDTESTDATA("data/journal/foreign.sqlite"), foreign));
    // Taken after the first success, so the refusal below must leave the setting on
    // till/orders.sqlite, not merely on some valid journal.
    const QByteArray before = fileContents(settingPath());
    const ToolRun refused = runTool({"use-sqlite", foreign});
    QCOMPARE(refused.status, 1);
    QCOMPARE(fileContents(settingPath()), before);

    const ToolRun back = runTool({"use-sqlite"});
    QVERIFY2(back.status == 0, qPrintable(back.errors));
    QCOMPARE(JournalLocation::terminal().path, JournalLocation::defaultFile().path);
    // Going back to the default must remove the path key, not write the default path into it. That
    // is why the file is read directly: terminal() gives the same path either way.
    QSettings settings(settingPath(), QSettings::IniFormat);
    QVERIFY(!settings.contains("journal/path"));
}

// quorin-journal show has nothing to do but write: where it cannot, it fails.
void JournalSettingTest::showThatCannotBeWrittenFails()
{
    QVERIFY2(QFile::exists(QStringLiteral("/dev/full")), "this test writes to /dev/full, which is missing");
    QTemporaryDir dir;
    // With a valid journal set first, the writing is the only thing left that can fail.
    QCOMPARE(runTool({"use-sqlite", dir.filePath("orders.sqlite")}).status, 0);
    QProcess process;
    // Redirected before the start, as Qt applies this only to a process started afterwards;
    // runTool() has no way to do it. Linux lets /dev/full be opened but fails each write as if the
    // disk were full.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(tool, {"show"});
    QVERIFY(process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // Exactly one line break means one message, not one for each line that could not be written.
    QVERIFY2(errors.startsWith("quorin-journal: cannot write") && errors.count('\n') == 1, qPrintable(errors));
}

void JournalSettingTest::toolChecksEveryPage_data()
{
    QTest::addColumn<Checked>("journal");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    QTest::newRow("sound") << Checked::Sound << 0 << "is sound";
    // The line break and two blanks are part of the expectation: at least one finding has to
    // follow on an indented line of its own.
    QTest::newRow("a page overwritten") << Checked::DamagedPage << 1 << "is damaged:\n  ";
    QTest::newRow("tables lost") << Checked::DamagedTables << 1 << "is damaged:\n  ";
    QTest::newRow("another program's database")
        << Checked::NotAJournal << 1 << "not a Quorin order journal";
}

void JournalSettingTest::toolChecksEveryPage()
{
    QFETCH(Checked, journal);
    QFETCH(int, status);
    QFETCH(QString, says);

    QTemporaryDir dir;
    const QString file = dir.filePath("orders.sqlite");
    if (journal == Checked::DamagedTables)
        QVERIFY(QFile::copy(QFINDTESTDATA("data/journal/damaged.sqlite"), file));
    else if (journal == Checked::NotAJournal)
        QVERIFY(QFile::copy(QFINDTESTDATA("data/journal/foreign.sqlite"), file));
    else
        writeOrders(file, 2000);
    if (journal == Checked::DamagedPage) {
        QFile pages(file);
        // The file must be large enough for its last page to lie well away from the first ones, so
        // that damage there can go unnoticed when the journal is opened.
        QVERIFY(pages.open(QIODevice::ReadWrite) && pages.size() > 16 * 4096);
        // Overwrites the last 4096 bytes, SQLite's usual page size. In a file of 20 pages, 81920
        // bytes, writing starts at 77824 and the size does not change.
        QVERIFY(pages.seek(pages.size() - 4096));
        QCOMPARE(pages.write(QByteArray(4096, '\xff')), 4096);
        // Closing writes out what QFile still buffers, so that the journal opened next and the
        // tool both meet the damage.
        pages.close();
        // Opening looks at the tables only: a report still reads the pages it needs.
        QVERIFY(OrderJournal(JournalLocation::file(file), OrderJournal::Access::ReadOnly).isUsable());
    }
    // Checking must only read. The file is compared byte for byte afterwards, for the damaged ones
    // as well, where a repair would show.
    const QByteArray before = fileContents(file);

    const ToolRun run = runTool({"check", file});
    QCOMPARE(run.status, status);
    QVERIFY2((status == 0 ? run.output : run.errors).contains(says), qPrintable(run.output + run.errors));
    QCOMPARE(fileContents(file), before);
}

void JournalSettingTest::toolNamesTheSiteOnce_data()
{
    QTest::addColumn<BeforeNaming>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    // What the journal itself must say afterwards; an empty string stands for a journal that still
    // has no site name.
    QTest::addColumn<QString>("siteAfter");
    using B = BeforeNaming;
    QTest::newRow("a new journal") << B::Nothing << "north" << 0 << "now records the orders of site north"
                                   << "north";
    QTest::newRow("a name in Chinese") << B::Nothing << "北店" << 0 << "of site 北店" << "北店";
    QTest::newRow("the same name again") << B::NamedNorth << "north" << 0 << "of site north" << "north";
    QTest::newRow("another name") << B::NamedNorth << "south" << 1
                                  << "already records the orders of site north, and a site is named once"
                                  << "north";
    QTest::newRow("a lone restaurant's journal with orders")
        << B::UnnamedOrders << "north" << 1 << "holds orders of an unnamed site" << "";
    QTest::newRow("a journal another program holds locked")
        << B::LockedElsewhere << "north" << 1 << "is locked by another program" << "";
    const QString badName = "cannot name a site";
    QTest::newRow("an empty name") << B::Nothing << "" << 2 << badName << "";
    // The arguments go to the tool without a shell between, so the blank here and the line break
    // below arrive as part of the name.
    QTest::newRow("a blank in front") << B::Nothing << " north" << 2 << badName << "";
    QTest::newRow("a line break") << B::Nothing << "no\nrth" << 2 << badName << "";
    QTest::newRow("65 characters") << B::Nothing << QString(65, u'x') << 2 << badName << "";
}

// quorin-journal set-site on the terminal's journal: named once, and a
// refused name changes nothing, in English whatever the screens say.
void JournalSettingTest::toolNamesTheSiteOnce()
{
    QFETCH(BeforeNaming, before);
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QString, says);
    QFETCH(QString, siteAfter);

    QTemporaryDir dir;
    const QString file = dir.filePath("orders.sqlite");
    // set-site takes only a name and no file, so the setting has to point to this journal first.
    QCOMPARE(runTool({"use-sqlite", file}).status, 0);
    {
        // The block closes this journal before the lock is taken and the tool runs, so that only
        // HeldLock can stand in the tool's way.
        OrderJournal journal(JournalLocation::file(file));
        QString error;
        if (before == BeforeNaming::NamedNorth)
            QVERIFY2(journal.setSite("north", &error), qPrintable(error));
        // One order opened without a site name is enough to make the journal one that can no
        // longer be named.
        if (before == BeforeNaming::UnnamedOrders)
            QVERIFY2(journal.openOrder(1, "admin", &error), qPrintable(error));
    }
    // Declared outside the condition so that the lock lasts while the tool runs, and optional so
    // that the other rows take none and reset() can release it before the journal is read again.
    std::optional<HeldLock> lock;
    if (before == BeforeNaming::LockedElsewhere) {
        lock.emplace(file);
        QVERIFY(lock->isHeld());
    }
    const ToolRun run = runTool({"set-site", name});
    lock.reset();
    QCOMPARE(run.status, status);
    QVERIFY2((status == 0 ? run.output : run.errors).contains(says), qPrintable(run.output + run.errors));
    // The names in these rows are plain ASCII, so a character from 0x80 upward could only come
    // from a translated message. The Chinese name has status 0 and is not looked at here.
    if (status == 1)
        QVERIFY2(std::all_of(run.errors.cbegin(), run.errors.cend(), [](QChar c) { return c.unicode() < 0x80; }),
                 qPrintable(run.errors));
    if (status == 2)
        QVERIFY2(run.errors.contains("usage: quorin-journal"), qPrintable(run.errors));
    // Read from the journal and not from the tool's output, so a message that does not match what
    // was stored is caught.
    OrderJournal journal(JournalLocation::file(file), OrderJournal::Access::ReadOnly);
    QString error;
    QCOMPARE(journal.site(&error), siteAfter);
}

// Two terminals naming a new PostgreSQL journal's site at the same moment,
// each making the journal's tables first: one names it, the other is told
// the name and changes nothing.
void JournalSettingTest::twoTerminalsNameTheSiteAtOnce()
{
    // Whether the two really overlap depends on timing, so the race is run three times. Each round
    // needs a new database, as a site once named stays named.
    for (int round = 0; round < 3; ++round) {
        const JournalLocation location = m_fixture.fresh(Engine::PostgreSQL);
        // Both processes read this one setting, so they act as two terminals that share a journal.
        QCOMPARE(runTool({"use-postgresql", "--host", location.host, "--port", QString::number(location.port),
                          "--database", location.database, "--user", location.user})
                     .status,
                 0);
        QProcess north;
        QProcess south;
        // Both are started before either is waited for; waiting in between would turn the race
        // into a sequence.
        north.start(tool, {"set-site", "north"});
        south.start(tool, {"set-site", "south"});
        QVERIFY(north.waitForFinished(30000) && south.waitForFinished(30000));
        // Output and errors are joined because it is not known beforehand which of the two is
        // refused and writes its message to the error stream.
        const QString northSaid = QString::fromUtf8(north.readAllStandardOutput() + north.readAllStandardError());
        const QString southSaid = QString::fromUtf8(south.readAllStandardOutput() + south.readAllStandardError());
        // The sum 1 means one success and one refusal. Two successes would give 0, two refusals 2,
        // and wrong arguments at least 2.
        QVERIFY2(north.exitCode() + south.exitCode() == 1, qPrintable(northSaid + southSaid));
        const QString winner = north.exitCode() == 0 ? "north" : "south";
        const QString refused = north.exitCode() == 0 ? southSaid : northSaid;
        QVERIFY2(refused.contains(QString("already records the orders of site %1").arg(winner)),
                 qPrintable(refused));
        // The stored name must be that of the process that reported success, or the refused one
        // has overwritten it.
        OrderJournal journal(location, OrderJournal::Access::ReadOnly);
        QString error;
        QCOMPARE(journal.site(&error), winner);
    }
}

// Supplies main() with the application object that the screens need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(JournalSettingTest)
#include "tst_journalsetting.moc"
