#pragma once

#include <QString>
#include <QVariantMap>

// Where a terminal keeps its order journal: a SQLite file of its own, or a
// PostgreSQL database that several terminals share.
struct JournalLocation {
    enum class Engine { SQLite, PostgreSQL };
    // What is wrong with the [journal] group of a setting file.
    enum class SettingProblem { None, UnknownEngine, UnknownKey, RelativePath, BadPort };

    Engine engine = Engine::SQLite;
    // SQLite: the journal's file.
    QString path;
    // PostgreSQL: the server and database; the password, if one is needed,
    // comes from libpq's own ~/.pgpass or service file, never from Quorin.
    // An empty host, database or user is libpq's default.
    QString host;
    int port = 5432;
    QString database;
    QString user;
    // Why the terminal's setting names no usable journal: the problem, the
    // file, and the value or key at fault.
    SettingProblem settingProblem = SettingProblem::None;
    QString settingFile;
    QString badSetting;

    // $XDG_DATA_HOME/Quorin/orders.sqlite
    static JournalLocation defaultFile();
    static JournalLocation file(const QString &path);
    static JournalLocation server(const QString &host, int port, const QString &database,
                                  const QString &user);

    // The journal this terminal records into and its reports read: the one
    // that the [journal] group of its setting file names, the default file
    // when there is none.
    static JournalLocation terminal();
    static JournalLocation fromSettingFile(const QString &path);
    // The keys of the [journal] group that names this location.
    QVariantMap settingKeys() const;
    static constexpr const char *settingGroup = "journal";

    // The file's path, or user@host:port/database, for messages.
    QString describe() const;
};
