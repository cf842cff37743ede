#pragma once

#include "journal/JournalEngine.h"

// The journal's tables and their version: what the database holds is read
// before anything is written, a database that is not a journal of ours is
// left exactly as it is, and a journal that takes orders is made, or
// brought up to this version, in one transaction that no other terminal
// can run at the same time.
class JournalSchema
{
public:
    static constexpr int version = 6;

    JournalSchema(JournalEngine &engine, JournalAccess access);

    // Whether the journal can be used as it was opened; `why` says why not.
    bool check(JournalProblem *why);
    // The version found, or made.
    int storedVersion() const { return m_storedVersion; }
    // Whether it is head office's copy of the sites' orders.
    bool isCopy() const { return m_copy; }

private:
    bool createOrMigrate(JournalProblem *why);
    QStringList steps(int from) const;
    QStringList kitchenSteps() const;

    JournalEngine &m_engine;
    JournalAccess m_access;
    int m_storedVersion = 0;
    bool m_copy = false;
};
