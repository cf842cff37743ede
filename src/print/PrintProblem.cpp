/*
 * Builds the Problem shown to the operator from a kind of failure and up to three words that fill
 * it in. One switch picks the sentence for what happened, a second sorts the kind into a remedy,
 * and a third words that remedy as advice. Nothing is stored, so a result depends on the arguments
 * and the translation in use. A new kind needs a case in both text() and remedy().
 */
#include "print/PrintProblem.h"

// The detail passes through unchanged, while the other words go into the sentence only.
// PrinterPaused with `first` "Bar" gives the paused sentence naming Bar, and the advice to check
// the printer.
Problem PrintProblem::of(What what, const QString &detail, const QString &first, const QString &second,
                         const QString &third)
{
    return Problem::of(text(what, first, second, third), todo(remedy(what)), detail);
}

// What `first` means depends on the case: mostly the printer's name, but the seconds waited in
// SystemSilentFor and KitchenJobWaits. Words a case has no place for are dropped without notice.
QString PrintProblem::text(What what, const QString &first, const QString &second, const QString &third)
{
    switch (what) {
    case What::NoDestination:
        return tr("既没有选打印机，也没有选文件");
    case What::NotPainted:
        return tr("没能做出要打印的页面");
    case What::FileNotWritten:
        return tr("文件无法写入");
    case What::FileNotWhole:
        return tr("文件没有写完，磁盘可能满了");
    case What::SystemUnreachable:
        return tr("连不上打印系统");
    case What::SystemSilentFor:
        return tr("打印系统 %1 秒内没有回答").arg(first);
    case What::SystemSilent:
        return tr("打印系统没有回答");
    case What::NoPrinter:
        return tr("打印机 %1 不存在").arg(first);
    case What::PrinterRejects:
        return tr("打印机 %1 不接受打印任务").arg(first);
    case What::PrinterPaused:
        return tr("打印机 %1 已暂停").arg(first);
    case What::NotAllowed:
        return tr("没有在打印机 %1 上打印的权限").arg(first);
    case What::JobNotTaken:
        return tr("打印机 %1 没有接受打印任务").arg(first);
    case What::BillStopped:
        // One arg() call with both words fills the places in a single pass. Chained calls would go
        // wrong on a printer named "A%2": the second would also fill the %2 inside the name.
        return tr("账单没有打印出来：打印机 %1 停下了%2").arg(first, second);
    case What::BillCancelled:
        return tr("账单没有打印出来：打印机 %1 上的%2被取消了").arg(first, second);
    case What::BillAborted:
        return tr("账单没有打印出来：打印机 %1 放弃了%2").arg(first, second);
    case What::BillWaitsOnPaused:
        return tr("账单还没有打印出来：打印机 %1 已暂停，%2在等待").arg(first, second);
    case What::BillStillQueued:
        // The numbers follow the arguments, not the order in the sentence: `second`, the bill, is
        // read before `first`, the printer. A translation may move them but must keep the numbers.
        return tr("账单还没有打印出来：%2在打印机 %1 上过了 %3 秒还在排队").arg(first, second, third);
    case What::BillStillPrinting:
        return tr("账单还没有打印出来：%2在打印机 %1 上过了 %3 秒还没有打完").arg(first, second, third);
    case What::BillUnknown:
        return tr("账单可能没有打印出来：问不到打印机 %1 上的%2怎么样了").arg(first, second);
    case What::KitchenRefused:
        return tr("厨房打印机不接受连接");
    case What::KitchenUnreachable:
        return tr("连不上厨房打印机");
    case What::KitchenSilent:
        return tr("厨房打印机不回答");
    case What::NotAReceiptPrinter:
        return tr("连上的不像是小票打印机");
    case What::KitchenPaperOut:
        return tr("厨房打印机没纸了");
    case What::KitchenCoverOpen:
        return tr("厨房打印机的盖子开着");
    case What::KitchenOffline:
        return tr("厨房打印机暂停了");
    case What::KitchenDropped:
        return tr("厨房打印机在打印中断开了，不知道这张单打出来没有");
    case What::KitchenStoppedPrinting:
        return tr("厨房打印机打到一半停了（没纸或开了盖），不知道这张单打全没有");
    case What::KitchenNoProof:
        return tr("厨房打印机没有回答是否打完，不知道这张单打出来没有");
    case What::KitchenJobEnded:
        return tr("打印系统取消了厨房单");
    case What::KitchenJobWaits:
        return tr("厨房单 %1 秒后还在打印队列里，不知道会不会打出来").arg(first);
    case What::KitchenSenderStopped:
        return tr("发送厨房单的终端在打印机回答之前停了，不知道这张单打出来没有");
    case What::KitchenNoPrinter:
        return tr("这个厨房档口还没有设打印机");
    case What::KitchenNotRecorded:
        return tr("账本写不进去（磁盘满了或只读），厨房单没有发出");
    }
    // Reached only by a value outside the enum. With no default label above, a compiler that
    // checks switches over enums can point out a kind left without a sentence.
    return QString();
}

