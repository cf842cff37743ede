#pragma once

#include "ReportPeriod.h"
#include "Takings.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTimeZone>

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
    QString openedText(const StoredOrder &order, const QString &format) const;
    void appendOrders(QString &out, StoredOrder::State state) const;
    void appendDishesSold(QString &out) const;
    void appendCsvOrders(QString &out, const QString &section, StoredOrder::State state) const;
    static QString dishNames(const StoredOrder &order);
    static QString csvLine(const QStringList &fields);

    const Takings &m_takings;
    ReportPeriod m_period;
    QTimeZone m_localZone;
};
