#pragma once

#include "LocalClock.h"
#include "ReportPeriod.h"
#include "Takings.h"

#include <QCoreApplication>
#include <QString>

// The takings of a period written out, as text for people or as CSV tables
// for a spreadsheet.
class TakingsReport
{
    Q_DECLARE_TR_FUNCTIONS(TakingsReport)

public:
    TakingsReport(const Takings &takings, const ReportPeriod &period);

    // `journal` names where the orders were read.
    QString text(const QString &journal) const;
    // Each a CSV table of one kind of line, with a header line; see the
    // command's help.
    QString csvOrders() const;
    QString csvDishes() const;
    QString csvTotals() const;

private:
    QString periodText() const;
    // yyyy-MM-dd HH:mm:ss, yyyy-MM-dd HH:mm or HH:mm.
    enum class TimeShown { DateAndSeconds, DateAndTime, Time };
    QString openedText(const StoredOrder &order, TimeShown shown) const;
    void appendOrders(QString &out, StoredOrder::State state) const;
    void appendDishesSold(QString &out) const;
    // The state as the CSV tables name it, the same in every language.
    static QStringView stateName(StoredOrder::State state);
    // The names in click order, separated by "; ".
    static void appendDishNames(QString &out, const StoredOrder &order);

    const Takings &m_takings;
    ReportPeriod m_period;
    // A cache that the report fills as it writes.
    mutable LocalClock m_clock;
};
