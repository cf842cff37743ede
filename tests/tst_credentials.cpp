// The operator setting on disk, and the tool that changes it.

#include "Files.h"
#include "settings/OperatorCredentials.h"
#include "settings/PasswordHash.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <csignal>
#include <vector>

namespace {

using Problem = OperatorCredentials::Problem;
using StoreError = OperatorCredentials::StoreError;
using Verdict = OperatorCredentials::Verdict;

// Inside CredentialsTest the slot tool() hides this name, so the tests write ::tool.
// CREDENTIALS_TOOL has to be defined as a string literal when this is compiled.
const QString tool = QStringLiteral(CREDENTIALS_TOOL);

// The file's permission bits as the system holds them.
unsigned mode(const QString &path)
{
    struct stat info {};
    // The mask drops the file type and keeps the permissions with the setuid, setgid and sticky
    // bits. A failed stat gives 0, so a missing file fails a comparison with 0600.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Runs the test with the given umask, restoring the one before.
auto withUmask(mode_t mask)
{
    // The old mask is only known by setting a new one. The guard must be kept in a named variable,
    // since a discarded one would put the old mask back at once.
    const mode_t before = ::umask(mask);
    return qScopeGuard([before] { ::umask(before); });
}

// The delivered hash with its costs (m=…,t=…,p=…) replaced.
QByteArray withCosts(const QByteArray &costs)
{
    // The replacement relies on the delivered hash holding exactly this text. If its costs change,
    // nothing is replaced and every row built here quietly tests the delivered hash.
    return QByteArray(OperatorCredentials::deliveredHash).replace("m=65536,t=2,p=1", costs);
}

// The quotes matter: QSettings splits an unquoted value at its commas, and the costs of a hash are
// separated by commas.
QByteArray settingWithHash(const QByteArray &hash)
{
    return "[operator]\nuser=admin\npassword_hash=\"" + hash + "\"\n";
}

bool isAscii(const QByteArray &text)
{
    // Where char is signed, a byte such as 0xCD is negative and would pass the comparison without
    // the cast.
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) < 0x80; });
}

