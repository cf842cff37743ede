/*
 * Turns the state of a QPrinter into a plain request that names either a file or a queue. The page
 * layout and resolution are set for both; the options are collected for a queue alone, first the
 * printer's own, then the dialog's.
 */
#include "screens/PrinterRequest.h"

#include "print/PrintQueue.h"

#include <QPrintEngine>
#include <QPrinter>

namespace {

// Where Qt's CUPS print engine keeps the options that its print dialog set,
// as name, value, name, value…
constexpr auto cupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

} // namespace

PrintRequest PrinterRequest::from(const QPrinter &printer)
{
    PrintRequest request;
    request.server = PrintQueue::server();
    request.page = printer.pageLayout();
    request.resolution = printer.resolution();
    if (!printer.outputFileName().isEmpty()) {
        request.file = printer.outputFileName();
        return request;
    }
    // Not a file and not a native printer: the request names neither a file nor a queue.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return request;
    request.queue = printer.printerName();
    if (printer.copyCount() > 1) {
        // Three collated copies give copies=3 and Collate=True; a single copy adds neither.
        request.options.emplaceBack("copies", QByteArray::number(printer.copyCount()));
        if (printer.collateCopies())
            request.options.emplaceBack("Collate", "True");
    }
    if (printer.duplex() == QPrinter::DuplexLongSide)
        request.options.emplaceBack("sides", "two-sided-long-edge");
    else if (printer.duplex() == QPrinter::DuplexShortSide)
        request.options.emplaceBack("sides", "two-sided-short-edge");
    const QStringList chosen = printer.printEngine()->property(cupsOptionsKey).toStringList();
    // Steps by pairs: with five entries, two pairs are added and the fifth is left out.
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        request.options.emplaceBack(chosen[i].toUtf8(), chosen[i + 1].toUtf8());
    return request;
}

