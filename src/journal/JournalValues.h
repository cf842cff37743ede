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
// The journal's own site, as a statement: what its terminals write under.
inline const QString ownSite = QStringLiteral("SELECT name FROM quorin_site");

} // namespace JournalValues
