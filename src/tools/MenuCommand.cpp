/*
 * Runs one quorin-menu command per process: it writes the menu out as CSV, replaces it from CSV or
 * with the delivered one, and sets up kitchen stations, their printers and the dishes routed to
 * them. run() settles the command and its options before it asks for the order journal, then hands
 * both to one function per command. A change reads the stored menu or station list into a local
 * copy, alters and checks that copy, and stores it whole in a single replace call, so a return
 * before that call leaves the journal as it was. Functions that return an optional exit status end
 * the run when it holds a value and let it go on when it is empty.
 */
#include "tools/MenuCommand.h"

#include "core/WholeFile.h"
#include "journal/OrderJournal.h"
#include "order/Menu.h"
#include "tools/PrinterAddress.h"
#include "tools/Tool.h"

#include <QFile>

#include <algorithm>

namespace {

// Counts over all tabs for the message after an import; a tab without dishes adds nothing.
int countDishes(const Menu &menu)
{
    int dishes = 0;
    for (const Menu::Tab &tab : menu.tabs)
        dishes += int(tab.dishes.size());
    return dishes;
}

} // namespace

// Wrong usage is answered from the words and options alone, before the journal is touched. Only
// the word counts of export, import and reset are settled here; stations() and route() check their
// own.
int MenuCommand::run(const QStringList &arguments)
{
    Tool tool(QStringLiteral("quorin-menu"),
              tr("export [FILE] | import FILE | reset | stations [add|remove|printer|backup ...] | "
                 "route TAB [DISH] STATION"),
              description());
    QCommandLineParser &parser = tool.parser();
    parser.addPositionalArgument(QStringLiteral("command"), tr("export, import, reset, stations or route"));
    parser.addPositionalArgument(QStringLiteral("file"), tr("the CSV file"), QStringLiteral("[file]"));
    // The parser takes each of these options with whichever command is given, so the checks
    // further down have to tie them to the commands that use them.
    parser.addOptions({
        {QStringLiteral("paper"), tr("the printer's roll: 58 or 80 (mm; 80 unless given)"), tr("mm")},
        {QStringLiteral("image"), tr("send the ticket drawn as an image, for a printer without Chinese")},
        {QStringLiteral("cups"), tr("print through the CUPS queue QUEUE instead"), tr("queue")},
        {QStringLiteral("none"), tr("route to no station; or, for a backup, have none")},
        {QStringLiteral("as-tab"), tr("the dish goes where its tab goes")},
    });
    // A value here means that parsing has already ended the run, and it is the exit status to hand
    // back.
    if (const std::optional<int> ended = tool.parse(arguments))
        return *ended;

    // value(0) gives an empty string when no word was typed, which matches no command and so ends
    // in the usage error instead of an access out of range.
    const QStringList words = parser.positionalArguments();
    const QString command = words.value(0);
    const bool known = (command == QLatin1String("export") && words.size() <= 2)
        || (command == QLatin1String("import") && words.size() == 2)
        || (command == QLatin1String("reset") && words.size() == 1)
        || command == QLatin1String("stations") || command == QLatin1String("route");
    if (!known)
        return tool.usageError(words.isEmpty() ? tr("no command given")
                                               : tr("%1 is not a command here").arg(words.join(QLatin1Char(' '))));
    // An empty word still counts as a word, so "import" followed by an empty argument passes the
    // count above and has to be caught by its content.
    const bool takesFile = command == QLatin1String("export") || command == QLatin1String("import");
    if (takesFile && words.size() == 2 && words.at(1).isEmpty())
        return tool.usageError(tr("%1 was given an empty file name").arg(command));
    const bool setsPrinter = command == QLatin1String("stations")
        && (words.value(1) == QLatin1String("printer") || words.value(1) == QLatin1String("backup"));
    // "stations printer" is left out on purpose: only a backup can be set to none. setPrinter()
    // relies on this and does not test for --none with "printer" again.
    const bool takesNone = command == QLatin1String("route")
        || (command == QLatin1String("stations") && words.value(1) == QLatin1String("backup"));
    // Options that the command would not read are refused, not ignored, so that nobody believes
    // that, say, "route ... --paper 58" changed a printer.
    if (!setsPrinter && (parser.isSet(QStringLiteral("paper")) || parser.isSet(QStringLiteral("image"))
                         || parser.isSet(QStringLiteral("cups"))))
        return tool.usageError(tr("--paper, --image and --cups belong to stations printer and stations backup"));
    if (!takesNone && parser.isSet(QStringLiteral("none")))
        return tool.usageError(tr("--none belongs to route and stations backup"));
    if (command != QLatin1String("route") && parser.isSet(QStringLiteral("as-tab")))
        return tool.usageError(tr("--as-tab belongs to route"));

    // The journal is asked for only now, after every check that needs nothing but the command
    // line.
    OrderJournal &journal = OrderJournal::terminal();
    if (!journal.isUsable())
        return tool.fail(journalProblem(journal));
    // Without a file name the export goes to "-", which writeMenuFile() takes for standard output.
    if (command == QLatin1String("export"))
        return exportMenu(tool, journal, words.value(1, QStringLiteral("-")));
    if (command == QLatin1String("import"))
        return importMenu(tool, journal, words.at(1));
    // The command word is dropped here and for route, so the called function finds its own first
    // word at index 0: the verb for stations, the tab for route.
    if (command == QLatin1String("stations"))
        return stations(tool, journal, words.mid(1));
    if (command == QLatin1String("route"))
        return route(tool, journal, words.mid(1));
    // The check of known words leaves only reset at this point; a new command needs its own branch
    // above, or it would reset the menu.
    return resetMenu(tool, journal);
}

