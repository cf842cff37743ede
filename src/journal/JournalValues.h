#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// How the journal keeps a time and a text. Times are kept in UTC, as
// fixed-width text that sorts as time does, with the local offset beside
// them.
namespace JournalValues {

QString utcText(const QDateTime &time);
// Reads back what utcText wrote, at the offset kept beside it.
QDateTime fromStored(const QVariant &utc, const QVariant &offset);
// Qt binds a null text as SQL NULL; an empty text is what is meant.
QString text(const QString &value);
// An ended order's dishes as its ending event keeps them: each dish's name
// and price joined by dishField, the dishes by dishRecord, in the order they
// were added. Neither character is in a name or price kept so.
inline constexpr QChar dishField(0x1f);
inline constexpr QChar dishRecord(0x1e);
// The journal's own site, as a statement: what its terminals write under.
inline const QString ownSite = QStringLiteral("SELECT name FROM quorin_site");

} // namespace JournalValues
