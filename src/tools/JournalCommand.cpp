/*
 * Parses one command word with its arguments and shows, checks or sets the journal that this
 * terminal uses. run() matches the word together with the number of words and the presence of
 * server options, and what matches nothing ends in a usage error. Both ways of choosing a journal
 * meet in use(), which writes the setting after the journal has passed checkJournal(). That
 * function sorts a journal's problem into usable or not and words the finding for the other
 * commands too. Looking at a journal opens it read-only; naming a site opens it with the default
 * access, since that writes.
 */
#include "tools/JournalCommand.h"

#include "journal/JournalLocation.h"
#include "journal/JournalSite.h"
#include "journal/OrderJournal.h"
#include "settings/OperatorCredentials.h"
#include "settings/SettingFile.h"
#include "tools/Tool.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Kind = OrderJournal::Problem;

// The options' names.
const QString hostOption = QStringLiteral("host");
// These names are shared by the definitions in addOptions(), the lookups in useServer() and the
// messages, so a renamed option changes in one place.
const QString portOption = QStringLiteral("port");
const QString databaseOption = QStringLiteral("database");
const QString userOption = QStringLiteral("user");
// Has to stay below the four names: objects at namespace scope in one source file are initialised
// in the order of their definition, and this list copies them.
const QStringList serverOptions {hostOption, portOption, databaseOption, userOption};

} // namespace

// Each command is matched with the count of words it takes, so "show x" does not run show but
// falls through to the usage errors at the end. Those are ordered from the most particular cause
// to the general one.
int JournalCommand::run(const QStringList &arguments)
{
    Tool tool(QStringLiteral("quorin-journal"),
              tr("show | check [FILE] | use-sqlite [FILE] | use-postgresql --host H [--port P] --database D --user U"
                 " | set-site NAME"),
              description());
    addOptions(tool.parser());
    if (const std::optional<int> ended = tool.parse(arguments))
        return *ended;

    const QCommandLineParser &parser = tool.parser();
    const QStringList words = parser.positionalArguments();
    // value(0) gives an empty string when no word was given, where at(0) would be out of range. It
    // matches no command, and the isEmpty() test below then answers.
    const QString command = words.value(0);
    // isSet() is true for options that were really given. The port's default value does not count,
    // so a plain "show" is not taken for a server command.
    const bool forServer = std::any_of(serverOptions.cbegin(), serverOptions.cend(),
                                       [&](const QString &name) { return parser.isSet(name); });
    // An empty name would be set as the journal's path, which Quorin then refuses.
    if ((command == QLatin1String("check") || command == QLatin1String("use-sqlite")) && words.size() == 2
        && words.at(1).isEmpty())
        return tool.usageError(tr("%1 was given an empty file name").arg(command));
    if (command == QLatin1String("show") && words.size() == 1 && !forServer)
        return show(tool);
    if (command == QLatin1String("check") && words.size() <= 2 && !forServer) {
        if (words.size() == 1)
            return check(tool, JournalLocation::terminal());
        // A relative name is resolved against the current folder here: "orders.db" given in
        // /srv/till becomes /srv/till/orders.db. In the setting file a relative path is a setting
        // problem of its own.
        return check(tool, JournalLocation::file(QFileInfo(words.at(1)).absoluteFilePath()));
    }
    if (command == QLatin1String("use-sqlite") && words.size() <= 2 && !forServer) {
        if (words.size() == 1)
            return use(tool, JournalLocation::defaultFile());
        return use(tool, JournalLocation::file(QFileInfo(words.at(1)).absoluteFilePath()));
    }
    // Server options are not demanded here, because useServer() names the one that is lacking.
    if (command == QLatin1String("use-postgresql") && words.size() == 1)
        return useServer(tool);
    if (command == QLatin1String("set-site") && words.size() == 2 && !forServer)
        return setSite(tool, words.at(1));
    if (words.isEmpty())
        return tool.usageError(tr("no command given"));
    // Reached by "show --port 5433", for example: the command is known, but the option made its
    // branch above fail, so the option is named as the cause.
    if (forServer && command != QLatin1String("use-postgresql"))
        return tool.usageError(tr("--host, --port, --database and --user are for use-postgresql"));
    return tool.usageError(tr("%1 is not a command here").arg(words.join(QLatin1Char(' '))));
}

