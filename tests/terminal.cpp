// A terminal without screens for the tests of several terminals: it takes
// one table's order through the project's library, orders dishes, says
// "ready" with the order's total, and holds the table until its standard
// input ends (or it is killed).
//
//   quorin-test-terminal (--file PATH | --host H --port P --database D --user U)
//                        --table N --dishes N

#include "journal/JournalOrder.h"
#include "journal/OrderJournal.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <iostream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption file("file", "The journal's SQLite file.", "path");
    const QCommandLineOption host("host", "The journal's server.", "host");
    const QCommandLineOption port("port", "The server's port.", "port", "5432");
    const QCommandLineOption database("database", "The journal's database.", "name");
    const QCommandLineOption user("user", "The server's user.", "name");
    const QCommandLineOption table("table", "The table to take.", "number");
    const QCommandLineOption dishes("dishes", "How many dishes to order.", "count", "0");
    parser.addOptions({file, host, port, database, user, table, dishes});
    parser.process(app);

    const JournalLocation location = parser.isSet(file)
        ? JournalLocation::file(parser.value(file))
        : JournalLocation::server(parser.value(host), parser.value(port).toInt(),
                                  parser.value(database), parser.value(user));
    OrderJournal journal(location);
    QString error;
    std::unique_ptr<JournalOrder> order =
        JournalOrder::take(journal, parser.value(table).toInt(), QStringLiteral("terminal"), &error);
    for (int i = 0; order && i < parser.value(dishes).toInt(); ++i) {
        const OrderedDish dish {QStringLiteral("米饭"), QStringLiteral("主食类"), QStringLiteral("3")};
        const StepAnswer added = order->record(order->state().next(dish));
        error = added.why.text;
        if (!added.recorded)
            order.reset();
    }
    if (!order) {
        std::cout << "failed " << error.toStdString() << std::endl;
        return 1;
    }
    std::cout << "ready " << order->state().total() << std::endl;
    while (std::getchar() != EOF) {
    }
    return 0;
}
