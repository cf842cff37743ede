#pragma once

#include "LocalClock.h"
#include "ReportPeriod.h"
#include "Takings.h"

#include <QCoreApplication>
#include <QString>

// The takings of a period written out, as text for people or as one CSV
// table for a spreadsheet.
class TakingsReport
{
    Q_DECLARE_TR_FUNCTIONS(TakingsReport)

public:
    TakingsReport(const Takings &takings, const ReportPeriod &period);

    // `journal` names where the orders were read.
    QString text(const QString &journal) const;
    // RFC 4180: a header line, then one line per order, per dish sold and
    // per state's total, each ending in CR LF; see the command's help.
    QString csv() const;

private:
    QString periodText() const;
    // yyyy-MM-dd HH:mm:ss, yyyy-MM-dd HH:mm or HH:mm.
    enum class TimeShown { DateAndSeconds, DateAndTime, Time };
    QString openedText(const StoredOrder &order, TimeShown shown) const;
    void appendOrders(QString &out, StoredOrder::State state) const;
    void appendDishesSold(QString &out) const;
    void appendCsvOrders(QString &out, const QString &section, StoredOrder::State state) const;
    // The names in click order, separated by "; ".
    static void appendDishNames(QString &out, const StoredOrder &order);

    const Takings &m_takings;
    ReportPeriod m_period;
    // A cache that the report fills as it writes.
    mutable LocalClock m_clock;
};
