// Reading a price from any text, and adding it to any total.

#include "Price.h"

#include <QString>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int total = 0;
    if (size >= sizeof total) {
        std::memcpy(&total, data, sizeof total);
        data += sizeof total;
        size -= sizeof total;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qint64 price = Price::fromText(text);

    // The same reading as the C library's on the text's Latin-1 bytes.
    const std::string latin1 = text.toLatin1().toStdString();
    if (price != std::strtoll(latin1.c_str(), nullptr, 10))
        std::abort();

    const int before = total;
    const bool added = Price::addTo(total, price);
    const bool fits = price >= qint64(INT_MIN) - before && price <= qint64(INT_MAX) - before;
    const qint64 sum = fits ? before + price : 0;
    if (added != fits || (added && total != sum) || (!added && total != before))
        std::abort();
    return 0;
}
