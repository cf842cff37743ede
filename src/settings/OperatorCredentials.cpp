/*
 * Loads, checks and stores the operator's login, with SettingFile doing the writing and
 * PasswordHash the hashing. loadOrCreate() puts the delivered setting in place where nothing is,
 * then read() yields either a usable object or one from unusable() that carries only the path and
 * a Problem. check() tests a typed pair against the loaded hash, and message() and detail() turn
 * the Problem into text. store() works apart from loaded objects: it validates, hashes and writes,
 * so an object loaded earlier keeps the old login until the setting is loaded again.
 */
#include "settings/OperatorCredentials.h"

#include "settings/SettingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const group = "operator";
const char *const userKey = "operator/user";
const char *const hashKey = "operator/password_hash";

// The [operator] group's keys for this user name and hash.
QVariantMap keys(const QString &user, const QByteArray &hash)
{
    return {{QStringLiteral("user"), user}, {QStringLiteral("password_hash"), QString::fromLatin1(hash)}};
}

// The length in UTF-16 code units, or -1 when `utf8` is not valid UTF-8.
qsizetype utf16Length(const QByteArray &utf8)
{
    QStringDecoder decoder(QStringConverter::Utf8);
    // decode() only returns a lazy object; the conversion to QString runs the decoder, so
    // hasError() means something only after this line.
    QString text = decoder.decode(utf8);
    const qsizetype length = decoder.hasError() ? -1 : text.size();
    // The text may be a password in clear, so it is overwritten before its memory is freed; each
    // QChar takes two bytes.
    sodium_memzero(text.data(), size_t(text.size()) * sizeof(QChar));
    return length;
}

// Whether valid UTF-8 holds a control character, U+0000 to U+001F, U+007F
// or U+0080 to U+009F; read as bytes, so that a password is not copied.
bool holdsControl(const QByteArray &utf8)
{
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Unsigned, because a signed char would make every byte from 0x80 up negative and so less
        // than 0x20.
        const auto byte = static_cast<unsigned char>(utf8.at(i));
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8.at(i + 1)) : 0;
        // U+0080 to U+009F are the byte pairs C2 80 to C2 9F; C2 A0, the no-break space, passes.
        // The last byte gets a `next` of 0, so nothing is read past the end.
        if (byte < 0x20 || byte == 0x7f || (byte == 0xc2 && next >= 0x80 && next <= 0x9f))
            return true;
    }
    return false;
}

} // namespace

const char *const OperatorCredentials::deliveredUser = "admin";
const char *const OperatorCredentials::deliveredHash =
    "$argon2id$v=19$m=65536,t=2,p=1$UKkL1KH2lQBit7j8m1hktQ$"
    "uIcAnnWy38S+q5q28psGtooFN33mowdvlbVtfifJ4y8";

QString OperatorCredentials::defaultPath()
{
    return SettingFile::defaultPath();
}

OperatorCredentials OperatorCredentials::unusable(const QString &path, Problem problem)
{
    OperatorCredentials credentials;
    credentials.m_path = path;
    credentials.m_problem = problem;
    return credentials;
}

OperatorCredentials OperatorCredentials::loadOrCreate(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; isSymLink() catches that case, so
    // read() reports NotAFile instead of a creation being tried.
    if (!info.exists() && !info.isSymLink()) {
        const Problem problem = createDelivered(path);
        if (problem != Problem::None)
            return unusable(path, problem);
    }
    return read(path);
}