// The commands, options and limits in this text are written by hand, not derived from run() and
// the functions below, so a change there has to be made here too.
QString MenuCommand::description()
{
    return tr(
        "Shows and changes the restaurant's menu: five tabs of dishes with their prices in whole\n"
        "yuan, kept in the order journal that this terminal uses, so that every terminal sharing\n"
        "it shows the same menu. A changed menu shows on the next ordering screen that opens;\n"
        "orders already taken keep the names and prices they were taken with.\n"
        "\n"
        "Commands:\n"
        "  export [FILE]  write the menu as CSV to FILE (standard output without FILE or with -)\n"
        "  import FILE    check FILE (- for standard input) whole, then replace the menu with it;\n"
        "                 on any fault nothing changes and the faulty line is named\n"
        "  reset          bring back the delivered menu (routed to no station)\n"
        "  stations       list the kitchen stations, their printers and what goes to each\n"
        "  stations add NAME...     set up kitchen stations (热菜, 冷菜, 面点, 酒水)\n"
        "  stations remove NAME...  remove stations that no dish goes to any more\n"
        "  stations printer NAME HOST[:PORT] [--paper 58|80] [--image]\n"
        "  stations printer NAME --cups QUEUE\n"
        "                 the station's printer: a network receipt printer (port 9100 unless\n"
        "                 given; Chinese text, or the ticket drawn as an image with --image)\n"
        "                 or a CUPS queue\n"
        "  stations backup NAME (HOST[:PORT] | --cups QUEUE | --none) [--paper 58|80] [--image]\n"
        "                 the printer that prints the station's tickets when its own cannot\n"
        "  route TAB STATION | route TAB --none\n"
        "                 send a tab's dishes to a station, or to none\n"
        "  route TAB DISH STATION | route TAB DISH --none | route TAB DISH --as-tab\n"
        "                 send one dish elsewhere than its tab, or where its tab goes again"
        "\n"
        "The CSV file is UTF-8 (written with a byte order mark) with the header line\n"
        "tab,dish,price and one line per dish, the tabs in the order shown (at most five), prices\n"
        "as whole numbers. A name that a spreadsheet would take for a formula (it starts with =,\n"
        "+, -, @, a tab or a carriage return) or for a number, a date or a time that it would\n"
        "save again in its own way (007, 1/2, 12:30), or that starts with an apostrophe, is\n"
        "written after an apostrophe, which keeps it text; import takes that apostrophe away.\n"
        "For example:\n"
        "\n"
        "  quorin-menu export > menu.csv\n"
        "  # menu.csv:\n"
        "  #   tab,dish,price\n"
        "  #   炒菜类,杭州小笼包,3\n"
        "  #   炒菜类,\"干拌面 \",4\n"
        "  #   汤 类,西湖牛肉羹,15\n"
        "  quorin-menu import menu.csv\n"
        "\n"
        "Once a dish goes to a station, the file has a fourth column, station: the station the\n"
        "dish goes to, empty for none (tab,dish,price,station). A file without it keeps the\n"
        "stations of the dishes it still lists; a station the file names must be set up first.\n"
        "\n"
        "  quorin-menu stations add 热菜 酒水\n"
        "  quorin-menu stations printer 热菜 192.168.1.50 --paper 80\n"
        "  quorin-menu stations backup 热菜 192.168.1.51:9100\n"
        "  quorin-menu stations printer 酒水 --cups Bar\n"
        "  quorin-menu route 炒菜类 热菜\n"
        "  quorin-menu route 其他类 餐具 --none");
}

