#include "tools/ReportPrinting.h"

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
