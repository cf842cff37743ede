// The login screen as the operator uses it, and the way back to it.

#include "Files.h"
#include "Screens.h"
#include "screens/login.h"
#include "screens/selectTable.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Drives the login screen with simulated keys and clicks and checks what the operator then sees.
// Each test function, and each data row, gets its own login from init(), and cleanup() removes it
// with any table screen still open, so no state passes from one to the next. logIn() types a pair
// and presses OK; shownScreen() then tells whether the table screen came up. The later tests also
// point the screen at a settings file in a temporary directory and change that file between
// attempts.
class LoginTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void check_data();
    void check();
    void tabOrder();
    void passwordIsMasked();
    void returnFromTables_data();
    void returnFromTables();
    void leavingRejects_data();
    void leavingRejects();
    void followsItsFile_data();
    void followsItsFile();
    void damageIsToldWhenTheScreenComesBack();

private:
    void logIn(const QString &user, const QString &password);
    static void addWaysToLeave();

    login *m_screen = nullptr;
};

void LoginTest::init()
{
    // The rows that log in as admin with 123 rest on the setting a fresh screen starts with, so an
    // unusable one is reported here and not as a puzzling refusal later.
    m_screen = new login;
    QVERIFY(m_screen->credentials().isUsable());
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen));
}

void LoginTest::cleanup()
{
    // The login goes first and the list of windows is taken after it, so the list cannot hold a
    // table screen that was deleted along with it. A failed QVERIFY leaves its test early, and the
    // accepted row of check() ends with the tables open; both are tidied up here.
    delete m_screen;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<selectTable *>(widget))
            delete widget;
    }
}

void LoginTest::logIn(const QString &user, const QString &password)
{
    // Key clicks add to what a field already holds. Call this on fresh fields: a second call would
    // turn "admin" into "adminadmin".
    QTest::keyClicks(m_screen->userEdit, user);
    QTest::keyClicks(m_screen->passwdEdit, password);
    QTest::mouseClick(m_screen->okButton, Qt::LeftButton);
}

void LoginTest::check_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("both empty") << "" << "" << false;
    QTest::newRow("wrong user") << "root" << "123" << false;
    // Case and blanks count: these rows differ from the right pair by a single character and must
    // still be refused.
    QTest::newRow("user in other case") << "Admin" << "123" << false;
    QTest::newRow("leading blank") << " admin" << "123" << false;
    QTest::newRow("trailing blank") << "admin " << "123" << false;
    QTest::newRow("wrong password") << "admin" << "124" << false;
    QTest::newRow("password with blank") << "admin" << "123 " << false;
    QTest::newRow("empty password") << "admin" << "" << false;
    QTest::newRow("right pair") << "admin" << "123" << true;
}

void LoginTest::check()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    logIn(user, password);
    selectTable *tables = shownScreen<selectTable>();
    // One column drives both checks: either the tables are up and the login is hidden, or the
    // reverse.
    QCOMPARE(tables != nullptr, accepted);
    QCOMPARE(m_screen->isVisible(), !accepted);
    // Nothing typed is cleared, whatever the outcome.
    QCOMPARE(m_screen->userEdit->text(), user);
    QCOMPARE(m_screen->passwdEdit->text(), password);
    QVERIFY(!m_screen->findChild<QMessageBox *>());
}

void LoginTest::tabOrder()
{
    // The chain is compared widget by widget, so a new focusable widget placed between two of
    // these breaks the test. The key press below then checks that Tab really moves the focus.
    QCOMPARE(m_screen->userEdit->nextInFocusChain(), m_screen->passwdEdit);
    QCOMPARE(m_screen->passwdEdit->nextInFocusChain(), m_screen->okButton);
    QCOMPARE(m_screen->okButton->nextInFocusChain(), m_screen->cancelButton);

    m_screen->userEdit->setFocus();
    QTest::keyClick(m_screen, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_screen->passwdEdit);
}