// The journal is only read here; the whole CSV is built in memory before the first byte is
// written.
int MenuCommand::exportMenu(const Tool &tool, OrderJournal &journal, const QString &name)
{
    QString error;
    const std::optional<Menu> menu = journal.menu(&error);
    if (!menu)
        return tool.fail(journalProblem(journal));
    if (!writeMenuFile(name, menu->toCsv(), &error))
        return tool.fail(error);
    return Tool::Done;
}

// The steps run from the file to the journal: read, parse, take over old routes, check the
// stations, store. Each can stop the import, and only the last one changes anything, which is why
// every message can say that the menu was not changed.
int MenuCommand::importMenu(const Tool &tool, OrderJournal &journal, const QString &name)
{
    const QString where = journal.location().describe();
    QByteArray bytes;
    QString error;
    if (!readMenuFile(name, &bytes, &error))
        return tool.fail(error);
    // Set by the parser to tell a file without a station column from one whose station fields are
    // empty: the first keeps the stored routes, the second clears them.
    bool hasStations = false;
    std::optional<Menu> menu = Menu::fromCsv(bytes, &error, &hasStations);
    if (!menu)
        return tool.fail(tr("%1: %2; the menu was not changed").arg(name, error));
    // For example, a file with the header tab,dish,price says nothing about stations, so the
    // routes come from the stored menu. Without this step, importing new prices from such a file
    // would drop the routing.
    if (!hasStations) {
        const std::optional<Menu> stored = journal.menu(&error);
        if (!stored)
            return tool.fail(tr("%1; the menu was not changed").arg(journalProblem(journal)));
        menu->keepRoutesOf(*stored);
    }
    // The stations are checked after the old routes are merged in, so that routes from the file
    // and routes taken over from the stored menu pass the same test.
    const std::optional<QList<KitchenStation>> known = journal.stations(&error);
    if (!known)
        return tool.fail(tr("%1; the menu was not changed").arg(journalProblem(journal)));
    if (const QString unknown = unknownStation(*menu, *known); !unknown.isEmpty())
        return tool.fail(tr("%1: %2; the menu was not changed").arg(name, unknown));
    // A replace can fail because the journal failed or because the store refused the menu, so
    // stepProblem() picks the words; the plain reads above use journalProblem().
    if (!journal.replaceMenu(*menu, &error))
        return tool.fail(tr("%1; the menu was not changed").arg(stepProblem(journal, error)));
    Tool::say(tr("The menu of %1 now holds %2 dishes from %3.").arg(where).arg(countDishes(*menu)).arg(name));
    return Tool::Done;
}

int MenuCommand::resetMenu(const Tool &tool, OrderJournal &journal)
{
    const QString where = journal.location().describe();
    QString error;
    if (!journal.resetMenu(&error))
        return tool.fail(tr("%1; the menu was not changed").arg(journalProblem(journal)));
    Tool::say(tr("The menu of %1 is the delivered one again.").arg(where));
    return Tool::Done;
}

QString MenuCommand::journalProblem(const OrderJournal &journal)
{
    return journal.englishProblemText();
}

// Must be called straight after the step that failed, since it looks at the journal's last step. A
// usable journal whose last step had no problem means the store turned the data down, and then
// `refusal` holds the reason.
QString MenuCommand::stepProblem(const OrderJournal &journal, const QString &refusal)
{
    if (journal.isUsable() && journal.lastStepProblem() == OrderJournal::Problem::None)
        return refusal;
    return journalProblem(journal);
}

