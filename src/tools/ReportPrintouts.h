#pragma once

#include "journal/JournalLocation.h"
#include "order/StoredOrder.h"
#include "print/PrintRequest.h"
#include "report/ReportPeriod.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class DocumentPrinter;
class OrderJournal;
class QCommandLineParser;
class Takings;
class Tool;

// What quorin-report puts on paper: the closing report of a day or a
// period, on a printer (--print) or into a PDF file (--pdf), laid out for
// the paper (--paper) as the bills are, and checked after sending as they
// are: the command ends once the print system says the job printed, or why
// it did not. It also lists the confirmed orders whose bill never printed
// (--unprinted), and prints any confirmed order's bill again, marked as a
// copy (--reprint), recording that print in the journal as the bill screen
// does.
class ReportPrintouts
{
    Q_DECLARE_TR_FUNCTIONS(ReportPrintouts)

public:
    ReportPrintouts(const Tool &tool, const QCommandLineParser &parser);

    static void addOptions(QCommandLineParser &parser);
    static QString help();

    // Whether the options ask for a printout of the takings, for the list
    // of bills not printed, or for a bill again.
    bool isAsked() const;
    bool isUnprintedAsked() const;
    bool isReprintAsked() const;
    // Whether the arguments that are not options are what the printout
    // options take (the printer after --print).
    bool takesArguments() const;
    // Why the printout options do not go together; empty when they do.
    QString usageProblem() const;

    // The site a printed report names: the journal's own, or at head office
    // each named site it holds rows of; empty for a lone restaurant, whose
    // report names none.
    static QString siteShown(OrderJournal &journal, const QList<SiteRows> &sites);
    // Prints the takings; returns the exit status.
    int printTakings(const Takings &takings, const ReportPeriod &period, const QString &site) const;

    // The confirmed orders of `takings` whose bill never printed.
    int listUnprinted(const Takings &takings) const;
    // The bill of the order --reprint names, marked as a copy.
    int reprint(const JournalLocation &location) const;

    // PDF paper for --paper's value (a4, 80mm, 58mm); nothing for another.
    static std::optional<QPageLayout> pdfPaper(const QString &name);

private:
    // Where --print, --printer or --pdf send a printout, on --paper's paper.
    std::optional<PrintRequest> destination(QString *error) const;
    // The paper of `queue` as wide as --paper's `paper`; nothing when it
    // offers none.
    static std::optional<QPageLayout> offeredPaper(const PrintQueue &queue, const QString &paper);
    // The order that --reprint names: its number, after the site that
    // --unprinted puts in front of it at a site of a chain.
    qint64 reprintNumber() const;
    // Whether --reprint names a site that the journal's own is not; then
    // `error` says so.
    bool namesAnotherSite(OrderJournal &journal, QString *error) const;
    // Prints, and on a printer waits until the job has printed or cannot.
    // A bill's print is recorded in `journal` for `order`.
    int send(DocumentPrinter &printer, const PrintRequest &request, const QString &what,
             OrderJournal *journal = nullptr, qint64 order = 0) const;

    const Tool &m_tool;
    const QCommandLineParser &m_parser;
};
