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
    // The sites whose rows the journal holds, which the text names (when
    // one of them has a name) with the time of each one's latest row.
    void setSites(const QList<SiteRows> &sites) { m_sites = sites; }
    // Whether the text gives each site's orders apart.
    void setBySite(bool bySite) { m_bySite = bySite; }
    // RFC 4180: a header line, then one line per order, per dish sold and
    // per state's total, each ending in CR LF; see the command's help.
    QString csv() const;

private:
    QString periodText() const;
    // yyyy-MM-dd HH:mm:ss, yyyy-MM-dd HH:mm or HH:mm.
    enum class TimeShown { DateAndSeconds, DateAndTime, Time };
    QString timeText(const QDateTime &time, TimeShown shown) const;
    QString openedText(const StoredOrder &order, TimeShown shown) const
    {
        return timeText(order.openedAt, shown);
    }
    void appendSites(QString &out) const;
    static QString siteName(const QString &site);
    // Its number, after its site's name where the site has one: each site
    // numbers its orders from 1.
    static QString orderNumber(const StoredOrder &order);
    void appendOrders(QString &out, StoredOrder::State state) const;
    void appendDishesSold(QString &out) const;
    void appendCsvOrders(QString &out, const QString &section, StoredOrder::State state) const;
    // The names in click order, separated by "; ".
    static void appendDishNames(QString &out, const StoredOrder &order);

    const Takings &m_takings;
    ReportPeriod m_period;
    QList<SiteRows> m_sites;
    bool m_bySite = false;
    // A cache that the report fills as it writes.
    mutable LocalClock m_clock;
};
