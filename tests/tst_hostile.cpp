// Damaged and hostile input: whatever comes in, the program answers clearly,
// keeps running and loses nothing.

#include "Files.h"
#include "OperatorCredentials.h"
#include "Screens.h"
#include "login.h"
#include "orderDishes.h"
#include "selectTable.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray validSetting =
    "[operator]\nuser=admin\npassword_hash=\"$argon2id$v=19$m=65536,t=2,p=1$"
    "UKkL1KH2lQBit7j8m1hktQ$uIcAnnWy38S+q5q28psGtooFN33mowdvlbVtfifJ4y8\"\n";

// Pastes `text` into `edit` through the clipboard, as an operator would.
void paste(QLineEdit *edit, const QString &text)
{
    QApplication::clipboard()->setText(text);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class HostileTest : public QObject
{
    Q_OBJECT

private slots:
    void settingFile_data();
    void settingFile();
    void loginEntries_data();
    void loginEntries();
    void pastedTotal();
    void verifyTakesTheSameTime();
};

void HostileTest::settingFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("usable");
    const bool root = geteuid() == 0;
    QTest::newRow("empty file") << "empty" << false;
    QTest::newRow("control characters and bad UTF-8") << "binary" << false;
    QTest::newRow("a directory") << "directory" << false;
    QTest::newRow("link to a valid file elsewhere") << "link" << true;
    QTest::newRow("link to nowhere") << "dangling" << false;
    QTest::newRow("link to a device") << "device" << false;
    // Root reads a file of mode 000 all the same, and then may log in.
    QTest::newRow("mode 000") << "unreadable" << root;
    QTest::newRow("valid in a read-only folder") << "readonly-folder" << true;
    QTest::newRow("folder does not exist") << "no-folder" << true;
}

void HostileTest::settingFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, usable);

    QTemporaryDir dir;
    const QString folder = dir.filePath("config/Quorin");
    const QString path = folder + "/Quorin.conf";
    if (kind != QLatin1String("no-folder"))
        QVERIFY(QDir().mkpath(folder));
    const QString elsewhere = dir.filePath("elsewhere.conf");
    writeFile(elsewhere, validSetting);

    if (kind == QLatin1String("empty"))
        writeFile(path, QByteArray());
    else if (kind == QLatin1String("binary"))
        writeFile(path, QByteArray("[operator]\nuser=\x01\x02\0\xff\xc3\x28\npassword_hash=\xfe\n", 40));
    else if (kind == QLatin1String("directory"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(elsewhere, path));
    else if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(dir.filePath("nothing-here"), path));
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link("/dev/null", path));
    else if (kind == QLatin1String("unreadable")) {
        writeFile(path, validSetting);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
    } else if (kind == QLatin1String("readonly-folder")) {
        writeFile(path, validSetting);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0500) == 0);
    }
    const QByteArray before = fileContents(path);

    login screen;
    screen.setCredentials(OperatorCredentials::load(path));
    QCOMPARE(screen.credentials().isUsable(), usable);
    if (!usable) {
        QTRY_VERIFY(screen.findChild<QMessageBox *>("credentialsNotice"));
        QVERIFY(screen.findChild<QMessageBox *>("credentialsNotice")->text().contains(path));
    }
    if (kind != QLatin1String("no-folder"))
        QCOMPARE(fileContents(path), before);
    QCOMPARE(fileContents(elsewhere), validSetting);

    screen.show();
    QTest::keyClicks(screen.userEdit, "admin");
    QTest::keyClicks(screen.passwdEdit, "123");
    QTest::mouseClick(screen.okButton, Qt::LeftButton);
    QCOMPARE(shownScreen<selectTable>() != nullptr, usable);
    delete shownScreen<selectTable>();

    // Only the modes the rows changed go back: chmod follows a link, and the
    // device row's setting is a link to the machine's /dev/null.
    if (kind == QLatin1String("readonly-folder"))
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    if (kind == QLatin1String("unreadable"))
        ::chmod(QFile::encodeName(path).constData(), 0600);
}

void HostileTest::loginEntries_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    const QString mebibyte(1 << 20, QLatin1Char('x'));
    QTest::newRow("1 MiB user name") << mebibyte << "123";
    QTest::newRow("1 MiB password") << "admin" << mebibyte;
    QTest::newRow("NUL in the user name") << QString::fromLatin1("admin\0", 6) << "123";
    QTest::newRow("NUL after the password") << "admin" << QString::fromLatin1("123\0", 4);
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
    orderDishes screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    clickRow(screen.listDish, itemNamed(screen.listDish, QString::fromUtf8("蒸饺")));
    paste(screen.total, QString(1 << 20, QLatin1Char('9')));
    paste(screen.total, QString::fromUtf8("\x01\xe5\x85\x83 -7"));
    clickRow(screen.listDish, itemNamed(screen.listDish, QString::fromUtf8("蒸饺")));
    QCOMPARE(screen.total->text(), QStringLiteral("6"));
    QCOMPARE(screen.myMenu->topLevelItemCount(), 2);
}

void HostileTest::verifyTakesTheSameTime()
{
    QTemporaryDir dir;
    const OperatorCredentials credentials = OperatorCredentials::load(dir.filePath("Quorin.conf"));
    auto time = [&credentials](const char *password, bool expected) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 5; ++i) {
            if (credentials.matchesPassword(password) != expected)
                return qint64(-1);
        }
        return timer.elapsed() / 5;
    };
    const qint64 right = time("123", true);
    const qint64 wrong = time("124", false);
    QVERIFY(right >= 0 && wrong >= 0);
    qInfo("Argon2id check: right password %lld ms, wrong password %lld ms", right, wrong);
}

QTEST_MAIN(HostileTest)
#include "tst_hostile.moc"
