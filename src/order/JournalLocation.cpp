/*
 * Describes where an order journal is kept, from given values or from the setting file, and turns
 * that description back into setting keys or a text for messages. terminal() passes the default
 * setting path to fromSettingFile(), which gathers the keys of the journal group, checks them
 * against the engine and ends in file(), server(), or the default file. settingKeys() goes the
 * other way with the same key names. Nothing here opens the journal itself.
 */
#include "JournalLocation.h"

#include "SettingFile.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Reading and writing share these names. Renaming one changes the file format: a setting file with
// the old name is then refused for an unknown key.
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

// A missing file or an empty group gives the default SQLite file. A faulty setting gives the
// default file too, but with `problem` set, and that text is what tells the two apart.
JournalLocation JournalLocation::fromSettingFile(const QString &path)
{
    const QString where = QDir::toNativeSeparators(path);
    const QSettings settings(path, QSettings::IniFormat);
    QVariantMap keys;
    for (const QString &key : settings.allKeys()) {
        // The group name and its slash are cut off, so the checks below see bare names such as
        // "port".
        if (key.startsWith(QLatin1String(settingGroup) + QLatin1Char('/')))
            keys.insert(key.mid(qsizetype(qstrlen(settingGroup)) + 1), settings.value(key));
    }
    JournalLocation location = defaultFile();
    auto bad = [&](const QString &why) {
        location.problem = tr("设置文件 %1 的 [journal] 部分有误：%2。修改之前无法点菜；"
                              "可以用 quorin-journal 命令重新设置。")
                               .arg(where, why);
        return location;
    };
    const QString engine = keys.value(engineKey, sqliteName).toString();
    // An unknown engine gets the server's list for a moment, but the next check returns before the
    // list is used.
    const QStringList allowed = engine == sqliteName
        ? QStringList {engineKey, pathKey}
        : QStringList {engineKey, hostKey, portKey, databaseKey, userKey};
    if (engine != sqliteName && engine != postgresqlName)
        return bad(tr("engine=%1 不认识，只能是 sqlite 或 postgresql").arg(engine));
    // A key of the other engine is refused rather than ignored, for example `host` beside
    // engine=sqlite. The map is sorted, so the first wrong key by name is reported.
    for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
        if (!allowed.contains(key.key()))
            return bad(tr("engine=%1 时不认识 %2").arg(engine, key.key()));
    }
    if (engine == sqliteName) {
        if (!keys.contains(pathKey))
            return location;
        const QString file = keys.value(pathKey).toString();
        // A relative path would depend on the folder the program was started in. An empty path
        // counts as relative and is refused as well.
        if (!QDir::isAbsolutePath(file))
            return bad(tr("path 必须是完整路径，而不是 %1").arg(file));
        return JournalLocation::file(file);
    }
    // Starts as true because a missing port never reaches toInt and takes 5432, PostgreSQL's usual
    // port. "abc" clears it, while 0 and 65536 parse but fail the range test.
    bool numeric = true;
    const int port = keys.contains(portKey) ? keys.value(portKey).toString().toInt(&numeric) : 5432;
    if (!numeric || port < 1 || port > 65535)
        return bad(tr("port=%1 不是 1 到 65535 之间的端口号").arg(keys.value(portKey).toString()));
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
    // The port is written even when it is 5432. Empty texts are left out, and fromSettingFile()
    // reads a missing key back as an empty text.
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
