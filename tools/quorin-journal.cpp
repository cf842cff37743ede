// Shows or sets where this terminal keeps its order journal: the [journal]
// group of its setting file, beside the login's [operator] group.
//
//   quorin-journal show
//   quorin-journal use-sqlite [FILE]
//   quorin-journal use-postgresql --host H [--port P] --database D --user U
//   quorin-journal set-site NAME
//
// A journal is set only once it answers. No password is ever taken or
// stored: PostgreSQL's client library reads it from ~/.pgpass (mode 0600),
// a service file, or needs none (peer or certificate authentication).

#include "JournalLocation.h"
#include "OperatorCredentials.h"
#include "OrderJournal.h"
#include "SettingFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <iostream>

namespace {

using Problem = OrderJournal::Problem;

QString text(const char *english)
{
    return QCoreApplication::translate("quorin-journal", english);
}

void say(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

int fail(const QString &message)
{
    std::cerr << "quorin-journal: " << message.toStdString() << std::endl;
    return 1;
}

QString where(const JournalLocation &location)
{
    if (location.engine == JournalLocation::Engine::SQLite)
        return text("SQLite file %1").arg(location.describe());
    return text("PostgreSQL database %1").arg(location.describe());
}

QString settingProblem(const JournalLocation &location)
{
    QString why;
    switch (location.settingProblem) {
    case JournalLocation::SettingProblem::None:
        return QString();
    case JournalLocation::SettingProblem::UnknownEngine:
        why = text("engine=%1 is neither sqlite nor postgresql");
        break;
    case JournalLocation::SettingProblem::UnknownKey:
        why = text("it has a key %1 that is not for this engine");
        break;
    case JournalLocation::SettingProblem::RelativePath:
        why = text("path=%1 is not an absolute path");
        break;
    case JournalLocation::SettingProblem::BadPort:
        why = text("port=%1 is not a port number from 1 to 65535");
        break;
    }
    return text("the [journal] group of %1 is wrong: %2; Quorin takes no order until it is set again")
        .arg(QDir::toNativeSeparators(location.settingFile), why.arg(location.badSetting));
}

// Whether Quorin could record into the journal as it is: nothing there yet
// and an older schema are fine, since Quorin makes or migrates it at its
// next start. Says what was found, or why it cannot be used.
bool checkJournal(const OrderJournal &journal, QString *found)
{
    const int known = OrderJournal::schemaVersion;
    switch (journal.problem()) {
    case Problem::None:
        *found = text("schema version %1, answers").arg(journal.storedVersion());
        return true;
    case Problem::Missing:
        *found = text("no journal there yet; Quorin makes it when it starts");
        return true;
    case Problem::Newer:
        if (journal.storedVersion() < known) {
            *found = text("schema version %1; Quorin migrates it to %2 when it starts")
                         .arg(journal.storedVersion())
                         .arg(known);
            return true;
        }
        *found = text("made by a newer Quorin (schema version %1; this one knows %2), "
                      "which this one never writes")
                     .arg(journal.storedVersion())
                     .arg(known);
        return false;
    case Problem::NotAJournal:
        *found = text("not a Quorin order journal (left as it is)");
        return false;
    case Problem::Damaged:
        *found = text("damaged (left as it is)");
        return false;
    case Problem::CannotOpen:
        *found = text("cannot be opened: %1").arg(journal.problemDetail());
        return false;
    case Problem::Unreachable:
        *found = text("does not answer: %1").arg(journal.problemDetail());
        if (journal.problemDetail().contains(QLatin1String("password")))
            *found += text(" (put the password in ~/.pgpass, mode 0600, as the README says)");
        return false;
    case Problem::BadSetting:
        *found = settingProblem(journal.location());
        return false;
    }
    return false;
}

int show()
{
    const QString path = SettingFile::defaultPath();
    const JournalLocation location = JournalLocation::terminal();
    say(text("Setting file: %1").arg(QDir::toNativeSeparators(path)));
    if (location.settingProblem != JournalLocation::SettingProblem::None)
        return fail(settingProblem(location));
    say(text("Journal: %1").arg(where(location)));
    OrderJournal journal(location, OrderJournal::Access::ReadOnly);
    QString found;
    const bool usable = checkJournal(journal, &found);
    say(text("State: %1").arg(found));
    QString error;
    const std::optional<QString> site = journal.isUsable() ? journal.site(&error) : std::nullopt;
    if (site)
        say(text("Site: %1").arg(site->isEmpty() ? text("(unnamed: a lone restaurant)") : *site));
    return usable ? 0 : 1;
}

// Names the site of the terminal's journal, which is made or migrated first
// as Quorin would at its start.
int setSite(const QString &name)
{
    OrderJournal journal(JournalLocation::terminal());
    if (!journal.isUsable())
        return fail(text("%1; nothing was changed").arg(journal.problemText()));
    QString error;
    if (!journal.setSite(name, &error))
        return fail(text("%1; nothing was changed").arg(error));
    say(text("The journal %1 now records the orders of site %2.")
            .arg(where(journal.location()), name));
    return 0;
}

// Checks the journal, then writes the terminal's [journal] group, keeping
// every other group of the file.
int use(const JournalLocation &location)
{
    OrderJournal journal(location, OrderJournal::Access::ReadOnly);
    QString found;
    if (!checkJournal(journal, &found))
        return fail(text("%1: %2; nothing was changed").arg(where(location), found));
    const QString path = SettingFile::defaultPath();
    // The login's delivered setting first, where there is no file yet: a
    // file without it would be a damaged login setting.
    if (!QFileInfo::exists(path)
        && OperatorCredentials::createDelivered(path) != OperatorCredentials::Problem::None)
        return fail(text("%1 cannot be written; nothing was changed").arg(QDir::toNativeSeparators(path)));
    if (SettingFile::replaceGroup(path, QLatin1String(JournalLocation::settingGroup),
                                  location.settingKeys())
        != SettingFile::Written::Yes)
        return fail(text("%1 cannot be written; nothing was changed").arg(QDir::toNativeSeparators(path)));
    say(text("This terminal keeps its orders in the %1 (%2).").arg(where(location), found));
    say(text("Quorin uses it from its next start."));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        text("Shows or sets where this terminal keeps its order journal.\n\n"
             "Commands:\n"
             "  show                 the journal this terminal uses, and whether it answers\n"
             "  use-sqlite [FILE]    a SQLite file on this machine (by default %1)\n"
             "  use-postgresql       a PostgreSQL database that several terminals share:\n"
             "                       --host, --port, --database, --user; the password, if\n"
             "                       one is needed, comes from ~/.pgpass, never from here\n"
             "  set-site NAME        name the site of a chain whose orders the journal keeps,\n"
             "                       before it takes its first order")
            .arg(JournalLocation::defaultFile().describe()));
    parser.addHelpOption();
    parser.addPositionalArgument("command", text("show, use-sqlite, use-postgresql or set-site"));
    parser.addPositionalArgument("file", text("use-sqlite: the journal's file"), "[FILE]");
    const QCommandLineOption host("host", text("The server's address, or a socket folder."), "host");
    const QCommandLineOption port("port", text("The server's port (5432)."), "port", "5432");
    const QCommandLineOption database("database", text("The journal's database."), "name");
    const QCommandLineOption user("user", text("The user to connect as."), "name");
    parser.addOptions({host, port, database, user});
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    const QString command = arguments.value(0);
    const bool serverOptions =
        parser.isSet(host) || parser.isSet(port) || parser.isSet(database) || parser.isSet(user);
    if (command == QLatin1String("show") && arguments.size() == 1 && !serverOptions)
        return show();
    if (command == QLatin1String("use-sqlite") && arguments.size() <= 2 && !serverOptions) {
        if (arguments.size() == 1)
            return use(JournalLocation::defaultFile());
        return use(JournalLocation::file(QFileInfo(arguments.at(1)).absoluteFilePath()));
    }
    if (command == QLatin1String("set-site") && arguments.size() == 2 && !serverOptions)
        return setSite(arguments.at(1));
    if (command == QLatin1String("use-postgresql") && arguments.size() == 1) {
        for (const QCommandLineOption &needed : {host, database, user}) {
            if (parser.value(needed).isEmpty())
                return fail(text("use-postgresql needs --%1").arg(needed.names().first()));
        }
        bool numeric = false;
        const int portNumber = parser.value(port).toInt(&numeric);
        if (!numeric || portNumber < 1 || portNumber > 65535)
            return fail(text("--port %1 is not a port number from 1 to 65535").arg(parser.value(port)));
        return use(JournalLocation::server(parser.value(host), portNumber, parser.value(database),
                                           parser.value(user)));
    }
    std::cerr << parser.helpText().toStdString();
    return 2;
}