// The default file is put into the text when the help is built, so the help names the path that
// use-sqlite without FILE would set.
QString JournalCommand::description()
{
    return tr("Shows or sets where this terminal keeps its order journal.\n\n"
              "Commands:\n"
              "  show                 the journal this terminal uses, and whether it answers\n"
              "  check [FILE]         reads every page of the journal (this terminal's, or\n"
              "                       FILE): exit status 0 when it is sound, 1 with each\n"
              "                       fault found or why it could not be checked\n"
              "  use-sqlite [FILE]    a SQLite file on this machine (by default %1)\n"
              "  use-postgresql       a PostgreSQL database that several terminals share:\n"
              "                       --host, --port, --database, --user; the password, if\n"
              "                       one is needed, comes from ~/.pgpass, never from here\n"
              "  set-site NAME        name the site of a chain whose orders the journal keeps,\n"
              "                       once, before the site takes its first order: 1 to 64\n"
              "                       visible characters; naming it again with the same name\n"
              "                       changes nothing, another name is refused")
        .arg(JournalLocation::defaultFile().describe());
}

// The positional arguments declared here serve the help text; run() itself checks how many words
// came and what they mean. The port's default makes its value "5432" when the option is left out,
// so useServer() needs no case for that.
void JournalCommand::addOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("command"),
                                 tr("show, check, use-sqlite, use-postgresql or set-site"));
    parser.addPositionalArgument(QStringLiteral("file"), tr("check, use-sqlite: the journal's file"),
                                 QStringLiteral("[FILE]"));
    parser.addOptions({
        {hostOption, tr("The server's address, or a socket folder."), QStringLiteral("host")},
        {portOption, tr("The server's port (5432)."), QStringLiteral("port"), QStringLiteral("5432")},
        {databaseOption, tr("The journal's database."), QStringLiteral("name")},
        {userOption, tr("The user to connect as."), QStringLiteral("name")},
    });
}

// Prints what it learns line by line. The setting file's path comes first, so it is shown even
// when the setting in it is wrong and the command fails on the next step.
int JournalCommand::show(const Tool &tool)
{
    const QString path = SettingFile::defaultPath();
    const JournalLocation location = JournalLocation::terminal();
    bool written = Tool::say(tr("Setting file: %1").arg(QDir::toNativeSeparators(path)));
    if (location.settingProblem != JournalLocation::SettingProblem::None)
        return tool.fail(settingProblem(location));
    // say() stands before "&& written" on purpose: the other way round, one failed write would
    // skip the later lines. The flag stays false once a write has failed.
    written = Tool::say(tr("Journal: %1").arg(where(location))) && written;
    OrderJournal journal(location, OrderJournal::Access::ReadOnly);
    QString found;
    // Usable here is wider than isUsable() below: checkJournal() also accepts a journal that is
    // missing or has an older schema, because Quorin makes or migrates it at its start.
    const bool usable = checkJournal(journal, &found);
    written = Tool::say(tr("State: %1").arg(found)) && written;
    QString error;
    // When the site cannot be read its line is left out, and the exit status still follows from
    // the state alone.
    const std::optional<QString> site = journal.isUsable() ? journal.site(&error) : std::nullopt;
    if (site)
        written = Tool::say(tr("Site: %1").arg(site->isEmpty() ? tr("(unnamed: a lone restaurant)") : *site)) && written;
    // Failed output outranks the journal's state, so a status of Done also means that the lines
    // were written.
    if (!written)
        return tool.cannotWrite(tr("the journal's setting and state"));
    return usable ? Tool::Done : Tool::Failed;
}

// Names the site of the terminal's journal, which is made or migrated first,
// as Quorin does at its start.
int JournalCommand::setSite(const Tool &tool, const QString &name)
{
    // The name is judged before the journal is opened, because opening it here may already make or
    // migrate it.
    if (const QString problem = JournalSite::nameProblem(name); !problem.isEmpty())
        return tool.usageError(problem);
    OrderJournal journal(JournalLocation::terminal());
    if (!journal.isUsable())
        return tool.fail(tr("%1; nothing was changed").arg(journal.englishProblemText()));
    QString error;
    // A step that failed is said in the tools' words; a name refused, as it is.
    if (!journal.setSite(name, &error))
        return tool.fail(tr("%1; nothing was changed")
                             .arg(journal.lastStepProblem() == OrderJournal::Problem::None
                                      ? error : journal.englishProblemText()));
    Tool::say(tr("The journal %1 now records the orders of site %2.")
                  .arg(where(journal.location()), name));
    return Tool::Done;
}