// Reads what the program on the other side of `terminal` writes until
// `text` has come; false when it has not within 30 seconds.
bool waitForText(int terminal, const QByteArray &text)
{
    // What was read is gathered here because the awaited text may arrive split over several reads.
    QByteArray seen;
    QElapsedTimer timer;
    timer.start();
    while (!seen.contains(text) && timer.elapsed() < 30000) {
        pollfd ready {terminal, POLLIN, 0};
        // The short wait lets the loop look at the clock even when nothing comes. A timeout (0)
        // and an interrupted call (-1) are both tried again until the 30 seconds are over.
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char chunk[256];
        const ssize_t got = ::read(terminal, chunk, sizeof chunk);
        // poll also reports a hang-up or an error as ready. Giving up here keeps the loop from
        // spinning on a terminal that has nothing more to read.
        if (got <= 0)
            return false;
        seen.append(chunk, got);
    }
    return seen.contains(text);
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first, to get the rows
// for the test of that name. Tests that write files do so in a temporary folder of their own, and
// changes to the umask or the environment are undone by guards, so no test depends on another
// having run.
class CredentialsTest : public QObject
{
    Q_OBJECT

private slots:
    void missingSettingIsDelivered();
    void damaged_data();
    void damaged();
    void hashForm_data();
    void hashForm();
    void deliveredNeverReplaces();
    void storeReplaces();
    void storeKeepsTheOtherGroups();
    void storeRefuses_data();
    void storeRefuses();
    void longestPasswordTheScreenTakes();
    void storeRemovesStaleTemporaries();
    void defaultPath_data();
    void defaultPath();
    void tool();
    void toolRefuses_data();
    void toolRefuses();
    void ctrlCAtThePromptRestoresEcho();

private:
    // The status is the tool's exit code, or -1 when it did not start or ended by a crash or
    // signal. The output holds standard output and standard error together.
    struct Run {
        int status;
        QByteArray output;
    };
    Run run(const QString &configHome, const QStringList &command, const QByteArray &input);
};

void CredentialsTest::missingSettingIsDelivered()
{
    // With no umask the modes below are the ones the code asked for. Under 077, a folder created
    // carelessly with 0777 would also show as 0700.
    const auto umask = withUmask(0);
    QTemporaryDir dir;
    // Neither folder exists yet, so loading has to make both as well as the file.
    const QString path = dir.filePath("not/yet/Quorin.conf");
    OperatorCredentials credentials = OperatorCredentials::loadOrCreate(path);
    QVERIFY2(credentials.isUsable(), qPrintable(credentials.message()));
    QCOMPARE(mode(path), 0600u);
    QCOMPARE(mode(dir.filePath("not")), 0700u);
    QCOMPARE(mode(dir.filePath("not/yet")), 0700u);
    const QByteArray text = fileContents(path);
    QVERIFY(text.startsWith("[operator]\n"));
    QVERIFY(text.contains("\nuser=admin\n"));
    QVERIFY(text.contains(QByteArray("\npassword_hash=\"") + OperatorCredentials::deliveredHash + "\"\n"));
    // The delivered password must not stand in the file in clear. This also needs a delivered hash
    // that does not happen to contain these three digits.
    QVERIFY(!text.contains("123"));
    QCOMPARE(credentials.check("admin", "123"), Verdict::Accepted);
    QCOMPARE(credentials.check("admin", "1234"), Verdict::Refused);
    // No stray temporary file is left beside it.
    QCOMPARE(QDir(dir.filePath("not/yet")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void CredentialsTest::damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray hash = QByteArray("\"") + OperatorCredentials::deliveredHash + "\"";
    // An empty file is not a missing one: it counts as damaged and is left alone, while a missing
    // one gets the delivered setting.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a setting") << QByteArray("\x89PNG\r\n\x1a\n binary junk");
    QTest::newRow("no hash") << QByteArray("[operator]\nuser=admin\n");
    QTest::newRow("no user") << QByteArray("[operator]\npassword_hash=" + hash + "\n");
    QTest::newRow("blank user") << QByteArray("[operator]\nuser=\"  \"\npassword_hash=" + hash + "\n");
    // This is the delivered password itself, which must not be accepted in place of a hash.
    QTest::newRow("clear password") << QByteArray("[operator]\nuser=admin\npassword_hash=123\n");
    QTest::newRow("cut hash") << QByteArray("[operator]\nuser=admin\npassword_hash=\"$argon2id$v=19$m=65536\"\n");
    // Without quotes QSettings reads a list of three: the part up to m=65536, then t=2, then
    // p=1$x$y.
    QTest::newRow("hash as a list") << QByteArray("[operator]\nuser=admin\npassword_hash=$argon2id$v=19$m=65536,t=2,p=1$x$y\n");
    // QSettings gives keys of [General] without a group prefix, so they are found as user and
    // password_hash, not under operator/.
    QTest::newRow("other group") << QByteArray("[General]\nuser=admin\npassword_hash=" + hash + "\n");
    // The text holds a NUL, so the row below passes the length explicitly. Built from the pointer
    // alone, the array would end after "ad". The 1 taken off is the literal's own terminator.
    const char controls[] = "[operator]\nuser=ad\0min\x01\xff\xfe\npassword_hash=\x80\x81\n";
    QTest::newRow("control bytes") << QByteArray(controls, sizeof controls - 1);
}

void CredentialsTest::damaged()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    writeFile(path, bytes);

    // Loading must neither repair nor replace a damaged file. The delivered password is tried
    // below to show that there is no fallback to it: the answer is NotChecked, and the bytes on
    // disk stay as they were.
    OperatorCredentials credentials = OperatorCredentials::loadOrCreate(path);
    QCOMPARE(credentials.problem(), Problem::Damaged);
    // The path belongs in the detail and must stay out of the message.
    QVERIFY(credentials.detail().contains(path));
    QVERIFY(!credentials.message().contains(path));
    QCOMPARE(credentials.check("admin", "123"), Verdict::NotChecked);
    QCOMPARE(fileContents(path), bytes);
}

// The hash is read strictly, and its costs are bounded so that no setting
// makes a check run for years or take gigabytes.
void CredentialsTest::hashForm_data()
{
    QTest::addColumn<QByteArray>("hash");
    QTest::addColumn<bool>("usable");
    // The bounds are taken from PasswordHash, so the rows at and just above them follow when they
    // change.
    const QByteArray most = QByteArray::number(PasswordHash::maxMemoryKiB);
    const QByteArray passes = QByteArray::number(PasswordHash::maxPasses);
    QTest::newRow("what the tool writes") << withCosts("m=65536,t=2,p=1") << true;
    QTest::newRow("the most memory") << withCosts("m=" + most + ",t=2,p=1") << true;
    QTest::newRow("the most passes") << withCosts("m=65536,t=" + passes + ",p=1") << true;
    // The least libsodium takes is 8 KiB and one pass. The row with m=7 is just below that.
    QTest::newRow("libsodium's least") << withCosts("m=8,t=1,p=1") << true;
    QTest::newRow("memory over the bound") << withCosts("m=" + QByteArray::number(PasswordHash::maxMemoryKiB + 1) + ",t=2,p=1") << false;
    // The memory cost counts KiB: 4194304 KiB are 4 GiB.
    QTest::newRow("4 GiB") << withCosts("m=4194304,t=1,p=1") << false;
    QTest::newRow("passes over the bound") << withCosts("m=65536,t=" + QByteArray::number(PasswordHash::maxPasses + 1) + ",p=1") << false;
    // This is the largest 32-bit number, so it can be read without overflow and has to be refused
    // by the bound.
    QTest::newRow("passes for years") << withCosts("m=65536,t=4294967295,p=1") << false;
    // 4294967298 is 2^32 + 2. Cut to 32 bits it would become 2, the ordinary number of passes, and
    // slip under the bound.
    QTest::newRow("passes past 32 bits") << withCosts("m=65536,t=4294967298,p=1") << false;
    QTest::newRow("less memory than libsodium takes") << withCosts("m=7,t=1,p=1") << false;
    QTest::newRow("two lanes") << withCosts("m=65536,t=2,p=2") << false;
    // The number is the same as the ordinary one, but the text is not in its one accepted form.
    QTest::newRow("leading zero") << withCosts("m=065536,t=2,p=1") << false;
    QTest::newRow("costs in another order") << withCosts("t=2,m=65536,p=1") << false;
    QTest::newRow("blank among the costs") << withCosts("m=65536, t=2,p=1") << false;
    // Argon2 writes its version as a decimal number: 19 is 0x13, version 1.3, and 16 is 0x10,
    // version 1.0.
    QTest::newRow("older Argon2 version") << QByteArray(OperatorCredentials::deliveredHash).replace("v=19", "v=16") << false;
    QTest::newRow("Argon2i") << QByteArray(OperatorCredentials::deliveredHash).replace("argon2id", "argon2i") << false;
    // The salt's 22 characters become 21. Base64 never leaves a single character over after groups
    // of four, so this cannot be decoded.
    QTest::newRow("salt cut short") << QByteArray(OperatorCredentials::deliveredHash).replace("UKnB3YB4oWWsl7j4y4pbdJ", "UKuL4EQ4fIZzs3u2j4cvi") << false;
    QTest::newRow("padded digest") << QByteArray(OperatorCredentials::deliveredHash) + "=" << false;
    // In base64 '8' is 60 (111100) and '9' is 61 (111101). Where the last character has spare low
    // bits, a lenient reader would get the same digest from both, so two texts would stand for one
    // hash.
    QTest::newRow("stray bits at the digest's end") << QByteArray(OperatorCredentials::deliveredHash).replace("J4y8", "J4y9") << false;
}

void CredentialsTest::hashForm()
{
    QFETCH(QByteArray, hash);
    QFETCH(bool, usable);
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    writeFile(path, settingWithHash(hash));
    // Only the reading is tested. No password is checked here, so the rows with the highest costs
    // do not make this test compute a hash.
    const OperatorCredentials credentials = OperatorCredentials::loadOrCreate(path);
    QCOMPARE(credentials.problem(), usable ? Problem::None : Problem::Damaged);
}

// The delivered setting never replaces one that appeared since the program
// looked, such as the tool's.
void CredentialsTest::deliveredNeverReplaces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    QCOMPARE(OperatorCredentials::store(path, "chef", "kitchen 9"), StoreError::None);
    const QByteArray stored = fileContents(path);
    // Finding a setting already there is a success, not a problem, and its bytes must stay.
    QCOMPARE(OperatorCredentials::createDelivered(path), Problem::None);
    QCOMPARE(fileContents(path), stored);

    // The link points at nothing. QFile::exists follows links and would report the name as free,
    // though it is taken. The link must survive, and its target must not be created through it.
    const QString link = dir.filePath("link.conf");
    QVERIFY(QFile::link(dir.filePath("nothing-here"), link));
    QCOMPARE(OperatorCredentials::createDelivered(link), Problem::None);
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(!QFile::exists(dir.filePath("nothing-here")));
    // QDir lists a dangling link only with the System filter, so the two entries are the setting
    // and the link. A third would be a temporary left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

void CredentialsTest::storeReplaces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    writeFile(path, "damaged beyond repair");
    // Others may write the old file. The new one must get 0600 and not take over these
    // permissions.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther);

    // The name has a blank and characters outside ASCII, so it must survive being written to the
    // file and read back.
    QCOMPARE(OperatorCredentials::store(path, "王 师傅", "long secret 42"), StoreError::None);
    QCOMPARE(mode(path), 0600u);
    QVERIFY(!fileContents(path).contains("long secret"));
    OperatorCredentials credentials = OperatorCredentials::loadOrCreate(path);
    QCOMPARE(credentials.check(QString::fromUtf8("王 师傅"), "long secret 42"), Verdict::Accepted);
    QCOMPARE(credentials.check(QString::fromUtf8("王 师傅"), "long secret 4"), Verdict::Refused);
}

// The terminal's journal setting lives in the same file.
void CredentialsTest::storeKeepsTheOtherGroups()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    writeFile(path, deliveredSetting() + "\n[journal]\nengine=postgresql\nhost=192.168.1.10\n");
    QCOMPARE(OperatorCredentials::store(path, "chef", "long secret 42"), StoreError::None);
    QCOMPARE(mode(path), 0600u);
    // Reading with plain QSettings checks the file itself, independently of how
    // OperatorCredentials reads it.
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value("journal/engine").toString(), "postgresql");
    QCOMPARE(settings.value("journal/host").toString(), "192.168.1.10");
    QCOMPARE(settings.value("operator/user").toString(), "chef");
    QCOMPARE(OperatorCredentials::loadOrCreate(path).check("chef", "long secret 42"), Verdict::Accepted);
}

