/*
 * Converts times and texts between Qt's values and the form the columns keep. utcText writes 24
 * characters, which fromStored cuts up by position; text of another shape goes through Qt's ISO
 * parser.
 */
#include "journal/JournalValues.h"

namespace {

// The number written in `count` digits at `from`; -1 when one is not a digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const int digit = text.at(i).digitValue();
        // digitValue also accepts the digits of other scripts, which lie above '9' and are refused
        // here.
        if (digit < 0 || text.at(i).unicode() > '9')
            return -1;
        number = number * 10 + digit;
    }
    return number;
}

} // namespace

namespace JournalValues {

QString utcText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// By position: a report reads many of them.
QDateTime fromStored(const QVariant &utc, const QVariant &offset)
{
    const QString text = utc.toString();
    QDateTime time;
    if (text.size() == 24 && text.at(10) == QLatin1Char('T') && text.endsWith(QLatin1Char('Z'))) {
        time = QDateTime(QDate(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2)),
                         QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2),
                               digitsAt(text, 20, 3)),
                         Qt::UTC);
    }
    if (!time.isValid()) {
        time = QDateTime::fromString(text, Qt::ISODateWithMs);
        // Relabels the time without moving its clock reading: a text that names no zone would
        // otherwise count as local time.
        time.setTimeSpec(Qt::UTC);
    }
    return time.toOffsetFromUtc(offset.toInt());
}

QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace JournalValues
