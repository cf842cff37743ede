#pragma once

// A private PostgreSQL server for a test, started through scripts/pg-server in
// a temporary folder: a Unix socket in that folder, 127.0.0.1 at a free port,
// and a role and database "quorin". The destructor stops the server and
// removes the folder; if the test process dies first, the script's watchdog
// does the same, and the next run takes a new folder and a new port anyway.
//
// A target that includes this file gets PG_SERVER_SCRIPT from
// quorin_uses_pg_server() in tests/CMakeLists.txt.

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

class PgServer
{
public:
    enum class Route { Socket, Loopback };
    // Logical: the server publishes and subscribes by logical replication.
    enum class Wal { Plain, Logical };

    PgServer() = default;
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;
    // Also after a start that failed or was cut short half-way.
    ~PgServer()
    {
        if (m_startTried)
            run({QStringLiteral("stop"), folder()});
    }

    // Creates the cluster and starts the server; false, with error() saying
    // why, when it could not. The server goes when process owner ends.
    bool start(qint64 owner = QCoreApplication::applicationPid(), Wal wal = Wal::Plain)
    {
        if (!m_dir.isValid()) {
            m_error = m_dir.errorString();
            return false;
        }
        m_startTried = true;
        QStringList arguments {QStringLiteral("start"), folder(), QStringLiteral("--owner"),
                               QString::number(owner)};
        if (wal == Wal::Logical)
            arguments << QStringLiteral("--logical");
        return runForFacts(arguments);
    }

    // Stops the server and keeps its data, as when its machine goes down.
    bool pause() { return run({QStringLiteral("pause"), folder()}); }

    // Starts the paused server again, on the same port.
    bool resume() { return runForFacts({QStringLiteral("resume"), folder()}); }

    // Ends, from the server, every session with this application_name, and
    // waits until they are gone; how many there were, or -1.
    int terminate(const QString &applicationName)
    {
        if (!run({QStringLiteral("terminate"), folder(), applicationName}))
            return -1;
        bool ok = false;
        const int count = m_output.trimmed().toInt(&ok);
        return ok ? count : -1;
    }

    // A QPSQL connection to the server's database, not yet open. Through the
    // loopback address the password comes from the server's password file.
    QSqlDatabase addDatabase(const QString &connectionName, Route route) const
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(route == Route::Socket ? socketFolder() : loopbackHost());
        db.setPort(port());
        db.setDatabaseName(database());
        db.setUserName(user());
        if (route == Route::Loopback)
            db.setConnectOptions(QStringLiteral("passfile=") + passFile());
        return db;
    }

    // A superuser's connection through the socket, not yet open: what
    // publications and subscriptions need.
    QSqlDatabase addSuperuserDatabase(const QString &connectionName) const
    {
        QSqlDatabase db = addDatabase(connectionName, Route::Socket);
        db.setUserName(QStringLiteral("postgres"));
        return db;
    }

    // How a subscription on another server started by pg-server reaches this
    // one's database: its socket, as the postgres user.
    QString subscriberConnection() const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=postgres")
            .arg(socketFolder())
            .arg(port())
            .arg(database());
    }

    QString error() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    QString socketFolder() const { return m_facts.value(QStringLiteral("PGHOST")); }
    QString loopbackHost() const { return m_facts.value(QStringLiteral("PGHOST_TCP")); }
    int port() const { return m_facts.value(QStringLiteral("PGPORT")).toInt(); }
    QString database() const { return m_facts.value(QStringLiteral("PGDATABASE")); }
    QString user() const { return m_facts.value(QStringLiteral("PGUSER")); }
    QString passFile() const { return m_facts.value(QStringLiteral("PGPASSFILE")); }
    // The server's programs: psql, pg_dump, …
    QString binDir() const { return m_facts.value(QStringLiteral("PGBIN")); }

private:
    bool run(const QStringList &arguments)
    {
        QProcess script;
        script.start(QStringLiteral(PG_SERVER_SCRIPT), arguments);
        const bool finished = script.waitForFinished(120000);
        m_output = QString::fromUtf8(script.readAllStandardOutput());
        const QString command = QStringLiteral("pg-server ") + arguments.join(QLatin1Char(' '));
        if (!finished || script.exitStatus() != QProcess::NormalExit) {
            m_error = command + QStringLiteral(": ") + script.errorString();
            return false;
        }
        m_error = QString::fromUtf8(script.readAllStandardError());
        if (script.exitCode() != 0) {
            m_error = command + QStringLiteral(" failed: ") + m_error;
            return false;
        }
        return true;
    }

    // Runs the script and keeps the connection facts it prints, one
    // NAME=value a line.
    bool runForFacts(const QStringList &arguments)
    {
        if (!run(arguments))
            return false;
        const QStringList lines = m_output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0)
                m_facts.insert(line.left(equals), line.mid(equals + 1));
        }
        return true;
    }

    QTemporaryDir m_dir;
    bool m_startTried = false;
    QHash<QString, QString> m_facts;
    QString m_output;
    QString m_error;
};
