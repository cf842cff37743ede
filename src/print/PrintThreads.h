#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

// The threads that talk to the print system and render printouts, so that
// the screen's thread never waits for CUPS. A question that hangs holds one
// of them for a few seconds at most, never the screen.
namespace PrintThreads {

QThreadPool &pool();

// Runs `work` on a print thread; watch the future with a QFutureWatcher
// owned by whoever wants the result.
template <typename Work>
auto run(Work &&work)
{
    return QtConcurrent::run(&pool(), std::forward<Work>(work));
}

} // namespace PrintThreads
