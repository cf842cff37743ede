// Damaged and hostile input: whatever comes in, the program answers clearly,
// keeps running and loses nothing.

#include "Files.h"
#include "Screens.h"
#include "screens/login.h"
#include "screens/orderDishes.h"
#include "screens/selectTable.h"
#include "settings/OperatorCredentials.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

using CredentialsProblem = OperatorCredentials::Problem;

// What lies at the setting's place when the login screen opens.
enum class Setting {
    EmptyFile,
    ControlCharacters,
    Directory,
    LinkToValidFile,
    LinkToNowhere,
    LinkToDevice,
    ModeZero,
    ValidInReadOnlyFolder,
    NoConfigFolder,
    ConfigFolderIsAFile,
    OwnedByAnotherUser,
    WritableByGroup,
    WritableByOthers,
};

// The paths one row works with, all below its temporary directory. The initialisers build on one
// another, folder from config and path from folder, and members are initialised as declared, so
// these three must keep their order.
struct Places {
    explicit Places(const QTemporaryDir &dir)
        : config(dir.filePath("config")), folder(config + "/Quorin"),
          path(folder + "/Quorin.conf"), elsewhere(dir.filePath("elsewhere.conf")),
          nowhere(dir.filePath("nothing-here"))
    {
    }
    QString config;
    QString folder;
    QString path;
    QString elsewhere;
    QString nowhere;
};