// Names the first missing station only. Names are compared exactly, and an empty result means that
// each station the menu routes to is set up.
QString MenuCommand::unknownStation(const Menu &menu, const QList<KitchenStation> &stations)
{
    for (const QString &station : menu.stations()) {
        const bool there = std::any_of(stations.cbegin(), stations.cend(),
                                       [&](const KitchenStation &known) { return known.name == station; });
        if (!there)
            return tr("station \"%1\" is not set up; add it first with quorin-menu stations add").arg(station);
    }
    return {};
}

// No words means the list. add and remove need at least one name; printer and backup take a name
// and maybe a host, so 2 or 3 words with the verb, because --cups and --none arrive as options and
// not as words.
int MenuCommand::stations(const Tool &tool, OrderJournal &journal, const QStringList &words)
{
    if (words.isEmpty())
        return listStations(tool, journal);
    const QString verb = words.first();
    const bool known = ((verb == QLatin1String("add") || verb == QLatin1String("remove")) && words.size() >= 2)
        || ((verb == QLatin1String("printer") || verb == QLatin1String("backup")) && words.size() >= 2
            && words.size() <= 3);
    if (!known)
        return tool.usageError(tr("stations %1 is not a command here").arg(words.join(QLatin1Char(' '))));
    return changeStations(tool, journal, words);
}

int MenuCommand::listStations(const Tool &tool, OrderJournal &journal)
{
    QString error;
    const std::optional<QList<KitchenStation>> stations = journal.stations(&error);
    // The menu is read only if the stations were, so the single test of `menu` below covers both
    // reads, and `stations` may be dereferenced after it.
    const std::optional<Menu> menu = stations ? journal.menu(&error) : std::nullopt;
    if (!menu)
        return tool.fail(journalProblem(journal));
    // Here the text is the whole result of the command, so failing to write it is a failure of the
    // run.
    if (stations->isEmpty())
        return Tool::say(tr("No kitchen station is set up: no order goes to a kitchen printer."))
            ? Tool::Done
            : tool.cannotWrite(tr("the stations"));
    // The listing is collected first and printed in one call, which leaves one place to check for
    // a failed write.
    QString text;
    for (const KitchenStation &station : *stations) {
        QStringList dishes;
        for (const Menu::Tab &tab : menu->tabs) {
            for (const Menu::Dish &dish : tab.dishes) {
                // stationOf() is asked instead of the dish's own station, which may be unset; a
                // dish that follows its tab has to appear under the tab's station too.
                if (tab.stationOf(dish) == station.name)
                    dishes << tab.title + QLatin1Char('/') + dish.name;
            }
        }
        // One arg() call with four texts fills the places in a single pass, so a name that itself
        // contains something like %2 is not filled in again.
        text += tr("%1\n  printer: %2\n  backup: %3\n  dishes: %4\n")
                    .arg(station.name, describe(station.printer), describe(station.backup),
                         dishes.isEmpty() ? tr("none") : dishes.join(QStringLiteral(", ")));
    }
    return Tool::print(text) ? Tool::Done : tool.cannotWrite(tr("the stations"));
}

// Works on a copy of the full station list and writes the full list back. setPrinter() and
// addOrRemove() change only that copy, so they may stop halfway without leaving a trace in the
// journal.
int MenuCommand::changeStations(const Tool &tool, OrderJournal &journal, const QStringList &words)
{
    QString error;
    std::optional<QList<KitchenStation>> stations = journal.stations(&error);
    if (!stations)
        return tool.fail(journalProblem(journal));
    const QString verb = words.first();
    const bool setsPrinter = verb == QLatin1String("printer") || verb == QLatin1String("backup");
    // mid() with length 1 takes just the station's name, and with -1 everything to the end:
    // "printer 热菜 HOST" gives 热菜, while "add 热菜 酒水" gives both names.
    const QStringList names = words.mid(1, setsPrinter ? 1 : -1);
    for (const QString &name : names) {
        const QString problem = Menu::stationNameProblem(name);
        if (!problem.isEmpty())
            return tool.usageError(tr("\"%1\": %2").arg(name, problem));
    }
    // What is said once the stations are stored, the journal's place first.
    QString done;
    // A value means that the command was refused and its message already given; the altered copy
    // is then dropped.
    const std::optional<int> ended = setsPrinter ? setPrinter(tool, *stations, words, &done)
                                                 : addOrRemove(tool, *stations, verb, names, &done);
    if (ended)
        return *ended;
    if (!journal.replaceStations(*stations, &error))
        return tool.fail(tr("%1; the stations were not changed").arg(stepProblem(journal, error)));
    // arg() fills the lowest place marker left, so the journal's place has to go in first. A
    // printer's message has only %1 left by now; that of add or remove still has %2, filled below.
    done = done.arg(journal.location().describe());
    // add and remove answer with all stations that now exist, not just the ones named in the
    // command.
    if (!setsPrinter) {
        QStringList all;
        for (const KitchenStation &station : std::as_const(*stations))
            all << station.name;
        done = done.arg(all.isEmpty() ? tr("none") : all.join(QStringLiteral(", ")));
    }
    // The change is stored by now, so the exit status stays Done whatever becomes of the message.
    Tool::say(done);
    return Tool::Done;
}

