#include "tools/PrinterAddress.h"

#include <algorithm>

std::optional<KitchenPrinter> PrinterAddress::network(const QString &address, QString *error)
{
    KitchenPrinter printer;
    printer.kind = KitchenPrinter::Kind::Network;
    QString host = address;
    QString port;
    if (host.startsWith(u'[') && host.contains(QStringLiteral("]:"))) {
        port = host.section(QStringLiteral("]:"), 1);
        host = host.section(QStringLiteral("]:"), 0, 0).mid(1);
    } else if (host.startsWith(u'[') && host.endsWith(u']')) {
        host = host.mid(1, host.size() - 2);
    } else if (host.count(u':') == 1) {
        port = host.section(u':', 1);
        host = host.section(u':', 0, 0);
    }
    const bool hostIsName = !host.isEmpty() && host.size() <= 253
        && std::all_of(host.cbegin(), host.cend(), [](QChar c) { return c.isPrint() && !c.isSpace(); });
    if (!hostIsName) {
        *error = tr("\"%1\" is not a printer's host name or address").arg(address);
        return std::nullopt;
    }
    printer.host = host;
    if (!port.isNull()) {
        bool number = false;
        printer.port = port.toInt(&number);
        if (!number || printer.port < 1 || printer.port > 65535 || port.startsWith(u'+')) {
            *error = tr("\"%1\" is not a port (1 to 65535)").arg(port);
            return std::nullopt;
        }
    }
    return printer;
}