// Never through a link: one row's setting is a link to the machine's /dev/null.
bool changeMode(const QString &path, mode_t mode)
{
    // A link or a failed chmod() gives false. prepare() verifies that result, while the cleanup in
    // settingFile() ignores it, because in some rows the folder or the file does not exist.
    return !QFileInfo(path).isSymLink() && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The setting file with `bytes` and `mode`, in its folder.
void placeSetting(const Places &at, const QByteArray &bytes, mode_t mode)
{
    // A QVERIFY that fails here returns from this helper only and the caller runs on, so
    // settingFile() asks currentTestFailed() after prepare().
    QVERIFY(QDir().mkpath(at.folder));
    writeFile(at.path, bytes);
    // The mode comes last: a file already at mode 0 could be opened for writing by root alone.
    // chmod() also sets the bits exactly, where the umask could strip a write bit from a file
    // being created.
    QVERIFY(changeMode(at.path, mode));
}

void placeLink(const Places &at, const QString &target)
{
    QVERIFY(QDir().mkpath(at.folder));
    QVERIFY(QFile::link(target, at.path));
}

void prepare(Setting setting, const Places &at)
{
    writeFile(at.elsewhere, deliveredSetting());
    switch (setting) {
    case Setting::EmptyFile:
        return placeSetting(at, QByteArray(), 0600);
    case Setting::ControlCharacters:
        // The length is given because the text has a NUL inside; without it the array would end
        // just before that NUL. The 40 bytes are the 39 written out and the literal's own closing
        // NUL. The pair 0xc3 0x28 is bad UTF-8, as 0x28 cannot continue a sequence.
        return placeSetting(
            at, QByteArray("[operator]\nuser=\x01\x02\0\xff\xc3\x28\npassword_hash=\xfe\n", 40), 0600);
    case Setting::Directory:
        QVERIFY(QDir().mkpath(at.path));
        return;
    case Setting::LinkToValidFile:
        return placeLink(at, at.elsewhere);
    case Setting::LinkToNowhere:
        return placeLink(at, at.nowhere);
    case Setting::LinkToDevice:
        return placeLink(at, "/dev/null");
    case Setting::ModeZero:
        return placeSetting(at, deliveredSetting(), 0);
    case Setting::ValidInReadOnlyFolder:
        // The file goes in first: once the folder has mode 0500, only root could still create one
        // there.
        placeSetting(at, deliveredSetting(), 0600);
        QVERIFY(changeMode(at.folder, 0500));
        return;
    case Setting::NoConfigFolder:
        return;
    case Setting::ConfigFolderIsAFile:
        return writeFile(at.config, deliveredSetting());
    case Setting::OwnedByAnotherUser:
        // Only root can give a file away; any other user finds one of root's.
        if (geteuid() != 0)
            return placeLink(at, QStringLiteral("/etc/passwd"));
        // Mode 0600 leaves the owner as the one thing to object to. The link made for other users
        // belongs to them, so there the row holds only if the owner of the file behind the link is
        // judged.
        placeSetting(at, deliveredSetting(), 0600);
        QVERIFY(::chown(QFile::encodeName(at.path).constData(), 65534, 65534) == 0);
        return;
    case Setting::WritableByGroup:
        return placeSetting(at, deliveredSetting(), 0620);
    case Setting::WritableByOthers:
        return placeSetting(at, deliveredSetting(), 0602);
    }
}

// Whether a message on the screen is Chinese throughout: no Latin letters
// and no path are left once the setting file's name is taken out.
bool isChinese(QString text)
{
    // text is a copy, so the caller's message keeps the name. One letter or slash left over is
    // enough to fail: /home/Quorin.conf would leave /home/ behind.
    text.remove(QStringLiteral("Quorin.conf"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z/]"));
    return !text.contains(latin);
}

// What this process has mapped, in bytes.
rlim_t addressSpaceInUse()
{
    // The first number in statm is the total size in pages, so 50000 pages of 4096 bytes give
    // 204800000. If it cannot be read the result is 0, and scarceMemory() would then set a limit
    // of 24 MiB in all.
    unsigned long long pages = 0;
    if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
}

// Until the returned guard goes, the process can map only 24 MiB more than
// it has: too little for the 64 MiB a password check takes.
auto scarceMemory()
{
    rlimit before {};
    ::getrlimit(RLIMIT_AS, &before);
    rlimit scarce = before;
    // Only the soft limit drops, to 25165824 bytes above what is in use. The hard limit stays,
    // since a process without privileges could not raise it again when the guard restores the old
    // values.
    scarce.rlim_cur = addressSpaceInUse() + (rlim_t(24) << 20);
    ::setrlimit(RLIMIT_AS, &scarce);
    // The old limits are captured by value because the local is gone when the guard runs. The
    // caller must keep the guard in a named variable; dropped at once, it would lift the limit
    // straight away.
    return qScopeGuard([before] { ::setrlimit(RLIMIT_AS, &before); });
}

// Pastes `text` into `edit` through the clipboard, as an operator would.
void paste(QLineEdit *edit, const QString &text)
{
    QApplication::clipboard()->setText(text);
    edit->setFocus();
    // Selecting everything makes the paste replace the old contents instead of adding to them. It
    // arrives as one insertion, where typing 1 MiB would take a key press and release per
    // character.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

// There is no init() or cleanup() between the tests, so a test that opens the table screen has to
// delete it; one left over would spoil the later checks that no such screen is shown.
class HostileTest : public QObject
{
    Q_OBJECT

private slots:
    void settingFile_data();
    void settingFile();
    void loginEntries_data();
    void loginEntries();
    void pastedTotal();
    void checkWithoutMemory_data();
    void checkWithoutMemory();
};

void HostileTest::settingFile_data()
{
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<CredentialsProblem>("problem");
    // Text the message's details must hold to say how to repair the file.
    QTest::addColumn<QString>("repair");
    const QString tool = QStringLiteral("quorin-credentials");
    QTest::newRow("empty file") << Setting::EmptyFile << CredentialsProblem::Damaged << tool;
    QTest::newRow("control characters and bad UTF-8") << Setting::ControlCharacters << CredentialsProblem::Damaged << tool;
    QTest::newRow("a directory") << Setting::Directory << CredentialsProblem::NotAFile << tool;
    QTest::newRow("link to a valid file elsewhere") << Setting::LinkToValidFile << CredentialsProblem::None << QString();
    QTest::newRow("link to nowhere") << Setting::LinkToNowhere << CredentialsProblem::NotAFile << tool;
    QTest::newRow("link to a device") << Setting::LinkToDevice << CredentialsProblem::NotAFile << tool;
    // Root reads a file of mode 000 all the same, and then may log in.
    QTest::newRow("mode 000") << Setting::ModeZero
                              << (geteuid() == 0 ? CredentialsProblem::None : CredentialsProblem::Unreadable) << QString();
    QTest::newRow("valid in a read-only folder") << Setting::ValidInReadOnlyFolder << CredentialsProblem::None << QString();
    QTest::newRow("configuration folder missing") << Setting::NoConfigFolder << CredentialsProblem::None << QString();
    QTest::newRow("configuration folder is a file") << Setting::ConfigFolderIsAFile << CredentialsProblem::FolderNotCreated << QString();
    QTest::newRow("owned by another user") << Setting::OwnedByAnotherUser << CredentialsProblem::NotOwned << tool;
    QTest::newRow("writable by the group") << Setting::WritableByGroup << CredentialsProblem::OpenToOthers << "chmod 600";
    QTest::newRow("writable by others") << Setting::WritableByOthers << CredentialsProblem::OpenToOthers << "chmod 600";
}

void HostileTest::settingFile()
{
    QFETCH(Setting, setting);
    QFETCH(CredentialsProblem, problem);
    QFETCH(QString, repair);

    QTemporaryDir dir;
    const Places at(dir);
    // Set up before prepare(), so that a preparation failing halfway is undone as well. Declared
    // after dir, it runs before dir is destroyed; a folder still at 0500 would keep its file from
    // being removed.
    const auto restore = qScopeGuard([&at] {
        changeMode(at.folder, 0700);
        changeMode(at.path, 0600);
    });
    prepare(setting, at);
    if (QTest::currentTestFailed())
        return;
    const QByteArray before = fileContents(at.path);

    login screen;
    screen.followSetting(at.path);
    QCOMPARE(screen.credentials().problem(), problem);
    const bool usable = problem == CredentialsProblem::None;
    if (!usable) {
        QTRY_VERIFY(screen.findChild<QMessageBox *>("credentialsNotice"));
        QCOMPARE(screen.findChildren<QMessageBox *>("credentialsNotice").size(), 1);
        const auto *notice = screen.findChild<QMessageBox *>("credentialsNotice");
        QVERIFY(notice->detailedText().contains(at.path));
        QVERIFY(notice->detailedText().contains(repair));
        QVERIFY2(notice->text().contains(QFileInfo(at.path).fileName()), qPrintable(notice->text()));
        QVERIFY2(isChinese(notice->text()), qPrintable(notice->text()));
    }
    // This row is left out because it starts without a file and still expects usable credentials,
    // so a file may appear there.
    if (setting != Setting::NoConfigFolder)
        QCOMPARE(fileContents(at.path), before);
    // In the row with a link to the valid file, anything written through the link would show here.
    QCOMPARE(fileContents(at.elsewhere), deliveredSetting());

    screen.show();
    QTest::keyClicks(screen.userEdit, "admin");
    QTest::keyClicks(screen.passwdEdit, "123");
    QTest::mouseClick(screen.okButton, Qt::LeftButton);
    QCOMPARE(shownScreen<selectTable>() != nullptr, usable);
    delete shownScreen<selectTable>();
}

void HostileTest::loginEntries_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    const QString mebibyte(1 << 20, QLatin1Char('x'));
    QTest::newRow("1 MiB user name") << mebibyte << "123";
    QTest::newRow("1 MiB password") << "admin" << mebibyte;
    // The explicit length keeps the NUL: without the 6 the name would be plain admin and the pair
    // would be right. The 4 in the next row does the same for the password.
    QTest::newRow("NUL in the user name") << QString::fromLatin1("admin\0", 6) << "123";
    QTest::newRow("NUL after the password") << "admin" << QString::fromLatin1("123\0", 4);
    // The password literal is split because a hex escape takes in every hex digit that follows,
    // here the 2 and the 3. In the name, m is no hex digit and ends the escape by itself.
    QTest::newRow("control characters") << "ad\x01min" << "1\x1b" "23";
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) + "admin" << QString(QChar(0xdc00));
}

void HostileTest::loginEntries()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    login screen;
    QVERIFY(screen.credentials().isUsable());
    screen.show();
    paste(screen.userEdit, user);
    paste(screen.passwdEdit, password);
    QTest::mouseClick(screen.okButton, Qt::LeftButton);
    QVERIFY(!shownScreen<selectTable>());
    QVERIFY(screen.isVisible());

    // The screen still takes the right pair afterwards.
    screen.userEdit->setText("admin");
    screen.passwdEdit->setText("123");
    QTest::mouseClick(screen.okButton, Qt::LeftButton);
    QVERIFY(shownScreen<selectTable>());
    delete shownScreen<selectTable>();
}

