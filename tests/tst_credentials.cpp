// The operator setting on disk, and the tool that changes it.

#include "Files.h"
#include "OperatorCredentials.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The file's permission bits as the system holds them.
unsigned mode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class CredentialsTest : public QObject
{
    Q_OBJECT

private slots:
    void missingSettingIsDelivered();
    void damaged_data();
    void damaged();
    void storeReplaces();
    void storeRefuses_data();
    void storeRefuses();
    void tool();
    void toolRefuses_data();
    void toolRefuses();

private:
    struct Run {
        int status;
        QByteArray output;
    };
    Run runTool(const QString &configHome, const QStringList &arguments, const QByteArray &input);
};

void CredentialsTest::missingSettingIsDelivered()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("not/yet/Quorin.conf");
    const OperatorCredentials credentials = OperatorCredentials::load(path);
    QVERIFY2(credentials.isUsable(), qPrintable(credentials.problem()));
    QVERIFY(QFile::exists(path));
    QCOMPARE(mode(path), 0600u);
    const QByteArray text = fileContents(path);
    QVERIFY(text.contains("[operator]"));
    QVERIFY(text.contains("user=admin"));
    QVERIFY(text.contains("password_hash=\"$argon2id$"));
    QVERIFY(!text.contains("123"));
    QVERIFY(credentials.matchesUser("admin"));
    QVERIFY(credentials.matchesPassword("123"));
    QVERIFY(!credentials.matchesPassword("1234"));
    // No stray temporary file is left beside it.
    QCOMPARE(QDir(dir.filePath("not/yet")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void CredentialsTest::damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray hash = "\"$argon2id$v=19$m=65536,t=2,p=1$UKkL1KH2lQBit7j8m1hktQ$"
                            "uIcAnnWy38S+q5q28psGtooFN33mowdvlbVtfifJ4y8\"";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a setting") << QByteArray("\x89PNG\r\n\x1a\n binary junk");
    QTest::newRow("no hash") << QByteArray("[operator]\nuser=admin\n");
    QTest::newRow("no user") << QByteArray("[operator]\npassword_hash=" + hash + "\n");
    QTest::newRow("blank user") << QByteArray("[operator]\nuser=\"  \"\npassword_hash=" + hash + "\n");
    QTest::newRow("clear password") << QByteArray("[operator]\nuser=admin\npassword_hash=123\n");
    QTest::newRow("cut hash") << QByteArray("[operator]\nuser=admin\npassword_hash=\"$argon2id$v=19$m=65536\"\n");
    QTest::newRow("hash as a list") << QByteArray("[operator]\nuser=admin\npassword_hash=$argon2id$v=19$m=65536,t=2,p=1$x$y\n");
    QTest::newRow("other group") << QByteArray("[General]\nuser=admin\npassword_hash=" + hash + "\n");
    const char controls[] = "[operator]\nuser=ad\0min\x01\xff\xfe\npassword_hash=\x80\x81\n";
    QTest::newRow("control bytes") << QByteArray(controls, sizeof controls - 1);
}

void CredentialsTest::damaged()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    writeFile(path, bytes);

    const OperatorCredentials credentials = OperatorCredentials::load(path);
    QVERIFY(!credentials.isUsable());
    QVERIFY(credentials.problem().contains(path));
    QVERIFY(!credentials.matchesUser("admin"));
    QVERIFY(!credentials.matchesPassword("123"));
    QCOMPARE(fileContents(path), bytes);
}

void CredentialsTest::storeReplaces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    writeFile(path, "damaged beyond repair");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    QString error;
    QVERIFY(OperatorCredentials::store(path, QString::fromUtf8("王 师傅"), "long secret 42", &error));
    QCOMPARE(mode(path), 0600u);
    QVERIFY(!fileContents(path).contains("long secret"));
    const OperatorCredentials credentials = OperatorCredentials::load(path);
    QVERIFY(credentials.matchesUser(QString::fromUtf8("王 师傅")));
    QVERIFY(credentials.matchesPassword("long secret 42"));
    QVERIFY(!credentials.matchesPassword("long secret 4"));
}

void CredentialsTest::storeRefuses_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("empty user") << "" << QByteArray("pw");
    QTest::newRow("blank user") << " \t " << QByteArray("pw");
    QTest::newRow("empty password") << "chef" << QByteArray();
}

void CredentialsTest::storeRefuses()
{
    QFETCH(QString, user);
    QFETCH(QByteArray, password);
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    QString error;
    QVERIFY(!OperatorCredentials::store(path, user, password, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

CredentialsTest::Run CredentialsTest::runTool(const QString &configHome,
                                              const QStringList &arguments,
                                              const QByteArray &input)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", configHome);
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(CREDENTIALS_TOOL), arguments);
    if (!tool.waitForStarted())
        return {-1, {}};
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, tool.readAll()};
}

void CredentialsTest::tool()
{
    QTemporaryDir home;
    const QString path = home.filePath("Quorin/Quorin.conf");
    QVERIFY(OperatorCredentials::load(path).matchesPassword("123"));

    const Run run = runTool(home.path(), {"chef"}, "kitchen 9\n");
    QCOMPARE(run.status, 0);
    QVERIFY(run.output.contains(QFile::encodeName(path)));
    QVERIFY(!run.output.contains("kitchen"));
    QVERIFY(!fileContents(path).contains("kitchen"));
    QCOMPARE(mode(path), 0600u);

    const OperatorCredentials credentials = OperatorCredentials::load(path);
    QVERIFY(credentials.matchesUser("chef"));
    QVERIFY(credentials.matchesPassword("kitchen 9"));
    QVERIFY(!credentials.matchesUser("admin"));
    QVERIFY(!credentials.matchesPassword("123"));
}

void CredentialsTest::toolRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("no user") << QStringList() << QByteArray("pw\n");
    QTest::newRow("blank user") << QStringList {"  "} << QByteArray("pw\n");
    QTest::newRow("password on the command line") << QStringList {"chef", "pw"} << QByteArray("pw\n");
    QTest::newRow("empty password") << QStringList {"chef"} << QByteArray("\n");
    QTest::newRow("no input") << QStringList {"chef"} << QByteArray();
}

void CredentialsTest::toolRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QTemporaryDir home;
    const QString path = home.filePath("Quorin/Quorin.conf");
    OperatorCredentials::load(path);
    const QByteArray before = fileContents(path);

    const Run run = runTool(home.path(), arguments, input);
    QVERIFY(run.status > 0);
    QVERIFY(run.output.startsWith("quorin-credentials: "));
    QCOMPARE(fileContents(path), before);
}

QTEST_MAIN(CredentialsTest)
#include "tst_credentials.moc"