// Adding a station that exists leaves it and its printers as they are, so "add 热菜 热菜" makes one
// station. Removing the same name twice fails at the second, as the first has already taken it
// out.
std::optional<int> MenuCommand::addOrRemove(const Tool &tool, QList<KitchenStation> &stations,
                                            const QString &verb, const QStringList &names, QString *done)
{
    for (const QString &name : names) {
        // Looked up afresh for each name, because append() and erase() make iterators into the
        // list invalid.
        const auto found = std::find_if(stations.begin(), stations.end(),
                                        [&](const KitchenStation &station) { return station.name == name; });
        if (verb == QLatin1String("add") && found == stations.end())
            stations.append({name, {}, {}});
        // Names before this one may already be gone from the caller's copy; "nothing was changed"
        // holds because the caller returns without storing it.
        if (verb == QLatin1String("remove") && found == stations.end())
            return tool.fail(tr("there is no station \"%1\"; nothing was changed").arg(name));
        if (verb == QLatin1String("remove"))
            stations.erase(found);
    }
    *done = tr("Stations of %1: %2.");
    return std::nullopt;
}

// Replaces the printer or the backup as a whole. Nothing carries over from the earlier setting, so
// --paper and --image have to be given again each time.
std::optional<int> MenuCommand::setPrinter(const Tool &tool, QList<KitchenStation> &stations,
                                           const QStringList &words, QString *done)
{
    const QString name = words.at(1);
    const auto found = std::find_if(stations.begin(), stations.end(),
                                    [&](const KitchenStation &station) { return station.name == name; });
    if (found == stations.end())
        return tool.fail(tr("there is no station \"%1\"; add it first with quorin-menu stations add").arg(name));
    const bool backup = words.first() == QLatin1String("backup");
    const bool none = tool.parser().isSet(QStringLiteral("none"));
    const bool cups = tool.parser().isSet(QStringLiteral("cups"));
    // Exactly one source has to be named: a host (the third word), --cups or --none. A host
    // together with --cups adds up to 2 and no source at all to 0, and both are refused.
    if (int(words.size() == 3) + int(cups) + int(none) != 1)
        return tool.usageError(tr("give the printer's host, or --cups QUEUE%1").arg(backup ? tr(", or --none") : QString()));
    if (none && (tool.parser().isSet(QStringLiteral("paper")) || tool.parser().isSet(QStringLiteral("image"))))
        return tool.usageError(tr("--none takes no --paper or --image"));
    // With --none this default value is stored as it is, the same one that a newly added station
    // gets for both of its printers.
    KitchenPrinter printer;
    if (!none) {
        QString error;
        // With --cups there is no third word; value(2) is then empty, and printerFromOptions()
        // does not look at it.
        const std::optional<KitchenPrinter> given = printerFromOptions(tool, words.value(2), &error);
        if (!given)
            return tool.usageError(error);
        printer = *given;
    }
    (backup ? found->backup : found->printer) = printer;
    *done = (backup ? tr("The backup printer of %2 in %1 is now %3.") : tr("The printer of %2 in %1 is now %3."))
                .arg(QStringLiteral("%1"), found->name, describe(printer));
    // No exit status: changeStations() goes on to store the list. The message keeps its %1 open,
    // put back by the literal "%1" above, for the journal's place.
    return std::nullopt;
}

