#include "print/PrintThreads.h"

QThreadPool &PrintThreads::pool()
{
    // A few: a watch's questions must not wait behind a print that hangs.
    static QThreadPool *threads = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(4);
        made->setExpiryTimeout(30000);
        return made;
    }();
    return *threads;
}
