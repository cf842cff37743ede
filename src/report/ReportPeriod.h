#pragma once

#include <QDate>
#include <QDateTime>

// The days a report covers, first to last, both included, in local time.
// An order belongs to the day on which it was opened, wherever it ended.
struct ReportPeriod {
    QDate first;
    QDate last;

    bool isOneDay() const { return first == last; }
    QDateTime start() const { return first.startOfDay(); }
    // The first moment after the period.
    QDateTime end() const { return last.addDays(1).startOfDay(); }
};
