#pragma once

// Why a journal cannot be used.
class JournalProblem
{
public:
    enum class Kind {
        None,
        Missing,
        CannotOpen,
        NotAJournal,
        Damaged,
        Newer,
        // The terminal's setting names no usable journal.
        BadSetting,
        // The server cannot be reached (now); it is tried again.
        Unreachable,
    };
};
