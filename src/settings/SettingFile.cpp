#include "settings/SettingFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// A temporary file older than this was left by a program that was killed.
constexpr qint64 staleSeconds = 60;

// The name, beside the setting, of a temporary file that becomes it.
QString temporaryPrefix(const QString &path)
{
    const QFileInfo target(path);
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.');
}

} // namespace

QString SettingFile::defaultPath()
{
    // The XDG rules ask to ignore a relative XDG_CONFIG_HOME.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Quorin/Quorin.conf");
}

SettingFile::Written SettingFile::replaceGroup(const QString &path, const QString &group,
                                               const QVariantMap &keys)
{
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        return Written::FolderNotCreated;
    const QString temporary = writeTemporary(path, group, keys, true);
    if (temporary.isEmpty())
        return Written::FileNotWritten;
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData())
        != 0) {
        QFile::remove(temporary);
        return Written::FileNotReplaced;
    }
    return Written::Yes;
}

SettingFile::Written SettingFile::createWithGroup(const QString &path, const QString &group,
                                                  const QVariantMap &keys)
{
    if (!makePrivateFolder(QFileInfo(path).absolutePath()))
        return Written::FolderNotCreated;
    const QString temporary = writeTemporary(path, group, keys, false);
    if (temporary.isEmpty())
        return Written::FileNotWritten;
    // A link is made only where no file is.
    const bool placed =
        ::link(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0
        || errno == EEXIST;
    QFile::remove(temporary);
    return placed ? Written::Yes : Written::FileNotWritten;
}

bool SettingFile::makePrivateFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).path();
    if (parent == folder || !makePrivateFolder(parent))
        return false;
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

// A tool or program killed while writing leaves its temporary file behind,
// and QSettings' lock file beside it.
void SettingFile::removeStaleTemporaries(const QString &path)
{
    const QFileInfo prefix(temporaryPrefix(path));
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-staleSeconds);
    const QFileInfoList leftovers = QDir(prefix.path()).entryInfoList(
        {prefix.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &leftover : leftovers) {
        if (leftover.lastModified() < stale)
            QFile::remove(leftover.filePath());
    }
}

// Writes the setting to a new file of mode 0600 beside `path` and returns
// its name; empty when it cannot be written. The other groups come from
// the file at `path` when it can be read whole: nothing is kept of a
// damaged one.
QString SettingFile::writeTemporary(const QString &path, const QString &group,
                                    const QVariantMap &keys, bool keepOtherGroups)
{
    removeStaleTemporaries(path);
    QTemporaryFile temporary(temporaryPrefix(path) + QStringLiteral("XXXXXX"));
    temporary.setAutoRemove(false);
    if (!temporary.open())
        return QString();
    const QString name = temporary.fileName();
    temporary.close();
    QSettings settings(name, QSettings::IniFormat);
    if (keepOtherGroups && QFileInfo(path).isFile()) {
        const QSettings old(path, QSettings::IniFormat);
        const QString ours = group + QLatin1Char('/');
        const QStringList kept = old.status() == QSettings::NoError ? old.allKeys() : QStringList();
        for (const QString &key : kept) {
            if (!key.startsWith(ours))
                settings.setValue(key, old.value(key));
        }
    }
    for (auto key = keys.cbegin(); key != keys.cend(); ++key)
        settings.setValue(group + QLatin1Char('/') + key.key(), key.value());
    settings.sync();
    if (settings.status() != QSettings::NoError
        || !QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner)) {
        QFile::remove(name);
        return QString();
    }
    return name;
}
