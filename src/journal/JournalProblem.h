#pragma once

#include <QCoreApplication>
#include <QString>

struct JournalLocation;

// Why a journal cannot be used, or a step was not recorded, and the one
// place that puts it into words: for the screens in Chinese, saying what
// happened and what to do, and never a path, a host, a process or a
// driver's text, which go into the detail that staff read out to whoever
// repairs the terminal; for the tools in English, naming the journal, with
// the detail beside it.
class JournalProblem
{
    Q_DECLARE_TR_FUNCTIONS(JournalProblem)

public:
    enum class Kind {
        None,
        // Why the journal cannot be used.
        Missing,
        CannotOpen,
        NotAJournal,
        Damaged,
        Newer,
        // Only read, and of an older version than this program writes.
        Older,
        // Head office's copy of the sites' orders, whose tables lack the
        // columns of this version.
        OlderCopy,
        // Head office's copy, opened to be written, which only replication does.
        Copy,
        // The terminal's setting names no usable journal.
        BadSetting,
        // The server cannot be reached (now); it is tried again.
        Unreachable,
        // Another program holds the whole journal locked (now); it is tried again.
        Busy,
        // Why one step was not recorded.
        Full,
        // Another program holds what the step writes.
        HeldElsewhere,
        ReadOnly,
        NoPermission,
        WriteFailed,
        ReadFailed,
        // The connection was lost during the step and made again.
        Reconnected,
        // The journal's files are not the ones it opened.
        Replaced,
        // The table was opened at another terminal while the connection was lost.
        TableTakenMeanwhile,
        TableNotHere,
        TableInUse,
        TableLockFailed,
    };

    // The screens' words. `table`, for the kinds that name one.
    static QString text(Kind kind, int table = 0);
    // The tools' words, naming the journal, with `detail` where it helps.
    static QString englishText(Kind kind, const JournalLocation &location, const QString &detail);
    // Whether the journal will be tried again by itself.
    static bool passes(Kind kind) { return kind == Kind::Unreachable || kind == Kind::Busy; }
};
