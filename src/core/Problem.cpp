/*
 * Joins message parts into one text.
 */
#include "core/Problem.h"

Problem Problem::of(const QString &what, const QString &todo, const QString &detail)
{
    // Both are filled in one pass, so a "%2" inside `what` stays literal.
    return {tr("%1。%2").arg(what, todo), detail};
}

QString Problem::because(const QString &what, const QString &reason)
{
    return reason.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, reason);
}
