/*
 * Answers what the command line asks of the printouts of bills and takings, and writes the list of
 * bills that never printed. The answers are read from the parser at each call, so they mean
 * something only after it has parsed. usageProblem() must be asked before the values are used: the
 * getters return what was typed, and only that check turns away a bad order number, an unknown
 * paper or an empty file name.
 */
#include "tools/ReportPrintoutOptions.h"

#include "report/Takings.h"
#include "report/TakingsReport.h"
#include "tools/Tool.h"

#include <QCommandLineParser>

namespace {

const QString printOption = QStringLiteral("print");
const QString printerOption = QStringLiteral("printer");
const QString pdfOption = QStringLiteral("pdf");
const QString paperOption = QStringLiteral("paper");
const QString unprintedOption = QStringLiteral("unprinted");
const QString reprintOption = QStringLiteral("reprint");

} // namespace

ReportPrintoutOptions::ReportPrintoutOptions(const Tool &tool, const QCommandLineParser &parser)
    : m_tool(tool), m_parser(parser)
{
}

void ReportPrintoutOptions::addOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {printOption, tr("Print the report on a printer: the one named after --print or by "
                         "--printer, else the system's default printer.")},
        {printerOption, tr("The printer (CUPS queue) to print on."), tr("NAME")},
        {pdfOption, tr("Write the report into this PDF file."), tr("FILE")},
        {paperOption, tr("The paper: a4, 80mm or 58mm (a roll). Default: the printer's own, "
                         "A4 for a PDF."), tr("PAPER")},
        {unprintedOption, tr("List the confirmed orders whose bill never printed.")},
        {reprintOption, tr("Print the bill of this confirmed order again, marked as a copy, "
                           "on --printer (default: the system's default printer) or into --pdf."),
         tr("ORDER")},
    });
}

QString ReportPrintoutOptions::help()
{
    return tr(
        "--print [PRINTER] and --pdf FILE put the report on paper, laid out as the bills\n"
        "are: the period, the site, the confirmed orders and the takings, the discarded\n"
        "and unfinished orders, each dish sold, and the takings by hour as bars. On a\n"
        "printer the command waits until the print system says that the job printed\n"
        "(exit status 0) or why it did not (1).\n"
        "\n"
        "--unprinted lists the period's confirmed orders whose bill never printed, with\n"
        "why the last try failed. --reprint ORDER prints that order's bill again, marked\n"
        "\"副本\" (copy), and records the print in the journal as the bill screen does;\n"
        "ORDER is its number, with the site in front as --unprinted lists it or without.");
}

// --pdf serves two commands: alone it asks for the takings as a PDF, with --reprint it is where
// the bill goes. So --reprint makes this false, and the two never both hold.
bool ReportPrintoutOptions::isAsked() const
{
    return (m_parser.isSet(printOption) || m_parser.isSet(pdfOption)) && !isReprintAsked();
}

bool ReportPrintoutOptions::isUnprintedAsked() const
{
    return m_parser.isSet(unprintedOption);
}

bool ReportPrintoutOptions::isReprintAsked() const
{
    return m_parser.isSet(reprintOption);
}

// True for "--print Bar", where Bar is the printer; false for "--print --printer Bar Hall", since
// the printer is already named and Hall has no meaning.
bool ReportPrintoutOptions::takesArguments() const
{
    return m_parser.isSet(printOption) && !m_parser.isSet(printerOption)
        && m_parser.positionalArguments().size() == 1;
}

