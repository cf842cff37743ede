#pragma once

#include <QList>
#include <QString>

#include <array>

// A translated line with the place markers %1 to %9, cut once where they
// are, so that filling it in for each of many orders only appends: arg()
// would read the whole line again for each. A line it cannot cut so (a
// marker above the values given, a number of two digits, a stray %) is
// filled in by arg() itself, so it reads exactly as arg() makes it.
class LineFormat
{
public:
    LineFormat(const QString &format, int values);

    template <typename... Values>
    void appendTo(QString &out, const Values &...values) const
    {
        if (!m_cut) {
            out += m_format.arg(values...);
            return;
        }
        const std::array<QStringView, sizeof...(Values)> given {QStringView(values)...};
        for (const Piece &piece : m_pieces) {
            out += QStringView(m_format).mid(piece.from, piece.length);
            if (piece.value >= 0)
                out += given[size_t(piece.value)];
        }
    }

private:
    // Text of the format, then the value that follows it (-1: none).
    struct Piece {
        qsizetype from;
        qsizetype length;
        int value;
    };

    QString m_format;
    QList<Piece> m_pieces;
    bool m_cut = false;
};
