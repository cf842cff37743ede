/*
 * Keeps the last queue and paper in an INI file and applies them to a QPrinter. preselect() picks
 * the queue, then choosePaper() sets that queue's default paper and lets restorePaper() override
 * it. remember() writes both values together, so the paper belongs to the queue stored beside it.
 */
#include "screens/PrintSettings.h"

#include "print/PrintRequest.h"
#include "settings/OperatorCredentials.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>

namespace {

const char *const nameKey = "printer/name";
const char *const paperKey = "printer/paper";

} // namespace

QString PrintSettings::defaultPath()
{
    return QFileInfo(OperatorCredentials::defaultPath()).absolutePath()
        + QStringLiteral("/Printing.conf");
}

PrintSettings::PrintSettings(const QString &path) : m_path(path) {}

void PrintSettings::preselect(QPrinter *printer) const
{
    const QString remembered =
        QSettings(m_path, QSettings::IniFormat).value(QLatin1String(nameKey)).toString();
    const bool stillThere = !remembered.isEmpty()
        && QPrinterInfo::availablePrinterNames().contains(remembered);
    const QString name = stillThere ? remembered : QPrinterInfo::defaultPrinterName();
    if (name.isEmpty())
        return;
    printer->setPrinterName(name);
    // The name must be set first: the papers are looked up for the printer that is named now.
    choosePaper(printer);
}

void PrintSettings::choosePaper(QPrinter *printer) const
{
    const QPageSize paper = QPrinterInfo(*printer).defaultPageSize();
    if (paper.isValid())
        printer->setPageSize(paper);
    // Last, so that the remembered paper wins over the queue's default.
    restorePaper(printer);
}

void PrintSettings::restorePaper(QPrinter *printer) const
{
    const QSettings settings(m_path, QSettings::IniFormat);
    if (printer->outputFormat() != QPrinter::NativeFormat
        || printer->printerName() != settings.value(QLatin1String(nameKey)).toString())
        return;
    const QString paper = settings.value(QLatin1String(paperKey)).toString();
    for (const QPageSize &offered : QPrinterInfo(*printer).supportedPageSizes()) {
        // With no stored or offered key that matches, the page size stays as it was.
        if (offered.key() == paper)
            printer->setPageSize(offered);
    }
}

void PrintSettings::remember(const PrintRequest &request) const
{
    // A request without a queue leaves the stored pair untouched.
    if (!request.file.isEmpty() || request.queue.isEmpty())
        return;
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(QLatin1String(nameKey), request.queue);
    settings.setValue(QLatin1String(paperKey), request.page.pageSize().key());
}
