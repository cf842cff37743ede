#pragma once

#include <QCoreApplication>
#include <QStringList>

class OrderJournal;
class Tool;

// quorin-menu: shows and changes the restaurant's menu, which every terminal
// that shares the order journal reads when it opens an ordering screen.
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
    static QString journalProblem(const OrderJournal &journal);
    static bool readMenuFile(const QString &name, QByteArray *bytes, QString *error);
    static bool writeMenuFile(const QString &name, const QByteArray &bytes, QString *error);
};