OperatorCredentials OperatorCredentials::read(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return unusable(path, Problem::NotAFile);
    QFile file(path);
    struct stat status {};
    if (!file.open(QIODevice::ReadOnly) || ::fstat(file.handle(), &status) != 0)
        return unusable(path, Problem::Unreadable);
    if (status.st_uid != ::geteuid())
        return unusable(path, Problem::NotOwned);
    // Only the write bits count: mode 0664 gives 0664 & 0022 = 0020 and is refused, while 0644
    // gives 0.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return unusable(path, Problem::OpenToOthers);
    file.close();

    QSettings settings(path, QSettings::IniFormat);
    const QVariant user = settings.value(QLatin1String(userKey));
    const QVariant hash = settings.value(QLatin1String(hashKey));
    OperatorCredentials credentials;
    credentials.m_path = path;
    credentials.m_user = user.toString();
    credentials.m_hash = PasswordHash::fromText(hash.toString().toLatin1());
    // A missing key gives an invalid QVariant, and an INI value with unquoted commas a
    // QStringList; both fail the type test. The hash holds commas (m=65536,t=2,p=1), so one
    // entered by hand needs its quotes. trimmed() serves the blank test alone: m_user keeps its
    // outer spaces.
    if (settings.status() != QSettings::NoError || user.typeId() != QMetaType::QString
        || hash.typeId() != QMetaType::QString || credentials.m_user.trimmed().isEmpty()
        || !credentials.m_hash.isValid())
        return unusable(path, Problem::Damaged);
    return credentials;
}

QString OperatorCredentials::message() const
{
    // The file by its name only; where it is, is in the details.
    const QString file = QFileInfo(m_path).fileName();
    const auto cannotLogIn = [](const QString &what) {
        return tr("%1，修复之前无法登录。请告诉管理这台终端的人。").arg(what);
    };
    switch (m_problem) {
    case Problem::None:
        return QString();
    case Problem::FolderNotCreated:
        return cannotLogIn(tr("无法为登录设置文件 %1 创建文件夹").arg(file));
    case Problem::FileNotWritten:
        return cannotLogIn(tr("无法写入登录设置文件 %1（磁盘可能满了）").arg(file));
    case Problem::NotAFile:
        return cannotLogIn(tr("登录设置 %1 不是可读的文件").arg(file));
    case Problem::Unreadable:
        return cannotLogIn(tr("无法读取登录设置文件 %1").arg(file));
    case Problem::Damaged:
        return cannotLogIn(tr("登录设置文件 %1 已损坏").arg(file));
    case Problem::NotOwned:
        return cannotLogIn(tr("登录设置文件 %1 不属于当前用户").arg(file));
    case Problem::OpenToOthers:
        return cannotLogIn(tr("登录设置文件 %1 可被其他用户修改").arg(file));
    case Problem::NoMemoryToCheck:
        return tr("内存不足，无法核对密码（需要约 %1 兆字节）。请关闭其他程序后再试。")
            .arg(memoryMiB());
    }
    return QString();
}

QString OperatorCredentials::detail() const
{
    const QString file = QDir::toNativeSeparators(m_path);
    const QString again = tr("set the login again with quorin-credentials");
    switch (m_problem) {
    case Problem::None:
        return QString();
    case Problem::FolderNotCreated:
        return tr("cannot create the folder of %1").arg(file);
    case Problem::FileNotWritten:
        return tr("cannot write %1 (the disk is full or the folder is not writable)").arg(file);
    case Problem::NotAFile:
        return tr("%1 is not a readable file: remove it, then %2").arg(file, again);
    case Problem::Unreadable:
        return tr("%1 cannot be read: %2").arg(file, again);
    case Problem::Damaged:
        return tr("%1 is damaged: %2").arg(file, again);
    case Problem::NotOwned:
        return tr("%1 belongs to another user: as the user who runs Quorin, %2").arg(file, again);
    case Problem::OpenToOthers:
        // The two-argument arg() fills both %1 and the %2 in one pass, so a path that itself
        // contains %2 is left as it is.
        return tr("%1 may be changed by other users: run chmod 600 %1, or %2").arg(file, again);
    case Problem::NoMemoryToCheck:
        return tr("the password check needs about %1 MiB of memory, which could not be had")
            .arg(memoryMiB());
    }
    return QString();
}

qint64 OperatorCredentials::memoryMiB() const
{
    // Rounds up: 65536 KiB gives 66559 / 1024 = 64, and the least cost, 8 KiB, gives 1031 / 1024 =
    // 1 rather than 0.
    return (m_hash.memoryKiB() + 1023) / 1024;
}