// Returns the first problem found, or an empty string when there is none.
QString ReportPrintoutOptions::usageProblem() const
{
    if (m_parser.isSet(printOption) && m_parser.isSet(pdfOption))
        return tr("--print and --pdf each send the report somewhere of their own; give one");
    if (m_parser.isSet(printerOption) && m_parser.isSet(pdfOption))
        return tr("--printer and --pdf each send the printout somewhere of their own; give one");
    if ((m_parser.isSet(printerOption) || m_parser.isSet(paperOption)) && !isAsked() && !isReprintAsked())
        return tr("--printer and --paper go with --print, --pdf or --reprint");
    // This asks for the option itself because isAsked() is false as soon as --reprint is given.
    if (isReprintAsked() && m_parser.isSet(printOption))
        return tr("--reprint prints on --printer or into --pdf");
    // Text that is no number comes out as 0, so this one comparison refuses words, zero and
    // negative numbers.
    if (isReprintAsked() && reprintNumber() <= 0)
        return tr("\"%1\" is no order's number").arg(m_parser.value(reprintOption));
    if (isUnprintedAsked() && (isAsked() || isReprintAsked()))
        return tr("--unprinted only lists; give it alone");
    if (m_parser.isSet(pdfOption) && m_parser.value(pdfOption).isEmpty())
        return tr("--pdf needs the name of a file");
    if (m_parser.isSet(paperOption) && !paperNamed(m_parser.value(paperOption)))
        return tr("\"%1\" is no paper that the report knows; give a4, 80mm or 58mm")
            .arg(m_parser.value(paperOption));
    return QString();
}

// Upper and lower case are alike, so "A4" and "80MM" are known; an empty result means an unknown
// name.
std::optional<ReportPrintoutOptions::Paper> ReportPrintoutOptions::paperNamed(const QString &name)
{
    const QString paper = name.toLower();
    if (paper == QLatin1String("a4"))
        return Paper::A4;
    if (paper == QLatin1String("80mm"))
        return Paper::Roll80;
    if (paper == QLatin1String("58mm"))
        return Paper::Roll58;
    return std::nullopt;
}

QString ReportPrintoutOptions::pdfFile() const
{
    return m_parser.value(pdfOption);
}

// Empty when no printer was named, since value(0) gives an empty string for an empty list; by the
// help that means the system's default printer.
QString ReportPrintoutOptions::printer() const
{
    return m_parser.isSet(printerOption) ? m_parser.value(printerOption)
                                         : m_parser.positionalArguments().value(0);
}

QString ReportPrintoutOptions::paper() const
{
    return m_parser.value(paperOption);
}

QString ReportPrintoutOptions::reprintGiven() const
{
    return m_parser.value(reprintOption);
}

qint64 ReportPrintoutOptions::reprintNumber() const
{
    const QString given = reprintGiven();
    // Takes what follows the last slash, so "North/12" gives 12. Without a slash lastIndexOf()
    // gives -1, the cut starts at 0 and "12" is read whole. The site in front is not looked at
    // here; reprintGiven() still has it.
    return given.mid(given.lastIndexOf(u'/') + 1).toLongLong();
}

// Needs takings read as whole orders. The text is built up completely and written in one go, and
// an empty list says "none", so that it is not taken for a failed run.
int ReportPrintoutOptions::listUnprinted(const Takings &takings) const
{
    QString out = tr("Confirmed orders whose bill never printed:\n");
    int count = 0;
    for (const StoredOrder &order : takings.orders()) {
        // Discarded and unfinished orders are passed over, and a printer's name in printedOn means
        // that the bill did print.
        if (order.state != StoredOrder::State::Confirmed || !order.printedOn.isEmpty())
            continue;
        ++count;
        out += tr("  Order %1, %2, table %3: %4 yuan").arg(TakingsReport::orderNumber(order))
                   .arg(order.openedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                   .arg(order.table).arg(order.total);
        // A recorded failure is shown in preference to a job. A job without a failure was sent but
        // not confirmed; with neither, the line ends after the amount.
        if (!order.printFailure.isEmpty())
            out += tr("; last try: %1").arg(order.printFailure);
        else if (order.printJob > 0)
            out += tr("; sent to %1 as job %2, never said to have printed").arg(order.sentTo).arg(order.printJob);
        out += QLatin1Char('\n');
    }
    if (count == 0)
        out += tr("  none\n");
    return Tool::print(out) ? Tool::Done : m_tool.cannotWrite(tr("the list of bills never printed"));
}
