#pragma once

#include "report/ReportPeriod.h"
#include "report/Takings.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>

class KitchenTicketOptions;
class OrderJournal;
struct JournalLocation;
class QCommandLineParser;
class QUrl;
class ReportPrintoutOptions;
class TakingsReport;

// quorin-report: the takings of a day or a range of days, read from the
// order journal without changing it, as text or as CSV; and the kitchen's
// tickets that did not print.
class ReportCommand
{
    Q_DECLARE_TR_FUNCTIONS(ReportCommand)

public:
    // `arguments` as the program received them, its own name first; returns
    // the exit status.
    static int run(const QStringList &arguments);

private:
    static QString description();
    static void addOptions(QCommandLineParser &parser);
    // How much of the orders the output needs: each as a report lists it,
    // or each whole, with when it ended and its bill.
    enum class Reading { Listing, WholeOrders };
    static Reading reading(const ReportPrintoutOptions &printouts);
    static std::optional<Takings> read(OrderJournal &journal, const ReportPeriod &period,
                                       Reading reading);
    static QString output(const QCommandLineParser &parser, const TakingsReport &report,
                          const JournalLocation &location);
    static QString stoppedAnswering(const ReportPrintoutOptions &printouts, const KitchenTicketOptions &tickets);
    static std::optional<ReportPeriod> periodFrom(const QCommandLineParser &parser, QString *error);
    static std::optional<JournalLocation> journalFrom(const QString &text, QString *error);
    static QString addressShown(const QString &text, const QUrl &url);
    static std::optional<QDate> dateFrom(const QString &text, QString *error);
    static QString problemText(const OrderJournal &journal);
};
