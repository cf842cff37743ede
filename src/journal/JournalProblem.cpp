/*
 * Turns problem kinds into the sentences people read: Chinese ones from text() and settingText(),
 * English ones from englishText() and said(). Nothing is stored or checked here; each function
 * picks a sentence by its enumerator and fills in what the caller passes. The sentences go through
 * tr(), where the source text is the lookup key, so rewording one detaches its existing
 * translations. A kind that is added needs a case in both text() and englishText(), or it yields
 * an empty string.
 */
#include "journal/JournalProblem.h"

#include "journal/JournalLocation.h"
#include "order/Tables.h"

#include <QDir>

// `table` is used only by the four kinds that name a table: TableTakenMeanwhile, TableNotHere,
// TableInUse and TableLockFailed. The others ignore it, so JournalOrder asks for Closed or
// TooLarge with the kind alone.
QString JournalProblem::text(Kind kind, int table)
{
    switch (kind) {
    case Kind::None:
        return QString();
    case Kind::Missing:
        return tr("没有找到点菜记录。请检查这台终端的点菜记录设置。");
    case Kind::CannotOpen:
        return tr("无法打开点菜记录，暂时无法点菜。请检查点菜记录所在的磁盘或设置，详情见“Show Details”。");
    case Kind::NotAJournal:
        return tr("设置的点菜记录不是本程序的点菜记录，没有改动它。请把它移走或改正设置，之前无法点菜。");
    case Kind::Damaged:
        return tr("点菜记录已损坏，没有改动它。请修复它或换上备份，之前无法点菜。");
    case Kind::Newer:
        return tr("点菜记录来自更新版本的程序，这个版本不会改动它。请更新这台终端的程序。");
    case Kind::Older:
        return tr("点菜记录是旧版本的。请先在它上面启动一次点菜程序，再读取它。");
    case Kind::OlderCopy:
        return tr("总部的点菜记录副本是旧版本的表。请先按说明给它加上新版本的列，再读取它。");
    case Kind::Copy:
        return tr("设置的点菜记录是总部的点菜记录副本，只能读取，不能在上面点菜。请改正这台终端的点菜记录设置。");
    case Kind::BadSetting:
        return tr("这台终端的点菜记录设置有误，暂时无法点菜。请用 quorin-journal 命令重新设置，详情见“Show Details”。");
    case Kind::Unreachable:
        return tr("无法连接点菜记录，暂时无法点菜。请检查网络和点菜服务器；连接恢复后会自动接上。");
    // Busy and HeldElsewhere both mean a lock held by another program, but tell the user different
    // things: with Busy no order can be taken and retrying goes on, with HeldElsewhere one step
    // was lost and the user tries again.
    case Kind::Busy:
        return tr("点菜记录正被另一个程序占用，暂时无法点菜，正在重试；那个程序放开后即可继续。");
    case Kind::HeldElsewhere:
        return tr("点菜记录正被另一个程序占用，这一步没有记下。请稍后再试。");
    case Kind::Full:
        return tr("点菜记录所在的磁盘已满，这一步没有记下。请腾出磁盘空间后再试。");
    case Kind::ReadOnly:
        return tr("点菜记录是只读的，无法记下点菜。请让维护人员检查点菜记录的权限。");
    case Kind::NoPermission:
        return tr("没有写入点菜记录的权限，这一步没有记下。请让维护人员检查点菜记录的权限。");
    case Kind::WriteFailed:
        return tr("点菜记录写不进去，这一步没有记下。请稍后再试；一直不行时请联系维护人员。");
    case Kind::ReadFailed:
        return tr("无法读取点菜记录。请稍后再试；一直不行时请联系维护人员。");
    // Says that the step was not completed. JournalOrder::recordedAfterAll() therefore reads the
    // journal again first, and drops the error if the step turns out to be in it.
    case Kind::Reconnected:
        return tr("与点菜记录的连接断过，刚才这一步没有完成；现在已重新连上，请再试一次。");
    case Kind::Replaced:
        return tr("点菜记录的文件被移走或替换了，这一步没有记下，之后也不再记录。请重新启动点菜程序。");
    case Kind::TableTakenMeanwhile:
        return tr("与点菜记录的连接中断期间，%1已在另一台终端打开，这一步没有记下。请回到选桌界面。")
            .arg(Tables::name(table));
    case Kind::TableNotHere:
        return tr("%1没有在这里打开，这一步没有记下。请回到选桌界面。").arg(Tables::name(table));
    case Kind::TableInUse:
        return tr("%1正在另一台终端使用中，这里现在不能打开它。").arg(Tables::name(table));
    case Kind::TableLockFailed:
        return tr("无法锁定%1，这张桌现在不能点菜。请稍后再试。").arg(Tables::name(table));
    case Kind::Closed:
        return tr("点菜记录已经关闭，这一步没有记下。");
    // JournalOrder refuses such a step before it reaches the journal, so this is about the order's
    // total and not about a failed write.
    case Kind::TooLarge:
        return tr("加上这道菜，合计将超出可记的最大金额，所以没有加入。");
    // JournalOrder::catchUp() gives this when the table's unfinished order is gone or has another
    // id. The order keeps the text and repeats it for later steps that it refuses.
    case Kind::ClosedMeanwhile:
        return tr("与点菜记录的连接中断期间，这张桌的点菜已在别处结束，这一步没有记下；"
                  "请回到选桌界面。");
    // The text says the screen is already up to date, which holds because catchUp() replaces the
    // order's state before it returns this.
    case Kind::ChangedMeanwhile:
        return tr("与点菜记录的连接中断期间，这张桌的点菜有了变化，屏幕已按点菜记录更新；"
                  "这一步没有记下，请再试一次。");
    case Kind::MenuUnreadable:
        return tr("读不出本店的菜谱，现在不能点菜（以免按别的价格记账）；请检查点菜记录后再试。");
    }
    // Reached only by a value outside the cases above. With no default label, compilers that check
    // switches over enums can point out an enumerator left out.
    return QString();
}

