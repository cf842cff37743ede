#pragma once

#include <QCoreApplication>
#include <QString>

struct JournalLocation;

// Why a journal cannot be used, or a step was not recorded: its kind, which
// decides what the journal does next, and the driver's or the system's own
// words; and the one place that puts it into words: for the screens in
// Chinese, saying what happened and what to do, and never a path, a host, a
// process or a driver's text, which go into the detail that staff read out
// to whoever repairs the terminal; for the tools in English, naming the
// journal, with the detail beside it. A plain value, on any thread.
struct JournalProblem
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
        // The order's journal was closed under it.
        Closed,
        // The dish would take the order's total past what can be recorded.
        TooLarge,
        // While the connection was lost, another terminal ended the order,
        ClosedMeanwhile,
        // or went on with it: the screen shows what the journal holds.
        ChangedMeanwhile,
        // The journal answers, but its menu cannot be read.
        MenuUnreadable,
    };

    Kind kind = Kind::None;
    QString detail;

    // What the journal says about itself for whoever repairs the terminal,
    // and for the tools: a detail of a problem, in English, filled in with
    // the given words in turn.
    enum class Said {
        // Which journal the screens' details are about: its place.
        Journal,
        NotAFile,
        // The file's path.
        Moved,
        // The file's path.
        ReplacedWhileOpen,
        // A table's lock file.
        LockedByUnnamedProcess,
        // A table's lock file, the process and its host.
        LockedByProcess,
        NoPostgresDriver,
        RightsUnknown,
        DatabaseReadOnly,
        // The user.
        MayNotAddOrders,
        // The user.
        MayNotMigrate,
        // The table.
        TableLockedBySession,
        // The table, the session's application and its server process.
        TableLockedByApplication,
        // The name.
        BadSiteName,
        // The journal and the site it records.
        SiteNamedOnce,
        // The journal.
        UnnamedSitesOrders,
        // The journal and the other site.
        OtherSitesOrders,
        // The station that the menu sends dishes to, which the journal does
        // not have.
        StationMissing,
        // The station that the menu's dishes go to, which is to go.
        StationInUse,
        // The order whose kitchen tickets were to be written.
        TicketsWithoutOrder,
    };

    // The screens' words. `table`, for the kinds that name one.
    static QString text(Kind kind, int table = 0);
    // The tools' words, naming the journal, with `detail` where it helps.
    static QString englishText(Kind kind, const JournalLocation &location, const QString &detail);
    static QString said(Said said, const QString &first = QString(), const QString &second = QString(),
                        const QString &third = QString());
    // The screens' words for a terminal's setting that names no usable
    // journal, naming the setting file and what is wrong in it; empty when
    // it names one.
    static QString settingText(const JournalLocation &location);
    // How the screens name another program that holds a table on this
    // machine without having written which terminal it is.
    static QString unnamedHolderText();
    // Whether the journal will be tried again by itself.
    static bool passes(Kind kind) { return kind == Kind::Unreachable || kind == Kind::Busy; }
};
