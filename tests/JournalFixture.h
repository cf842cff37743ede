#pragma once

// Fresh journals for the tests that run against both engines: a new SQLite
// file in a folder of the fixture's own, or a new database on one private
// PostgreSQL server that the fixture starts once.
//
// A target that includes this file gets PG_SERVER_SCRIPT from
// quorin_uses_pg_server() in tests/CMakeLists.txt.

#include "journal/JournalLocation.h"
#include "PgServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

enum class Engine { SQLite, PostgreSQL };
Q_DECLARE_METATYPE(Engine)

inline const char *engineName(Engine engine)
{
    return engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

class JournalFixture
{
public:
    JournalFixture() = default;
    JournalFixture(const JournalFixture &) = delete;
    JournalFixture &operator=(const JournalFixture &) = delete;
    ~JournalFixture() { QSqlDatabase::removeDatabase(QStringLiteral("fixture")); }

    // Starts the server; false, with error(), when it cannot run here.
    bool start()
    {
        if (!m_files.isValid()) {
            m_error = m_files.errorString();
            return false;
        }
        if (!m_server.start()) {
            m_error = m_server.error();
            return false;
        }
        return true;
    }
    QString error() const { return m_error; }
    PgServer &server() { return m_server; }

    // A place where no journal is yet: a file in a folder that does not
    // exist yet, or an empty database that the role quorin owns.
    JournalLocation fresh(Engine engine)
    {
        ++m_count;
        if (engine == Engine::SQLite)
            return JournalLocation::file(
                m_files.filePath(QStringLiteral("journal-%1/orders.sqlite").arg(m_count)));
        const QString database = QStringLiteral("journal_%1").arg(m_count);
        if (!runAsSuperuser(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(database, m_server.user())))
            return JournalLocation::server(QStringLiteral("/nonexistent"), 1, database, QString());
        return JournalLocation::server(m_server.socketFolder(), m_server.port(), database,
                                       m_server.user());
    }

    // A fresh place holding the fixture `name` from tests/data/journal:
    // name.sqlite copied, or name.sql run as the journal's own user.
    JournalLocation withFixture(Engine engine, const QString &name, const QString &dataFolder)
    {
        const JournalLocation location = fresh(engine);
        if (engine == Engine::SQLite) {
            QDir().mkpath(QFileInfo(location.path).absolutePath());
            QFile::copy(dataFolder + QLatin1Char('/') + name + QStringLiteral(".sqlite"), location.path);
            QFile::setPermissions(location.path, QFile::ReadOwner | QFile::WriteOwner);
            return location;
        }
        QFile sql(dataFolder + QLatin1Char('/') + name + QStringLiteral(".sql"));
        if (!sql.open(QIODevice::ReadOnly) || !run(location, QString::fromUtf8(sql.readAll())))
            return JournalLocation::server(QStringLiteral("/nonexistent"), 1, location.database, QString());
        return location;
    }

    // Runs statements, as one, in the database of `location` as its user.
    // On either engine.
    bool run(const JournalLocation &location, const QString &statements)
    {
        if (location.engine == JournalLocation::Engine::SQLite)
            return runOn(location.path, QString(), statements, nullptr, QStringLiteral("QSQLITE"));
        return runOn(location.database, location.user, statements);
    }

    // The first column of the first row of `select` in that database.
    QVariant value(const JournalLocation &location, const QString &select)
    {
        QVariant found;
        if (location.engine == JournalLocation::Engine::SQLite)
            runOn(location.path, QString(), select, &found, QStringLiteral("QSQLITE"));
        else
            runOn(location.database, location.user, select, &found);
        return found;
    }

private:
    bool runAsSuperuser(const QString &statement)
    {
        return runOn(QStringLiteral("postgres"), QStringLiteral("postgres"), statement);
    }

    bool runOn(const QString &database, const QString &user, const QString &statements,
               QVariant *first = nullptr, const QString &driver = QStringLiteral("QPSQL"))
    {
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(driver, QStringLiteral("fixture"));
            db.setHostName(m_server.socketFolder());
            db.setPort(m_server.port());
            db.setDatabaseName(database);
            db.setUserName(user);
            if (db.open()) {
                QSqlQuery query(db);
                done = query.exec(statements);
                m_error = query.lastError().text();
                if (done && first && query.next())
                    *first = query.value(0);
            } else {
                m_error = db.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
        return done;
    }

    QTemporaryDir m_files;
    PgServer m_server;
    int m_count = 0;
    QString m_error;
};