// Reads every page of the journal: done when it is sound; failed with each
// fault found, or why it could not be checked.
int JournalCommand::check(const Tool &tool, const JournalLocation &location)
{
    if (location.settingProblem != JournalLocation::SettingProblem::None)
        return tool.fail(settingProblem(location));
    OrderJournal journal(location, OrderJournal::Access::ReadOnly);
    QString error;
    // No value means that the check could not be carried out, which is not the same as an empty
    // list, the result for a sound journal.
    const std::optional<QStringList> problems = journal.integrityProblems(&error);
    if (!problems) {
        // When the journal has a problem of its own, checkJournal() replaces the error with its
        // wording. Its result is ignored on purpose: a missing journal is fine for Quorin's start,
        // but here there is nothing to check, so the command still fails.
        if (journal.problem() != Kind::None)
            checkJournal(journal, &error);
        return tool.fail(tr("%1 could not be checked: %2").arg(where(location), error));
    }
    if (problems->isEmpty()) {
        Tool::say(tr("The %1 is sound.").arg(where(location)));
        return Tool::Done;
    }
    // Gathered into one message, with the heading first and a fault on each indented line, so that
    // a single fail() reports them together.
    QStringList lines {tr("the %1 is damaged:").arg(where(location))};
    for (const QString &problem : *problems)
        lines << QStringLiteral("  ") + problem;
    return tool.fail(lines.join(QLatin1Char('\n')));
}

// Validates the options and passes the resulting location on to use(). No password is asked for or
// passed on.
int JournalCommand::useServer(const Tool &tool)
{
    const QCommandLineParser &parser = tool.parser();
    for (const QString &needed : {hostOption, databaseOption, userOption}) {
        // Catches an option that was left out as well as one given with an empty value, since
        // value() is empty for both. The first one lacking, in the order host, database, user, is
        // named.
        if (parser.value(needed).isEmpty())
            return tool.usageError(tr("use-postgresql needs --%1").arg(needed));
    }
    bool numeric = false;
    const int port = parser.value(portOption).toInt(&numeric);
    // "abc" fails the conversion, while "0" and "70000" convert but lie outside the range. The
    // message repeats the text as it was typed.
    if (!numeric || port < 1 || port > 65535)
        return tool.usageError(tr("--port %1 is not a port number from 1 to 65535").arg(parser.value(portOption)));
    return use(tool, JournalLocation::server(parser.value(hostOption), port,
                                             parser.value(databaseOption), parser.value(userOption)));
}

// Checks the journal, then writes the terminal's [journal] group, keeping
// every other group of the file.
int JournalCommand::use(const Tool &tool, const JournalLocation &location)
{
    // Read-only, so trying out a journal that is then refused does not make or migrate it.
    OrderJournal journal(location, OrderJournal::Access::ReadOnly);
    QString found;
    // Each refusal below returns before the setting file is touched, so the former setting stays
    // in force. After a success, found keeps the state for the closing message.
    bool usable = checkJournal(journal, &found);
    // A journal that is there already takes orders with this user's rights.
    if (QString unwritable; usable && journal.problem() != Kind::Missing
                            && !journal.mayRecordOrders(&unwritable)) {
        // Takes the place of the finding from checkJournal(), which was favourable, so the failure
        // message gives the true cause.
        found = tr("cannot take orders: %1").arg(unwritable);
        usable = false;
    }
    if (!usable)
        return tool.fail(tr("%1: %2; nothing was changed").arg(where(location), found));
    const QString path = SettingFile::defaultPath();
    const QString unwritten = tr("%1 cannot be written; nothing was changed").arg(QDir::toNativeSeparators(path));
    // The login's delivered setting first, where there is no file yet: a
    // file without it would be a damaged login setting.
    if (!QFileInfo::exists(path)
        && OperatorCredentials::createDelivered(path) != OperatorCredentials::Problem::None)
        return tool.fail(unwritten);
    // This replaces a single group, so the login's group made just above, or already there, stays
    // in the file.
    if (SettingFile::replaceGroup(path, QLatin1String(JournalLocation::settingGroup),
                                  location.settingKeys())
        != SettingFile::Written::Yes)
        return tool.fail(unwritten);
    Tool::say(tr("This terminal keeps its orders in the %1 (%2).").arg(where(location), found));
    Tool::say(tr("Quorin uses it from its next start."));
    return Tool::Done;
}