void CredentialsTest::storeRefuses_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<StoreError>("error");
    // Each 'x' is one byte and one character, so this is exactly one over the limit however length
    // is counted.
    const QByteArray tooLong(OperatorCredentials::maxLength + 1, 'x');
    QTest::newRow("empty user") << QByteArray() << QByteArray("pw") << StoreError::BlankUser;
    QTest::newRow("blank user") << QByteArray(" \t ") << QByteArray("pw") << StoreError::BlankUser;
    QTest::newRow("empty password") << QByteArray("chef") << QByteArray() << StoreError::EmptyPassword;
    // 0xCD opens a two-byte sequence, but 0xF5 cannot continue one.
    QTest::newRow("user name in GBK") << QByteArray("\xcd\xf5") << QByteArray("pw") << StoreError::UserNotUtf8;
    QTest::newRow("password in GBK") << QByteArray("chef") << QByteArray("\xcd\xf5\xca\xa6\xb8\xb5") << StoreError::PasswordNotUtf8;
    // These bytes would decode to U+D800, half of a surrogate pair, which UTF-8 forbids.
    QTest::newRow("surrogate in UTF-8") << QByteArray("chef") << QByteArray("\xed\xa0\x80") << StoreError::PasswordNotUtf8;
    // This is '/' (U+002F) spread over two bytes, where UTF-8 allows only the one-byte form.
    QTest::newRow("overlong UTF-8") << QByteArray("chef") << QByteArray("\xc0\xaf") << StoreError::PasswordNotUtf8;
    QTest::newRow("user name longer than the entry") << tooLong << QByteArray("pw") << StoreError::UserTooLong;
    QTest::newRow("password longer than the entry") << QByteArray("chef") << tooLong << StoreError::PasswordTooLong;
    // No key types a control character into the login screen's entries.
    QTest::newRow("user name with a line break") << QByteArray("che\nf") << QByteArray("pw") << StoreError::UserNotTypable;
    QTest::newRow("password with a tab") << QByteArray("chef") << QByteArray("pass\tword") << StoreError::PasswordNotTypable;
    QTest::newRow("password with ESC") << QByteArray("chef") << QByteArray("pw\x1b") << StoreError::PasswordNotTypable;
    // The bytes are one Chinese character followed by U+0085. Both bytes of the control are above
    // 0x7F, so it is only seen after decoding.
    QTest::newRow("password with a C1 control")
        << QByteArray("chef") << QByteArray("\xe5\xaf\x86\xc2\x85") << StoreError::PasswordNotTypable;
    // Characters outside the first plane take two of the entry's places.
    QTest::newRow("password of wide characters") << QByteArray("chef")
        << QByteArray("\xf0\x9f\x8d\x9c").repeated(OperatorCredentials::maxLength / 2 + 1)
        << StoreError::PasswordTooLong;
}