// Gives nothing and fills `error` when the options name no usable printer. With --cups the address
// is not read, so the caller has to make sure that not both were given.
std::optional<KitchenPrinter> MenuCommand::printerFromOptions(const Tool &tool, const QString &address,
                                                              QString *error)
{
    const QCommandLineParser &parser = tool.parser();
    KitchenPrinter printer;
    if (parser.isSet(QStringLiteral("cups"))) {
        printer.kind = KitchenPrinter::Kind::Cups;
        printer.queue = parser.value(QStringLiteral("cups"));
        // CUPS names a queue with at most 127 printable characters, none of
        // them a blank, "/" or "#".
        const bool named = !printer.queue.isEmpty() && printer.queue.size() <= 127
            && std::all_of(printer.queue.cbegin(), printer.queue.cend(), [](QChar c) {
                   return c.isPrint() && !c.isSpace() && c != u'/' && c != u'#';
               });
        if (!named) {
            *error = tr("\"%1\" cannot name a CUPS queue").arg(printer.queue);
            return std::nullopt;
        }
        // Refused here because run() lets --paper and --image through for every printer command
        // and cannot tell a queue from a network printer.
        if (parser.isSet(QStringLiteral("paper")) || parser.isSet(QStringLiteral("image"))) {
            *error = tr("a CUPS queue prints on its own paper: --paper and --image are for a network printer");
            return std::nullopt;
        }
        return printer;
    }
    // Brings its own defaults, port 9100, 80 mm paper and Chinese text; the options below override
    // them only when they are set.
    const std::optional<KitchenPrinter> network = PrinterAddress::network(address, error);
    if (!network)
        return std::nullopt;
    printer = *network;
    if (parser.isSet(QStringLiteral("paper"))) {
        const QString paper = parser.value(QStringLiteral("paper"));
        // Compared as text, so "080" or "80mm" is refused, and toInt() below only ever meets one
        // of two valid numbers.
        if (paper != QLatin1String("58") && paper != QLatin1String("80")) {
            *error = tr("--paper is 58 or 80, not \"%1\"").arg(paper);
            return std::nullopt;
        }
        printer.paperMm = paper.toInt();
    }
    if (parser.isSet(QStringLiteral("image")))
        printer.mode = KitchenPrinter::Mode::Image;
    return printer;
}

QString MenuCommand::describe(const KitchenPrinter &printer)
{
    // Kinds with something to show return from their case; None leaves the switch for the shared
    // "none" at the end.
    switch (printer.kind) {
    case KitchenPrinter::Kind::None:
        break;
    case KitchenPrinter::Kind::Cups:
        return tr("CUPS queue %1").arg(printer.queue);
    case KitchenPrinter::Kind::Network: {
        // A colon in the host means an IPv6 address, as PrinterAddress lets none through in a host
        // name. The brackets keep the port from reading as one more group, and the result can be
        // typed in again as an address.
        const QString host = printer.host.contains(u':') ? u'[' + printer.host + u']' : printer.host;
        return tr("%1:%2, %3 mm, %4")
            .arg(host, QString::number(printer.port), QString::number(printer.paperMm),
                 printer.mode == KitchenPrinter::Mode::Image ? tr("drawn as an image") : tr("Chinese text"));
    }
    }
    return tr("none");
}

