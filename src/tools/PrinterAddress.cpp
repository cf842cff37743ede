#include "tools/PrinterAddress.h"

#include <QStringList>

#include <algorithm>

namespace {

// A host name, dotted labels of letters, digits, '-' and '_' (an IPv4
// address is one too); anything else, a URL or a path, is no printer's host.
bool isHostName(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    const QStringList labels = host.split(u'.');
    return std::all_of(labels.cbegin(), labels.cend(), [](const QString &label) {
        return !label.isEmpty() && label.size() <= 63 && !label.startsWith(u'-') && !label.endsWith(u'-')
            && std::all_of(label.cbegin(), label.cend(),
                           [](QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_'; });
    });
}

bool isHexGroup(const QString &group)
{
    return group.size() <= 4 && std::all_of(group.cbegin(), group.cend(), [](QChar c) {
        return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
    });
}

// An IPv6 address as written between brackets: groups of up to four
// hexadecimal digits between colons, the last maybe an IPv4 address, a zone
// after '%'.
bool isIpv6(const QString &host)
{
    const QStringList groups = host.section(u'%', 0, 0).split(u':');
    if (groups.size() < 3 || groups.size() > 8 || (host.contains(u'%') && !isHostName(host.section(u'%', 1))))
        return false;
    const QString &last = groups.last();
    return std::all_of(groups.cbegin(), groups.cend() - 1, isHexGroup)
        && (isHexGroup(last) || (last.count(u'.') == 3 && isHostName(last)));
}

} // namespace

std::optional<KitchenPrinter> PrinterAddress::network(const QString &address, QString *error)
{
    KitchenPrinter printer;
    printer.kind = KitchenPrinter::Kind::Network;
    QString host = address;
    std::optional<QString> port;
    if (host.startsWith(u'[') && host.contains(QStringLiteral("]:"))) {
        port = host.section(QStringLiteral("]:"), 1);
        host = host.section(QStringLiteral("]:"), 0, 0).mid(1);
    } else if (host.startsWith(u'[') && host.endsWith(u']')) {
        host = host.mid(1, host.size() - 2);
    } else if (host.count(u':') == 1) {
        port = host.section(u':', 1);
        host = host.section(u':', 0, 0);
    }
    if (!isHostName(host) && !isIpv6(host)) {
        *error = tr("\"%1\" is not a printer's host name or address (HOST, HOST:PORT or [IPv6]:PORT)")
                     .arg(address);
        return std::nullopt;
    }
    printer.host = host;
    if (port) {
        const bool digits = !port->isEmpty() && port->size() <= 5
            && std::all_of(port->cbegin(), port->cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        printer.port = digits ? port->toInt() : 0;
        if (printer.port < 1 || printer.port > 65535) {
            *error = tr("\"%1\" is not a port (1 to 65535)").arg(*port);
            return std::nullopt;
        }
    }
    return printer;
}
