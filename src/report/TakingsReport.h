#pragma once

#include "report/LocalClock.h"
#include "report/ReportPeriod.h"
#include "report/Takings.h"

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
    // The sites whose rows the journal holds, which the text names (when
    // one of them has a name) with the time of each one's latest row.
    void setSites(const QList<SiteRows> &sites) { m_sites = sites; }
    // Whether the text gives each site's orders apart, and the CSV tables
    // a site column in front.
    void setBySite(bool bySite) { m_bySite = bySite; }
    // Each a CSV table of one kind of line, with a header line; see the
    // command's help.
    QString csvOrders() const;
    QString csvDishes() const;
    QString csvTotals() const;

    // An order's number, after its site's name where the site has one: each
    // site numbers its orders from 1.
    static QString orderNumber(const StoredOrder &order);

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
    // The CSV's header line, after the site's column when the table has one.
    void appendCsvHeader(QString &out, std::initializer_list<QStringView> names) const;
    void appendCsvLine(QString &out, const QString &site, std::initializer_list<QStringView> fields) const;
    void appendOrders(QString &out, StoredOrder::State state) const;
    void appendDishesSold(QString &out) const;
    // The state as the CSV tables name it, the same in every language.
    static QStringView stateName(StoredOrder::State state);
    // The names in click order, separated by "; ".
    static void appendDishNames(QString &out, const StoredOrder &order);

    const Takings &m_takings;
    ReportPeriod m_period;
    QList<SiteRows> m_sites;
    bool m_bySite = false;
    // A cache that the report fills as it writes.
    mutable LocalClock m_clock;
};
