// Reading a price from any text, and adding it to any total.

#include "order/Price.h"

#include <QString>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int total = 0;
    if (size >= sizeof total) {
        std::memcpy(&total, data, sizeof total);
        data += sizeof total;
        size -= sizeof total;
    }
    // Any text is read without a fault the sanitizers see.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qint64 price = Price::fromText(text);

    // Adding keeps the total inside int: a sum that fits is made, exactly;
    // one that does not leaves the total as it was.
    const int before = total;
    const bool added = Price::addTo(total, price);
    const bool fits = price >= qint64(INT_MIN) - before && price <= qint64(INT_MAX) - before;
    const qint64 sum = fits ? before + price : 0;
    if (added != fits || (added && total != sum) || (!added && total != before))
        std::abort();
    return 0;
}
