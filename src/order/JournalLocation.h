#pragma once

#include <QCoreApplication>
#include <QString>

// Where a terminal keeps its order journal: a SQLite file of its own, or a
// PostgreSQL database that several terminals share.
struct JournalLocation {
    Q_DECLARE_TR_FUNCTIONS(JournalLocation)

public:
    enum class Engine { SQLite, PostgreSQL };

    Engine engine = Engine::SQLite;
    // SQLite: the journal's file.
    QString path;
    // PostgreSQL: the server and database; the password, if one is needed,
    // comes from libpq's own ~/.pgpass or service file, never from Quorin.
    QString host;
    int port = 5432;
    QString database;
    QString user;

    // The journal this terminal records into and its reports read; for now
    // always the default file.
    static JournalLocation terminal();
    // $XDG_DATA_HOME/Quorin/orders.sqlite
    static JournalLocation defaultFile();
    static JournalLocation file(const QString &path);

    // The file's path, or user@host:port/database, for messages.
    QString describe() const;
};
