/*
 * Reads whole-number prices from text and adds them to an int total without overflow.
 */
#include "order/Price.h"

#include <cstdlib>
#include <limits>

qint64 Price::fromText(const QString &text)
{
    // Reading stops at the first character that is no digit: "28.5" gives 28.
    const QByteArray bytes = text.toLatin1();
    return std::strtoll(bytes.constData(), nullptr, 10);
}

bool Price::addTo(int &total, qint64 price)
{
    constexpr qint64 highest = std::numeric_limits<int>::max();
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    // Both operands are bounded well inside qint64 before they are added.
    if (price > highest - lowest || price < lowest - highest)
        return false;
    const qint64 sum = qint64(total) + price;
    if (sum > highest || sum < lowest)
        return false;
    // Written only on success; a total of 2147483647 plus 1 stays unchanged.
    total = int(sum);
    return true;
}