void CredentialsTest::storeRefuses()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(StoreError, error);
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    // A refused store must leave no file at all, not even an empty one.
    QCOMPARE(OperatorCredentials::store(path, user, password), error);
    QVERIFY(!QFile::exists(path));
}

// The longest password the login screen's entry takes can be set, and works.
void CredentialsTest::longestPasswordTheScreenTakes()
{
    // The limit is compared with a real entry, so a change to either shows up here.
    QCOMPARE(OperatorCredentials::maxLength, QLineEdit().maxLength());
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    // This character is one UTF-16 unit but three bytes in UTF-8. The password fits only if the
    // limit counts units as the entry does, not bytes.
    const QString longest(OperatorCredentials::maxLength, QChar(0x4e2d));
    QCOMPARE(OperatorCredentials::store(path, "chef", longest.toUtf8()), StoreError::None);
    QCOMPARE(OperatorCredentials::loadOrCreate(path).check("chef", longest), Verdict::Accepted);
}

// What a killed tool left behind goes with the next write; what another one
// is writing now stays.
void CredentialsTest::storeRemovesStaleTemporaries()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorin.conf");
    // Leftovers are a dot, the setting's file name and six more characters, with or without .lock.
    const QStringList stale {dir.filePath(".Quorin.conf.AbC123"), dir.filePath(".Quorin.conf.AbC123.lock")};
    const QString current = dir.filePath(".Quorin.conf.XyZ789");
    for (const QString &leftover : stale + QStringList {current})
        writeFile(leftover, "[operator]\n");
    for (const QString &leftover : stale) {
        // setFileTime needs an open file. The two stale ones are dated back two minutes, while the
        // current one keeps the time it was just written, so age is what tells them apart.
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                 QFileDevice::FileModificationTime));
    }

    QCOMPARE(OperatorCredentials::store(path, "chef", "kitchen 9"), StoreError::None);
    for (const QString &leftover : stale)
        QVERIFY2(!QFile::exists(leftover), qPrintable(leftover));
    QVERIFY(QFile::exists(current));
    QVERIFY(QFile::exists(path));
}

