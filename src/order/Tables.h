#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

// The restaurant's six tables and the one name each goes by, on its button,
// in every message and on the bill: "三号桌".
class Tables
{
    Q_DECLARE_TR_FUNCTIONS(Tables)

public:
    static constexpr int count = 6;

    // 1 to 6.
    static QList<int> all();
    static bool isTable(int table) { return table >= 1 && table <= count; }
    // Empty for a number that is no table.
    static QString name(int table);
};
