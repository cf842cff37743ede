#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// What one kitchen station is told to cook for one confirmed order: the
// station, the table, the order's number, when it was confirmed and by whom,
// and each dish with its count, in the order the dishes were first clicked.
// A plain value: the journal keeps it as it is, and the print layer renders
// it to the station's printer.
struct KitchenTicket {
    struct Line {
        QString dish;
        int count = 0;

        bool operator==(const Line &other) const
        {
            return dish == other.dish && count == other.count;
        }
    };

    // The station that cooks these dishes, as the restaurant named it (热菜).
    QString station;
    // 1 to 6; Tables::name gives the name it is printed with (三号桌).
    int table = 0;
    qint64 orderId = 0;
    QDateTime confirmedAt;
    QString operatorName;
    QList<Line> lines;
    // Printed on a printer other than the station's own, because the
    // station's could not print it: marked 备用 beside the station it was
    // meant for.
    bool backup = false;
    // Printed again by a person after its first printing's outcome was
    // unknown: marked 补打.
    bool reprint = false;

    bool operator==(const KitchenTicket &other) const
    {
        return station == other.station && table == other.table && orderId == other.orderId
            && confirmedAt == other.confirmedAt && operatorName == other.operatorName
            && lines == other.lines && backup == other.backup && reprint == other.reprint;
    }
};
Q_DECLARE_TYPEINFO(KitchenTicket::Line, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(KitchenTicket, Q_RELOCATABLE_TYPE);
