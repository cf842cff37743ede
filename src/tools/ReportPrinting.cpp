/*
 * Keeps the printing that a program links in one static pointer, set by the constructor and
 * cleared by the destructor, and opens the journal in which a print is recorded.
 */
#include "tools/ReportPrinting.h"

#include "journal/OrderJournal.h"
#include "tools/Tool.h"

const ReportPrinting *ReportPrinting::linked()
{
    return registered();
}

ReportPrinting::ReportPrinting()
{
    registered() = this;
}

ReportPrinting::~ReportPrinting()
{
    // Another printing may have registered since; its entry must stay.
    if (registered() == this)
        registered() = nullptr;
}

// A function's own static, so that a printing registered before main finds
// it made, whichever file's statics are made first.
const ReportPrinting *&ReportPrinting::registered()
{
    static const ReportPrinting *printing = nullptr;
    return printing;
}

std::unique_ptr<OrderJournal> ReportPrinting::journalToRecord(const Tool &tool, const JournalLocation &location,
                                                              int *status)
{
    // The read-only look comes first so that a mistyped name ends here; other problems are left to
    // the second opening.
    if (const OrderJournal existing(location, OrderJournal::Access::ReadOnly);
        existing.problem() == OrderJournal::Problem::Missing) {
        *status = tool.fail(existing.englishProblemText());
        return nullptr;
    }
    auto journal = std::make_unique<OrderJournal>(location);
    if (!journal->isUsable()) {
        *status = tool.fail(journal->englishProblemText());
        return nullptr;
    }
    return journal;
}
