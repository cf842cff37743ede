#pragma once

#include "order/KitchenStation.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>

class Menu;
class OrderJournal;
class Tool;

// quorin-menu: shows and changes the restaurant's menu, which every terminal
// that shares the order journal reads when it opens an ordering screen, and
// the kitchen stations its dishes go to, with their printers. Runs in the
// tool's one thread; a change that fails changes nothing and says why.
class MenuCommand
{
    Q_DECLARE_TR_FUNCTIONS(MenuCommand)

public:
    // `arguments` as the program received them, its own name first; returns
    // the exit status.
    static int run(const QStringList &arguments);

private:
    static QString description();
    static int exportMenu(const Tool &tool, OrderJournal &journal, const QString &name);
    static int importMenu(const Tool &tool, OrderJournal &journal, const QString &name);
    static int resetMenu(const Tool &tool, OrderJournal &journal);
    static int stations(const Tool &tool, OrderJournal &journal, const QStringList &words);
    static int listStations(const Tool &tool, OrderJournal &journal);
    static int changeStations(const Tool &tool, OrderJournal &journal, const QStringList &words);
    // Each changes `stations` as the command says, and `done` to what is
    // said once they are stored; or ends the run, with its exit status.
    static std::optional<int> addOrRemove(const Tool &tool, QList<KitchenStation> &stations,
                                          const QString &verb, const QStringList &names, QString *done);
    static std::optional<int> setPrinter(const Tool &tool, QList<KitchenStation> &stations,
                                         const QStringList &words, QString *done);
    static int route(const Tool &tool, OrderJournal &journal, const QStringList &words);
    static std::optional<KitchenPrinter> printerFromOptions(const Tool &tool, const QString &address,
                                                            QString *error);
    static QString describe(const KitchenPrinter &printer);
    // Why the menu cannot be stored as it routes its dishes, or nothing.
    static QString unknownStation(const Menu &menu, const QList<KitchenStation> &stations);
    static QString journalProblem(const OrderJournal &journal);
    // The journal's words on a step that failed, or `refusal` where the
    // journal took no step: what the store refused.
    static QString stepProblem(const OrderJournal &journal, const QString &refusal);
    static bool readMenuFile(const QString &name, QByteArray *bytes, QString *error);
    static bool writeMenuFile(const QString &name, const QByteArray &bytes, QString *error);
};
