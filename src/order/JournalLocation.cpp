#include "JournalLocation.h"

#include <QDir>
#include <QStandardPaths>

JournalLocation JournalLocation::terminal()
{
    return defaultFile();
}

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

QString JournalLocation::describe() const
{
    if (engine == Engine::SQLite)
        return QDir::toNativeSeparators(path);
    return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}