void CredentialsTest::defaultPath_data()
{
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QString>("path");
    QTest::newRow("absolute") << QByteArray("/srv/cook") << "/srv/cook/Quorin/Quorin.conf";
    // The empty array makes qputenv set an empty value, which the XDG base directory rules treat
    // like an unset variable.
    QTest::newRow("unset") << QByteArray() << "/home/cook/.config/Quorin/Quorin.conf";
    // The same rules say that a relative path is to be ignored.
    QTest::newRow("relative, ignored") << QByteArray("cook/config") << "/home/cook/.config/Quorin/Quorin.conf";
}

void CredentialsTest::defaultPath()
{
    QFETCH(QByteArray, configHome);
    QFETCH(QString, path);
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // A failing QCOMPARE returns from the test at once, so only a guard makes sure that later
    // tests do not run with the made-up home.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
    });
    qputenv("HOME", "/home/cook");
    qputenv("XDG_CONFIG_HOME", configHome);
    QCOMPARE(OperatorCredentials::defaultPath(), path);
}

// Starts the command directly, without a shell, writes the input and closes it, then waits up to a
// minute. The settings folder is redirected through XDG_CONFIG_HOME, so the user's own setting is
// not touched.
CredentialsTest::Run CredentialsTest::run(const QString &configHome, const QStringList &command,
                                          const QByteArray &input)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", configHome);
    process.setProcessEnvironment(environment);
    // Refusals may go to standard error, and merging the channels lets one check cover all that
    // was printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    if (!process.waitForStarted())
        return {-1, {}};
    process.write(input);
    // Closing gives the tool its end of input once the bytes are written. Without it, a command
    // given no line end could wait forever.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A crash is told apart from an exit code, so toolRefuses, which wants a status above 0, does
    // not take a crash for a refusal.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll()};
}