void LoginTest::passwordIsMasked()
{
    QCOMPARE(m_screen->passwdEdit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(m_screen->passwdEdit, "123");
    // displayText() is what is painted, text() what was typed. Three keys must give three mask
    // characters, none of them the typed 1.
    QCOMPARE(m_screen->passwdEdit->displayText().size(), 3);
    QVERIFY(!m_screen->passwdEdit->displayText().contains(QLatin1Char('1')));
}

void LoginTest::addWaysToLeave()
{
    // The rows are shared by both leaving tests; the button meant by the first row is the one each
    // test hands to leave().
    QTest::addColumn<Leave>("how");
    QTest::newRow("button") << Leave::Button;
    QTest::newRow("Escape") << Leave::Escape;
    QTest::newRow("window closed") << Leave::CloseWindow;
}

void LoginTest::returnFromTables_data()
{
    addWaysToLeave();
}

void LoginTest::returnFromTables()
{
    QFETCH(Leave, how);

    logIn("admin", "123");
    selectTable *tables = shownScreen<selectTable>();
    QVERIFY(tables);
    // A QPointer turns null when its object is destroyed, which tells a deleted table screen from
    // one that is merely hidden.
    QPointer<selectTable> watched(tables);
    leave(tables, tables->tableExit, how);
    settle();

    QVERIFY(m_screen->isVisible());
    QVERIFY(m_screen->passwdEdit->text().isEmpty());
    QCOMPARE(m_screen->userEdit->text(), QStringLiteral("admin"));
    QVERIFY(watched.isNull());

    // And the next login works the same way.
    QTest::keyClicks(m_screen->passwdEdit, "123");
    // Just the password is typed again, as the user name stayed. This works because the field was
    // emptied: otherwise it would now hold "123123".
    QTest::mouseClick(m_screen->okButton, Qt::LeftButton);
    QVERIFY(shownScreen<selectTable>());
    QCOMPARE(screensAlive<selectTable>(), 1);
}

void LoginTest::leavingRejects_data()
{
    addWaysToLeave();
}

// Rejecting the login screen is what ends the program.
void LoginTest::leavingRejects()
{
    QFETCH(Leave, how);
    // The spy counts from its creation, so it has to exist before the screen is left. Exactly one
    // signal is wanted for each way out.
    QSignalSpy rejected(m_screen, &QDialog::rejected);
    leave(m_screen, m_screen->cancelButton, how);
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!m_screen->isVisible());
    QVERIFY(!shownScreen<selectTable>());
}

// A setting as the tool leaves it.
QByteArray storedSetting(const QByteArray &user, const QByteArray &password)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    if (OperatorCredentials::store(path, user, password) != OperatorCredentials::StoreError::None)
        return QByteArray();
    // The contents are read before dir goes out of scope, which deletes the directory and the file
    // in it.
    return fileContents(path);
}

void LoginTest::followsItsFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    // Whether the attempt shows the damaged setting's message.
    QTest::addColumn<bool>("told");
    const QByteArray chef = storedSetting("chef", "kitchen 9");
    // A well-formed file whose password_hash is no usable hash. The right pair is refused while it
    // is in place, and the operator is told why; a plain wrong password gets no message.
    const QByteArray damaged = "[operator]\nuser=admin\npassword_hash=123\n";
    QTest::newRow("a new password works at once") << deliveredSetting() << chef << "chef" << "kitchen 9" << true << false;
    QTest::newRow("the old one stops at once") << deliveredSetting() << chef << "admin" << "123" << false << false;
    QTest::newRow("a repaired file lets people in") << damaged << deliveredSetting() << "admin" << "123" << true << false;
    QTest::newRow("a file damaged meanwhile") << deliveredSetting() << damaged << "admin" << "123" << false << true;
    QTest::newRow("a damaged file, at every attempt") << damaged << damaged << "admin" << "123" << false << true;
}

// The setting is read again for each attempt: what the file holds when OK
// is pressed counts, without a restart.
void LoginTest::followsItsFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(bool, told);
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    writeFile(path, before);
    m_screen->followSetting(path);
    QTest::qWait(0);
    // A damaged "before" may already have raised a notice. It is removed so that one found after
    // logIn() belongs to that attempt; deleting a null pointer does nothing.
    delete m_screen->findChild<QMessageBox *>("credentialsNotice");

    writeFile(path, after);
    logIn(user, password);
    QCOMPARE(shownScreen<selectTable>() != nullptr, accepted);
    auto *notice = m_screen->findChild<QMessageBox *>("credentialsNotice");
    QCOMPARE(notice != nullptr, told);
    if (notice) {
        // The path belongs in the details, not in the text the operator reads first.
        QVERIFY(notice->detailedText().contains(path));
        QVERIFY(!notice->text().contains(path));
    }
}

void LoginTest::damageIsToldWhenTheScreenComesBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    m_screen->followSetting(path);
    // Nothing has been written to path yet, so this login also shows that a file that does not
    // exist leaves admin and 123 working.
    logIn("admin", "123");
    selectTable *tables = shownScreen<selectTable>();
    QVERIFY(tables);

    writeFile(path, "damaged");
    tables->close();
    settle();
    QVERIFY(m_screen->isVisible());
    // The notice may come a little after the screen does, so this polls for it; the next line
    // makes sure that it came once.
    QTRY_VERIFY(m_screen->findChild<QMessageBox *>("credentialsNotice"));
    QCOMPARE(m_screen->findChildren<QMessageBox *>("credentialsNotice").size(), 1);
}

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