void HostileTest::pastedTotal()
{
    FreshJournal journal;
    std::unique_ptr<orderDishes> shown = newOrderScreen();
    orderDishes &screen = *shown;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    clickRow(screen.listDish, itemNamed(screen.listDish, QString::fromUtf8("蒸饺")));
    paste(screen.total, QString(1 << 20, QLatin1Char('9')));
    paste(screen.total, QString::fromUtf8("\x01\xe5\x85\x83 -7"));
    clickRow(screen.listDish, itemNamed(screen.listDish, QString::fromUtf8("蒸饺")));
    waitRecorded(&screen);
    // Two clicks on the same dish give two entries and a total of 6, so 3 each. Neither pasted
    // text may enter the sum, even though both went into the field between the clicks.
    QCOMPARE(screen.total->text(), QStringLiteral("6"));
    QCOMPARE(screen.myMenu->topLevelItemCount(), 2);
}

// All three rows expect the same notice, because a check that ran out of memory cannot tell a
// right pair from a wrong one.
void HostileTest::checkWithoutMemory_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("right pair") << "admin" << "123";
    QTest::newRow("wrong password") << "admin" << "124";
    // The name is checked only after the hash, so a wrong one costs as much.
    QTest::newRow("wrong user name") << "root" << "123";
}

// When the memory for the hash cannot be had, the screen says so instead of
// refusing in silence; afterwards the right pair works.
void HostileTest::checkWithoutMemory()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    login screen;
    QVERIFY(screen.credentials().isUsable());
    screen.show();
    QTest::keyClicks(screen.userEdit, user);
    QTest::keyClicks(screen.passwdEdit, password);
    {
        // Only the click runs under the limit, so the check has to finish within it. The
        // assertions come after the block, when there is memory again for looking up the notice
        // and printing a failure.
        const auto scarce = scarceMemory();
        QTest::mouseClick(screen.okButton, Qt::LeftButton);
    }
    QVERIFY(!shownScreen<selectTable>());
    auto *notice = screen.findChild<QMessageBox *>("credentialsNotice");
    QVERIFY(notice);
    QVERIFY2(notice->text().contains(QString::fromUtf8("内存不足")), qPrintable(notice->text()));
    QVERIFY2(isChinese(notice->text()), qPrintable(notice->text()));
    notice->close();

    screen.userEdit->setText("admin");
    screen.passwdEdit->setText("123");
    QTest::mouseClick(screen.okButton, Qt::LeftButton);
    QVERIFY(shownScreen<selectTable>());
    delete shownScreen<selectTable>();
}

QTEST_MAIN(HostileTest)
#include "tst_hostile.moc"
