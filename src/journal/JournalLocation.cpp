/*
 * Builds the value that says where an order journal is kept, and converts it to and from the
 * [journal] group of an INI setting file. Reading starts from the default file, and a check that
 * fails returns that default with the problem marked on it, so settingProblem has to be looked at
 * before the location is used. settingKeys() is the way back: it leaves out a default path and
 * empty server values, which reading fills in again.
 */
#include "journal/JournalLocation.h"

#include "settings/SettingFile.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString engineKey = QStringLiteral("engine");
const QString pathKey = QStringLiteral("path");
const QString hostKey = QStringLiteral("host");
const QString portKey = QStringLiteral("port");
const QString databaseKey = QStringLiteral("database");
const QString userKey = QStringLiteral("user");

const QString sqliteName = QStringLiteral("sqlite");
const QString postgresqlName = QStringLiteral("postgresql");

} // namespace

JournalLocation JournalLocation::defaultFile()
{
    // GenericDataLocation carries no application name, so programs with different names get the
    // same path; the folder is therefore added by hand.
    return file(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                + QStringLiteral("/Quorin/orders.sqlite"));
}

JournalLocation JournalLocation::file(const QString &path)
{
    JournalLocation location;
    location.engine = Engine::SQLite;
    location.path = path;
    return location;
}

JournalLocation JournalLocation::server(const QString &host, int port, const QString &database,
                                        const QString &user)
{
    JournalLocation location;
    location.engine = Engine::PostgreSQL;
    location.host = host;
    location.port = port;
    location.database = database;
    location.user = user;
    return location;
}

JournalLocation JournalLocation::terminal()
{
    return fromSettingFile(SettingFile::defaultPath());
}

JournalLocation JournalLocation::fromSettingFile(const QString &path)
{
    const QSettings settings(path, QSettings::IniFormat);
    // QSettings names a grouped key "journal/path"; cutting the prefix leaves "path". A nested
    // "journal/a/b" becomes "a/b" and is refused below as unknown.
    const QString prefix = QLatin1String(settingGroup) + QLatin1Char('/');
    QVariantMap keys;
    for (const QString &key : settings.allKeys()) {
        if (key.startsWith(prefix))
            keys.insert(key.mid(prefix.size()), settings.value(key));
    }
    JournalLocation location = defaultFile();
    // The first problem found is the only one reported. The returned location still points at the
    // default file.
    auto bad = [&](SettingProblem problem, const QString &what) {
        location.settingProblem = problem;
        location.settingFile = path;
        location.badSetting = what;
        return location;
    };
    // The comparison is case-sensitive, so "SQLite" is refused. A missing file or group ends up as
    // sqlite without a path, which is the default file.
    const QString engine = keys.value(engineKey, sqliteName).toString();
    if (engine != sqliteName && engine != postgresqlName)
        return bad(SettingProblem::UnknownEngine, engine);
    // The other engine's keys count as unknown: host beside engine=sqlite is reported as
    // UnknownKey "host".
    const QStringList known = engine == sqliteName
        ? QStringList {engineKey, pathKey}
        : QStringList {engineKey, hostKey, portKey, databaseKey, userKey};
    for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
        if (!known.contains(key.key()))
            return bad(SettingProblem::UnknownKey, key.key());
    }
    if (engine == sqliteName) {
        if (!keys.contains(pathKey))
            return location;
        // A path key that is present but empty is not absolute either, so it is a RelativePath
        // problem and not the default.
        const QString file = keys.value(pathKey).toString();
        if (!QDir::isAbsolutePath(file))
            return bad(SettingProblem::RelativePath, file);
        return JournalLocation::file(file);
    }
    bool numeric = true;
    // Kept as text so that the message can quote it: "abc" fails the conversion, "70000" converts
    // but is out of range.
    const QString portText = keys.value(portKey, QStringLiteral("5432")).toString();
    const int port = portText.toInt(&numeric);
    if (!numeric || port < 1 || port > 65535)
        return bad(SettingProblem::BadPort, portText);
    return server(keys.value(hostKey).toString(), port, keys.value(databaseKey).toString(),
                  keys.value(userKey).toString());
}

QVariantMap JournalLocation::settingKeys() const
{
    if (engine == Engine::SQLite) {
        // The default file stays where the data folder is, wherever that goes.
        if (path == defaultFile().path)
            return {{engineKey, sqliteName}};
        return {{engineKey, sqliteName}, {pathKey, path}};
    }
    // The port is written even when it is 5432.
    QVariantMap keys {{engineKey, postgresqlName}, {portKey, port}};
    for (const auto &[key, value] :
         {std::pair {hostKey, host}, {databaseKey, database}, {userKey, user}}) {
        if (!value.isEmpty())
            keys.insert(key, value);
    }
    return keys;
}

QString JournalLocation::describe() const
{
    if (engine == Engine::SQLite)
        return QDir::toNativeSeparators(path);
    return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}
