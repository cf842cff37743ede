#pragma once

#include <QString>

// Prices live only as the digit texts of the menu's rows.
class Price
{
public:
    // The leading integer of the text, base 10, as strtoll reads it (leading
    // blanks skipped, one optional sign); 0 when the text starts with none.
    static qint64 fromText(const QString &text);

    // Adds `price` to `total` unless the sum would leave the range of `int`;
    // says whether it did.
    static bool addTo(int &total, qint64 price);
};