// Explains the problem that fromSettingFile() marked on a location; empty when there is none.
// `why` is the inner part, placed into the full sentence together with the file's name.
QString JournalProblem::settingText(const JournalLocation &location)
{
    using Setting = JournalLocation::SettingProblem;
    const QString &bad = location.badSetting;
    QString why;
    switch (location.settingProblem) {
    case Setting::None:
        return QString();
    case Setting::UnknownEngine:
        // The accepted names repeat those that fromSettingFile() compares with, so a new engine
        // has to be added in both places.
        why = tr("engine=%1 不认识，只能是 sqlite 或 postgresql").arg(bad);
        break;
    case Setting::UnknownKey:
        why = tr("不认识 %1 这一项").arg(bad);
        break;
    case Setting::RelativePath:
        why = tr("path 必须是完整路径，而不是 %1").arg(bad);
        break;
    case Setting::BadPort:
        // The range repeats the check in fromSettingFile(); with port=70000 the text quotes 70000
        // as it was written.
        why = tr("port=%1 不是 1 到 65535 之间的端口号").arg(bad);
        break;
    }
    // Both values go into one arg() call, which replaces the markers in a single pass: a "%2"
    // inside the file's name stays as it is. Two chained calls would replace it.
    return tr("设置文件 %1 的 [journal] 部分有误：%2。改正之前无法点菜；可以用 quorin-journal 命令重新设置。")
        .arg(QDir::toNativeSeparators(location.settingFile), why);
}

// A noun phrase without a full stop, unlike the whole sentences of text().
QString JournalProblem::unnamedHolderText()
{
    return tr("这台机器上的另一个点菜程序");
}

// Covers the same kinds as text(), but names the journal by its location and can add a technical
// `detail`. There is no table parameter, so the kinds about a table share the general sentence on
// writing.
QString JournalProblem::englishText(Kind kind, const JournalLocation &location,
                                    const QString &detail)
{
    const QString where = location.describe();
    // The separator belongs to the detail, so "does not answer%2" becomes "does not answer:
    // timeout" with a detail of "timeout", and "does not answer" without one. Sentences that have
    // no %2 drop the detail.
    const QString because = detail.isEmpty() ? QString() : QStringLiteral(": ") + detail;
    switch (kind) {
    case Kind::None:
        return QString();
    case Kind::Missing:
        return tr("there is no order journal at %1 (Quorin makes it when it first starts)").arg(where);
    case Kind::NotAJournal:
        return tr("%1 is not a Quorin order journal; it was left as it is").arg(where);
    case Kind::Damaged:
        return tr("the order journal %1 is damaged; it was left as it is. Repair it or put a backup "
                  "in its place")
            .arg(where);
    case Kind::Newer:
        return tr("the order journal %1 was written by a newer Quorin; it was left as it is. "
                  "Use that version, or update this one")
            .arg(where);
    case Kind::Older:
        return tr("the order journal %1 was written by an older Quorin; start Quorin on it once, "
                  "or read it with that version")
            .arg(where);
    case Kind::OlderCopy:
        return tr("%1 holds head office's copy of the sites' orders in the tables of an older "
                  "Quorin; add the columns that this one reads (the README says how, under "
                  "\"A chain of restaurants\"), then read it again")
            .arg(where);
    case Kind::Copy:
        return tr("%1 holds head office's copy of the sites' orders, into which only replication writes; "
                  "take orders and print bills again at the site's own journal")
            .arg(where);
    // Names the setting file and not `where`: a location with a setting problem still describes
    // the default journal file, which is not what has to be corrected.
    case Kind::BadSetting:
        return tr("the [journal] group of %1 is wrong; quorin-journal show says what, and "
                  "quorin-journal sets it again")
            .arg(QDir::toNativeSeparators(location.settingFile));
    case Kind::Unreachable:
        return tr("the order journal %1 does not answer%2").arg(where, because);
    case Kind::HeldElsewhere:
    case Kind::Busy:
        return tr("the order journal %1 is locked by another program; try again once it lets go%2")
            .arg(where, because);
    case Kind::Full:
        return tr("the disk of the order journal %1 is full; nothing was changed").arg(where);
    case Kind::ReadOnly:
    case Kind::NoPermission:
        return tr("the order journal %1 cannot be written by this user; nothing was changed%2")
            .arg(where, because);
    case Kind::CannotOpen:
        return tr("cannot open the order journal %1%2").arg(where, because);
    // These kinds differ in what a user at the screen should do next, which text() tells; here
    // they come down to a write that did not happen, with any difference left to the detail.
    case Kind::WriteFailed:
    case Kind::Reconnected:
    case Kind::Replaced:
    case Kind::TableTakenMeanwhile:
    case Kind::TableNotHere:
    case Kind::TableInUse:
    case Kind::TableLockFailed:
    case Kind::Closed:
    case Kind::TooLarge:
    case Kind::ClosedMeanwhile:
    case Kind::ChangedMeanwhile:
        return tr("cannot write to the order journal %1; nothing was changed%2").arg(where, because);
    case Kind::MenuUnreadable:
    case Kind::ReadFailed:
        return tr("cannot read the order journal %1%2").arg(where, because);
    }
    return QString();
}

