#pragma once

#include "print/PaperDocument.h"
#include "report/ReportPeriod.h"
#include "report/Takings.h"

#include <QCoreApplication>
#include <QDateTime>

#include <array>

class QTextCursor;

// The takings of a day or a period on paper, printed at closing on the same
// printer as the bills and laid out by the same rules: the period and the
// site, the confirmed orders and the takings, the discarded and unfinished
// orders, each dish sold with its count and amount, and the takings by
// hour of the day as bars.
class TakingsDocument : public PaperDocument
{
    Q_DECLARE_TR_FUNCTIONS(TakingsDocument)

public:
    // `site` names the restaurant the journal belongs to; no line when empty.
    TakingsDocument(const Takings &takings, const ReportPeriod &period, const QString &site,
                    const QDateTime &printedAt, const QPageLayout &page, QPaintDevice *device);

    // 营业日报-20261216, or 营业报表-20261201-20261216 for several days.
    static QString documentName(const ReportPeriod &period);

private:
    void build();
    void addLine(QTextCursor &cursor, const QString &text, bool bold = false);
    // Rows of text in columns, the first taking what the others leave.
    void addTable(const QStringList &heading, const QList<QStringList> &rows);
    void addHourBars();
    std::array<qint64, 24> takingsByHour() const;
    QString periodText() const;
    QString pageLine(int index) const override;

    const Takings &m_takings;
    ReportPeriod m_period;
    QString m_site;
    QDateTime m_printedAt;
};