// Many kinds share one remedy, so advice is changed in one place for all of them.
PrintProblem::Remedy PrintProblem::remedy(What what)
{
    switch (what) {
    case What::NoDestination:
    case What::NotPainted:
    case What::JobNotTaken:
        return Remedy::TryAgain;
    case What::FileNotWritten:
    case What::FileNotWhole:
        return Remedy::OtherFile;
    case What::SystemUnreachable:
    case What::SystemSilentFor:
    case What::SystemSilent:
    case What::NotAllowed:
    case What::KitchenNoPrinter:
    case What::KitchenNotRecorded:
        return Remedy::CallCaretaker;
    case What::NoPrinter:
    // A queue that takes no jobs gets different advice from JobNotTaken, where the operator is
    // asked to print again.
    case What::PrinterRejects:
        return Remedy::OtherPrinter;
    case What::PrinterPaused:
    case What::BillStopped:
    case What::BillCancelled:
    case What::BillAborted:
    case What::BillWaitsOnPaused:
    case What::BillStillQueued:
    case What::BillStillPrinting:
    case What::BillUnknown:
    case What::KitchenRefused:
    case What::KitchenUnreachable:
    case What::KitchenSilent:
    case What::NotAReceiptPrinter:
    case What::KitchenPaperOut:
    case What::KitchenCoverOpen:
    case What::KitchenOffline:
    // For this kind and others like it, nobody knows whether the ticket came out. The advice for
    // CheckPrinter does not open by asking for another print, which could give the kitchen the
    // same ticket twice.
    case What::KitchenDropped:
    case What::KitchenStoppedPrinting:
    case What::KitchenNoProof:
    case What::KitchenJobEnded:
    case What::KitchenJobWaits:
    case What::KitchenSenderStopped:
        break;
    }
    // Also the answer for a kind that no case names, so a forgotten one still gets advice, though
    // perhaps not the fitting one.
    return Remedy::CheckPrinter;
}

// Each advice ends with telling whoever looks after the terminal, so the operator is never left
// without a next step; CallCaretaker consists of that alone.
QString PrintProblem::todo(Remedy remedy)
{
    switch (remedy) {
    case Remedy::CheckPrinter:
        return tr("请看看打印机是否开着、有没有纸；还是不行，就换一台打印机，或者告诉管理这台终端的人。");
    case Remedy::OtherPrinter:
        return tr("请换一台打印机再打印，或者告诉管理这台终端的人。");
    case Remedy::TryAgain:
        return tr("请再打印一次；还是不行，就告诉管理这台终端的人。");
    case Remedy::OtherFile:
        return tr("请换一个文件夹或文件名再存，或者告诉管理这台终端的人。");
    case Remedy::CallCaretaker:
        break;
    }
    return tr("请告诉管理这台终端的人。");
}