void CredentialsTest::tool()
{
    // Under umask 000 the folders it makes, the configuration folder among
    // them, are still the user's alone.
    const auto umask = withUmask(0);
    QTemporaryDir dir;
    const QString configHome = dir.filePath("config");
    const QString path = configHome + "/Quorin/Quorin.conf";

    // The local variable hides the method of the same name, hence this->run. The password goes in
    // on standard input, and the output must not repeat it.
    const Run run = this->run(configHome, {::tool, "chef"}, "kitchen 9\n");
    QCOMPARE(run.status, 0);
    QVERIFY(run.output.contains(QFile::encodeName(path)));
    QVERIFY(!run.output.contains("kitchen"));
    QVERIFY(!fileContents(path).contains("kitchen"));
    QCOMPARE(mode(path), 0600u);
    QCOMPARE(mode(configHome), 0700u);
    QCOMPARE(mode(configHome + "/Quorin"), 0700u);

    OperatorCredentials credentials = OperatorCredentials::loadOrCreate(path);
    QCOMPARE(credentials.check("chef", "kitchen 9"), Verdict::Accepted);
    // The right password with another user name is refused too, and below, the delivered password
    // no longer works.
    QCOMPARE(credentials.check("admin", "kitchen 9"), Verdict::Refused);
    QCOMPARE(credentials.check("chef", "123"), Verdict::Refused);
}

void CredentialsTest::toolRefuses_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QByteArray>("input");
    const QByteArray longest(3 * OperatorCredentials::maxLength, 'x');
    QTest::newRow("no user") << QStringList {::tool} << QByteArray("pw\n");
    QTest::newRow("blank user") << QStringList {::tool, "  "} << QByteArray("pw\n");
    // Arguments can be seen in the process list, so a password given there is refused even though
    // a valid one follows on the input.
    QTest::newRow("password on the command line") << QStringList {::tool, "chef", "pw"} << QByteArray("pw\n");
    QTest::newRow("empty password") << QStringList {::tool, "chef"} << QByteArray("\n");
    // Here the input ends before any line, while the row above sends an empty line.
    QTest::newRow("no input") << QStringList {::tool, "chef"} << QByteArray();
    QTest::newRow("password in GBK") << QStringList {::tool, "chef"} << QByteArray("\xcd\xf5\xca\xa6\xb8\xb5\n");
    // QProcess passes arguments as UTF-8; the shell's printf gives GBK's 王.
    QTest::newRow("user name in GBK")
        << QStringList {"/bin/sh", "-c", "exec \"$0\" \"$(printf '\\315\\365')\"", ::tool}
        << QByteArray("pw\n");
    QTest::newRow("password longer than the entry")
        << QStringList {::tool, "chef"} << QByteArray(OperatorCredentials::maxLength + 1, 'x') + "\n";
    QTest::newRow("password with a tab") << QStringList {::tool, "chef"} << QByteArray("pass\tword\n");
    // The input is 1048576 bytes with no line end.
    QTest::newRow("1 MiB without a line end") << QStringList {::tool, "chef"} << QByteArray(1 << 20, 'x');
    // The shell takes the tool's path as $0 and connects its input to /dev/zero, which never ends.
    // The tool has to stop reading by itself instead of waiting for a line or the end.
    QTest::newRow("endless input")
        << QStringList {"/bin/sh", "-c", "exec \"$0\" chef </dev/zero", ::tool} << QByteArray();
}

