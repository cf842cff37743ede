#pragma once

#include <QCoreApplication>
#include <QStringList>

struct JournalLocation;
class OrderJournal;
class QCommandLineParser;
class Tool;

// quorin-journal: shows or sets where this terminal keeps its order journal,
// the [journal] group of its setting file, beside the login's [operator]
// group. A journal is set only once it answers. No password is ever taken or
// stored: PostgreSQL's client library reads it from ~/.pgpass (mode 0600), a
// service file, or needs none (peer or certificate authentication).
class JournalCommand
{
    Q_DECLARE_TR_FUNCTIONS(JournalCommand)

public:
    // `arguments` as the program received them, its own name first; returns
    // the exit status.
    static int run(const QStringList &arguments);

private:
    static QString description();
    static void addOptions(QCommandLineParser &parser);
    static int show(const Tool &tool);
    static int check(const Tool &tool, const JournalLocation &location);
    static int useServer(const Tool &tool);
    static int setSite(const Tool &tool, const QString &name);
    static int use(const Tool &tool, const JournalLocation &location);
    static bool checkJournal(const OrderJournal &journal, QString *found);
    static QString where(const JournalLocation &location);
    static QString settingProblem(const JournalLocation &location);
};