// Whether Quorin could record into the journal as it is: nothing there yet
// and an older schema are fine, since Quorin makes or migrates it at its
// next start. Says what was found, or why it cannot be used.
bool JournalCommand::checkJournal(const OrderJournal &journal, QString *found)
{
    const int known = OrderJournal::schemaVersion;
    // Missing and Older are the two problems that still count as usable. A value without a case of
    // its own goes to default and is refused, so a newly added problem blocks a journal until it
    // gets a case here.
    switch (journal.problem()) {
    case Kind::None:
        // A copy opens without a problem, so it has to be told apart here; otherwise use() could
        // set it as a journal for new orders.
        if (journal.isCopy()) {
            *found = tr("head office's copy of the sites' orders, which only replication writes; a terminal "
                        "takes orders in its site's own journal");
            return false;
        }
        *found = tr("schema version %1, answers").arg(journal.storedVersion());
        return true;
    case Kind::Missing:
        *found = tr("no journal there yet; Quorin makes it when it starts");
        return true;
    case Kind::Older:
        *found = tr("schema version %1; Quorin migrates it to %2 when it starts")
                     .arg(journal.storedVersion())
                     .arg(known);
        return true;
    case Kind::Newer:
        *found = tr("made by a newer Quorin (schema version %1; this one knows %2), "
                    "which this one never writes")
                     .arg(journal.storedVersion())
                     .arg(known);
        return false;
    case Kind::NotAJournal:
        *found = tr("not a Quorin order journal (left as it is)");
        return false;
    case Kind::Damaged:
        *found = tr("damaged (left as it is)");
        return false;
    case Kind::CannotOpen:
        *found = tr("cannot be opened: %1").arg(journal.problemDetail());
        return false;
    case Kind::Unreachable:
        *found = tr("does not answer: %1").arg(journal.problemDetail());
        // Looks for the word in the driver's own message, as in PostgreSQL's "no password
        // supplied", and adds the hint. When the word is absent the message stands without it.
        if (journal.problemDetail().contains(QLatin1String("password")))
            *found += tr(" (put the password in ~/.pgpass, mode 0600, as the README says)");
        return false;
    case Kind::BadSetting:
        *found = settingProblem(journal.location());
        return false;
    default:
        *found = journal.englishProblemText();
        return false;
    }
}

// Gives a noun without an article, so that callers can put "the" before it or begin a sentence
// with it.
QString JournalCommand::where(const JournalLocation &location)
{
    if (location.engine == JournalLocation::Engine::SQLite)
        return tr("SQLite file %1").arg(location.describe());
    return tr("PostgreSQL database %1").arg(location.describe());
}

// Returns an empty string when the setting is in order. The callers test settingProblem or the
// journal's problem first, so they do not show an empty reason.
QString JournalCommand::settingProblem(const JournalLocation &location)
{
    // Holds a pattern whose %1 is filled with badSetting at the end: with "mysql" it becomes
    // "engine=mysql is neither sqlite nor postgresql".
    QString why;
    switch (location.settingProblem) {
    case JournalLocation::SettingProblem::None:
        return QString();
    case JournalLocation::SettingProblem::UnknownEngine:
        why = tr("engine=%1 is neither sqlite nor postgresql");
        break;
    case JournalLocation::SettingProblem::UnknownKey:
        why = tr("it has a key %1 that is not for this engine");
        break;
    case JournalLocation::SettingProblem::RelativePath:
        why = tr("path=%1 is not an absolute path");
        break;
    case JournalLocation::SettingProblem::BadPort:
        why = tr("port=%1 is not a port number from 1 to 65535");
        break;
    }
    // The path and the finished reason go in through one arg() call, which replaces both places in
    // a single pass, so a percent sign in the path is not taken for a place marker.
    return tr("the [journal] group of %1 is wrong: %2; Quorin takes no order until it is set again")
        .arg(QDir::toNativeSeparators(location.settingFile), why.arg(location.badSetting));
}