void CredentialsTest::toolRefuses()
{
    QFETCH(QStringList, command);
    QFETCH(QByteArray, input);
    QTemporaryDir home;
    const QString path = home.filePath("Quorin/Quorin.conf");
    // A valid setting is put where the tool will look, so that the comparison at the end shows a
    // refusal leaves an existing file unchanged.
    OperatorCredentials::loadOrCreate(path);
    const QByteArray before = fileContents(path);

    const Run run = this->run(home.path(), command, input);
    QVERIFY(run.status > 0);
    QVERIFY2(run.output.startsWith("quorin-credentials: "), run.output.constData());
    // Even for names and passwords in other encodings the message must be plain ASCII, so the
    // offending bytes are not echoed back.
    QVERIFY2(isAscii(run.output), run.output.constData());
    QCOMPARE(fileContents(path), before);
}

// Ctrl-C at the password prompt ends the tool with the terminal's echo on.
void CredentialsTest::ctrlCAtThePromptRestoresEcho()
{
    QTemporaryDir home;
    int terminal = -1;
    int toolSide = -1;
    // What is written to terminal reaches the tool as typed keys, and what the tool prints is read
    // there. toolSide is the end the tool uses as its terminal.
    QVERIFY(::openpty(&terminal, &toolSide, nullptr, nullptr, nullptr) == 0);
    const auto closeBoth = qScopeGuard([&] {
        ::close(terminal);
        ::close(toolSide);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home.path());
    // The environment is built before the fork. envp only points into these arrays, so they must
    // stay alive and unchanged until the child has called execle.
    std::vector<QByteArray> variables;
    for (const QString &variable : environment.toStringList())
        variables.push_back(variable.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const QByteArray program = QFile::encodeName(::tool);

    // The child must not return into the test. If the exec fails it leaves with _exit, which skips
    // destructors, so it cannot remove the parent's temporary folder.
    const pid_t child = ::fork();
    if (child == 0) {
        // A session of its own whose controlling terminal is the pty, so
        // that Ctrl-C typed there signals the tool.
        ::close(terminal);
        // login_tty starts a new session, makes the pty its controlling terminal and puts it on
        // standard input, output and error.
        if (::login_tty(toolSide) == 0)
            ::execle(program.constData(), "quorin-credentials", "chef", nullptr, envp.data());
        ::_exit(127);
    }
    QVERIFY(child > 0);
    // Ctrl-C must come while the tool is at its prompt. Sent earlier, it could end the tool before
    // the terminal's echo was ever touched.
    QVERIFY(waitForText(terminal, "New password: "));
    // Byte 3 is what Ctrl-C types. The terminal itself turns it into SIGINT for the tool.
    QCOMPARE(::write(terminal, "\x03", 1), ssize_t(1));
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The tool must end by the signal, not by an ordinary exit code, so that whoever started it
    // can see it was interrupted.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGINT);
    termios after {};
    // The parent still holds toolSide open, so the terminal and the settings the tool left on it
    // can be read after its end.
    QCOMPARE(::tcgetattr(toolSide, &after), 0);
    QVERIFY(after.c_lflag & ECHO);
    QVERIFY(!QFile::exists(home.filePath("Quorin/Quorin.conf")));
}

// With Qt Widgets in use this makes a QApplication, which the QLineEdit in
// longestPasswordTheScreenTakes needs. The .moc file is included because the Q_OBJECT class is
// defined in a source file.
QTEST_MAIN(CredentialsTest)
#include "tst_credentials.moc"