// Changes one route in a copy of the menu and stores the whole menu. The number of words and the
// options together decide whether a tab or a single dish is meant.
int MenuCommand::route(const Tool &tool, OrderJournal &journal, const QStringList &words)
{
    const QCommandLineParser &parser = tool.parser();
    const bool none = parser.isSet(QStringLiteral("none"));
    const bool asTab = parser.isSet(QStringLiteral("as-tab"));
    const bool givesStation = !none && !asTab;
    // The fewest words that make sense: tab and station, or the tab alone when an option takes the
    // station's place. One word more is a dish: "炒菜类 热菜" has 2 of 2 and routes the tab, "其他类 餐具
    // --none" has 2 of 1 and routes the dish.
    const qsizetype least = givesStation ? 2 : 1;
    // --as-tab needs exactly a tab and a dish, since a tab has no other tab to follow.
    if (words.size() < least || words.size() > least + 1 || (none && asTab) || (asTab && words.size() != 2))
        return tool.usageError(tr("route TAB [DISH] STATION, route TAB [DISH] --none or route TAB DISH --as-tab"));
    const QString title = words.at(0);
    // A null name stands for the whole tab. The code below tests isNull() and not isEmpty(), so
    // keep it null when no dish was typed.
    const QString dishName = words.size() == least + 1 ? words.at(1) : QString();
    const QString station = givesStation ? words.last() : QString();
    // An empty station is how --none is stored, so an empty argument would quietly take the dishes
    // away from the kitchen.
    if (givesStation && station.isEmpty())
        return tool.usageError(tr("an empty station; route TAB [DISH] --none sends dishes to none"));
    QString error;
    std::optional<Menu> menu = journal.menu(&error);
    // Read only if the menu was, so the one test of `known` covers both, and `menu` may be used
    // after it.
    const std::optional<QList<KitchenStation>> known = menu ? journal.stations(&error) : std::nullopt;
    if (!known)
        return tool.fail(journalProblem(journal));
    // A tab without dishes does not match, even when its title does, and is reported as not in the
    // menu.
    const auto tab = std::find_if(menu->tabs.begin(), menu->tabs.end(), [&](const Menu::Tab &shown) {
        return !shown.dishes.isEmpty() && shown.title == title;
    });
    if (tab == menu->tabs.end())
        return tool.fail(tr("the menu has no tab \"%1\"; nothing was changed").arg(title));
    // For a whole tab the result of this search is not used; each later use of `dish` is behind a
    // test that a dish was named.
    const auto dish = std::find_if(tab->dishes.begin(), tab->dishes.end(),
                                   [&](const Menu::Dish &listed) { return listed.name == dishName; });
    if (!dishName.isNull() && dish == tab->dishes.end())
        return tool.fail(tr("tab \"%1\" has no dish \"%2\"; nothing was changed").arg(title, dishName));
    // Three states for a dish: no station of its own (reset, it follows its tab), an empty one
    // (--none, it goes nowhere even if the tab has a station), or a named one. Routing a tab
    // leaves the dishes that have their own setting as they are.
    if (dishName.isNull())
        tab->station = station;
    else if (asTab)
        dish->station.reset();
    else
        dish->station = station;
    // Run on the changed menu as a whole, so a misspelt station is caught before anything is
    // stored.
    if (const QString unknown = unknownStation(*menu, *known); !unknown.isEmpty())
        return tool.fail(tr("%1; nothing was changed").arg(unknown));
    if (!journal.replaceMenu(*menu, &error))
        return tool.fail(tr("%1; the menu was not changed").arg(stepProblem(journal, error)));
    const QString what = dishName.isNull() ? tr("The dishes of %1").arg(title)
                                           : tr("%1 of %2").arg(dishName, title);
    // For --as-tab the message names the tab's present station, since the dish has none of its own
    // any more; otherwise it names the station just given, or "no station" after --none.
    const QString where = dishName.isNull() || !asTab ? (station.isEmpty() ? tr("no station") : station)
                                                     : tr("where the tab goes (%1)")
                                                           .arg(tab->station.isEmpty() ? tr("no station") : tab->station);
    Tool::say((dishName.isNull() ? tr("%1 now go to %2.") : tr("%1 now goes to %2.")).arg(what, where));
    return Tool::Done;
}

// Standard input for "-"; at most one byte more than a menu file may hold,
// so that a larger file is refused without being read whole.
bool MenuCommand::readMenuFile(const QString &name, QByteArray *bytes, QString *error)
{
    QFile file(name);
    // "-" opens the process's own standard input stream instead of a file of that name; a file
    // really called "-" can be given as "./-".
    const bool opened = name == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : file.open(QIODevice::ReadOnly);
    if (!opened) {
        *error = tr("cannot read %1: %2").arg(name, file.errorString());
        return false;
    }
    *bytes = file.read(Menu::MaxCsvBytes + 1);
    return true;
}

// Returns false with `error` filled in; for "-" the words are set here, for a file they come from
// WholeFile::write().
bool MenuCommand::writeMenuFile(const QString &name, const QByteArray &bytes, QString *error)
{
    if (name == QLatin1String("-")) {
        if (Tool::print(bytes))
            return true;
        *error = tr("cannot write the menu to standard output");
        return false;
    }
    // Only a file written whole counts as success; any other outcome makes the export fail.
    return WholeFile::write(name, bytes, error) == WholeFile::Written::Whole;
}
