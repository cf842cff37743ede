// Shows and changes the restaurant's menu, which every terminal that shares
// the order journal reads when it opens an ordering screen.

#include "Menu.h"
#include "OrderJournal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "quorin-menu: %s\n", qUtf8Printable(message));
    return 1;
}

QString journalProblem(const OrderJournal &journal)
{
    const QString where = journal.location().describe();
    switch (journal.problem()) {
    case OrderJournal::Problem::None:
        break;
    case OrderJournal::Problem::Missing:
    case OrderJournal::Problem::CannotOpen:
        return QStringLiteral("cannot open the order journal %1").arg(where);
    case OrderJournal::Problem::NotAJournal:
        return QStringLiteral("%1 is not a Quorin order journal; it was left as it is").arg(where);
    case OrderJournal::Problem::Damaged:
        return QStringLiteral("the order journal %1 is damaged; it was left as it is").arg(where);
    case OrderJournal::Problem::Newer:
        return QStringLiteral("the order journal %1 comes from a newer Quorin; update this one")
            .arg(where);
    case OrderJournal::Problem::BadSetting:
        return QStringLiteral("the [journal] group of %1 is wrong; quorin-journal show says what")
            .arg(journal.location().settingFile);
    case OrderJournal::Problem::Unreachable:
        return QStringLiteral("the order journal %1 does not answer: %2")
            .arg(where, journal.problemDetail());
    }
    return QString();
}

// Standard input for "-"; at most one byte more than a menu file may hold,
// so that a larger file is refused without being read whole.
bool readMenuFile(const QString &name, QByteArray *bytes, QString *error)
{
    QFile file(name);
    const bool opened = name == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : file.open(QIODevice::ReadOnly);
    if (!opened) {
        *error = QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
        return false;
    }
    *bytes = file.read(Menu::MaxCsvBytes + 1);
    return true;
}

bool writeMenuFile(const QString &name, const QByteArray &bytes, QString *error)
{
    if (name == QLatin1String("-")) {
        QFile out;
        if (out.open(stdout, QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush())
            return true;
        *error = QStringLiteral("cannot write the menu to standard output");
        return false;
    }
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = QStringLiteral("cannot write %1: %2").arg(name, file.errorString());
    return false;
}

int countDishes(const Menu &menu)
{
    int dishes = 0;
    for (const Menu::Tab &tab : menu.tabs)
        dishes += int(tab.dishes.size());
    return dishes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorin-menu"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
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
        "The CSV file is UTF-8 with the header line tab,dish,price and one line per dish, the tabs\n"
        "in the order shown (at most five), prices as whole numbers. For example:\n"
        "\n"
        "  quorin-menu export > menu.csv\n"
        "  # menu.csv:\n"
        "  #   tab,dish,price\n"
        "  #   炒菜类,杭州小笼包,3\n"
        "  #   炒菜类,\"干拌面 \",4\n"
        "  #   汤 类,西湖牛肉羹,15\n"
        "  quorin-menu import menu.csv"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("export, import or reset"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the CSV file"), QStringLiteral("[file]"));
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    const QString command = arguments.value(0);
    const bool known = (command == QLatin1String("export") && arguments.size() <= 2)
        || (command == QLatin1String("import") && arguments.size() == 2)
        || (command == QLatin1String("reset") && arguments.size() == 1);
    if (!known)
        return fail(QStringLiteral("usage: quorin-menu export [FILE] | import FILE | reset (see --help)"));

    OrderJournal &journal = OrderJournal::terminal();
    if (!journal.isUsable())
        return fail(journalProblem(journal));
    const QString where = journal.location().describe();
    QString error;

    if (command == QLatin1String("export")) {
        const std::optional<Menu> menu = journal.menu(&error);
        if (!menu)
            return fail(QStringLiteral("cannot read the menu from %1: %2").arg(where, journal.lastDriverError()));
        if (!writeMenuFile(arguments.value(1, QStringLiteral("-")), menu->toCsv(), &error))
            return fail(error);
        return 0;
    }

    if (command == QLatin1String("import")) {
        const QString name = arguments.at(1);
        QByteArray bytes;
        if (!readMenuFile(name, &bytes, &error))
            return fail(error);
        const std::optional<Menu> menu = Menu::fromCsv(bytes, &error);
        if (!menu)
            return fail(QStringLiteral("%1: %2; the menu was not changed").arg(name, error));
        if (!journal.replaceMenu(*menu, &error))
            return fail(QStringLiteral("cannot store the menu in %1 (%2); the menu was not changed")
                            .arg(where, journal.lastDriverError()));
        std::printf("%s\n", qUtf8Printable(QStringLiteral("The menu of %1 now holds %2 dishes from %3.")
                                               .arg(where).arg(countDishes(*menu)).arg(name)));
        return 0;
    }

    if (!journal.resetMenu(&error))
        return fail(QStringLiteral("cannot store the menu in %1 (%2); the menu was not changed")
                        .arg(where, journal.lastDriverError()));
    std::printf("%s\n", qUtf8Printable(QStringLiteral("The menu of %1 is the delivered one again.").arg(where)));
    return 0;
}