// The meaning of `first`, `second` and `third` depends on `said`, and arguments that a sentence
// has no marker for are ignored. Callers must keep to the order of the markers, since a swap still
// compiles.
QString JournalProblem::said(Said said, const QString &first, const QString &second, const QString &third)
{
    switch (said) {
    case Said::Journal:
        return tr("Journal: %1").arg(first);
    case Said::NotAFile:
        return tr("not a file");
    case Said::Moved:
        return tr("%1 was moved or replaced").arg(first);
    case Said::ReplacedWhileOpen:
        return tr("%1 was removed or replaced while open").arg(first);
    case Said::LockedByUnnamedProcess:
        return tr("%1 is locked by a process that did not write its name").arg(first);
    // The file comes first, then the process, then the machine: "orders.sqlite", "4711", "till2"
    // gives "orders.sqlite is locked by process 4711 on till2".
    case Said::LockedByProcess:
        return tr("%1 is locked by process %2 on %3").arg(first, second, third);
    case Said::NoPostgresDriver:
        return tr("Qt's PostgreSQL driver (Debian package libqt6sql6-psql) is not installed");
    case Said::RightsUnknown:
        return tr("the server did not say whether this user may write");
    case Said::DatabaseReadOnly:
        return tr("the database is read-only");
    case Said::MayNotAddOrders:
        return tr("user %1 may not add orders to quorin_order and quorin_event").arg(first);
    case Said::MayNotMigrate:
        return tr("user %1 does not own the journal's tables, and so cannot bring them up to this "
                  "version; start Quorin on it once as their owner")
            .arg(first);
    case Said::TableLockedBySession:
        return tr("table %1 is locked by another session").arg(first);
    // Here the second argument is the application's name and the process comes third, unlike
    // LockedByProcess.
    case Said::TableLockedByApplication:
        return tr("table %1 is locked by \"%2\" (server process %3)").arg(first, second, third);
    // Only words the rule; the name is not checked here.
    case Said::BadSiteName:
        return tr("\"%1\" cannot name a site: a site's name is 1 to 64 visible characters, "
                  "without a blank at either end")
            .arg(first);
    // The journal comes first and the site second, as in OtherSitesOrders below.
    case Said::SiteNamedOnce:
        return tr("the journal %1 already records the orders of site %2, and a site is named once")
            .arg(first, second);
    case Said::UnnamedSitesOrders:
        return tr("the journal %1 holds orders of an unnamed site (a lone restaurant); give the site a "
                  "journal of its own")
            .arg(first);
    case Said::OtherSitesOrders:
        return tr("the journal %1 holds orders of site %2").arg(first, second);
    case Said::StationMissing:
        return tr("the menu sends dishes to station \"%1\", which the journal does not have; "
                  "add it first with quorin-menu stations add")
            .arg(first);
    case Said::TicketsWithoutOrder:
        return tr("order %1 is not in the journal; its kitchen tickets were not written").arg(first);
    case Said::StationInUse:
        return tr("dishes of the menu go to station \"%1\"; send them elsewhere first "
                  "(quorin-menu route, or the menu's CSV file)")
            .arg(first);
    }
    return QString();
}
