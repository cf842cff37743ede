#include "tools/MenuCommand.h"

#include "journal/OrderJournal.h"
#include "order/Menu.h"
#include "print/WholeFile.h"
#include "tools/Tool.h"

#include <QFile>

namespace {

int countDishes(const Menu &menu)
{
    int dishes = 0;
    for (const Menu::Tab &tab : menu.tabs)
        dishes += int(tab.dishes.size());
    return dishes;
}

} // namespace

int MenuCommand::run(const QStringList &arguments)
{
    Tool tool(QStringLiteral("quorin-menu"), tr("export [FILE] | import FILE | reset"), description());
    QCommandLineParser &parser = tool.parser();
    parser.addPositionalArgument(QStringLiteral("command"), tr("export, import or reset"));
    parser.addPositionalArgument(QStringLiteral("file"), tr("the CSV file"), QStringLiteral("[file]"));
    if (const std::optional<int> ended = tool.parse(arguments))
        return *ended;

    const QStringList words = parser.positionalArguments();
    const QString command = words.value(0);
    const bool known = (command == QLatin1String("export") && words.size() <= 2)
        || (command == QLatin1String("import") && words.size() == 2)
        || (command == QLatin1String("reset") && words.size() == 1);
    if (!known)
        return tool.usageError(words.isEmpty() ? tr("no command given")
                                               : tr("%1 is not a command here").arg(words.join(QLatin1Char(' '))));
    if (words.size() == 2 && words.at(1).isEmpty())
        return tool.usageError(tr("%1 was given an empty file name").arg(command));

    OrderJournal &journal = OrderJournal::terminal();
    if (!journal.isUsable())
        return tool.fail(journalProblem(journal));
    if (command == QLatin1String("export"))
        return exportMenu(tool, journal, words.value(1, QStringLiteral("-")));
    if (command == QLatin1String("import"))
        return importMenu(tool, journal, words.at(1));
    return resetMenu(tool, journal);
}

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
        "  reset          bring back the delivered menu\n"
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
        "  quorin-menu import menu.csv");
}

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

int MenuCommand::importMenu(const Tool &tool, OrderJournal &journal, const QString &name)
{
    const QString where = journal.location().describe();
    QByteArray bytes;
    QString error;
    if (!readMenuFile(name, &bytes, &error))
        return tool.fail(error);
    const std::optional<Menu> menu = Menu::fromCsv(bytes, &error);
    if (!menu)
        return tool.fail(tr("%1: %2; the menu was not changed").arg(name, error));
    if (!journal.replaceMenu(*menu, &error))
        return tool.fail(tr("%1; the menu was not changed").arg(journalProblem(journal)));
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

// Standard input for "-"; at most one byte more than a menu file may hold,
// so that a larger file is refused without being read whole.
bool MenuCommand::readMenuFile(const QString &name, QByteArray *bytes, QString *error)
{
    QFile file(name);
    const bool opened = name == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : file.open(QIODevice::ReadOnly);
    if (!opened) {
        *error = tr("cannot read %1: %2").arg(name, file.errorString());
        return false;
    }
    *bytes = file.read(Menu::MaxCsvBytes + 1);
    return true;
}

bool MenuCommand::writeMenuFile(const QString &name, const QByteArray &bytes, QString *error)
{
    if (name == QLatin1String("-")) {
        if (Tool::print(bytes))
            return true;
        *error = tr("cannot write the menu to standard output");
        return false;
    }
    Problem problem;
    if (WholeFile::write(name, bytes, &problem))
        return true;
    *error = problem.detail;
    return false;
}
