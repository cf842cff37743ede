#include "OperatorCredentials.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sodium.h>

#include <cstdio>

namespace {

const char *const userKey = "operator/user";
const char *const hashKey = "operator/password_hash";

// Argon2id hash of the delivered password, written when no setting exists.
const char *const deliveredHash =
    "$argon2id$v=19$m=65536,t=2,p=1$UKkL1KH2lQBit7j8m1hktQ$"
    "uIcAnnWy38S+q5q28psGtooFN33mowdvlbVtfifJ4y8";

QString tr(const char *text)
{
    return QCoreApplication::translate("OperatorCredentials", text);
}

} // namespace

const char *const OperatorCredentials::deliveredUser = "admin";

QString OperatorCredentials::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quorin/Quorin.conf");
}

bool OperatorCredentials::initSodium()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool OperatorCredentials::isValidHash(const QByteArray &hash)
{
    return initSodium() && hash.startsWith("$argon2id$") && hash.size() < crypto_pwhash_STRBYTES
        && crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != -1;
}

OperatorCredentials OperatorCredentials::damaged(const QString &path, const QString &why)
{
    OperatorCredentials credentials;
    credentials.m_path = path;
    credentials.m_problem = why;
    return credentials;
}

OperatorCredentials OperatorCredentials::load(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        QString error;
        if (!storeHash(path, QString::fromLatin1(deliveredUser), deliveredHash, &error))
            return damaged(path, tr("无法创建登录设置文件 %1（%2），暂时无法登录。")
                                     .arg(QDir::toNativeSeparators(path), error));
        info.refresh();
    }
    if (!info.isFile())
        return damaged(path, tr("登录设置 %1 不是可读的文件，修复之前无法登录。").arg(QDir::toNativeSeparators(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return damaged(path, tr("无法读取登录设置文件 %1，修复之前无法登录。").arg(QDir::toNativeSeparators(path)));
    file.close();

    QSettings settings(path, QSettings::IniFormat);
    const QVariant user = settings.value(QLatin1String(userKey));
    const QVariant hash = settings.value(QLatin1String(hashKey));
    if (settings.status() != QSettings::NoError || user.typeId() != QMetaType::QString
        || hash.typeId() != QMetaType::QString || user.toString().trimmed().isEmpty()
        || !isValidHash(hash.toString().toLatin1()))
        return damaged(path, tr("登录设置文件 %1 已损坏，修复之前无法登录。").arg(QDir::toNativeSeparators(path)));

    OperatorCredentials credentials;
    credentials.m_path = path;
    credentials.m_user = user.toString();
    credentials.m_hash = hash.toString().toLatin1();
    return credentials;
}

bool OperatorCredentials::matchesUser(const QString &typed) const
{
    return isUsable() && typed == m_user;
}

bool OperatorCredentials::matchesPassword(const QString &typed) const
{
    if (!isUsable())
        return false;
    QByteArray password = typed.toUtf8();
    const bool match = crypto_pwhash_str_verify(m_hash.constData(), password.constData(),
                                                quint64(password.size()))
        == 0;
    sodium_memzero(password.data(), size_t(password.size()));
    return match;
}

bool OperatorCredentials::store(const QString &path, const QString &user,
                                const QByteArray &password, QString *error)
{
    if (user.trimmed().isEmpty()) {
        *error = tr("the user name is empty");
        return false;
    }
    if (password.isEmpty()) {
        *error = tr("the password is empty");
        return false;
    }
    if (!initSodium()) {
        *error = tr("the password library could not be started");
        return false;
    }
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.constData(), quint64(password.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0) {
        *error = tr("not enough memory to hash the password");
        return false;
    }
    return storeHash(path, user, QByteArray(hash), error);
}

bool OperatorCredentials::storeHash(const QString &path, const QString &user,
                                    const QByteArray &hash, QString *error)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        *error = tr("the folder %1 cannot be created")
                     .arg(QDir::toNativeSeparators(target.absolutePath()));
        return false;
    }
    // Written beside the target under a private mode, then renamed over it,
    // so the file is never seen half written or readable by others.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.Quorin.conf.XXXXXX"));
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        *error = tr("the folder %1 cannot be written")
                     .arg(QDir::toNativeSeparators(target.absolutePath()));
        return false;
    }
    const QString temporaryPath = temporary.fileName();
    temporary.close();
    {
        QSettings settings(temporaryPath, QSettings::IniFormat);
        settings.setValue(QLatin1String(userKey), user);
        settings.setValue(QLatin1String(hashKey), QString::fromLatin1(hash));
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            QFile::remove(temporaryPath);
            *error = tr("the file %1 cannot be written").arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    if (!QFile::setPermissions(temporaryPath, QFile::ReadOwner | QFile::WriteOwner)
        || std::rename(QFile::encodeName(temporaryPath).constData(),
                       QFile::encodeName(path).constData())
            != 0) {
        QFile::remove(temporaryPath);
        *error = tr("the file %1 cannot be replaced").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}
