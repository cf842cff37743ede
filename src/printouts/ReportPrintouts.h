#pragma once

#include "print/PrintRequest.h"
#include "tools/ReportPrinting.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class DocumentPrinter;
class PrintQueue;

// What quorin-report puts on paper: the closing report of a day or a
// period, on a printer (--print) or into a PDF file (--pdf), laid out for
// the paper (--paper) as the bills are, and checked after sending as they
// are: the command ends once the print system says the job printed, or why
// it did not. It also prints any confirmed order's bill again, marked as a
// copy (--reprint), recording that print in the journal as the bill screen
// does; and the kitchen's tickets, one again or a test (TicketPrintouts).
// The one instance registers itself as the ReportPrinting of the
// program that links it, quorin-report's printout program. Main thread;
// a failure is said on standard error.
class ReportPrintouts : public ReportPrinting
{
    Q_DECLARE_TR_FUNCTIONS(ReportPrintouts)

public:
    int printTakings(const ReportPrintoutOptions &options, OrderJournal &journal,
                     const QList<SiteRows> &sites, const Takings &takings,
                     const ReportPeriod &period) const override;
    int reprint(const ReportPrintoutOptions &options, const JournalLocation &location) const override;
    int reprintTicket(const KitchenTicketOptions &options, const JournalLocation &location) const override;
    int testTicket(const KitchenTicketOptions &options, const JournalLocation &location) const override;

    // PDF paper for --paper's value (a4, 80mm, 58mm); nothing for another.
    static std::optional<QPageLayout> pdfPaper(const QString &name);

private:
    // The site a printed report names: the journal's own, or at head office
    // each named site it holds rows of; empty for a lone restaurant, whose
    // report names none.
    static QString siteShown(OrderJournal &journal, const QList<SiteRows> &sites);
    // Where --print, --printer or --pdf send a printout, on --paper's paper.
    static std::optional<PrintRequest> destination(const ReportPrintoutOptions &options, QString *error);
    // The paper of `queue` as wide as --paper's `paper`; nothing when it
    // offers none.
    static std::optional<QPageLayout> offeredPaper(const PrintQueue &queue, const QString &paper);
    // Whether --reprint names a site that the journal's own is not; then
    // `error` says so.
    static bool namesAnotherSite(const ReportPrintoutOptions &options, OrderJournal &journal,
                                 QString *error);
    // Prints, and on a printer waits until the job has printed or cannot.
    // A bill's print is recorded in `journal` for `order`.
    static int send(const ReportPrintoutOptions &options, DocumentPrinter &printer,
                    const PrintRequest &request, const QString &what, OrderJournal *journal = nullptr,
                    qint64 order = 0);
};