OperatorCredentials::Verdict OperatorCredentials::check(const QString &user,
                                                        const QString &password)
{
    if (!isUsable())
        return Verdict::NotChecked;
    // store() hashed the password's UTF-8 bytes, so the typed text must be put into the same
    // encoding.
    QByteArray typed = password.toUtf8();
    // The hash runs whatever the user name, so a wrong name costs as much as
    // the right one.
    const PasswordHash::Verdict verdict = m_hash.verify(typed);
    sodium_memzero(typed.data(), size_t(typed.size()));
    switch (verdict) {
    case PasswordHash::Verdict::Match:
        return user == m_user ? Verdict::Accepted : Verdict::Refused;
    case PasswordHash::Verdict::Mismatch:
        return Verdict::Refused;
    case PasswordHash::Verdict::NotComputed:
        m_problem = Problem::NoMemoryToCheck;
        return Verdict::NotChecked;
    }
    return Verdict::NotChecked;
}

OperatorCredentials::StoreError OperatorCredentials::checkUser(const QByteArray &user)
{
    const qsizetype length = utf16Length(user);
    // Tested first, because fromUtf8() below would replace bad bytes with U+FFFD instead of
    // reporting them.
    if (length < 0)
        return StoreError::UserNotUtf8;
    if (length > maxLength)
        return StoreError::UserTooLong;
    if (QString::fromUtf8(user).trimmed().isEmpty())
        return StoreError::BlankUser;
    // This comes after the blank test, so a lone tab counts as BlankUser and a tab between letters
    // as UserNotTypable.
    if (holdsControl(user))
        return StoreError::UserNotTypable;
    return StoreError::None;
}

OperatorCredentials::StoreError OperatorCredentials::checkPassword(const QByteArray &password)
{
    // Only zero bytes count as empty: a password of spaces is accepted, unlike a user name, and
    // nothing is trimmed.
    if (password.isEmpty())
        return StoreError::EmptyPassword;
    const qsizetype length = utf16Length(password);
    if (length < 0)
        return StoreError::PasswordNotUtf8;
    if (length > maxLength)
        return StoreError::PasswordTooLong;
    if (holdsControl(password))
        return StoreError::PasswordNotTypable;
    return StoreError::None;
}

OperatorCredentials::StoreError OperatorCredentials::store(const QString &path,
                                                           const QByteArray &user,
                                                           const QByteArray &password)
{
    if (const StoreError error = checkUser(user); error != StoreError::None)
        return error;
    if (const StoreError error = checkPassword(password); error != StoreError::None)
        return error;
    // Hashing comes after the cheap checks and before the file is touched, so a failure here
    // leaves the old login in force.
    const PasswordHash hash = PasswordHash::of(password);
    if (!hash.isValid())
        return StoreError::NoMemoryToHash;
    switch (SettingFile::replaceGroup(path, QLatin1String(group),
                                      keys(QString::fromUtf8(user), hash.text()))) {
    case SettingFile::Written::Yes:
        return StoreError::None;
    case SettingFile::Written::FolderNotCreated:
        return StoreError::FolderNotCreated;
    case SettingFile::Written::FileNotWritten:
        return StoreError::FileNotWritten;
    case SettingFile::Written::FileNotReplaced:
        return StoreError::FileNotReplaced;
    }
    return StoreError::FileNotWritten;
}

OperatorCredentials::Problem OperatorCredentials::createDelivered(const QString &path)
{
    // Only where no file is, so a setting that the tool wrote since the
    // check stays as it is.
    switch (SettingFile::createWithGroup(path, QLatin1String(group),
                                         keys(QString::fromLatin1(deliveredUser), deliveredHash))) {
    // Yes also covers a path that was taken meanwhile (link() failing with EEXIST); loadOrCreate()
    // then reads what is there.
    case SettingFile::Written::Yes:
        return Problem::None;
    case SettingFile::Written::FolderNotCreated:
        return Problem::FolderNotCreated;
    case SettingFile::Written::FileNotWritten:
    // createWithGroup() does not return FileNotReplaced; the case completes the switch, and
    // Problem has no value of its own for it.
    case SettingFile::Written::FileNotReplaced:
        return Problem::FileNotWritten;
    }
    return Problem::FileNotWritten;
}
